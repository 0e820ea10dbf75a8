/*
 * Carries a list of export steps through the Qt event loop, one after another. A request fills the
 * list and posts a begin, or calls Begin directly in BeginSteps. Begin saves the task type and
 * plot-file flag, RunStep sets them for the step and hands over to its CExportStep, and the posted
 * done reaches OnStepDone, which goes on or ends the run. EndRun restores the settings; RunEnded
 * then does the work that had to wait. The queues share the list of live queues, the held requests
 * and the process's abort flag without locking, so calls belong on one thread.
 */
#include "vantrel/layout/export/ExportStepQueue.h"

#include "platform/framework/Configs.h"
#include "platform/framework/Progress.h"
#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/layout/export/ExportAbort.h"
#include "vantrel/layout/export/OutputNaming.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

constexpr int kCodeBusy = 39;

struct HeldRequest {
    CExportStepQueue* queue;
    unsigned options;
};

// Every live queue, for the one-run-at-a-time rule, and the export requests waiting for the run to end.
std::vector<CExportStepQueue*>& Queues()
{
    static std::vector<CExportStepQueue*> queues;
    return queues;
}

// Holds raw queue pointers in order of arrival; a queue's destructor takes its own entries out, so
// an entry never outlives its queue.
std::vector<HeldRequest>& HeldRequests()
{
    static std::vector<HeldRequest> held;
    return held;
}

// The steps of the option bits, in the order PDF, plot files, DWG.
QList<int> StepsForOptions(unsigned options)
{
    QList<int> steps;
    if (options & 0x1)
        steps.append(kStepPdf);
    if (options & 0x2)
        steps.append(kStepPlotFile);
    if (options & 0x4)
        steps.append(kStepDwg);
    return steps;
}

}  // namespace

CExportStepQueue::CExportStepQueue(CExportHost& host, CExportEvents* events) : m_host(host), m_events(events)
{
    Queues().push_back(this);
}

// A begin or done still in the event loop needs no handling here: its context object m_receiver
// dies with the queue, and Qt then drops the call.
CExportStepQueue::~CExportStepQueue()
{
    std::erase(Queues(), this);
    std::erase_if(HeldRequests(), [this](const HeldRequest& r) { return r.queue == this; });
}

bool CExportStepQueue::IsAnyRunActive()
{
    return std::ranges::any_of(Queues(), [](const CExportStepQueue* q) { return q->IsRunActive(); });
}

void CExportStepQueue::Post(int message)
{
    // Set at posting time, so further requests already wait before the event loop has delivered
    // the begin.
    if (message == WM_EXPORT_BEGIN)
        m_bBeginPosted = true;
    QMetaObject::invokeMethod(
        &m_receiver, [this, message] { message == WM_EXPORT_BEGIN ? Begin() : OnStepDone(); },
        Qt::QueuedConnection);
}

void CExportStepQueue::OnPrintBegin()
{
    if (!IsPrintCommandEnabled())
        return;
    EmptySteps();
    const int taskType = m_host.GetTaskType();
    if (taskType == 1)
        m_stepList.append(kStepPdf);
    else if (taskType == 0 && m_host.PrintSettings().m_bPlotFile)
        m_stepList.append(kStepPlotFile);
    else
        m_stepList.append(kStepLayoutPrint);
    PostBegin();
}

void CExportStepQueue::ExportDrawing(unsigned options)
{
    if (IsAnyRunActive())
        HeldRequests().push_back({this, options});
    else
        CarryOut(options);
}

bool CExportStepQueue::BeginSteps(const QList<int>& steps)
{
    if (IsAnyRunActive())
        return false;
    EmptySteps();
    m_stepList = steps;
    // Begin sets the flag itself, so this line matters when the list is empty and no run starts.
    UserAbortFlag() = 0;
    if (!m_stepList.isEmpty())
        Begin();
    return true;
}

void CExportStepQueue::EmptySteps()
{
    m_stepList.clear();
    m_outputFolders.clear();
    m_nRunning = 0;
}

void CExportStepQueue::CarryOut(unsigned options)
{
    // Options 5 (1 | 4) append a PDF step and then a DWG step; options 0 append nothing, and the
    // posted Begin ends the run without a step.
    m_stepList.append(StepsForOptions(options));
    if (m_events)
        m_events->BeginExport(m_host.GetTitle());
    // Keeps Begin from firing BeginExport a second time for this run.
    m_bBeginFired = true;
    PostBegin();
}

void CExportStepQueue::StartHeld()
{
    if (HeldRequests().empty() || IsAnyRunActive())
        return;
    // Copied and erased first, so the entry is gone whatever CarryOut sets off. One request starts
    // per call; its posted begin makes the run active, and the rest wait for the next RunEnded.
    const HeldRequest next = HeldRequests().front();
    HeldRequests().erase(HeldRequests().begin());
    next.queue->CarryOut(next.options);
}

void CExportStepQueue::Begin()
{
    m_bBeginPosted = false;
    // A close asked for before the run started cancels it.
    UserAbortFlag() = m_close ? 1 : 0;
    // Saved before the first RunStep changes them; EndRun compares against these values.
    m_nSavedTaskType = m_host.GetTaskType();
    m_nSavedPlotFile = m_host.PrintSettings().m_bPlotFile;
    if (m_events && !m_bBeginFired)
        m_events->BeginExport(m_host.GetTitle());
    m_bBeginFired = false;
    if (MainUserPreference::m_bClearTmpFileWhileBeginExport) {
        const QString folder = GetOutputTempFolder();
        if (!folder.isEmpty())
            CleanOutputTempFiles(folder);
    }
    m_nRunning = 0;
    if (!m_stepList.isEmpty()) {
        RunStep();
        // The flag can be set by a close requested before the start or by a cancel during Run.
        // While the step is still pending, EndRun restores the settings now and RunEnded waits for
        // OnStepDone; with an empty list nothing is pending and RunEnded follows at once.
        if (UserAbortFlag() == 0)
            return;
        m_bRunEnded = true;  // the running step still reports done; the run stays active until then
    }
    EndRun(false);
    if (!IsRunActive())
        RunEnded();
}

