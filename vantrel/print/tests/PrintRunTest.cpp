// The print run on recording page devices: classification, job names, printer switches, papers, the file
// wait on the scripted clock, moving files, and printing one sheet.
#include "PrintFixture.h"

#include "platform/framework/DrawingWindow.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/core/tests/RecordingTaskEvents.h"
#include "vantrel/layout/export/ExportAbort.h"
#include "vantrel/print/cups/CupsPageDevice.h"
#include "vantrel/print/cups/PrinterCatalog.h"
#include "vantrel/print/cups/tests/CupsPdfQueues.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QThread>

namespace {

using Classify = PrintFixture;

TEST_F(Classify, SheetsBecomeJobsByMediaPaperAndOutput)
{
    struct Case {
        const char* name;
        std::function<void(PrintFixture&)> setUp;
        std::vector<int> pagesPerJob;
        QStringList printers;
        int kind;
    };
    const auto candidates = [](PrintFixture& f) {
        CCandidatePaper a, b;
        a.m_strPrinterName = QStringLiteral("PA"), a.m_nMediaType = 1;
        b.m_strPrinterName = QStringLiteral("PB"), b.m_nMediaType = 1;
        f.Papers().m_papers = {a, b};
        f.Print().m_nPaperMode = 1;
        for (int i : {0, 1, 2})
            f.layout.m_sheets[size_t(i)]->m_nPaperIndex = i == 2 ? 1 : 0;
    };
    const std::vector<Case> cases = {
        {"roll paper", [](PrintFixture&) {}, {1, 1, 1}, {"P", "P", "P"}, kPrintTaskPrinter},
        {"single sheets", [](PrintFixture& f) { f.Print().m_nMediaType = 1; }, {3}, {"P"}, kPrintTaskPrinter},
        {"candidate papers a, a, b", candidates, {2, 1}, {"PA", "PB"}, kPrintTaskPrinter},
        {"plot file per drawing", [](PrintFixture& f) { f.Print().m_nMediaType = 1, f.Print().m_bPlotFile = 1; },
         {1, 1, 1}, {"P", "P", "P"}, kPrintTaskPlotFile},
        {"PDF program per drawing", [](PrintFixture& f) { f.host.SetTaskType(1); }, {1, 1, 1},
         {"PDFCreator", "PDFCreator", "PDFCreator"}, kPrintTaskPdfProgram},
        {"PDF whole task, name in any case",
         [](PrintFixture& f) { f.host.SetTaskType(1), f.Pdf().m_nFileOutputMode = 1, f.Pdf().m_strPrinterName = "pdfcreator"; },
         {3}, {"pdfcreator"}, kPrintTaskPdfProgram},
        {"other PDF printer", [](PrintFixture& f) { f.host.SetTaskType(1), f.Pdf().m_strPrinterName = "Adobe PDF"; },
         {1, 1, 1}, {"Adobe PDF", "Adobe PDF", "Adobe PDF"}, kPrintTaskOtherPdf},
    };
    ThreeSheets();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Print().m_nMediaType = 0, Print().m_nPaperMode = 0, Print().m_bPlotFile = 0;
        Pdf().m_nFileOutputMode = 0, Pdf().m_strPrinterName.clear();
        host.SetTaskType(0);
        for (const auto& sheet : layout.m_sheets)
            sheet->m_nPaperIndex = -1;
        c.setUp(*this);
        run.ClassifyPrintTask();
        std::vector<int> pages;
        QStringList names;
        for (const auto& task : run.PrintTasks()) {
            pages.push_back(int(task->m_sheets.size()));
            names.append(task->m_strPrinterName);
            EXPECT_EQ(task->m_nKind, c.kind);
        }
        EXPECT_EQ(pages, c.pagesPerJob);
        EXPECT_EQ(names, c.printers);
    }
}

using PrintRunTest = PrintFixture;

TEST_F(PrintRunTest, RollSheetsPrintAsNamedJobsOnOnePrinter)
{
    ThreeSheets();
    RunStep(kStepLayoutPrint);
    EXPECT_EQ(Lines("StartDoc"), QStringList({"StartDoc T_P_0", "StartDoc T_P_1", "StartDoc T_P_2"}));
    EXPECT_EQ(Lines("select"), QStringList({"select P"}));
    EXPECT_EQ(Lines("paper").size(), 3);
    EXPECT_EQ(logRows, 3);  // one print-log row per window printed
    EXPECT_TRUE(records.isEmpty());
    EXPECT_EQ(run.StepsEnded(), 1);
}

