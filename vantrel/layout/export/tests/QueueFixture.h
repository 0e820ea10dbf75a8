#pragma once
// A task as the export-step queue sees it, recording what the queue does to it, and steps that record
// their runs.
#include "vantrel/layout/export/ExportStepQueue.h"

#include "platform/framework/Configs.h"
#include "platform/framework/InforObject.h"

#include <QStringList>
#include <functional>

class RecordingTask : public CExportHost, public CExportEvents {
public:
    explicit RecordingTask(QString title, QStringList* log) : m_title(std::move(title)), m_log(log) {}

    int GetTaskType() const override { return taskType; }
    void SetTaskType(int type) override { taskType = type; }
    CPrintSettingConfig& PrintSettings() override { return print; }
    CPdfConvertConfig& PdfSettings() override { return pdf; }
    CDwgOutputConfig& DwgOutputSettings() override { return dwg; }
    void ReArrange() override
    {
        ++reArranges;
        Log(QStringLiteral("ReArrange"));
    }
    QString GetTitle() const override { return m_title; }
    void BeginExport(const QString& title) override { Log(QStringLiteral("BeginExport ") + title); }
    void EndExport(const QString& title) override { Log(QStringLiteral("EndExport ") + title); }
    void Log(const QString& line) { m_log->append(m_title + QStringLiteral(": ") + line); }

    int taskType = 0;
    int reArranges = 0;
    HlKeptObject<CPrintSettingConfig> print;
    HlKeptObject<CPdfConvertConfig> pdf;
    HlKeptObject<CDwgOutputConfig> dwg;

private:
    QString m_title;
    QStringList* m_log;
};

// Logs "step <type>", runs the test's action (files written, events pumped) and reports done.
class RecordingStep : public CExportStep {
public:
    explicit RecordingStep(RecordingTask& task) : m_task(task) {}
    void Run(CExportStepQueue& queue, int stepType) override
    {
        m_task.Log(QStringLiteral("step %1").arg(stepType));
        if (action)
            action(queue, stepType);
        queue.PostStepDone();
    }
    std::function<void(CExportStepQueue&, int)> action;

private:
    RecordingTask& m_task;
};

// Handles every posted event, also those posted while handling.
void PumpAll();
