#pragma once
// The layout view's print run: the output of export steps 1 (plot files), 3 (PDF) and 4 (layout print).
// The view's sheets are split into print tasks, one print job each; each job selects its printer and paper,
// prints its sheets as pages on a page device, and for file output waits for the file the device writes
// into the temporary folder and moves it to its final name. Jobs of the PDF printer program go on through
// the program's events, and the step ends when the last file has been handled or the program is closed.
// Every step ends with exactly one PostStepDone.
#include "vantrel/layout/export/ExportStepQueue.h"
#include "vantrel/print/PaintAhead.h"
#include "vantrel/print/PdfPrinterProgram.h"
#include "vantrel/print/PrintServices.h"
#include "vantrel/print/PrintTask.h"
#include "vantrel/print/SheetPrinter.h"

#include <QDateTime>
#include <QObject>
#include <memory>
#include <optional>
#include <vector>

class CCandidatePaperList;
class CDiggerContex;
class CLayoutModel;
class CPdfConvertConfig;
class CPrintSettingConfig;
class CReport;

// The task's automation events of a print run; a run with an observer belongs to a task made through the
// automation interface.
class CPrintRunEvents {
public:
    virtual ~CPrintRunEvents() = default;
    virtual void FireBeginPrint(const QString& title) = 0;
    virtual void FireEndPrint(const QString& title) = 0;
    virtual void FireBeginExportOneFile(const QString& path) = 0;
    virtual void FireEndExportOneFile(const QString& path) = 0;
};

// What a job asks of its device: the page range, and whether no dialog is shown and where to print.
struct CPrintInfo {
    int m_nMinPage = 1, m_nMaxPage = 1, m_nFromPage = 1, m_nToPage = 1;
    int m_nCopies = 1;  // of each page of the job, 1 to 999
    bool m_bDirect = false;
    bool m_bPrintToFile = false;
    bool m_bPreview = false;
    void SetPageRange(int n) { m_nMinPage = m_nFromPage = 1, m_nMaxPage = m_nToPage = n; }
};

// The page line of a job or preview: "第 1 页  共 3 页".
QString PageOfPagesText(int page, int pages);

class CPrintRun : public CExportStep, private CPdfProgramEvents {
public:
    // Wait results.
    enum WaitResult : int { kFileFound = 0, kFileTimedOut = 1, kWaitCancelled = 2 };
    // The step messages of the PDF printer program.
    static constexpr int WM_OUTPUT_PDF_PRINT = 40654;
    static constexpr int WM_OUTPUT_PDF_CLOSE = 40655;
    static constexpr int WM_OUTPUT_PDF_FAILED = 40656;

    // `host` gives the task type, the settings, the title and the re-arrangement of the view's layout.
    CPrintRun(CLayoutModel& layout, CExportHost& host);
    ~CPrintRun() override;
    CPrintRun(const CPrintRun&) = delete;
    CPrintRun& operator=(const CPrintRun&) = delete;

    // Services of this run instead of the installed ones.
    void SetServices(const CPrintServices& services) { m_services = services; }
    void SetEvents(CPrintRunEvents* events) { m_events = events; }
    // Drawings of a task made through automation are drawn with the automation drawing option.
    void SetCreatedFromApi(bool created) { m_bCreatedFromApi = created; }

    // CExportStep: steps 1, 3 and 4 run OnFilePrint.
    void Run(CExportStepQueue& queue, int stepType) override;

    void ClassifyPrintTask();
    void OnFilePrint();
    int OnScrollviewFilePrint(CPrintInfo* info, CDiggerContex* context);
    // With the current print task index -1 (the print preview) the pages are the view's sheets.
    bool OnPreparePrinting(CPrintInfo* info);
    // Prints page `page` (1-based) of the current task, or of the view's sheet list with index -1.
    void OnPrint(CPageDevice& device, int page, CDiggerContex* context);
    // 0 found (a regular file that opens; with `steadySize` also not empty and of the size seen at the
    // previous check), 1 timed out, 2 cancelled. Checks every 500 ms on the process clock, pumping through PrintAbortProc.
    static int WaitForOutputFile(int timeout, const QString& path, bool steadySize = false);
    // Moves the job's temporary file to its final name, or, when another file took that name meanwhile, to the
    // next free one of its names (the task's name follows); never replaces anything. False when it could not:
    // then nothing is under the final name and the temporary file stays.
    static bool MoveOutputFile(CPrintTask& task);

    bool InitPDFCreator();
    void SetPDFOption();
    void OnMsgOutputPDFPrint();
    void OnMsgOutputPDFClose();
    void OnMsgOutputPDFFailed();