// A prompt service whose message boxes go into the fixture's log, in order with the run's calls.
struct LoggedPrompts : sys::ScriptedPromptService {
    explicit LoggedPrompts(QStringList& log) : log(log) {}
    int messageBox(const QString& text, const QString& caption, unsigned style) override
    {
        log.append(QStringLiteral("box ") + text);
        return ScriptedPromptService::messageBox(text, caption, style);
    }
    QStringList& log;
};

TEST_F(PrintRunTest, MainWindowTakesNoInputWhileAJobPrintsAndGetsItBackAfterAFailure)
{
    ThreeSheets();
    RunStep(kStepLayoutPrint);
    EXPECT_EQ(Lines("window"), QStringList({"window off", "window on", "window off", "window on", "window off", "window on"}));

    log.clear();
    LoggedPrompts prompts(log);
    const sys::ScopedPrompts scoped(prompts);
    Print().m_strPrinterName = kPdfProgramPrinter;  // opens, but no page device prints on it: the job fails
    RunStep(kStepLayoutPrint);
    EXPECT_EQ(Lines("window") + Lines("box"), QStringList({"window off", "window on", "box 无法开始打印作业。"}));
    EXPECT_LT(log.indexOf("window off"), log.indexOf("box 无法开始打印作业。"));
    EXPECT_LT(log.indexOf("box 无法开始打印作业。"), log.indexOf("window on"));
    // Said in the output pane too, where a client and the tools read what the run did.
    ASSERT_FALSE(RecordCodes().isEmpty());
    EXPECT_EQ(RecordCodes().last(), 17);
    EXPECT_EQ(records.back().userMessage2, kPdfProgramPrinter);
    EXPECT_EQ(run.StepsEnded(), 2);
}

TEST_F(PrintRunTest, PrintOptionsAreAskedOncePerPrinterAndMayPrintToAFile)
{
    const QScopedValueRollback<int> showOptions(MainUserPreference::m_nShowPrintOptionDlg, 1);
    ThreeSheets();
    QStringList asked;
    const auto runWithOptions = [&](bool answer, bool toFile) {
        log.clear();
        asked.clear();
        run.SetServices({&printers, &devices, &program, nullptr, {}, [&](CPrintInfo& info, const QString& printer) {
                             asked.append(printer);
                             EXPECT_FALSE(info.m_bDirect);
                             info.m_bPrintToFile = toFile;
                             return answer;
                         }, {}, {}});
        RunStep(kStepLayoutPrint);
    };
    sys::ScriptedPromptService prompts;
    const sys::ScopedPrompts scoped(prompts);

    // Print to file: each job of the printer asks for its file; cancelling that ends the run.
    prompts.pathAnswers = {OutFolder() + "/one.prn", OutFolder() + "/two.prn", std::nullopt};
    runWithOptions(true, true);
    EXPECT_EQ(asked, QStringList{"P"});
    EXPECT_EQ(Lines("StartDoc"), QStringList({"StartDoc T_P_0 > file", "StartDoc T_P_1 > file"}));
    ASSERT_EQ(prompts.asked.size(), 3u);
    EXPECT_EQ(prompts.asked[0].kind, QStringLiteral("save"));

    runWithOptions(true, false);
    EXPECT_EQ(asked, QStringList{"P"});
    EXPECT_EQ(Lines("StartDoc"), QStringList({"StartDoc T_P_0", "StartDoc T_P_1", "StartDoc T_P_2"}));

    runWithOptions(false, false);  // cancelled: nothing prints and the run ends
    EXPECT_EQ(asked, QStringList{"P"});
    EXPECT_TRUE(Lines("StartDoc").isEmpty());
    EXPECT_EQ(run.StepsEnded(), 3);
}

