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

    // Fills working from the scope; current is the current settings' object of the same kind.
    template <class T>
    void Read(T& working, const std::type_identity_t<T>& current) const
    {
        if (m_name.isEmpty())
            working = current;
        else if (m_context && m_context->IsInMemory() && m_context->ReadWorkingConfig(working))
            return;
        else if (m_context && m_context->IsTaskSource())
            m_context->ReadTaskConfig(working);
        else
            working.Load(m_name);
    }

    // Read, with a task object of another class reported to the output pane (code 6): false then, and the
    // page must store nothing.
    template <class T>
    bool ReadReported(T& working, const std::type_identity_t<T>& current, const QString& where) const
    {
        try {
            Read(working, current);
            return true;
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
    AllSettingsContext* m_context;
    QString m_name;
};
