/*
 * Runs one print step: turns the layout's sheets into tasks, prints a task as a job on a device
 * and moves finished files to their output names. Printer, plot-file and outside-PDF jobs go
 * through the loop in OnFilePrint, which also ends the step. With the PDF printer program,
 * OnFilePrint starts one job and returns; the program's queued answer takes the file and starts
 * the next job, until OnMsgOutputPDFClose ends the step. Both paths share OnScrollviewFilePrint
 * and find their task through m_nCurPrintTask. Tasks hold plain pointers to the sheets, which must
 * outlive them.
 */
#include "vantrel/print/PrintRun.h"

#include "platform/framework/Configs.h"
#include "platform/framework/DrawingWindow.h"
#include "platform/framework/HostWindow.h"
#include "platform/framework/OutputJob.h"
#include "platform/framework/Progress.h"
#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Clock.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Memory.h"
#include "platform/system/Prompt.h"
#include "vantrel/core/ParallelEach.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/layout/LayoutModel.h"
#include "vantrel/layout/export/ExportAbort.h"
#include "vantrel/layout/export/ExportProgress.h"
#include "vantrel/print/SheetWaterMark.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <new>

namespace {

constexpr int kFilePollMs = 500;
// The top bit alone, so as an int the value is negative: test it with a mask, not with a
// comparison above zero.
constexpr int kAutomationOption = int(0x80000000u);

// Operation texts for the report records. They are plain strings, so renaming a method here does
// not change what the records say.
const QString kOnFilePrint = QStringLiteral("CQuenmarView::OnFilePrint");
const QString kOnScrollviewFilePrint = QStringLiteral("CQuenmarView::OnScrollviewFilePrint");
const QString kOnMsgOutputPDFPrint = QStringLiteral("CQuenmarView::OnMsgOutputPDFPrint");

// Relies on the order of the kind constants: a kind added between these two ends counts as one
// that writes a file, with a temporary path and the export-file events.
bool IsFileKind(int kind) { return kind >= kPrintTaskPlotFile && kind <= kPrintTaskPdfProgram; }

// Polls the abort flag while a window draws, so a cancel stops a long sheet between entities.
class AbortContext : public COutputContex {
public:
    using COutputContex::COutputContex;
    bool IsCanceled() const override { return UserAbortFlag() != 0; }
};

// A regular file that opens for reading: its size, else -1. Folders, devices and pipes never count.
qint64 ReadableFileSize(const QString& path)
{
    const QFileInfo info(path);
    // Asked before the open, because opening a pipe that has no writer can block.
    if (!info.isFile())
        return -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // An empty file gives 0, which differs from the -1 of a missing or unreadable one.
    // WaitForOutputFile treats the two alike only when it waits for a steady size.
    return file.size();
}

// The main window takes no input while a job prints; every exit of the job gives it back.
class MainWindowDisabled {
public:
    // The window is looked up once, so the destructor enables the same one that was disabled.
    // Without a main window both ends do nothing.
    MainWindowDisabled() : m_window(HostMainWindow())
    {
        if (m_window)
            m_window->EnableMainWindow(false);
    }
    ~MainWindowDisabled()
    {
        if (m_window)
            m_window->EnableMainWindow(true);
    }
    // A copy would enable the window when it is destroyed, while the job still prints.
    MainWindowDisabled(const MainWindowDisabled&) = delete;
    MainWindowDisabled& operator=(const MainWindowDisabled&) = delete;

private:
    CHostMainWindow* m_window;
};

}  // namespace

CPrintRun::CPrintRun(CLayoutModel& layout, CExportHost& host) : m_layout(layout), m_host(host) {}

CPrintRun::~CPrintRun()
{
    // Joins the painting threads first: they use devices made by the program and read the sheets.
    // Close comes after that, and once it returns the program delivers no more events to this
    // object.
    m_ahead.reset();
    if (m_bPdfStep && Services().pdfProgram)
        Services().pdfProgram->Close();
}

// ---- settings and services ---------------------------------------------------------------------------------

CPrinterPaperServices* CPrintRun::Printers() const { return PrintersOf(Services()); }

CPrintSettingConfig& CPrintRun::Print() const { return m_host.PrintSettings(); }
CPdfConvertConfig& CPrintRun::Pdf() const { return m_host.PdfSettings(); }
QString CPrintRun::Title() const { return m_host.GetTitle(); }

const CCandidatePaperList& CPrintRun::Papers() const
{
    // The task's own list where it has one (the store keeps it alive), else the user's.
    const HlSmartPtr<CCandidatePaperList> stored = m_layout.Project().CandidatePaperList().SafeOpenObject(0);
    return stored ? *stored : MainUserPreference::m_cCandidatePaperList;
}

CPrintTask* CPrintRun::GetCurPrintTask() const
{
    // Null both for -1, which stands for the whole layout without tasks, and for an index past the
    // end, where NextPreparedTask leaves it when no task remains.
    if (m_nCurPrintTask < 0 || m_nCurPrintTask >= int(m_printTasks.size()))
        return nullptr;
    return m_printTasks[size_t(m_nCurPrintTask)].get();
}

void CPrintRun::Record(CReport& report, int code, const QString& defaultText, const QString& operation,
                       const QString& detail)
{
    report.addRecord(code, CSharedGlobals::ErrorWarningText(code, defaultText), operation, detail);
    report.Flush();
}

QString CPrintRun::SelectedPrinter() const
{
    const CPrinterPaperServices* printers = Printers();
    return printers ? printers->Driver().CurrentPrinter() : QString();
}

void CPrintRun::PostStepDone()
{
    ++m_nStepsEnded;
    if (Services().printLogRunEnded)
        Services().printLogRunEnded();
    // The queue is null until Run has set it, so the step's end is counted and logged even when no
    // queue waits for it.
    if (m_queue)
        m_queue->PostStepDone();
}