TEST_F(PrintRunTest, SingleSheetsPrintAsOneJobOfThreePages)
{
    ThreeSheets();
    Print().m_nMediaType = 1;
    RunStep(kStepLayoutPrint);
    EXPECT_EQ(Lines("StartDoc"), QStringList({"StartDoc T_P"}));
    EXPECT_EQ(Lines("StartPage").size(), 3);
    EXPECT_TRUE(Lines("ResetPage").isEmpty());  // printer jobs keep the job's paper
}

TEST_F(PrintRunTest, OtherPdfPrinterIsSelectedBeforeEveryJobAndItsFilesAreMoved)
{
    ThreeSheets();
    Pdf().m_strPrinterName = QStringLiteral("Adobe PDF");
    RunStep(kStepPdf);
    EXPECT_EQ(Lines("select"), QStringList({"select Adobe PDF", "select Adobe PDF", "select Adobe PDF"}));
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(QFile::exists(OutFolder() + QStringLiteral("/a%1.PDF").arg(i)));
    EXPECT_EQ(RecordCodes(), QList<int>({-1, -1, -1}));
    EXPECT_TRUE(records[0].text.contains(OutFolder() + QStringLiteral("/a1.PDF")));
    EXPECT_TRUE(QDir(TempFolder()).entryList(QDir::Files).isEmpty());
}

// ---- printers that cannot be selected --------------------------------------------------------------------

// Logs which printer each job's device was asked for, and whether the source made one.
class LoggingDeviceSource : public CPageDeviceSource {
public:
    LoggingDeviceSource(CPageDeviceSource& source, QStringList& log) : m_source(source), m_log(log) {}
    std::unique_ptr<CPageDevice> CreateDevice(int kind, const QString& printerName, const PrinterPaper& paper) override
    {
        std::unique_ptr<CPageDevice> device = m_source.CreateDevice(kind, printerName, paper);
        m_log.append(QStringLiteral("job %1 %2%3").arg(kind).arg(printerName, device ? QString() : QStringLiteral(" refused")));
        return device;
    }
    void SetColorMode(int mode) override { m_source.SetColorMode(mode); }

private:
    CPageDeviceSource& m_source;
    QStringList& m_log;
};

// Three roll sheets whose jobs all name `missing` while `good` is the selected printer: every job says so
// (record 41); printer jobs print on `good`, an outside PDF printer's jobs are left out; the run goes on.
// One table for the recording devices and for the printer catalog's own devices on the test server.
void RunMissingPrinterTable(PrintFixture& f, CPrinterPaperServices& printers, CPageDeviceSource& source,
                            const QString& good, const QString& missing)
{
    const struct {
        const char* name;
        int step;
        int jobs;
    } cases[] = {{"printer jobs", kStepLayoutPrint, 3}, {"other PDF printer", kStepPdf, 0}};
    LoggingDeviceSource logging(source, f.log);
    f.run.SetServices({&printers, &logging, &f.program, nullptr, {}, {}, {}, {}});
    f.ThreeSheets();
    f.Print().m_strPrinterName = missing;
    f.Pdf().m_strPrinterName = missing;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.records.clear();
        f.log.clear();
        ASSERT_TRUE(printers.ChangePrinter(good));
        const int ended = f.run.StepsEnded();
        f.RunStep(c.step);
        EXPECT_EQ(f.RecordCodes(), QList<int>({41, 41, 41}));
        for (const CReportRecord& r : f.records)
            EXPECT_EQ(r.userMessage2, missing);
        EXPECT_EQ(f.Lines("job"), QStringList(c.jobs, QStringLiteral("job 0 ") + good));
        EXPECT_EQ(f.run.StepsEnded(), ended + 1);
    }
}

TEST_F(PrintRunTest, MissingPrinterOnTheRecordingDevices)
{
    driver.missing = {QStringLiteral("Gone")};
    RunMissingPrinterTable(*this, printers, devices, QStringLiteral("P"), QStringLiteral("Gone"));
    EXPECT_EQ(Lines("StartDoc"), QStringList());  // the last case's: nothing started
}

