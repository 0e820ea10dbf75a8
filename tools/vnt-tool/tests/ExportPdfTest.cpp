// `vnt-tool export --pdf` on the print run's fixture frames (A0 to A4, made by python3-ezdxf): five PDFs named
// by the naming rule, each one page of its sheet's size, or one PDF of five pages with `--whole`; every
// printed window leaves a print-log row.
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSizeF>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// Page sizes in points of every page of a PDF, as pdfinfo reads them.
QList<QSizeF> PageSizes(const QString& pdf)
{
    QList<QSizeF> sizes;
    for (const testkit::PdfPage& page : testkit::pdfPages(pdf))
        sizes.append(page.size);
    return sizes;
}

// The sheet of each form: the frame and 0.2 mm of PDF margin on every side, in points.
QSizeF SheetPoints(double width, double height) { return {(width + 0.4) * 72 / 25.4, (height + 0.4) * 72 / 25.4}; }

const std::map<QString, QSizeF> kSheets = {
    {"A0", SheetPoints(841, 1189)}, {"A1", SheetPoints(594, 841)}, {"A2", SheetPoints(420, 594)},
    {"A3", SheetPoints(420, 297)},  {"A4", SheetPoints(210, 297)},
};

bool Near(const QSizeF& a, const QSizeF& b) { return std::abs(a.width() - b.width()) <= 0.5 && std::abs(a.height() - b.height()) <= 0.5; }

class ExportPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(testkit::python()))
            GTEST_SKIP() << "outside tool missing: /usr/bin/python3";
        REQUIRE_TOOL("pdfinfo");
        ASSERT_EQ(testkit::runTool(testkit::python(), {testkit::sourceDir() + "/vantrel/print/tests/make_frames.py", Path("frames")}), 0);
        QByteArray out;
        ASSERT_EQ(Tool({"new", "--add", Path("frames"), "--save", Path("t.vnt")}, &out), 0) << out.constData();
    }
    int Tool(const QStringList& args, QByteArray* out = nullptr) { return testkit::runTool(QStringLiteral(VNT_TOOL_PATH), args, out); }
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

// Five PDFs in the folder, each one page of its sheet's size, and a print-log row per window printed of
// the drawings in `frames` (the log is the sandbox's, shared by every test of the run).
void ExpectOnePdfPerDrawing(const QString& folder, const QString& frames)
{
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 5);
    for (const auto& [form, sheet] : kSheets) {
        SCOPED_TRACE(form.toStdString());
        const QList<QSizeF> pages = PageSizes(folder + "/" + form + ".PDF");
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(Near(pages[0], sheet)) << pages[0].width() << " x " << pages[0].height();
    }
    REQUIRE_TOOL("sqlite3");
    QByteArray rows;
    ASSERT_EQ(testkit::runTool("sqlite3", {testkit::sandboxDir() + "/data/Harlune/Vantrel/plot.mdb",
                                           "select count(*) from PrintLog where PrintName like '" + frames + "/A_.dxf'"},
                               &rows),
              0);
    EXPECT_EQ(rows.trimmed().toInt(), 5);
}

TEST_F(ExportPdf, OnePdfPerDrawingOfItsSheetsSize)
{
    QByteArray out;
    ASSERT_EQ(Tool({"export", Path("t.vnt"), "--pdf", "--out", Path("out")}, &out), 0) << out.constData();
    ExpectOnePdfPerDrawing(Path("out"), Path("frames"));
}

// `new` with `--pdf --out` publishes the new task in the same process, as `export --pdf` of the saved task does.
TEST_F(ExportPdf, NewTaskPublishedInOneProcess)
{
    QByteArray out;
    ASSERT_EQ(Tool({"new", "--add", Path("frames"), "--save", Path("one.vnt"), "--pdf", "--out", Path("one")}, &out), 0)
        << out.constData();
    EXPECT_TRUE(QFile::exists(Path("one.vnt")));
    ExpectOnePdfPerDrawing(Path("one"), Path("frames"));
}