// ---- classification ----------------------------------------------------------------------------------------

void CPrintRun::ClassifyPrintTask()
{
    const CPrintSettingConfig& print = Print();
    const CPdfConvertConfig& pdf = Pdf();
    const CCandidatePaperList& papers = Papers();
    // Rebuilds the list from nothing. One kind is chosen for the whole run and given to all tasks;
    // only the printer name and the paper index differ between them.
    m_printTasks.clear();
    const PrintSheetList& sheets = m_layout.m_sheets;
    const auto paperAt = [&](int index) -> const CCandidatePaper* {
        return index >= 0 && index < papers.m_papers.size() ? &papers.m_papers[index] : nullptr;
    };

    PrintTaskKind kind;
    QString printer;
    if (m_host.GetTaskType() == 1) {
        // An empty PDF printer name stands for the PDF printer program's own name. The name then
        // decides whether the in-process program or an outside printer writes the files.
        printer = pdf.m_strPrinterName.isEmpty() ? kPdfProgramPrinter : pdf.m_strPrinterName;
        kind = IsPdfProgramPrinter(printer) ? kPrintTaskPdfProgram : kPrintTaskOtherPdf;
    } else {
        kind = print.m_bPlotFile ? kPrintTaskPlotFile : kPrintTaskPrinter;
        // In paper mode 1 the first sheet's listed paper supplies the printer for sheets that have
        // no listed paper themselves. If that first index is not in the list either, the printer
        // of the settings is used.
        const CCandidatePaper* first = print.m_nPaperMode == 1 && !sheets.empty() ? paperAt(sheets.front()->m_nPaperIndex) : nullptr;
        printer = first ? first->m_strPrinterName : print.m_strPrinterName;
    }
    const bool pdfKind = kind == kPrintTaskOtherPdf || kind == kPrintTaskPdfProgram;
    // Whether sheets without a listed paper go into one job. PDF runs decide by their output mode
    // alone; printer runs need media type 1, and plot files need media type 1 and output mode 1
    // together.
    const bool shareTask = (pdfKind && pdf.m_nFileOutputMode == 1)
                           || (print.m_nMediaType == 1 && (kind == kPrintTaskPrinter
                                                           || (kind == kPrintTaskPlotFile && print.m_nFileOutputMode == 1)));
    try {
        const auto newTask = [&](const QString& name, int index) {
            auto task = std::make_unique<CPrintTask>();
            task->m_nKind = kind;
            task->m_strPrinterName = name;
            task->m_nPaperIndex = index;
            m_printTasks.push_back(std::move(task));
            // The vector owns the tasks through unique_ptr, so this pointer stays valid when the
            // vector grows.
            return m_printTasks.back().get();
        };
        // A sheet with a listed paper shares a task only if the paper's media type is not 0. For
        // example, with paper 2 of media type 1 and paper 5 of media type 0, sheets using 2, 5, 2,
        // 5 give three tasks: the first and third sheets together, then the second and the fourth
        // alone. Under shareTask, a sheet without a listed paper joins the first task made.
        for (const auto& sheet : sheets) {
            const int m = sheet->m_nPaperIndex;
            if (const CCandidatePaper* paper = m >= 0 ? paperAt(m) : nullptr) {
                CPrintTask* shared = nullptr;
                if (paper->m_nMediaType != 0)
                    for (const auto& task : m_printTasks)
                        if (task->m_nPaperIndex == m && !shared)
                            shared = task.get();
                (shared ? shared : newTask(paper->m_strPrinterName, m))->m_sheets.append(sheet.get());
            } else if (shareTask) {
                (m_printTasks.empty() ? newTask(printer, -1) : m_printTasks.front().get())->m_sheets.append(sheet.get());
            } else {
                newTask(printer, -1)->m_sheets.append(sheet.get());
            }
        }
    } catch (const std::bad_alloc&) {
        CSharedGlobals::SetLastErrorCode(4);
        CDiggerReport report;
        Record(report, 4, QStringLiteral("??"), QStringLiteral("CQuenmarView::ClassifyPrintTask"));
    }
}

// ---- the run -------------------------------------------------------------------------------------------------

void CPrintRun::Run(CExportStepQueue& queue, int /*stepType*/)
{
    m_queue = &queue;
    OnFilePrint();
}

bool CPrintRun::PrepareTaskPaths(CPrintTask& task, CDiggerContex& context)
{
    // Zero means the paths are ready. The folder is passed to the queue only then, so a task that
    // failed here adds none; its failure is recorded and the caller moves on to another task.
    if (task.PrepareOutputPaths(&context, Title()) != 0) {
        Record(*context.m_pReport, 17, QStringLiteral("文件输出错误"), kOnFilePrint, task.m_strOutputFolder);
        return false;
    }
    if (m_queue)
        m_queue->AddOutputFolder(task.m_strOutputFolder);
    return true;
}

bool CPrintRun::NextPreparedTask(CDiggerContex& context)
{
    // Tests the current index first, so a caller that has finished a job must advance it before
    // calling. The index must not be -1 here, since the task is used without a null check. On
    // success it stays at the prepared task; on failure it equals the number of tasks.
    for (; m_nCurPrintTask < int(m_printTasks.size()); ++m_nCurPrintTask)
        if (PrepareTaskPaths(*GetCurPrintTask(), context))
            return true;
    return false;
}

bool CPrintRun::SetJobPaper(CPrintTask& task, int paperCode, PrinterPaper& paper)
{
    CPrinterPaperServices* printers = Printers();
    paper = task.SheetPaperAt(0, paperCode, Print().m_bPrinterCanTurn != 0, Print().m_nPrintQuality);
    // Kept as a member because OnScrollviewFilePrint makes the device with it. It is set even when
    // the paper services are absent or refuse the paper, so the return value tells whether the job
    // may go on.
    m_jobPaper = paper;
    return printers
           && printers->SetPrinterPaperInfo(paper.length, paper.width, paper.sizeCode, paper.orientation, paper.quality);
}

