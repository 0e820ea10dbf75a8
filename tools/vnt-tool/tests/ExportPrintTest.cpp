// `vnt-tool export --print` on the private cups-pdf queue and `--plt` read back by hp2xx, on the print run's
// fixture frames (python3-ezdxf): the printer jobs of a roll layout as PDFs of their sheets' papers, plot
// files of a page per sheet, or a file per sheet on roll paper.
#include "platform/framework/Configs.h"
#include "platform/framework/UserPreference.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/print/cups/PrinterCatalog.h"
#include "vantrel/print/cups/tests/CupsPdfQueues.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSizeF>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

using cupstest::kQueue;

// The sheets the tool lists after its run: "sheet n: <width>x<length> mm ..., <drawings>", in millimetres.
QList<QSizeF> SheetSizes(const QByteArray& out)
{
    QList<QSizeF> sizes;
    static const QRegularExpression line(QStringLiteral("sheet \\d+: ([\\d.]+)x([\\d.]+) mm"));
    for (auto it = line.globalMatch(QString::fromUtf8(out)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sizes.append({m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return sizes;
}

// The tool's error lines E17 that name `what`.
qsizetype ErrorLines(const QByteArray& out, const QString& what)
{
    const QList<QByteArray> lines = out.split('\n');
    return std::count_if(lines.begin(), lines.end(),
                         [&](const QByteArray& line) { return line.startsWith("E17:") && line.contains(what.toUtf8()); });
}

class ExportFixture : public ::testing::Test {
protected:
    // A task of the fixture frames named in `forms` (a form named twice is copied as a drawing of its own).
    void MakeTask(const QStringList& forms)
    {
        if (!QFile::exists(testkit::python()))
            GTEST_SKIP() << "outside tool missing: /usr/bin/python3";
        ASSERT_EQ(testkit::runTool(testkit::python(), {testkit::sourceDir() + "/vantrel/print/tests/make_frames.py", Path("frames")}), 0);
        QDir().mkpath(Path("drawings"));
        for (int i = 0; i < forms.size(); ++i)
            ASSERT_TRUE(QFile::copy(Path("frames/" + forms[i] + ".dxf"), Path(QStringLiteral("drawings/%1-%2.dxf").arg(forms[i]).arg(i))));
        QByteArray out;
        ASSERT_EQ(Tool({"new", "--add", Path("drawings"), "--save", Path(task)}, &out), 0) << out.constData();
    }
    int Tool(const QStringList& args, QByteArray* out = nullptr) { return testkit::runTool(QStringLiteral(VNT_TOOL_PATH), args, out); }
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    // Unique to the run: the task's title names its printer jobs, and cups-pdf names the files after them.
    QString stem = QStringLiteral("T") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QString task = stem + QStringLiteral(".vnt");
};

// ---- printer jobs on cups-pdf ------------------------------------------------------------------------------

class ExportPrint : public ExportFixture {
protected:
    void SetUp() override
    {
        REQUIRE_CUPS_QUEUES();
        REQUIRE_TOOL("pdfinfo");
    }
    void TearDown() override
    {
        for (const QString& file : QDir(cupstest::PdfFolder()).entryList({stem + "*.pdf"}, QDir::Files))
            QFile::remove(cupstest::PdfFolder() + "/" + file);
    }
    // The PDFs of this run's jobs, once `count` of them are there and complete (cups-pdf writes them after
    // the job left us).
    QStringList WaitForPdfs(int count)
    {
        QStringList files;
        for (QDeadlineTimer deadline(60000); !deadline.hasExpired(); QThread::msleep(200)) {
            files = QDir(cupstest::PdfFolder()).entryList({stem + "*.pdf"}, QDir::Files, QDir::Name);
            if (files.size() >= count && std::all_of(files.begin(), files.end(), [&](const QString& f) {
                    return testkit::runTool("pdfinfo", {cupstest::PdfFolder() + "/" + f}) == 0;
                }))
                break;
        }
        return files;
    }
};

TEST_F(ExportPrint, TheQueueCanBeSelected)
{
    CPrinterCatalog catalog;
    CPrinterPaperServices printers(catalog);
    EXPECT_TRUE(printers.ChangePrinter(kQueue));
    EXPECT_EQ(catalog.CurrentPrinter(), kQueue);
}

TEST_F(ExportPrint, ARollOfThreeSheetsIsThreeJobsEachOnItsSheetsPaper)
{
    // Two A0 frames fill the roll's join length: five A0 and an A4 make three sheets.
    MakeTask({"A0", "A0", "A0", "A0", "A0", "A4"});
    QByteArray out;
    ASSERT_EQ(Tool({"export", Path(task), "--print", "--printer", kQueue, "--roll"}, &out), 0) << out.constData();
    const QList<QSizeF> sheets = SheetSizes(out);
    ASSERT_EQ(sheets.size(), 3) << out.constData();

    const QStringList files = WaitForPdfs(3);
    ASSERT_EQ(files.size(), 3) << files.join(", ").toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Job titles T_P_0, T_P_1, T_P_2: the task's title, the printer and the job's index.
        const QString file = task + "_" + kQueue + QStringLiteral("_%1.pdf").arg(i);
        ASSERT_TRUE(files.contains(file)) << files.join(", ").toStdString();
        const QList<testkit::PdfPage> pages = testkit::pdfPages(cupstest::PdfFolder() + "/" + file);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_NEAR(pages[0].size.width(), sheets[i].width() * 72 / 25.4, 1.0);
        EXPECT_NEAR(pages[0].size.height(), sheets[i].height() * 72 / 25.4, 1.0);
    }
}

// The defaults' text watermark, taken by a new task, is printed with the job: the page cups-pdf makes of it
// (pdftoppm) is marked across the middle of the A4 frame, where the frame itself draws nothing.
TEST_F(ExportPrint, TheWatermarkIsPrintedWithTheJob)
{
    REQUIRE_TOOL("pdftoppm");
    CWaterMarkConfig& mark = MainUserPreference::PrintSettingConfig()->m_cWaterMarkConfig;
    mark.m_nWaterMarkType = 2;
    mark.m_strText = QStringLiteral("禁止带出");
    const auto restore = qScopeGuard([&] {
        mark.m_nWaterMarkType = 0;
        MainUserPreference::writeToRegistry();
    });
    ASSERT_TRUE(MainUserPreference::writeToRegistry());
    MakeTask({"A4"});
    QByteArray out;
    ASSERT_EQ(Tool({"export", Path(task), "--print", "--printer", kQueue}, &out), 0) << out.constData();
    const QStringList files = WaitForPdfs(1);
    ASSERT_EQ(files.size(), 1) << out.constData();
    ASSERT_EQ(testkit::runTool("pdftoppm", {"-r", "20", "-gray", "-singlefile", cupstest::PdfFolder() + "/" + files[0],
                                            Path("job")}),
              0);
    const QImage page(Path("job.pgm"));
    ASSERT_FALSE(page.isNull());
    int marked = 0;
    for (int y = page.height() / 3; y < page.height() * 2 / 3; ++y)
        for (int x = page.width() / 3; x < page.width() * 2 / 3; ++x)
            marked += qGray(page.pixel(x, y)) < 245;
    EXPECT_GT(marked, page.width() * page.height() / 200);
}

// The inked part of the job's page, in millimetres from its upper left corner, and the page's size.
struct PrintedPage {
    QSizeF size;
    QRectF ink;
};

// The only job of the run, as pdftoppm shows it at `dpi` (grey levels below 128 are ink).
std::optional<PrintedPage> RenderedJob(const QString& pdf, const QString& base, int dpi)
{
    if (testkit::runTool("pdftoppm", {"-r", QString::number(dpi), "-gray", "-singlefile", pdf, base}) != 0)
        return std::nullopt;
    const QImage page(base + ".pgm");
    if (page.isNull())
        return std::nullopt;
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    const double mm = 25.4 / dpi;
    return PrintedPage{QSizeF(page.width(), page.height()) * mm,
                       right < 0 ? QRectF() : QRectF(left * mm, top * mm, (right + 1 - left) * mm, (bottom + 1 - top) * mm)};
}

// A task made without the queue, printed on one whose papers keep 10 mm left, 15 mm top, 5 mm right and
// 20 mm bottom free: the tool measures the queue and arranges the sheets for it, so the A3 frame's border
// (its outermost line) lies within those margins and starts at the printable area's corner.
TEST_F(ExportPrint, TheSheetsFitTheMarginsOfTheQueueNamed)
{
    REQUIRE_TOOL("pdftoppm");
    MakeTask({"A3"});
    QByteArray out;
    ASSERT_EQ(Tool({"export", Path(task), "--print", "--printer", cupstest::kUnevenMarginsQueue}, &out), 0) << out.constData();
    const QStringList files = WaitForPdfs(1);
    ASSERT_EQ(files.size(), 1) << out.constData();
    const std::optional<PrintedPage> page = RenderedJob(cupstest::PdfFolder() + "/" + files[0], Path("job"), 72);
    ASSERT_TRUE(page && !page->ink.isEmpty()) << out.constData();
    constexpr double kPixel = 0.5;  // a pixel at 72 dpi is 0.35 mm
    EXPECT_GE(page->ink.left(), 10 - kPixel);
    EXPECT_GE(page->ink.top(), 15 - kPixel);
    EXPECT_LE(page->ink.right(), page->size.width() - 5 + kPixel);
    EXPECT_LE(page->ink.bottom(), page->size.height() - 20 + kPixel);
    EXPECT_NEAR(page->ink.left(), 10, 2);
    EXPECT_NEAR(page->ink.top(), 15, 2);
}

// A queue of A4 and A3 only: the roll sheet of an A0 and an A4 frame is longer than its largest paper, so the
// job is refused with an error line naming the queue (nothing reaches the queue) and the tool fails, rather
// than the sheet printed cut to A3.
TEST_F(ExportPrint, ASheetLargerThanTheQueuesPapersIsRefused)
{
    MakeTask({"A0", "A4"});
    QByteArray out;
    EXPECT_EQ(Tool({"export", Path(task), "--print", "--printer", cupstest::kTwoPapersQueue, "--roll"}, &out), 1)
        << out.constData();
    const QList<QSizeF> sheets = SheetSizes(out);
    ASSERT_FALSE(sheets.isEmpty()) << out.constData();
    EXPECT_GT(std::max(sheets[0].width(), sheets[0].height()), 421) << out.constData();
    EXPECT_EQ(ErrorLines(out, cupstest::kTwoPapersQueue), 1) << out.constData();
    // The tool waits for a job it sent until the server completed it: had one been sent, its file were here.
    EXPECT_TRUE(QDir(cupstest::PdfFolder()).entryList({stem + "*.pdf"}, QDir::Files).isEmpty());
}

// A queue that refuses jobs (cupsreject): the job is an error line naming the queue, the print log gets no
// row and the tool fails.
TEST_F(ExportPrint, AJobTheQueueRefusesIsAnErrorAndTheToolFails)
{
    const QString queue = QStringLiteral("Refusing") + stem;
    ASSERT_EQ(testkit::runTool("/usr/sbin/lpadmin", {"-p", queue, "-E", "-v", "cups-pdf:/vantrel", "-P",
                                                     "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd"}),
              0);
    const auto removeQueue = qScopeGuard([&] { testkit::runTool("/usr/sbin/lpadmin", {"-x", queue}); });
    ASSERT_EQ(testkit::runTool("/usr/sbin/cupsreject", {queue}), 0);
    MakeTask({"A4"});
    QByteArray out;
    EXPECT_EQ(Tool({"export", Path(task), "--print", "--printer", queue}, &out), 1) << out.constData();
    EXPECT_TRUE(out.contains("ended with problems")) << out.constData();
    EXPECT_EQ(ErrorLines(out, queue), 1) << out.constData();
    // The print log, when there is one yet, has no row of the drawing.
    const QString log = testkit::sandboxDir() + "/data/Harlune/Vantrel/plot.mdb";
    if (!QFile::exists(log))
        return;
    REQUIRE_TOOL("sqlite3");
    QByteArray rows;
    ASSERT_EQ(testkit::runTool("sqlite3", {log, "select count(*) from PrintLog where PrintName = '" + Path("drawings/A4-0.dxf") + "'"},
                               &rows),
              0);
    EXPECT_EQ(rows.trimmed().toInt(), 0);
}

// ---- output folders that cannot be made ---------------------------------------------------------------------

// The defaults' sub-folder rule "a/b" (two missing levels below the chosen folder), taken by a new task: each
// drawing's file is an error line naming the folder at once (no wait for the file) and the tool fails.
class ExportToMissingFolder : public ExportFixture, public testing::WithParamInterface<const char*> {
protected:
    CFileOutputSettings& Defaults() const
    {
        return QByteArray(GetParam()) == "--pdf" ? static_cast<CFileOutputSettings&>(*MainUserPreference::PdfConvertConfig())
                                                 : *MainUserPreference::PrintSettingConfig();
    }
    void SubFolder(int on, const QString& name)
    {
        Defaults().m_bSubFolder = on;
        Defaults().m_strSubFolderName = name;
        ASSERT_TRUE(MainUserPreference::writeToRegistry());
    }
    void TearDown() override { SubFolder(0, QString()); }
};

TEST_P(ExportToMissingFolder, EveryDrawingNamesTheFolderAndTheToolFails)
{
    SubFolder(1, QStringLiteral("a/b"));
    MakeTask({"A3", "A4"});
    QByteArray out;
    EXPECT_EQ(Tool({"export", Path(task), GetParam(), "--out", Path("out")}, &out), 1) << out.constData();
    // Said at once: no drawing waits for its file (W46).
    EXPECT_EQ(ErrorLines(out, QDir(Path("out/a/b")).absolutePath()), 2) << out.constData();
    EXPECT_FALSE(out.contains("W46")) << out.constData();
    EXPECT_FALSE(QFileInfo::exists(Path("out/a"))) << out.constData();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportToMissingFolder, testing::Values("--pdf", "--plt"));

// ---- plot files ------------------------------------------------------------------------------------------------

class ExportPlt : public ExportFixture {
protected:
    void SetUp() override
    {
        REQUIRE_TOOL("hp2xx");
        MakeTask({"A0", "A1", "A2", "A3", "A4"});
    }
    // hp2xx at true size (-N: the drawn extent) into a folder of its own; the EPS bounding box of the
    // converted page in millimetres, or an empty size when hp2xx failed or drew nothing.
    static QSizeF Convert(const QString& plt, int page = 0)
    {
        // hp2xx names the files of later pages in a short buffer: a long output path loses them.
        const QTemporaryDir folder(QStringLiteral("/tmp/hp2xx-XXXXXX"));
        QStringList args = {"-q", "-t", "-N", "-m", "eps", "-f", folder.filePath("o.eps"), plt};
        if (page)
            args = QStringList{"-P", QStringLiteral("%1:%1").arg(page)} + args;
        EXPECT_EQ(testkit::runTool("hp2xx", args), 0) << plt.toStdString();
        // hp2xx writes a file for every page it reads; only the converted one has a drawn extent.
        static const QRegularExpression box(QStringLiteral("%%BoundingBox: (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)"));
        for (const QString& eps : QDir(folder.path()).entryList({"*.eps"}, QDir::Files)) {
            const QRegularExpressionMatch m = box.match(QString::fromUtf8(testkit::readFile(folder.filePath(eps))));
            if (m.hasMatch() && m.captured(3).toInt() > 0 && m.captured(4).toInt() > 0)
                return {(m.captured(3).toInt() - m.captured(1).toInt()) * 25.4 / 72,
                        (m.captured(4).toInt() - m.captured(2).toInt()) * 25.4 / 72};
        }
        return {};
    }
};

// The A3 frame's extent at 40 plotter units per millimetre: 420 x 297 mm, however its sheet turns it.
void ExpectA3Frame(const QSizeF& mm)
{
    EXPECT_NEAR(std::max(mm.width(), mm.height()), 420, 0.5) << mm.width() << " x " << mm.height();
    EXPECT_NEAR(std::min(mm.width(), mm.height()), 297, 0.5) << mm.width() << " x " << mm.height();
}

TEST_F(ExportPlt, SingleSheetsOfTheWholeTaskAreThePagesOfOneFile)
{
    QByteArray out;
    ASSERT_EQ(Tool({"export", Path(task), "--plt", "--whole", "--printer", kPlotterPrinterName, "--out", Path("plt")}, &out), 0)
        << out.constData();
    const QStringList files = QDir(Path("plt")).entryList({"*.PLT"}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << out.constData();
    const QString plt = Path("plt/" + files[0]);
    EXPECT_FALSE(Convert(plt).isEmpty());
    // The sheets in the order the tool lists them are the file's pages.
    const QStringList lines = QString::fromUtf8(out).split('\n').filter(QRegularExpression("^\\s*sheet \\d+:"));
    ASSERT_EQ(lines.size(), 5) << out.constData();
    EXPECT_FALSE(Convert(plt, 3).isEmpty()) << "the third page";
    const qsizetype a3 = lines.indexOf(QRegularExpression(".*A3-3\\.dxf$"));
    ASSERT_GE(a3, 0) << out.constData();
    ExpectA3Frame(Convert(plt, int(a3) + 1));
}

TEST_F(ExportPlt, OnRollPaperEachSheetIsAFileOfItsOwn)
{
    QByteArray out;
    // A task naming no printer plots on the plot-file printer.
    ASSERT_EQ(Tool({"export", Path(task), "--plt", "--whole", "--roll", "--out", Path("roll")}, &out), 0)
        << out.constData();
    const QList<QSizeF> sheets = SheetSizes(out);
    ASSERT_GE(sheets.size(), 2) << out.constData();
    const QStringList files = QDir(Path("roll")).entryList({"*.PLT"}, QDir::Files);
    EXPECT_EQ(files.size(), sheets.size()) << out.constData();
    for (const QString& file : files)
        EXPECT_FALSE(Convert(Path("roll/" + file)).isEmpty()) << file.toStdString();
}

// A disk that fills while the plot files are written (a file-size limit the tool inherits stands in for it,
// with its signal ignored, so writes past it fail as on a full disk): every drawing is an error line naming
// its file at once (no wait for it, W46), nothing is left, and the tool fails.
TEST_F(ExportPlt, AFullDiskIsSaidAtOnceAndTheToolFails)
{
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlim_t before = limit.rlim_cur;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = 1024;  // less than a plot file of a frame
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    QByteArray out;
    const int code = Tool({"export", Path(task), "--plt", "--out", Path("full")}, &out);
    limit.rlim_cur = before;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(code, 1) << out.constData();
    EXPECT_EQ(ErrorLines(out, Path("full")), 5) << out.constData();
    EXPECT_FALSE(out.contains("W46")) << out.constData();
    EXPECT_TRUE(QDir(Path("full")).entryList(QDir::Files).isEmpty()) << out.constData();
}

// The defaults' watermark, taken by a new task, lies under the plotted sheet: hp2xx draws the text or the
// picture (hatched) across the middle of the A3 frame, where the frame itself draws nothing.
class ExportPltWaterMark : public ExportFixture, public testing::WithParamInterface<int> {
protected:
    void SetUp() override { REQUIRE_TOOL("hp2xx"); }
    void TearDown() override { Mark(0); }
    void Mark(int type)
    {
        CWaterMarkConfig& mark = MainUserPreference::PrintSettingConfig()->m_cWaterMarkConfig;
        mark.m_nWaterMarkType = type;
        mark.m_strText = QStringLiteral("公司绝密");
        mark.m_strPictureFile = Path("logo.png");
        ASSERT_TRUE(MainUserPreference::writeToRegistry());
    }
};

TEST_P(ExportPltWaterMark, LiesUnderThePlottedSheet)
{
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    for (int y = 5; y < 15; ++y)
        for (int x = 0; x < 40; ++x)
            logo.setPixel(x, y, qRgb(0, 0, 0));  // a black band across the middle
    ASSERT_TRUE(logo.save(Path("logo.png")));
    Mark(GetParam());
    MakeTask({"A3"});
    QByteArray out;
    ASSERT_EQ(Tool({"export", Path(task), "--plt", "--out", Path("plt")}, &out), 0) << out.constData();
    const QStringList files = QDir(Path("plt")).entryList({"*.PLT"}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << out.constData();
    const QTemporaryDir folder(QStringLiteral("/tmp/hp2xx-XXXXXX"));
    ASSERT_EQ(testkit::runTool("hp2xx", {"-q", "-t", "-m", "pbm", "-d", "20", "-f", folder.filePath("o.pbm"),
                                         Path("plt/" + files[0])}),
              0);
    const QImage page(folder.filePath("o.pbm"));
    ASSERT_FALSE(page.isNull());
    // The middle third of the page, where the frame draws nothing.
    int dark = 0;
    for (int y = page.height() / 3; y < page.height() * 2 / 3; ++y)
        for (int x = page.width() / 3; x < page.width() * 2 / 3; ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, page.width() * page.height() / 200) << "type " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(TextAndPicture, ExportPltWaterMark, testing::Values(2, 1));

}  // namespace