TEST_F(PrintRunTest, MissingPrinterOnTheTestCupsServer)
{
    REQUIRE_CUPS_QUEUES();
    const QString missing = QStringLiteral("NoSuchQueue");
    CPrinterCatalog catalog;
    CPrinterPaperServices cups(catalog);
    ASSERT_FALSE(catalog.OpenPrinter(missing));
    const QString folder = cupstest::PdfFolder();
    const QStringList stems = {missing + "_0", missing + "_1", missing + "_2"};
    const auto printed = [&] {
        QStringList files;
        for (const QString& stem : stems)
            if (QFileInfo(folder + "/T_" + stem + ".pdf").size() > 0)
                files.append(stem);
        return files;
    };
    const auto removePrinted = [&] {
        for (const QString& stem : stems)
            QFile::remove(folder + "/T_" + stem + ".pdf");
    };
    removePrinted();
    CPrinterPageDeviceSource source(catalog);
    RunMissingPrinterTable(*this, cups, source, cupstest::kQueue, missing);
    // cups-pdf writes each job after it left us: the three printer jobs arrive on the selected queue.
    for (QDeadlineTimer deadline(60000); printed().size() < 3 && !deadline.hasExpired();)
        QThread::msleep(200);
    EXPECT_EQ(printed(), stems);
    removePrinted();
}

// Printer jobs the test server accepts but whose printer fails them: each is said (record 17 naming the job)
// and none is written to the print log.
TEST_F(PrintRunTest, JobsThePrinterFailsAreSaidAndNotLogged)
{
    REQUIRE_CUPS_QUEUES();
    CPrinterCatalog catalog;
    CPrinterPaperServices cups(catalog);
    CPrinterPageDeviceSource source(catalog);
    run.SetServices({&cups, &source, &program, nullptr,
                     [this](const QDateTime&, const QString&, const QString&) { ++logRows; }, {}, {}, {}});
    ThreeSheets();
    Print().m_strPrinterName = cupstest::kFailingQueue;
    ASSERT_TRUE(cups.ChangePrinter(cupstest::kFailingQueue));
    RunStep(kStepLayoutPrint);
    cupstest::ResumeFailingQueue();
    EXPECT_EQ(RecordCodes(), QList<int>({17, 17, 17}));
    for (const CReportRecord& r : records)
        EXPECT_TRUE(r.userMessage2.startsWith(cupstest::kFailingQueue + QStringLiteral(" (") + cupstest::kFailingQueue + '-'))
            << r.userMessage2.toStdString();
    EXPECT_EQ(logRows, 0);
}

TEST_F(PrintRunTest, PaperThatCannotBeSetStopsTheRunWithOneRecord)
{
    ThreeSheets();
    driver.paperWorks = false;
    RunStep(kStepLayoutPrint);
    ASSERT_EQ(RecordCodes(), QList<int>({41}));
    EXPECT_EQ(records[0].userMessage2, QStringLiteral("P"));
    EXPECT_TRUE(Lines("StartDoc").isEmpty());
    EXPECT_EQ(run.StepsEnded(), 1);
}