void CExportStepQueue::RunStep()
{
    // Without this, a versioned folder chosen for the previous step would be used again by this
    // one.
    COutputNaming::Process().ClearFolderMap();
    const int type = m_stepList.at(m_nRunning);
    switch (type) {
    case kStepDwg:
        m_bOpenFolders = m_host.DwgOutputSettings().m_bOpenOutputFolder;
        break;
    case kStepPdf:
        m_bOpenFolders = m_host.PdfSettings().m_bOpenOutputFolder;
        m_host.SetTaskType(1);
        m_host.ReArrange();
        break;
    case kStepPlotFile: {
        CPrintSettingConfig& print = m_host.PrintSettings();
        m_bOpenFolders = print.m_bOpenOutputFolder;
        m_host.SetTaskType(0);
        print.m_bPlotFile = 1;
        m_host.ReArrange();
        break;
    }
    default:
        m_host.ReArrange();
        break;
    }
    // Set before Run, so that the run counts as active, and other exports are held, during the
    // step itself.
    m_bStepPending = true;
    const auto step = m_steps.find(type);
    if (step != m_steps.end() && step->second)
        step->second->Run(*this, type);
    else
        PostStepDone();
}

// A done that arrives with no step running (a step that reported twice) changes nothing.
void CExportStepQueue::OnStepDone()
{
    if (!m_bStepPending)
        return;
    m_bStepPending = false;
    // Begin has already called EndRun for this cancelled run, so only the waiting work remains.
    if (std::exchange(m_bRunEnded, false)) {
        RunEnded();
        return;
    }
    // With two steps the index goes 0, 1, 2, and at 2 it equals the list size. The abort flag is
    // tested first, so a cancelled run opens no folders even after its last step.
    ++m_nRunning;
    if (UserAbortFlag() != 0) {
        EndRun(false);
    } else if (m_nRunning < m_stepList.size()) {
        RunStep();
        return;
    } else {
        EndRun(true);
    }
    RunEnded();
}

void CExportStepQueue::EndRun(bool openFolders)
{
    CPrintSettingConfig& print = m_host.PrintSettings();
    // ReArrange deletes the sheets, so it is called only when one of the two settings differs from
    // its saved value.
    if (m_host.GetTaskType() != m_nSavedTaskType || print.m_bPlotFile != m_nSavedPlotFile) {
        m_host.SetTaskType(m_nSavedTaskType);
        print.m_bPlotFile = m_nSavedPlotFile;
        m_host.ReArrange();
    }
    if (openFolders) {
        for (const QString& folder : std::as_const(m_outputFolders))
            sys::prompts().openWithDesktop(folder);
    }
    if (m_events)
        m_events->EndExport(m_host.GetTitle());
    EmptySteps();
}

// The run is over: what waited for it happens now, the task's own held work first.
void CExportStepQueue::RunEnded()
{
    if (std::exchange(m_bReArrangeHeld, false))
        m_host.ReArrange();
    if (m_close) {
        // The closing task's held exports are dropped so that StartHeld cannot start them. The
        // close is queued on the application object because it may destroy this queue, and
        // m_receiver with it.
        std::erase_if(HeldRequests(), [this](const HeldRequest& r) { return r.queue == this; });
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::exchange(m_close, nullptr),
                                  Qt::QueuedConnection);
    }
    StartHeld();
}

void CExportStepQueue::AddOutputFolder(const QString& folder)
{
    // The flag is cleared after the first folder, so a step that writes to A and then B keeps only
    // A. Two steps that both write to A still open it once.
    if (!m_bOpenFolders)
        return;
    if (!m_outputFolders.contains(folder))
        m_outputFolders.append(folder);
    m_bOpenFolders = 0;
}

bool CExportStepQueue::TryChangeLayout() const
{
    if (!IsRunActive())
        return true;
    CDiggerReport report;
    report.addRecord(kCodeBusy,
                     CSharedGlobals::ErrorWarningText(kCodeBusy, QStringLiteral("加载图纸的过程中，该功能不可用！")));
    report.Flush();
    return false;
}

void CExportStepQueue::RequestReArrange()
{
    if (IsRunActive())
        m_bReArrangeHeld = true;
    else
        m_host.ReArrange();
}

void CExportStepQueue::RequestClose(std::function<void()> close)
{
    if (!IsRunActive()) {
        close();
        return;
    }
    // If the begin is posted but not yet handled, Begin overwrites this flag, which is why it
    // derives the value from m_close.
    UserAbortFlag() = 1;
    m_close = std::move(close);
}

void CExportStepQueue::GetTaskDescription(QString& out) const
{
    const int taskType = m_host.GetTaskType();
    // Other task types leave `out` as the caller passed it.
    if (taskType != 0 && taskType != 1)
        return;
    QString what = QStringLiteral("PDF");
    if (taskType == 0)
        what = m_host.PrintSettings().m_bPlotFile ? QStringLiteral("PLT") : QStringLiteral(" To ");
    out = FormatText(CResourceString(244, "正在输出%s"), {what});
}