void CPrintRun::NewPrintInfo()
{
    // A fresh object matters: OnPreparePrinting sets m_bDirect after the first job, so reusing the
    // old one on another printer would skip its options dialog.
    m_pPrintInfo = std::make_unique<CPrintInfo>();
    m_pPrintInfo->m_bDirect = MainUserPreference::m_nShowPrintOptionDlg == 0;
}

void CPrintRun::OnFilePrint()
{
    ClassifyPrintTask();
    // Must come before PaintJobsAhead, because the workers get one copy of the print options,
    // water mark included, for all their jobs.
    PrepareWaterMark();
    if (m_printTasks.empty()) {
        PostStepDone();
        return;
    }
    // ClassifyPrintTask gives all tasks the same kind, so the first one speaks for the run.
    const int runKind = m_printTasks.front()->m_nKind;
    if (runKind == kPrintTaskPrinter && m_events)
        m_events->FireBeginPrint(Title());
    CExportProgress* progress = Services().progress;
    QString description;
    if (m_queue)
        m_queue->GetTaskDescription(description);

    // File runs in output mode 0 show one progress bar that counts tasks; other runs open a bar
    // per task that counts its drawings. Twelve plot files in mode 0 thus give a single bar with a
    // limit of 12.
    m_bOneProgressPerTask = IsFileKind(runKind) && Print().m_nFileOutputMode == 0 ? 0 : 1;
    if (!m_bOneProgressPerTask && progress) {
        progress->StartExportProgress(description);
        progress->SetExportProgressLimit(int(m_printTasks.size()));
    }
    CDiggerReport report;
    CDiggerContex context(&m_layout.Project(), &report);
    m_strCurPrinter.clear();
    m_bCurPrinterMissing = false;
    m_pPrintInfo.reset();

    for (size_t i = 0; i < m_printTasks.size(); ++i) {
        if (!PrintAbortProc())
            break;
        m_nCurPrintTask = int(i);
        CPrintTask& task = *m_printTasks[i];
        // A file that cannot be written in its folder is said at once; the next drawing is tried.
        if (IsFileKind(runKind) && !PrepareTaskPaths(task, context))
            continue;
        if (m_bOneProgressPerTask && progress) {
            progress->StartExportProgress(description + (task.m_nKind == kPrintTaskPrinter ? task.m_strPrinterName : QString()));
            progress->SetExportProgressLimit(task.GetDrawingCount());
        }
        // The printer is selected again only when the name changes, except that names containing
        // "Adobe PDF" are selected anew for each job. An empty name equals the cleared
        // m_strCurPrinter, so the first such job keeps the printer already selected.
        if (m_strCurPrinter.contains(QLatin1String("Adobe PDF")) || m_strCurPrinter != task.m_strPrinterName) {
            m_strCurPrinter = task.m_strPrinterName;
            CPrinterPaperServices* printers = Printers();
            m_bCurPrinterMissing = !printers || !printers->ChangePrinter(m_strCurPrinter);
            NewPrintInfo();
        }
        // Every job on a printer that cannot be selected says so, not only the first of them.
        const bool printerMissing = m_bCurPrinterMissing;
        if (printerMissing)
            Record(report, 41, QStringLiteral("为安装指定的打印机"), kOnFilePrint, m_strCurPrinter);
        if (!m_pPrintInfo)  // the first job on the selected printer, whose name is empty
            NewPrintInfo();
        // An outside PDF printer that is not there cannot write the awaited file: the job is left out.
        if (printerMissing && task.m_nKind == kPrintTaskOtherPdf) {
            if (m_bOneProgressPerTask && progress)
                progress->StopExportProgress();
            continue;
        }
        if (task.m_nKind == kPrintTaskPdfProgram) {
            if (!InitPDFCreator()) {
                Record(report, 42, QStringLiteral("PDFCreator初始化失败"), kOnFilePrint);
                break;
            }
            // Runs after InitPDFCreator because the workers' devices come from the program. It
            // queues all tasks of the run, not just this one, and their indices are the ones Take
            // is later called with.
            PaintJobsAhead();
        }

        PrintSheet& first = *task.m_sheets.front();
        const int savedPortrait = first.m_bPortrait;
        // PDF jobs use the user-defined code, so the sheet's own size counts. Otherwise the task's
        // listed paper gives the code, and the settings' code remains for tasks without one.
        int code = Print().m_nPaperSizeCode;
        if (task.m_nKind == kPrintTaskOtherPdf || task.m_nKind == kPrintTaskPdfProgram)
            code = kUserDefinedPaper;
        else if (task.m_nPaperIndex >= 0 && task.m_nPaperIndex < Papers().m_papers.size())
            code = Papers().m_papers[task.m_nPaperIndex].m_nPaperId;
        PrinterPaper paper;
        bool stop = false;
        // Cleared here as well as in OnScrollviewFilePrint, which is not reached when the paper is
        // refused. A value left from an earlier job would keep the PDF step from being closed
        // below.
        m_bJobStarted = false;
        if (SetJobPaper(task, code, paper)) {
            // When the wanted printer is missing, the job goes to the printer that is still
            // selected.
            m_strJobPrinter = printerMissing ? SelectedPrinter() : task.m_strPrinterName;
            stop = OnScrollviewFilePrint(m_pPrintInfo.get(), &context) == 0;
        } else {
            stop = true;
            if (!printerMissing)  // the run stops: say why, once per job
                Record(report, 41, QStringLiteral("为安装指定的打印机"), kOnFilePrint, task.m_strPrinterName);
        }
        // Leaves the loop after one job: the remaining tasks are driven by NextPdfJob from the
        // program's answers. The tasks must therefore stay in place, so EndRun and PostStepDone
        // are not reached on this path; OnMsgOutputPDFClose does their work.
        if (runKind == kPrintTaskPdfProgram) {
            m_pPrintInfo.reset();
            // A started job is answered by the program's event; a job that never started ends the step here.
            if (!m_bJobStarted)
                OnMsgOutputPDFClose();
            return;
        }
        first.m_bPortrait = savedPortrait;
        if (m_bOneProgressPerTask && progress)
            progress->StopExportProgress();
        if (stop)
            break;
    }
    if (!m_bOneProgressPerTask && progress)
        progress->StopExportProgress();
    EndRun();
    if (runKind == kPrintTaskPrinter && m_events)
        m_events->FireEndPrint(Title());
    PostStepDone();
}