TEST_F(PrintRunTest, PlotFilesAreMovedAndAnExistingFinalFileIsNeverReplaced)
{
    ThreeSheets();
    Print().m_nColorMode = 2;
    // The final name of the first file appears while its job prints.
    bool first = true;
    devices.afterFile = [&] {
        if (std::exchange(first, false))
            testkit::writeFile(OutFolder() + "/a1.PLT", "mine");
    };
    RunStep(kStepPlotFile);
    EXPECT_EQ(Lines("StartDoc"), QStringList({"StartDoc T_P_0 > file", "StartDoc T_P_1 > file", "StartDoc T_P_2 > file"}));
    // The file that found its name taken takes the next free one, and says which.
    EXPECT_EQ(RecordCodes(), QList<int>({-1, -1, -1}));
    EXPECT_TRUE(records[0].text.contains(OutFolder() + "/a1_1.PLT")) << records[0].text.toStdString();
    EXPECT_EQ(testkit::readFile(OutFolder() + "/a1.PLT"), QByteArray("mine"));
    EXPECT_EQ(testkit::readFile(OutFolder() + "/a1_1.PLT"), QByteArray("IN;"));
    EXPECT_EQ(testkit::readFile(OutFolder() + "/a2.PLT"), QByteArray("IN;"));
    EXPECT_TRUE(QDir(TempFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(devices.colorMode, 2);  // the plot pens follow the print settings
}

// A job its device cannot complete (a plot file that cannot be written, a job the queue refuses) is said at
// once with its destination and leaves no print-log row; the next job still prints.
TEST_F(PrintRunTest, AJobItsDeviceCannotCompleteIsSaidAtOnceAndTheNextJobPrints)
{
    ThreeSheets();
    struct Case {
        int step;
        const char* pdfPrinter;
        QString destination;
        QList<int> codes;
        size_t sleeps;  // the jobs that completed: an outside PDF printer's file is looked at twice
    };
    const Case cases[] = {
        {kStepLayoutPrint, "", QStringLiteral("P"), {17}, 0},
        {kStepPlotFile, "", OutFolder() + "/a2.PLT", {-1, 17, -1}, 0},
        {kStepPdf, "Other", OutFolder() + "/a2.PDF", {-1, 17, -1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        records.clear();
        logRows = 0;
        clock.sleeps.clear();
        devices.made = 0;
        devices.failEndJob = 2;
        Pdf().m_strPrinterName = QString::fromLatin1(c.pdfPrinter);
        RunStep(c.step);
        ASSERT_EQ(RecordCodes(), c.codes);
        const CReportRecord& failed = records[c.codes.indexOf(17)];
        EXPECT_EQ(failed.userMessage1, QStringLiteral("CQuenmarView::OnScrollviewFilePrint"));
        EXPECT_EQ(failed.userMessage2, c.destination);
        EXPECT_EQ(clock.sleeps.size(), c.sleeps);
        EXPECT_EQ(logRows, 2);
    }
    EXPECT_EQ(run.StepsEnded(), 3);
}

// An output folder that cannot be made (two missing levels) is named at once and its drawing left out; the
// other drawings are written, by plot files and by the PDF printer program alike.
class MissingFolder : public PrintFixture, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(MissingFolder, IsNamedAtOnceAndTheOtherDrawingsAreWritten)
{
    const auto [step, missing] = GetParam();
    const QString extension = step == kStepPdf ? QStringLiteral(".PDF") : QStringLiteral(".PLT");
    Print().m_bSpecifiedFolder = Pdf().m_bSpecifiedFolder = 0;  // each drawing's file beside it
    for (int i = 1; i <= 3; ++i) {
        const QString folder = OutFolder() + (i == missing ? QStringLiteral("/x/y") : QString());
        AddSheet(297, 420, {AddWindow(297, 420, folder + QStringLiteral("/a%1.dxf").arg(i))});
    }
    RunStep(step);
    QList<int> codes = {-1, -1};
    codes.insert(missing - 1, 17);  // in the order of the drawings
    ASSERT_EQ(RecordCodes(), codes);
    const CReportRecord& named = records[missing - 1];
    EXPECT_EQ(named.userMessage1, QStringLiteral("CQuenmarView::OnFilePrint"));
    EXPECT_EQ(named.userMessage2, OutFolder() + "/x/y");
    EXPECT_TRUE(clock.sleeps.empty());
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(QFile::exists(OutFolder() + QStringLiteral("/a%1").arg(i) + extension), i != missing) << i;
    EXPECT_EQ(run.StepsEnded(), 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, MissingFolder,
                         testing::Values(std::pair{kStepPlotFile, 2}, std::pair{kStepPdf, 1}, std::pair{kStepPdf, 2}));

// A clock that runs the test's action once its time has come.
class ActionClock : public sys::ScriptedClock {
public:
    void sleepMs(int ms) override
    {
        ScriptedClock::sleepMs(ms);
        if (action && tick >= at)
            std::exchange(action, nullptr)();
    }
    qint64 at = 0;
    std::function<void()> action;
};

TEST_F(PrintRunTest, PlotFileFinishedAfterTheJobIsFoundAtTheThirdCheckAndMoved)
{
    AddSheet(297, 420, {AddWindow(297, 420, "/d/late.dxf")});
    ActionClock late;
    sys::setClock(&late);
    devices.lateFile = [&](const QString& file) {
        late.at = late.tick + 700;  // the driver finishes 700 ms after the job ends
        late.action = [file] { testkit::writeFile(file, "IN;"); };
    };
    RunStep(kStepPlotFile);
    sys::setClock(&clock);
    EXPECT_EQ(late.sleeps, std::vector<int>({500, 500}));  // checks at 0, 500 and 1000 ms
    EXPECT_EQ(RecordCodes(), QList<int>({-1}));
    EXPECT_EQ(testkit::readFile(OutFolder() + "/late.PLT"), QByteArray("IN;"));
}

TEST_F(PrintRunTest, UserSizePapersTurnOrGrowByOneMillimetre)
{
    struct Case {
        double width, length;
        int portrait, canTurn, code;
        PrinterPaper expected;
    };
    const Case cases[] = {
        {600, 400, 1, 0, kUserDefinedPaper, {6010, 6000, kUserDefinedPaper, 1}},
        {297.4, 420.4, 0, 1, kUserDefinedPaper, {4204, 2974, kUserDefinedPaper, 2}},  // no tenth from rounding noise
        {600, 400, 1, 1, kUserDefinedPaper, {5000, 3000, kUserDefinedPaper, 2}},      // turned to its needed size
        {600, 400, 1, 1, 8, {4000, 6000, 8, 1}},                                       // a driver's paper as it is
    };
    for (const Case& c : cases) {
        PrintSheet sheet(c.width, c.length, {}, {});
        auto row = std::make_unique<PrintSheetRow>();
        row->m_dRight = 500, row->m_dBottom = 300;  // 500 mm across, 300 mm along
        sheet.AddRow(std::move(row));
        sheet.m_bPortrait = c.portrait;
        const PrinterPaper p = SheetPaper(sheet, c.code, c.canTurn, 1);
        EXPECT_EQ(std::tuple(p.length, p.width, p.sizeCode, p.orientation),
                  std::tuple(c.expected.length, c.expected.width, c.expected.sizeCode, c.expected.orientation))
            << c.width << " x " << c.length;
    }
}

TEST_F(PrintRunTest, PdfPagesFromTheSecondTakeTheirOwnPaper)
{
    AddSheet(297, 420, {AddWindow(297, 420, "/d/a.dxf")});
    AddSheet(420, 594, {AddWindow(420, 594, "/d/b.dxf")});
    AddSheet(210, 297, {AddWindow(210, 297, "/d/c.dxf")});
    Pdf().m_nFileOutputMode = 1;
    RunStep(kStepPdf);
    const QStringList expected = {"device 3 PDFCreator 4200 2970 256 1", "StartDoc T_PDFCreator", "StartPage", "EndPage",
                                  "ResetPage 5940 4200 256 1", "StartPage", "EndPage",
                                  "ResetPage 2970 2100 256 1", "StartPage", "EndPage", "EndDoc"};
    const qsizetype at = log.indexOf("device 3 PDFCreator 4200 2970 256 1");
    ASSERT_GE(at, 0);
    EXPECT_EQ(log.mid(at, expected.size()), expected);
    EXPECT_TRUE(QFile::exists(OutFolder() + "/T.PDF"));
}

// ---- waiting for a file ------------------------------------------------------------------------------------

// A clock that writes the file as time passes: `sizes[t]` bytes from tick t on.
class FileClock : public sys::ScriptedClock {
public:
    FileClock(QString path, std::map<qint64, int> sizes) : m_path(std::move(path)), m_sizes(std::move(sizes)) { Write(); }
    void sleepMs(int ms) override
    {
        ScriptedClock::sleepMs(ms);
        Write();
    }

private:
    void Write()
    {
        auto it = m_sizes.upper_bound(tick);
        if (it == m_sizes.begin())
            return;
        testkit::writeFile(m_path, QByteArray(std::prev(it)->second, 'x'));
    }
    QString m_path;
    std::map<qint64, int> m_sizes;
};

TEST_F(PrintRunTest, WaitChecksEveryHalfSecondAndOtherPdfPrintersFilesMustHoldTheirSize)
{
    struct Case {
        const char* name;
        std::map<qint64, int> sizes;  // tick → bytes
        bool steady;
        int result;
        qint64 endTick;
    };
    std::map<qint64, int> growing;  // a byte more every 100 ms
    for (int t = 0; t <= 3000; t += 100)
        growing[t] = t / 100 + 1;
    const std::vector<Case> cases = {
        {"appears at 700 ms: third check", {{700, 5}}, false, 0, 1000},
        {"never appears", {}, false, 1, 1200},
        {"still growing: not taken within one more time-out", growing, true, 1, 2100},
        {"holds from 500 ms: taken at 1000 ms", {{0, 1}, {500, 2}}, true, 0, 1000},
        {"holds from 1000 ms: taken in the extra time", {{0, 1}, {500, 2}, {1000, 3}}, true, 0, 1200},
        {"first seen at the last check before the time-out", {{1000, 7}}, true, 0, 1200},
        {"plot files: taken while growing", {{0, 1}, {500, 2}}, false, 0, 0},
        {"stays empty: waits for the time-out like a missing one", {{0, 0}}, true, 1, 1200},
        {"empty, then written: taken once it holds", {{0, 0}, {500, 0}, {1000, 4}}, true, 0, 1200},
    };
    const QString path = TempFolder() + "/VNTmp1.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(TempFolder());
        QFile::remove(path);
        FileClock fileClock(path, c.sizes);
        sys::setClock(&fileClock);
        EXPECT_EQ(CPrintRun::WaitForOutputFile(1200, path, c.steady), c.result);
        EXPECT_EQ(fileClock.tick, c.endTick);
        sys::setClock(&clock);
    }
}

TEST_F(PrintRunTest, WaitTakesOnlyRegularFilesAndStopsOnCancel)
{
    EXPECT_EQ(CPrintRun::WaitForOutputFile(1200, CPrintTask().TempPath()), 1);  // empty paths: "/"
    EXPECT_EQ(CPrintRun::WaitForOutputFile(0, CPrintTask().TempPath()), 1);
    CPrintTask unnamed;
    EXPECT_FALSE(CPrintRun::MoveOutputFile(unnamed));
    UserAbortFlag() = 1;
    EXPECT_EQ(CPrintRun::WaitForOutputFile(1200, OutFolder()), 2);
}

// ---- one sheet ---------------------------------------------------------------------------------------------

TEST(SheetPrinter, LineWidthFactor)
{
    EXPECT_DOUBLE_EQ(CSheetPrinter::LineWidthFactor(-1, 2, 1), 1);
    EXPECT_DOUBLE_EQ(CSheetPrinter::LineWidthFactor(-1, 0.5, 1), 0.5);
    EXPECT_DOUBLE_EQ(CSheetPrinter::LineWidthFactor(-50, 0.5, 0.5), 0.25);
    EXPECT_DOUBLE_EQ(CSheetPrinter::LineWidthFactor(50, 0.5, 1), 1);
    EXPECT_DOUBLE_EQ(CSheetPrinter::LineWidthFactor(0, 0.5, 1), 0);
}

TEST(SheetPrinter, PrecisionIsExactlyUnitsPerMillimetre)
{
    // Precision 10: 254 logical units per inch, one unit per device dot at 254 dpi.
    EXPECT_EQ(CSheetPrinter::PageMapping({254, 254}, 10).map(QPointF(254, 127)), QPointF(254, 127));
    for (int precision : {17, 32, 50}) {
        const QPointF mm = CSheetPrinter::PageMapping({600, 600}, precision).map(QPointF(precision * 420.0, precision));
        EXPECT_NEAR(mm.x(), 420 * 600 / 25.4, 1e-9) << precision;
        EXPECT_NEAR(mm.y(), 600 / 25.4, 1e-9) << precision;
    }
}

// Keeps the device map of every paint.
class RecordingViewPort : public CViewPort {
public:
    void Paint(QPainter& painter, const QTransform& toDevice, const CPaintOptions& options) const override
    {
        painted.append(toDevice * painter.worldTransform());
        factors.append(options.lineWidthFactor);
        opts.append(options.option);
    }
    mutable QList<QTransform> painted;
    mutable QList<double> factors;
    mutable QList<int> opts;
};

TEST(SheetPrinter, WindowsLandOnTheirMarginsAtEveryPrecision)
{
    CVantrelProject project;
    auto* viewPort = new RecordingViewPort;
    viewPort->m_frame = {0, 297, 420, 0};
    viewPort->m_paperSize = {420, 297};
    const CInforDbObjectID id(project.AppendInforObject(new CDrawingWindow(HlSmartPtr<CViewPort>(viewPort), "/d/a3.dxf", 1)));
    // The A3 PDF page: 420.4 × 297.4 mm, the frame 0.2 mm inside on every side.
    PrintSheet sheet(297.4, 420.4, {}, {0.2, 0.2, 0.2, 0.2});
    auto row = std::make_unique<PrintSheetRow>();
    row->m_dRight = 420, row->m_dBottom = 297;
    row->m_windows.append(id);
    sheet.AddRow(std::move(row));
    QImage page(8, 8, QImage::Format_RGB32);
    for (int precision : {10, 17, 32}) {
        QPainter painter(&page);
        int printed = 0;
        CSheetPrinter::PrintSheet(painter, {254, 254}, sheet, {precision, 0, -1, int(0x80000000u), nullptr}, nullptr,
                                  [&](const HlSmartPtr<CDrawingWindow>&) { ++printed; });
        EXPECT_EQ(printed, 1);
        // Drawing (0, 297) is the frame's top-left and (420, 0) its bottom-right, at 10 dots per mm.
        const QTransform map = viewPort->painted.last();
        EXPECT_NEAR(map.map(QPointF(0, 297)).x(), 2, 1e-6) << precision;
        EXPECT_NEAR(map.map(QPointF(0, 297)).y(), 2, 1e-6) << precision;
        EXPECT_NEAR(map.map(QPointF(420, 0)).x(), 4202, 1e-6) << precision;
        EXPECT_NEAR(map.map(QPointF(420, 0)).y(), 2972, 1e-6) << precision;
    }
    EXPECT_EQ(viewPort->factors.last(), 1);
    EXPECT_EQ(viewPort->opts.last(), int(0x80000000u));

    // A device with unprintable margins moves its origin to the printable corner; the sheet stays on it.
    QPainter painter(&page);
    painter.translate(50, 70);
    CSheetPrinter::PrintSheet(painter, {254, 254}, sheet, {10, 0, -1, 0, nullptr}, nullptr, {});
    EXPECT_NEAR(viewPort->painted.last().map(QPointF(0, 297)).x(), 52, 1e-6);
    EXPECT_NEAR(viewPort->painted.last().map(QPointF(0, 297)).y(), 72, 1e-6);

    // A shrunk row leaves its scale in the window's auto-fit scale: the drawing prints at that scale.
    HlSmartPtr<CDrawingWindow>(id.SafeOpenObject(1))->SetAutoFitScale(0.5);
    QPainter halved(&page);
    CSheetPrinter::PrintSheet(halved, {254, 254}, sheet, {10, 0, -1, 0, nullptr}, nullptr, {});
    EXPECT_NEAR(viewPort->painted.last().map(QPointF(420, 0)).x(), 2 + 2100, 1e-6);
    EXPECT_NEAR(viewPort->painted.last().map(QPointF(420, 0)).y(), 2 + 1485, 1e-6);
}

}  // namespace

// The task's events and the drawing option of tasks made through automation reach the run as the task
// document installs them.
TEST_F(PrintRunTest, TaskEventsAndTheAutomationOption)
{
    for (const bool fromApi : {false, true}) {
        SCOPED_TRACE(fromApi);
        auto* viewPort = new RecordingViewPort;
        viewPort->m_paperSize = {297, 420};
        viewPort->m_frame = {0, 420, 297, 0};
        const CInforDbObjectID id(project.AppendInforObject(new CDrawingWindow(HlSmartPtr<CViewPort>(viewPort), "/d/a.dxf", 1)));
        layout.m_layoutList.append(id);
        AddSheet(297, 420, {id});
        CRecordingTaskEvents events;
        queue.SetEvents(&events);
        run.SetEvents(&events);
        run.SetCreatedFromApi(fromApi);
        RunStep(kStepLayoutPrint);
        queue.SetEvents(nullptr);
        run.SetEvents(nullptr);
        EXPECT_EQ(events.log, QStringList({"BeginExport T", "BeginPrint T", "EndPrint T", "EndExport T"}));
        EXPECT_EQ(viewPort->opts, QList<int>{fromApi ? int(0x80000000u) : 0});
    }
}
