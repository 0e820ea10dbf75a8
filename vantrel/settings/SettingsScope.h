#pragma once
// Where a settings page reads its configuration and where its OK delivers it, for both twins: without an
// all-settings dialog the current settings; with one, in memory the working set's object when the dialog
// holds one, else a copy of the active task's object under the task-source flag, else the named
// configuration; delivery into the working set under the in-memory flag, else a save under the name.
#include "platform/framework/HlError.h"
#include "platform/framework/Progress.h"
#include "vantrel/settings/AllSettingsContext.h"

#include <type_traits>

class CSettingsScope {
public:
    // context: null outside the all-settings dialog. name: the configuration the page edits ("" for the
    // current settings).
    CSettingsScope(AllSettingsContext* context, QString name) : m_context(context), m_name(std::move(name)) {}

    AllSettingsContext* Context() const { return m_context; }
    const QString& Name() const { return m_name; }

    // Fills working from the scope; current is the current settings' object of the same kind. False when
    // the named configuration's file exists but could not be read (working then holds what could be).
    template <class T>
    bool Read(T& working, const std::type_identity_t<T>& current) const
    {
        if (m_name.isEmpty())
            working = current;
        else if (m_context && m_context->IsInMemory() && m_context->ReadWorkingConfig(working))
            return m_context->IsTaskSource() || !working.Unreadable(m_name);
        else if (m_context && m_context->IsTaskSource())
            m_context->ReadTaskConfig(working);
        else
            return working.Load(m_name) || !working.Unreadable(m_name);
        return true;
    }

    // Read, with a task object of another class (code 6) or a configuration file that could not be read
    // (code 16, the file kept) reported to the output pane: false then, and the page must store nothing
    // unless it was edited.
    template <class T>
    bool ReadReported(T& working, const std::type_identity_t<T>& current, const QString& where) const
    {
        try {
            if (Read(working, current))
                return true;
            ReportUnreadable(where, working.GetRuntimeClass()->ClassName());
            return false;
        } catch (const HlError& error) {
            CDiggerReport report;
            report.addRecord(error.Code(), error.Text(), where);
            report.Flush();
            return false;
        }
    }

    // Delivers working into the all-settings dialog: into inSet in memory, else saved under the name.
    // False when the save failed. Outside the all-settings dialog it delivers nothing.
    template <class T>
    bool Deliver(const T& working, std::type_identity_t<T>& inSet) const
    {
        if (!m_context)
            return true;
        if (m_context->IsInMemory()) {
            inSet = working;
            return true;
        }
        return working.Save(m_name);
    }

private:
    void ReportUnreadable(const QString& where, const QString& className) const
    {
        constexpr int kErrorLoadXml = 16;
        CDiggerReport report;
        report.addRecord(kErrorLoadXml, QStringLiteral("配置文件无法读取，已保留不动"), where,
                         NamedConfigFolder(m_name) + QLatin1Char('/') + className + QStringLiteral(".xml"));
        report.Flush();
    }

    AllSettingsContext* m_context;
    QString m_name;
};