QString PageOfPagesText(int page, int pages)
{
    return FormatText(CResourceString(246, "第 %d 页"), {QString::number(page)}) + QStringLiteral("  ")
           + FormatText(CResourceString(245, "共 %d 页"), {QString::number(pages)});
}

void CPrintRun::EndRun()
{
    // The tasks point at the layout's sheets, so they go before the host arranges the sheets anew.
    m_printTasks.clear();
    m_pPrintInfo.reset();
    m_host.ReArrange();
}

// ---- one job -------------------------------------------------------------------------------------------------

bool CPrintRun::OnPreparePrinting(CPrintInfo* info)
{
    // Without a current task the whole layout is paged, one page per sheet.
    if (m_nCurPrintTask == -1 && info) {
        PrepareWaterMark();
        info->SetPageRange(int(m_layout.m_sheets.size()));
        return true;
    }
    const CPrintTask* task = GetCurPrintTask();
    if (!task || !info)
        return false;
    const CPrintSettingConfig& print = Print();
    const int sheets = int(task->m_sheets.size());
    // Decides whether the sheets of a task follow each other in one job. A listed paper's own
    // media type overrides the setting.
    bool single = print.m_nMediaType == 1;
    if (task->m_nPaperIndex >= 0 && task->m_nPaperIndex < Papers().m_papers.size())
        single = Papers().m_papers[task->m_nPaperIndex].m_nMediaType != 0;
    // Later calls replace this range. For a task of 5 sheets, `single` or a preview gives 5 pages
    // and otherwise 1; PDF runs then take PdfJobPages, and plot files in output mode 0 go back to
    // 1.
    info->SetPageRange(single || info->m_bPreview ? sheets : 1);
    const int taskType = m_host.GetTaskType();
    const bool plotFiles = taskType == 0 && print.m_bPlotFile;
    if (taskType == 1)
        info->SetPageRange(PdfJobPages(*task));
    // Has to be set before the test below, so that PDF and plot-file runs do not open the options
    // dialog.
    if (taskType == 1 || plotFiles)
        info->m_bDirect = true;
    // A printer job asks for its options (pages, print to file) unless printing is direct.
    if (!info->m_bDirect && !info->m_bPreview && Services().printOptions
        && !Services().printOptions(*info, task->m_strPrinterName))
        return false;
    info->m_bDirect = true;  // later jobs on this printer ask no more
    if (plotFiles) {
        info->m_bPrintToFile = true;
        if (print.m_nFileOutputMode == 0)
            info->SetPageRange(1);
    }
    return true;
}

QString CPrintRun::DocumentName(const CPrintTask& task, int index) const
{
    // An outside PDF printer gets the temporary file name as its document name, and TakeOutputFile
    // later looks for the file at TempPath().
    if (task.m_nKind == kPrintTaskOtherPdf)
        return task.m_strTempFileName;
    QString name = Title() + QLatin1Char('_') + task.m_strPrinterName;
    // The index counts from 0 and is added only when there are several tasks. With title "Plan"
    // and printer "P1", a lone task is "Plan_P1", and the third of three is "Plan_P1_2".
    if (m_printTasks.size() > 1)
        name += QLatin1Char('_') + QString::number(index);
    return name;
}

int CPrintRun::PdfJobPages(const CPrintTask& task) const
{
    // The whole-task PDF job holds every sheet of the view.
    return Pdf().m_nFileOutputMode == 1 ? int(task.m_sheets.size()) : 1;
}

// As many as the drawings are worth, at most one per core, and as many as can read the largest drawing read
// again at once.
int CPrintRun::PaintingWorkers() const
{
    // The total is summed over all tasks, but the largest drawing read again is a maximum. Tasks
    // of 100 and 300 bytes whose largest are 40 and 90 give a total of 400 and a largest of 90.
    CPrintTask::FileBytes bytes;
    for (const auto& task : m_printTasks) {
        const CPrintTask::FileBytes job = task->DrawingFileBytes();
        bytes.total += job.total;
        bytes.largestReadAgain = std::max(bytes.largestReadAgain, job.largestReadAgain);
    }
    return ReadingThreads(m_layout.Project().ReadingBudget(), bytes.largestReadAgain, bytes.total,
                          QThread::idealThreadCount());
}

