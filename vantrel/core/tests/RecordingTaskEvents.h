/*
 * Turns the calls a task makes on its event object into lines of one log, so that a test can check
 * which events came, with what argument and in what order. The overrides share one private
 * formatter, and tests read the log whole or filtered by event name.
 */
#pragma once
// A task's automation object for tests: records each event as "Name argument" (or "Name").
#include "vantrel/core/TaskEvents.h"

#include <QRegularExpression>
#include <QStringList>

class CRecordingTaskEvents : public CTaskEvents {
public:
    void BeginExport(const QString& title) override { Add("BeginExport", title); }
    void EndExport(const QString& title) override { Add("EndExport", title); }
    void FireBeginPrint(const QString& title) override { Add("BeginPrint", title); }
    void FireEndPrint(const QString& title) override { Add("EndPrint", title); }
    void FireBeginExportOneFile(const QString& path) override { Add("BeginExportOneFile", path); }
    void FireEndExportOneFile(const QString& path) override { Add("EndExportOneFile", path); }
    void BeginClose() override { Add("BeginClose"); }
    void Activate() override { Add("Activate"); }
    void Deactivate() override { Add("Deactivate"); }

    // The events of one name, in order.
    QStringList Named(const QString& name) const { return log.filter(QRegularExpression("^" + name + "( |$)")); }

    QStringList log;

private:
    void Add(const char* name, const QString& argument = QString())
    {
        // The test is for null, not empty: an event given an empty title keeps the blank after its
        // name, while one without an argument has none.
        log.append(argument.isNull() ? QString::fromLatin1(name) : QString::fromLatin1(name) + ' ' + argument);
    }
};