// The tool ends once its files are written on either of Qt's event dispatchers: glib's, and Qt's own (with
// QT_NO_GLIB set), which handles what was posted and then sleeps in the same call.
TEST_F(ExportPdf, TheToolEndsOnEitherEventDispatcher)
{
    for (const bool glib : {true, false}) {
        SCOPED_TRACE(glib ? "glib" : "QT_NO_GLIB");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (glib)
            environment.remove("QT_NO_GLIB");
        else
            environment.insert("QT_NO_GLIB", "1");
        const QString out = Path(glib ? "glib" : "own");
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(QStringLiteral(VNT_TOOL_PATH), {"export", Path("t.vnt"), "--pdf", "--out", out});
        ASSERT_TRUE(tool.waitForFinished(60000))
            << "still running with these files written: " << QDir(out).entryList(QDir::Files).join(' ').toStdString();
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAll().constData();
        EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 5);
    }
}

// A drawing of the task gone before the export: the others are published, and the export says it ended
// with problems and fails rather than pass for done.
TEST_F(ExportPdf, ADrawingGoneFromTheTaskFailsTheExportAndTheOthersArePublished)
{
    ASSERT_TRUE(QFile::remove(Path("frames/A4.dxf")));
    QByteArray out;
    EXPECT_EQ(Tool({"export", Path("t.vnt"), "--pdf", "--out", Path("out")}, &out), 1) << out.constData();
    EXPECT_TRUE(out.contains("A4.dxf")) << out.constData();
    EXPECT_TRUE(out.contains("export ended with problems")) << out.constData();
    QStringList written = QDir(Path("out")).entryList(QDir::Files);
    written.sort();
    EXPECT_EQ(written, (QStringList{"A0.PDF", "A1.PDF", "A2.PDF", "A3.PDF"}));
}

TEST_F(ExportPdf, WholeTaskIsOnePdfOfFivePagesEachItsOwnSize)
{
    QByteArray out;
    ASSERT_EQ(Tool({"export", Path("t.vnt"), "--pdf", "--whole", "--out", Path("whole")}, &out), 0) << out.constData();
    const QStringList files = QDir(Path("whole")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QList<QSizeF> pages = PageSizes(Path("whole/" + files[0]));
    ASSERT_EQ(pages.size(), 5);
    for (const auto& [form, sheet] : kSheets)
        EXPECT_EQ(std::count_if(pages.begin(), pages.end(), [&sheet = sheet](const QSizeF& p) { return Near(p, sheet); }), 1)
            << form.toStdString();
}

// The DWG road end to end: a DWG drawing (an A4 frame, written by the drawing kit's fixture script) added to
// a new task through the kit's converter and exported as a PDF of an A4 sheet.
TEST(ExportPdfOfDwg, ADwgDrawingPrintsToAPdfOfItsSheet)
{
    REQUIRE_TOOL("pdfinfo");
    QTemporaryDir dir;
    const QString dwg = testkit::sourceDir() + "/platform/drawkit/tests/fixtures/a4-frame-r14.dwg";
    ASSERT_TRUE(QDir(dir.path()).mkpath("in") && QFile::copy(dwg, dir.filePath("in/A4.dwg")));
    QByteArray out;
    ASSERT_EQ(testkit::runTool(VNT_TOOL_PATH, {"new", "--add", dir.filePath("in/A4.dwg"), "--save", dir.filePath("t.vnt")}, &out), 0)
        << out.constData();
    ASSERT_EQ(testkit::runTool(VNT_TOOL_PATH, {"export", dir.filePath("t.vnt"), "--pdf", "--out", dir.filePath("out")}, &out), 0)
        << out.constData();
    const QStringList pdfs = QDir(dir.filePath("out")).entryList(QDir::Files);
    ASSERT_EQ(pdfs.size(), 1) << out.constData();
    const QList<QSizeF> pages = PageSizes(dir.filePath("out/" + pdfs[0]));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(Near(pages[0], kSheets.at("A4"))) << pages[0].width() << " x " << pages[0].height();
    REQUIRE_TOOL("pdftotext");
    QByteArray text;
    ASSERT_EQ(testkit::runTool("pdftotext", {dir.filePath("out/" + pdfs[0]), "-"}, &text), 0);
    EXPECT_TRUE(text.contains("DWG")) << text.constData();  // the drawing's text, drawn as text
}

}  // namespace