void CPrintRun::PaintJobsAhead()
{
    CPdfPrinterProgram* program = Services().pdfProgram;
    // Keeps one painting run per step. If the program does not paint ahead, m_ahead stays null and
    // OnPrint draws the pages on the program's device.
    if (m_ahead || !program || !program->PaintsAhead())
        return;
    const bool canTurn = Print().m_bPrinterCanTurn != 0;
    std::vector<CPaintAhead::Job> jobs;
    for (size_t i = 0; i < m_printTasks.size(); ++i) {
        CPrintTask& task = *m_printTasks[i];
        CPaintAhead::Job& job = jobs.emplace_back();
        // The position in this list, the index in the document name and the index given to Take
        // must agree, so a task may not be skipped here even if its output folder later proves
        // unusable.
        job.documentName = DocumentName(task, int(i));
        // A task is created together with its first sheet, so page 0 exists. Paper and sheet are
        // paired here because the workers do not go through OnPrepareDC.
        for (int page = 0; page < PdfJobPages(task); ++page)
            job.pages.push_back({task.SheetPaperAt(page, kUserDefinedPaper, canTurn, Print().m_nPrintQuality),
                                 task.m_sheets[page]});
    }
    m_ahead = std::make_unique<CPaintAhead>(*program, std::move(jobs), PrintOptions(), GetOutputTempFolder(),
                                            PaintingWorkers(), &m_layout.Project());
}

std::unique_ptr<CPageDevice> CPrintRun::PaintedDevice(CPdfPrinterProgram& program)
{
    std::unique_ptr<CPageDevice> device = program.CreatePaintedDevice(m_painted->job);
    // The job has been taken, so CPaintAhead no longer removes its file. With no device to pass it
    // on, it must be deleted here.
    if (!device)
        QFile::remove(m_painted->job.file);
    return device;
}

int CPrintRun::OnScrollviewFilePrint(CPrintInfo* info, CDiggerContex* context)
{
    // Returns 0 when the run should stop and 1 when it may go on, which includes a job whose
    // output failed. m_bJobStarted answers another question: whether the PDF step must wait for an
    // answer to this job or be closed by the caller.
    m_bJobStarted = false;
    CPrintTask* task = GetCurPrintTask();
    if (!task || !info || !OnPreparePrinting(info))
        return 0;
    const int kind = task->m_nKind;
    QString outputFile;
    // OnPreparePrinting sets this flag for plot files, which are written to the temporary path and
    // moved later. For a printer job the user chooses the file, and leaving that dialog stops the
    // run.
    if (info->m_bPrintToFile) {
        if (IsFileKind(kind)) {
            outputFile = task->TempPath();
        } else {
            const std::optional<QString> chosen =
                sys::prompts().saveFileName(CResourceString(61703, "打印到文件"), QString(), QString());
            if (!chosen)
                return 0;
            outputFile = *chosen;
        }
    }
    CExportProgress* progress = Services().progress;
    if (!m_bOneProgressPerTask && progress)
        progress->MeterExportProgress(task->m_strOutputFileName, task->m_strOutputFolder);
    if (IsFileKind(kind) && m_events)
        m_events->FireBeginExportOneFile(task->FinalPath());

    // Held until the function returns, so the main window also stays disabled while Take runs its
    // event loop and while an output file is awaited.
    const MainWindowDisabled busy;
    std::unique_ptr<CPageDevice> device;
    if (kind == kPrintTaskPdfProgram) {
        if (m_ahead) {
            // Waits on an event loop, so queued calls can run in here. m_painted then makes
            // OnPrint replay the job's windows instead of drawing them.
            m_painted = m_ahead->Take(m_nCurPrintTask);
            if (m_painted->unread)
                return LeaveOutUnreadJob(*task, context);
        }
        if (CPdfPrinterProgram* program = Services().pdfProgram)
            device = m_ahead ? PaintedDevice(*program) : program->CreateDevice(kind, m_strJobPrinter, m_jobPaper);
        SetPDFOption();  // the program names the coming job's file before the job starts
    } else if (Services().devices) {
        // Set before the device is made, since CreateDevice itself is not given the colour mode.
        Services().devices->SetColorMode(Print().m_nColorMode);  // the pens of plot files
        device = Services().devices->CreateDevice(kind, m_strJobPrinter, m_jobPaper);
    }
    if (device)
        device->SetCopies(info->m_nCopies);
    if (!device || !device->StartDoc(DocumentName(*task, m_nCurPrintTask), outputFile)) {
        m_painted.reset();
        if (IsFileKind(kind) && m_events)
            m_events->FireEndExportOneFile(QString());
        // Said in the output pane too, where a client and the tools read what a run did.
        CDiggerReport report;
        Record(context && context->m_pReport ? *context->m_pReport : report, 17, QStringLiteral("文件输出错误"),
               kOnScrollviewFilePrint, IsFileKind(kind) ? task->FinalPath() : m_strJobPrinter);
        sys::prompts().messageBox(CResourceString(61702, "无法开始打印作业。"), QString(),
                                  sys::MB_OK | sys::MB_ICONWARNING);
        return 0;
    }
    m_bJobStarted = true;
    m_bDrawingUnread = false;
    // While this is above zero, a program event or a close that arrives through a pump inside the
    // job is queued again. Otherwise it could change or clear the tasks this function is still
    // using.
    ++m_nJobDepth;
    bool cancelled = false, pageRefused = false;
    // Progress counts within the chosen range: for pages 3 to 5 this is 3, and page 4 is shown as
    // the second of 3.
    const int pages = info->m_nToPage - info->m_nFromPage + 1;
    for (int page = info->m_nFromPage; page <= info->m_nToPage && !cancelled; ++page) {
        if (!PrintAbortProc(device->Painter())) {
            cancelled = true;
            break;
        }
        // Comes before StartPage, because a page's paper has to be set before the page begins.
        OnPrepareDC(*device, page);
        if (!device->StartPage()) {  // a page the device cannot take (a queue's paper smaller than the sheet)
            pageRefused = true;
            break;
        }
        if (m_bOneProgressPerTask && progress)
            progress->SetExportProgressDlgExoprtName(
                PageOfPagesText(page - info->m_nFromPage + 1, pages));
        OnPrint(*device, page, context);
        device->EndPage();
    }
    // Catches a cancel made during the last page, which the check at the top of the loop no longer
    // sees. EndJob can then still abort the job instead of completing it.
    if (!cancelled && !PrintAbortProc())
        cancelled = true;
    // A refused page aborts the job but is not a cancel: it is recorded as an output error below
    // and the function returns 1, so the run continues.
    const bool completed = EndJob(*device, cancelled || pageRefused);
    // Read before the device is destroyed. The device then goes before m_painted, whose job it was
    // made from, and before the output file is awaited.
    const QString sentJob = device->SentJob();
    device.reset();
    m_painted.reset();
    --m_nJobDepth;

    CReport fallback;
    CReport& report = context && context->m_pReport ? *context->m_pReport : fallback;
    // A job its device could not complete (a file that cannot be written, a job the queue refuses) is said
    // at once, with the job the queue was sent when it did not complete it; the PDF printer program says
    // its own through its failed event.
    if (!cancelled && !completed && kind != kPrintTaskPdfProgram) {
        const QString target = IsFileKind(kind) ? task->FinalPath() : m_strJobPrinter;
        Record(report, 17, QStringLiteral("文件输出错误"), kOnScrollviewFilePrint,
               sentJob.isEmpty() ? target : QStringLiteral("%1 (%2)").arg(target, sentJob));
    }
    else if (!cancelled && (kind == kPrintTaskPlotFile || kind == kPrintTaskOtherPdf))
        cancelled = !TakeOutputFile(*task, kOnScrollviewFilePrint,
                                    kind == kPrintTaskOtherPdf ? FileArrival::Settles : FileArrival::Appears, report);
    // Asks for FinalPath after the move, because MoveOutputFile may have taken another free name.
    // Jobs of the PDF printer program fire this event from OnMsgOutputPDFPrint.
    if ((kind == kPrintTaskPlotFile || kind == kPrintTaskOtherPdf) && m_events)
        m_events->FireEndExportOneFile(task->FinalPath());
    if (cancelled) {
        Record(report, 47, QStringLiteral("文件输出被取消"), kOnScrollviewFilePrint);
        return 0;
    }
    return 1;
}

