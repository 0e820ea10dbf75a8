#pragma once
// The export-step queue of a layout view: every output of a task is a run of queued steps (1 plot files,
// 2 DWG output, 3 PDF output, 4 layout print) started by the begin message; each step ends by posting its
// done message, which starts the next step or ends the run. Around a run the queue saves and restores the
// task settings steps change, cleans the temporary folder, collects the folders that received files and
// opens them at the end, and fires the task's automation events.
//
// The abort flag, the export progress dialog and the printer belong to the process, so only one run is
// active at a time: while one is, print commands of every task are disabled, requests from
// `ExportDrawing` wait for it to end, and layout changes of the running task are refused or held.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class CDwgOutputConfig;
class CPdfConvertConfig;
class CPrintSettingConfig;
class CExportStepQueue;

enum ExportStepKind : int { kStepPlotFile = 1, kStepDwg = 2, kStepPdf = 3, kStepLayoutPrint = 4 };

// The output of a step (the print run, the DWG output). It must end by calling PostStepDone once, also
// when it wrote nothing.
class CExportStep {
public:
    virtual ~CExportStep() = default;
    virtual void Run(CExportStepQueue& queue, int stepType) = 0;
};

// The task's automation events; null when the task has no automation object.
class CExportEvents {
public:
    virtual ~CExportEvents() = default;
    virtual void BeginExport(const QString& title) = 0;
    virtual void EndExport(const QString& title) = 0;
};

// What the queue needs of its layout view and task.
class CExportHost {
public:
    virtual ~CExportHost() = default;
    virtual int GetTaskType() const = 0;  // 0 layout print, 1 PDF output
    virtual void SetTaskType(int type) = 0;
    // The task's settings, else the user defaults.
    virtual CPrintSettingConfig& PrintSettings() = 0;
    virtual CPdfConvertConfig& PdfSettings() = 0;
    virtual CDwgOutputConfig& DwgOutputSettings() = 0;
    virtual void ReArrange() = 0;  // without a report; deletes the sheets
    virtual QString GetTitle() const = 0;
};

class CExportStepQueue {
public:
    // The run messages, kept inside the class: the task document's request side names the begin as well.
    static constexpr int WM_EXPORT_TASK_DONE = 40903;
    static constexpr int WM_EXPORT_BEGIN = 40904;

    explicit CExportStepQueue(CExportHost& host, CExportEvents* events = nullptr);
    ~CExportStepQueue();
    CExportStepQueue(const CExportStepQueue&) = delete;
    CExportStepQueue& operator=(const CExportStepQueue&) = delete;

    // The output of a step type; a type without one ends at once with nothing written.
    void SetStep(int stepType, CExportStep* step) { m_steps[stepType] = step; }
    void SetEvents(CExportEvents* events) { m_events = events; }

    // The print command: one step by the task type and plot-file flag. Disabled while a run is active.
    void OnPrintBegin();
    static bool IsPrintCommandEnabled() { return !IsAnyRunActive(); }
    // The task's export request (option bits 1 PDF, 2 plot files, 4 DWG): fires BeginExport, queues the
    // steps and posts the begin; while any run is active the whole request waits for its end.
    void ExportDrawing(unsigned options);
    // The split command: the queue takes exactly these steps, in this order, and the run begins before
    // the call returns (no posted begin); with none, the queue is left empty. The abort flag is cleared
    // either way. False, changing nothing, while any run is active.
    bool BeginSteps(const QList<int>& steps);

    // The handlers of the two run messages.
    void Begin();
    void OnStepDone();
    // Posts a run message to this queue (a queued invocation, handled by the event loop).
    void PostBegin() { Post(WM_EXPORT_BEGIN); }
    void PostStepDone() { Post(WM_EXPORT_TASK_DONE); }

    // Called by steps for each file written: the first folder of a step that opens folders is kept.
    void AddOutputFolder(const QString& folder);

    // Active from the posted begin until the running step has reported done.
    bool IsRunActive() const { return m_bBeginPosted || m_bStepPending; }
    static bool IsAnyRunActive();

    // Layout commands of the task ask first: false (with the warning 39 line) while the run is active.
    bool TryChangeLayout() const;
    // A re-arrangement not made by the run's own steps: made at once when idle, else once after the run.
    void RequestReArrange();
    // Closing the task: at once when idle; during a run the abort flag is set and `close` is called once
    // the run has ended (after the handler returned, so it may destroy the queue).
    void RequestClose(std::function<void()> close);

    // The label of the current output: "正在输出PDF", "正在输出PLT" or "正在输出 To " (the printer follows).
    void GetTaskDescription(QString& out) const;

    const QList<int>& Steps() const { return m_stepList; }
    const QStringList& OutputFolders() const { return m_outputFolders; }
    int SavedTaskType() const { return m_nSavedTaskType; }
    int SavedPlotFile() const { return m_nSavedPlotFile; }

private:
    void Post(int message);
    void EmptySteps();
    void RunStep();
    void EndRun(bool openFolders);
    void RunEnded();
    void CarryOut(unsigned options);
    static void StartHeld();

    CExportHost& m_host;
    CExportEvents* m_events;
    std::map<int, CExportStep*> m_steps;
    QObject m_receiver;

    QList<int> m_stepList;
    int m_nRunning = 0;  // index into the step list; its size when no step is left
    int m_bOpenFolders = 0;
    QStringList m_outputFolders;
    int m_nSavedTaskType = 0;
    int m_nSavedPlotFile = 0;

    bool m_bBeginPosted = false;
    bool m_bStepPending = false;   // a step runs and has not reported done
    bool m_bRunEnded = false;      // the run ended while its step still runs (cancelled during it)
    bool m_bBeginFired = false;    // ExportDrawing fired BeginExport for the coming Begin
    bool m_bReArrangeHeld = false;
    std::function<void()> m_close;
};
