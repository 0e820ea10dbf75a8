#pragma once
// The request side of an export run: the steps a task queues for its layout view and the begin message
// posted to it. The layout view takes the steps and runs them one by one when it handles the message.
#include <QList>

enum ExportStepType : int { kExportStepPlt = 1, kExportStepDwg = 2, kExportStepPdf = 3, kExportStepLayoutPrint = 4 };
enum ExportMessage : int { WM_EXPORT_BEGIN = 40904 };
enum ExportOption : unsigned { kExportPdf = 0x1, kExportPlt = 0x2, kExportDwg = 0x4 };

// The steps of the option bits, in the order PDF, plot files, DWG; other bits are ignored.
QList<int> ExportStepsForOptions(unsigned options);

class CExportRequests {
public:
    void AppendStep(int step) { m_steps.append(step); }
    const QList<int>& Steps() const { return m_steps; }
    // The layout view empties the queue as it starts the run.
    QList<int> TakeSteps() { return std::exchange(m_steps, {}); }

    void PostBegin() { ++m_nBeginPosted; }
    // The begin messages posted and not yet handled; handling takes them.
    int TakeBeginMessages() { return std::exchange(m_nBeginPosted, 0); }

private:
    QList<int> m_steps;
    int m_nBeginPosted = 0;
};