// A job painted ahead that could not read one of its drawings again (the records said why) writes no file:
// it is said, and the run goes on with the next job as after the program's answer.
int CPrintRun::LeaveOutUnreadJob(const CPrintTask& task, CDiggerContex* context)
{
    m_painted.reset();
    if (m_events)
        m_events->FireEndExportOneFile(QString());
    CDiggerReport fallback;
    Record(context && context->m_pReport ? *context->m_pReport : fallback, 17, QStringLiteral("文件输出错误"),
           kOnScrollviewFilePrint, task.FinalPath());
    m_bJobStarted = true;  // answered here, not by the program
    // Queued so that the current call returns before the next job starts; called directly, a
    // series of unread jobs would nest one inside the other. Qt drops the call if m_receiver is
    // destroyed first.
    QMetaObject::invokeMethod(
        &m_receiver,
        [this] {
            // The step may have been closed between queuing and running.
            if (!m_bPdfStep)
                return;
            CDiggerReport report;
            CDiggerContex next(&m_layout.Project(), &report);
            NextPdfJob(!PrintAbortProc(), next);
        },
        Qt::QueuedConnection);
    return 1;
}

bool CPrintRun::EndJob(CPageDevice& device, bool cancelled)
{
    // Empties the member whatever the outcome, so rows of an aborted job do not reach the next
    // one. They are written to the print log only after EndDoc has succeeded.
    std::vector<LogRow> rows = std::exchange(m_jobLogRows, {});
    // A drawing that could not be read again (its record says why) fails the job rather than leave a blank.
    if (cancelled || m_bDrawingUnread) {
        device.AbortDoc();
        return false;
    }
    if (!device.EndDoc())
        return false;
    if (Services().printLog)
        for (const LogRow& row : rows)
            Services().printLog(row.time, row.file, row.form);
    return true;
}

bool CPrintRun::TakeOutputFile(CPrintTask& task, const QString& operation, FileArrival arrival, CReport& report)
{
    // A complete file is looked at once without waiting. Otherwise an outside printer's file must
    // settle, while a plot file only has to appear, as its device has already ended.
    const int found = arrival == FileArrival::Complete
                          ? (ReadableFileSize(task.TempPath()) >= 0 ? kFileFound : kFileTimedOut)
                          : WaitForOutputFile(MainUserPreference::m_nFileOutputTimeout, task.TempPath(),
                                              arrival == FileArrival::Settles);
    // Returns false only for a cancelled wait. A time-out or a failed move is recorded and still
    // returns true, so one bad file does not stop the jobs after it.
    switch (found) {
    case kFileFound:
        if (MoveOutputFile(task)) {
            report.addRecord(-1, FormatText(CResourceString(252, "文件%s输出成功"), {task.FinalPath()}));
            report.Flush();
        } else {
            Record(report, 17, QStringLiteral("文件输出错误"), operation, task.FinalPath());
        }
        return true;
    case kFileTimedOut:
        Record(report, 46, QStringLiteral("文件输出超时"), operation, task.FinalPath());
        return true;
    default:
        return false;
    }
}

void CPrintRun::OnPrepareDC(CPageDevice& device, int page)
{
    CPrintTask* task = GetCurPrintTask();
    // The first page's paper was already set by SetJobPaper, and a page past the last sheet has
    // none of its own, so the device keeps the paper it has.
    if (!task || page <= 1 || page > task->m_sheets.size())
        return;
    if (task->m_nKind != kPrintTaskOtherPdf && task->m_nKind != kPrintTaskPdfProgram)
        return;
    // From the second page on, each PDF page takes its own sheet's paper; a device that cannot is ignored.
    device.ResetPage(task->SheetPaperAt(page - 1, kUserDefinedPaper, Print().m_bPrinterCanTurn != 0,
                                        Print().m_nPrintQuality));
}