    const std::vector<std::unique_ptr<CPrintTask>>& PrintTasks() const { return m_printTasks; }
    CPrintTask* GetCurPrintTask() const;
    int CurrentPrintTaskIndex() const { return m_nCurPrintTask; }
    // -1 marks the print preview.
    void SetCurrentPrintTaskIndex(int index) { m_nCurPrintTask = index; }
    bool IsPdfStepActive() const { return m_bPdfStep; }
    // The task's candidate papers, else the user defaults'.
    const CCandidatePaperList& Papers() const;
    // How many times this run has ended a step (each step must end exactly once).
    int StepsEnded() const { return m_nStepsEnded; }

private:
    void OnPdfReady() override;
    void OnPdfFailed() override;

    const CPrintServices& Services() const { return m_services ? *m_services : InstalledPrintServices(); }
    CPrinterPaperServices* Printers() const;
    CPrintSettingConfig& Print() const;
    CPdfConvertConfig& Pdf() const;
    QString Title() const;
    // The application's printer as the printer services have it; empty when none is selected.
    QString SelectedPrinter() const;

    void PostStepDone();
    void EndRun();
    // The task's output folder and names; false, with a record naming the folder, when the task's file
    // cannot be written there (the folder cannot be made, or the file cannot be named).
    bool PrepareTaskPaths(CPrintTask& task, CDiggerContex& context);
    // The next task from the current one on whose paths can be prepared; false when none is left.
    bool NextPreparedTask(CDiggerContex& context);
    void NextPdfJob(bool cancelled, CDiggerContex& context);
    int LeaveOutUnreadJob(const CPrintTask& task, CDiggerContex* context);
    bool SetJobPaper(CPrintTask& task, int paperCode, PrinterPaper& paper);
    void NewPrintInfo();
    QString DocumentName(const CPrintTask& task, int index) const;
    // Pages of a PDF job: every sheet of a whole-task file, else the first.
    int PdfJobPages(const CPrintTask& task) const;
    SheetPrintOptions PrintOptions() const;
    // The watermark of the run's settings, made once per run or preview (its picture is read then).
    void PrepareWaterMark();
    // With a PDF printer program that allows it, workers paint the step's jobs ahead of the run.
    void PaintJobsAhead();
    int PaintingWorkers() const;
    // The device of the current job, painted ahead.
    std::unique_ptr<CPageDevice> PaintedDevice(CPdfPrinterProgram& program);
    void OnPrepareDC(CPageDevice& device, int page);
    void WindowPrinted(const CDrawingWindow& window);
    // How a job's temporary file is awaited: the PDF printer program's is complete at its ready event (looked
    // at once, never polled for), a plot file's until it appears, an outside PDF printer's until its size holds.
    enum class FileArrival { Complete, Appears, Settles };
    // Waits for a job's temporary file and moves it; false when the wait was cancelled.
    bool TakeOutputFile(CPrintTask& task, const QString& operation, FileArrival arrival, CReport& report);
    // Ends the job on its device: true when its output was completed (the device's EndDoc), false after a
    // cancel or a failure. The print-log rows of its windows are written only for a completed job.
    bool EndJob(CPageDevice& device, bool cancelled);
    void Record(CReport& report, int code, const QString& defaultText, const QString& operation,
                const QString& detail = {});

    CLayoutModel& m_layout;
    CExportHost& m_host;
    std::optional<CPrintServices> m_services;
    CPrintRunEvents* m_events = nullptr;
    bool m_bCreatedFromApi = false;
    CExportStepQueue* m_queue = nullptr;
    QObject m_receiver;

    std::vector<std::unique_ptr<CPrintTask>> m_printTasks;
    int m_nCurPrintTask = -1;
    int m_bOneProgressPerTask = 1;
    std::unique_ptr<CPrintInfo> m_pPrintInfo;
    QString m_strCurPrinter;
    bool m_bCurPrinterMissing = false;  // m_strCurPrinter could not be selected
    QString m_strJobPrinter;            // the current job's device prints here: its task's or the selected printer
    PrinterPaper m_jobPaper;
    bool m_bJobStarted = false;   // the current job's StartDoc succeeded
    int m_nJobDepth = 0;          // inside a job's page loop
    bool m_bDrawingUnread = false;  // a window of the current job could not read its drawing again
    bool m_bPdfStep = false;      // connected to the PDF printer program; its close ends the step
    std::unique_ptr<CPaintAhead> m_ahead;          // the PDF step's jobs painted ahead
    std::optional<CPaintAhead::Painted> m_painted;  // the current job's, while it pages
    struct LogRow {
        QDateTime time;
        QString file, form;
    };
    std::vector<LogRow> m_jobLogRows;
    std::shared_ptr<const CSheetWaterMark> m_waterMark;  // the current job's windows, logged once the job is completed
    int m_nStepsEnded = 0;
};