void CPrintRun::OnPrint(CPageDevice& device, int page, CDiggerContex* context)
{
    const CPrintTask* task = GetCurPrintTask();
    // A missing task is accepted only with index -1, when the layout's own sheets are printed. An
    // index past the end prints nothing.
    if (!task && m_nCurPrintTask != -1)
        return;
    if (task && task->m_nKind == kPrintTaskPdfProgram)
        SetPDFOption();
    // The device of such a job paints nothing, so only progress and log rows are produced here. A
    // page that recorded no windows adds neither.
    if (m_painted) {  // painted ahead: what the page printed, in order
        if (page >= 1 && page <= int(m_painted->printed.size()))
            for (const HlSmartPtr<CDrawingWindow>& window : m_painted->printed[size_t(page - 1)])
                WindowPrinted(*window);
        return;
    }
    // Pages past the job's sheets stay blank.
    QPainter* painter = device.Painter();
    const int sheets = task ? int(task->m_sheets.size()) : int(m_layout.m_sheets.size());
    if (page < 1 || page > sheets || !painter)
        return;
    PrintSheet& sheet = task ? *task->m_sheets[page - 1] : *m_layout.m_sheets[size_t(page - 1)];
    AbortContext viewContext(&m_layout.Project(), context ? context->m_pReport : nullptr, device.Job());
    // A preview gets an empty callback, so it advances no progress and adds no log rows, and an
    // unreadable drawing does not mark the job as failed.
    const bool printing = !device.IsPreview();
    CSheetPrinter::PrintSheet(*painter, device.Dpi(), sheet, PrintOptions(), &viewContext,
                              printing ? CSheetPrinter::WindowPrinted([this](const HlSmartPtr<CDrawingWindow>& w) { WindowPrinted(*w); })
                                       : CSheetPrinter::WindowPrinted());
    if (printing && viewContext.m_nStatus == kContextFailed)
        m_bDrawingUnread = true;
}

SheetPrintOptions CPrintRun::PrintOptions() const
{
    // Used both for pages drawn here and for those painted by the workers, so both come out with
    // the same settings.
    SheetPrintOptions options;
    if (m_host.GetTaskType() == 1) {
        options.colourMode = Pdf().m_nColorMode;
        options.precision = Pdf().m_nPrecision;
        options.lineWidth = Pdf().m_nLineWidth;
    } else {
        options.colourMode = Print().m_nColorMode;
        options.precision = Print().m_nPrecision;
        options.lineWidth = Print().m_nLineWidth;
    }
    options.option = m_bCreatedFromApi ? kAutomationOption : 0;
    options.waterMark = m_waterMark;
    return options;
}

void CPrintRun::PrepareWaterMark()
{
    const bool pdf = m_host.GetTaskType() == 1;
    m_waterMark = CSheetWaterMark::Make(pdf ? Pdf().m_cWaterMarkConfig : Print().m_cWaterMarkConfig,
                                        pdf ? Pdf().m_nColorMode : Print().m_nColorMode);
}

void CPrintRun::WindowPrinted(const CDrawingWindow& window)
{
    if (m_bOneProgressPerTask)
        if (CExportProgress* progress = Services().progress)
            progress->MeterExportProgress(window.GetLabel(), QString());
    // Rows wait here until EndJob knows the outcome. For a job painted ahead, the time is that of
    // the replay, not of the painting.
    if (Services().printLog)
        m_jobLogRows.push_back({sys::clock().now(), window.GetFileName(), window.GetOutputFormName()});
}

// ---- output files --------------------------------------------------------------------------------------------

int CPrintRun::WaitForOutputFile(int timeout, const QString& path, bool steadySize)
{
    // A limit of zero or less gives up without looking at the file, even if it is already there.
    if (timeout <= 0)
        return kFileTimedOut;
    qint64 remaining = timeout;
    qint64 previousSize = -1;
    bool extended = false;
    for (;;) {
        // Checked before each look, so a cancel is noticed after a sleep of at most 500 ms.
        if (!PrintAbortProc())
            return kWaitCancelled;
        qint64 size = ReadableFileSize(path);
        if (steadySize && size == 0)
            size = -1;  // an outside printer has not begun writing: an empty file is never complete
        // A steady size needs two successive looks that agree. Sizes of 0, 4096, 9000 and 9000 are
        // accepted at the fourth look. As previousSize starts at -1, the first look cannot match.
        if (size >= 0 && (!steadySize || size == previousSize))
            return kFileFound;
        previousSize = size;
        sys::clock().sleepMs(int(std::min<qint64>(remaining, kFilePollMs)));
        // Charges a full interval even for a shorter last sleep. With a limit of 1200, looks come
        // at about 0, 500 and 1000 ms, and after a last sleep of 200 the limit has passed.
        remaining -= kFilePollMs;
        if (remaining > 0)
            continue;
        // An outside printer's file still being written gets at most one more time-out to settle.
        if (!steadySize || extended || previousSize < 0)
            return kFileTimedOut;
        // Reached only if the last look found a file with content. With a limit of 1000, looks at
        // about 0 and 500 ms are then followed by two more at 1000 and 1500, before the wait ends
        // at 2000.
        extended = true;
        remaining += timeout;
    }
}

bool CPrintRun::MoveOutputFile(CPrintTask& task)
{
    const QString wanted = task.m_strOutputFileName;
    const OutputFileNames& names = task.m_outputNames;
    // The wanted name is tried first, then numbered ones. Without an extension there are no
    // numbered names, and an empty name is returned for later attempts.
    const QString published = sys::moveToFreeName(task.TempPath(), task.m_strOutputFolder, [&](int attempt) {
        return attempt == 0 ? wanted : names.extension.isEmpty() ? QString() : names.Name(attempt);
    });
    if (published.isEmpty())
        return false;
    // Stores the name really used, so that FinalPath in the success record and the end event names
    // the existing file. After a failed move the wanted name stays and appears in the error.
    task.m_strOutputFileName = QFileInfo(published).fileName();
    return true;
}

// ---- the PDF printer program --------------------------------------------------------------------------------

bool CPrintRun::InitPDFCreator()
{
    CPdfPrinterProgram* program = Services().pdfProgram;
    if (!program)
        return false;
    if (!program->IsStarted() && !program->Start(this))
        return false;
    // From here on the event handlers act, until OnMsgOutputPDFClose clears this flag. Setting it
    // after Start loses no event, since the program delivers its events queued and not inside a
    // call.
    m_bPdfStep = true;
    return true;
}

void CPrintRun::SetPDFOption()
{
    const CPrintTask* task = GetCurPrintTask();
    // Names the temporary file, not the final one; the move to the output folder follows when the
    // program reports the file as ready.
    if (task && task->m_nKind == kPrintTaskPdfProgram && Services().pdfProgram)
        Services().pdfProgram->SetOutput(task->m_strTempFolder, task->m_strTempFileName);
}

void CPrintRun::OnPdfReady()
{
    // Delivered while a job still pages (a pump inside it): handled once the job is over.
    if (m_nJobDepth > 0) {
        // Queues itself again until no job is paging, so the answer is kept and not lost.
        QMetaObject::invokeMethod(&m_receiver, [this] { OnPdfReady(); }, Qt::QueuedConnection);
        return;
    }
    OnMsgOutputPDFPrint();
}

void CPrintRun::OnPdfFailed()
{
    if (m_nJobDepth > 0) {
        QMetaObject::invokeMethod(&m_receiver, [this] { OnPdfFailed(); }, Qt::QueuedConnection);
        return;
    }
    OnMsgOutputPDFFailed();
}

void CPrintRun::OnMsgOutputPDFPrint()
{
    // An answer that arrives after the step was closed has no task left to act on.
    if (!m_bPdfStep)
        return;
    CDiggerReport report;
    CDiggerContex context(&m_layout.Project(), &report);
    // A cancelled job is answered as ready too, so the abort flag is what tells the two apart. Its
    // file is then not moved, and NextPdfJob closes the step.
    bool cancelled = !PrintAbortProc();
    CPrintTask* task = GetCurPrintTask();
    // A file that cannot be moved is said, and the later drawings are still written.
    if (task && !cancelled)
        cancelled = !TakeOutputFile(*task, kOnMsgOutputPDFPrint, FileArrival::Complete, report);
    if (task && m_events)
        m_events->FireEndExportOneFile(task->FinalPath());
    NextPdfJob(cancelled, context);
}

// The next job of the PDF step, or the step's end.
void CPrintRun::NextPdfJob(bool cancelled, CDiggerContex& context)
{
    CReport& report = *context.m_pReport;
    // Moves past the finished or left-out job first, because NextPreparedTask begins at the
    // current index. After a cancel no further paths are prepared.
    ++m_nCurPrintTask;
    if (cancelled || !NextPreparedTask(context)) {
        OnMsgOutputPDFClose();
        return;
    }
    CPrintTask& next = *GetCurPrintTask();
    PrinterPaper paper;
    if (!SetJobPaper(next, kUserDefinedPaper, paper)) {
        Record(report, 43, QStringLiteral("PDFCreator纸张设置错误"), kOnMsgOutputPDFPrint);
        OnMsgOutputPDFClose();
        return;
    }
    NewPrintInfo();
    m_strJobPrinter = next.m_strPrinterName;
    // The return value is not needed: a job cancelled after its start is still answered, and that
    // answer closes the step. Closing here as well is right only for a job that did not start.
    OnScrollviewFilePrint(m_pPrintInfo.get(), &context);
    // The program answers only a job that started.
    if (!m_bJobStarted)
        OnMsgOutputPDFClose();
}

void CPrintRun::OnMsgOutputPDFClose()
{
    // Lets several queued closes arrive while only the first takes effect, so PostStepDone runs
    // once per step.
    if (!m_bPdfStep)
        return;
    // Closing now would clear the task that OnScrollviewFilePrint still holds by pointer.
    if (m_nJobDepth > 0) {  // a job still pages over the tasks: close after it
        QMetaObject::invokeMethod(&m_receiver, [this] { OnMsgOutputPDFClose(); }, Qt::QueuedConnection);
        return;
    }
    // Cleared before anything is torn down, so a late answer or a second close returns at its
    // first test. The workers are joined before the program is closed, since they paint on its
    // devices.
    m_bPdfStep = false;
    if (m_ahead) {
        m_ahead.reset();  // jobs not taken are dropped before the sheets can go
        sys::ReturnFreedMemory();  // the drawings the workers read again, held in their memory pools
    }
    if (m_host.GetTaskType() == 1) {
        m_printTasks.clear();
        m_nCurPrintTask = -1;
    }
    m_pPrintInfo.reset();
    if (Services().pdfProgram)
        Services().pdfProgram->Close();
    if (CExportProgress* progress = Services().progress)
        progress->StopExportProgress();
    PostStepDone();
}

void CPrintRun::OnMsgOutputPDFFailed()
{
    if (!m_bPdfStep)
        return;
    // Unlike a file that cannot be moved, a file the program could not write ends the whole step:
    // the failure is recorded and the remaining jobs are dropped by the close queued below.
    if (const CPrintTask* task = GetCurPrintTask()) {
        CDiggerReport report;
        Record(report, 45, QStringLiteral("PDF输出失败"), QStringLiteral("CQuenmarView::OnMsgOutputPDFFailed"),
               task->FinalPath());
    }
    QMetaObject::invokeMethod(&m_receiver, [this] { OnMsgOutputPDFClose(); }, Qt::QueuedConnection);
}
