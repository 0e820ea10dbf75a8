// The road run as a user runs it: a task made from the sample drawings, read back by the task file's
// Python checker, dumped, and arranged into an SVG that an XML parser accepts; reopened with its drawings
// read again, also when one of them moved away.
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString Samples() { return testkit::sourceDir() + QStringLiteral("/tools/vnt-tool/samples"); }

class VntToolTest : public ::testing::Test {
protected:
    int Tool(const QStringList& args, QByteArray* out = nullptr)
    {
        return testkit::runTool(QStringLiteral(VNT_TOOL_PATH), args, out);
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
};

TEST_F(VntToolTest, MakesSavesDumpsAndArrangesATask)
{
    ASSERT_EQ(testkit::runTool(QStringLiteral(VNT_SAMPLE_PDF_PATH), {Path("s.pdf")}), 0);
    QByteArray out;
    ASSERT_EQ(Tool({QStringLiteral("new"), QStringLiteral("--add"), Samples() + QStringLiteral("/assembly.dxf"),
                    Samples() + QStringLiteral("/parts/"), Path("s.pdf"), Path("notes.txt"), QStringLiteral("--save"),
                    Path("t.vnt")},
                   &out),
              0)
        << out.constData();
    EXPECT_TRUE(out.contains("sheets: ")) << out.constData();
    EXPECT_TRUE(out.contains("saved ")) << out.constData();

    REQUIRE_TOOL("python3");
    QByteArray checked;
    EXPECT_EQ(testkit::runTool(QStringLiteral("python3"),
                               {testkit::sourceDir() + QStringLiteral("/vantrel/core/tests/check_vnt.py"), Path("t.vnt")},
                               &checked),
              0)
        << checked.constData();

    ASSERT_EQ(Tool({QStringLiteral("dump"), Path("t.vnt")}, &out), 0) << out.constData();
    EXPECT_TRUE(out.contains("drawing windows: 6")) << out.constData();
    EXPECT_TRUE(out.contains("laid out: 6")) << out.constData();
    EXPECT_TRUE(out.contains("bracket.dxf 297x210 mm")) << out.constData();

    ASSERT_EQ(Tool({QStringLiteral("arrange"), Path("t.vnt"), QStringLiteral("--svg"), Path("s.svg")}, &out), 0)
        << out.constData();
    EXPECT_TRUE(out.contains("  sheet 1: ")) << out.constData();
    REQUIRE_TOOL("xmllint");
    EXPECT_EQ(testkit::runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), Path("s.svg")}), 0);
    EXPECT_EQ(testkit::readFile(Path("s.svg")).count("bracket.dxf"), 1);
}

QList<QByteArray> SheetLines(const QByteArray& out)
{
    QList<QByteArray> sheets;
    for (const QByteArray& line : out.split('\n'))
        if (line.startsWith("  sheet "))
            sheets.append(line);
    return sheets;
}

TEST_F(VntToolTest, ReopenedTaskReadsItsDrawingsAgain)
{
    ASSERT_TRUE(QDir().mkpath(Path("parts")));
    for (const char* name : {"assembly.dxf", "parts/bracket.dxf"})
        ASSERT_TRUE(QFile::copy(Samples() + QLatin1Char('/') + QString::fromLatin1(name), Path(name)));
    QByteArray made;
    ASSERT_EQ(Tool({QStringLiteral("new"), QStringLiteral("--add"), Path("assembly.dxf"), Path("parts/"),
                    QStringLiteral("--save"), Path("t.vnt")},
                   &made),
              0)
        << made.constData();

    QByteArray out;
    ASSERT_EQ(Tool({QStringLiteral("dump"), Path("t.vnt")}, &out), 0) << out.constData();
    EXPECT_TRUE(out.contains("laid out: 4")) << out.constData();
    EXPECT_EQ(out.count(", view port "), 8) << out.constData();
    EXPECT_TRUE(out.contains("bracket.dxf 297x210 mm, view port bracket")) << out.constData();
    ASSERT_EQ(Tool({QStringLiteral("arrange"), Path("t.vnt")}, &out), 0) << out.constData();
    EXPECT_EQ(SheetLines(out), SheetLines(made)) << "arranged as when it was made";

    ASSERT_TRUE(QFile::rename(Path("parts/bracket.dxf"), Path("bracket.moved")));
    // The drawing that cannot be read is an error line, so the run fails, after its dump.
    ASSERT_EQ(Tool({QStringLiteral("dump"), Path("t.vnt")}, &out), 1) << out.constData();
    EXPECT_TRUE(out.contains("E2:" + Path("parts/bracket.dxf").toUtf8() + ":   文件打开错误")) << out.constData();
    EXPECT_TRUE(out.contains("laid out: 3")) << out.constData();
    EXPECT_TRUE(out.contains("bracket.dxf 297x210 mm, no view port")) << out.constData();
    EXPECT_EQ(out.count(", view port assembly-"), 6) << out.constData();
}

TEST_F(VntToolTest, OutputLinesCarryTheProgramsTexts)
{
    // A drawing without frames: the warning's text comes from the bundle beside the tool, not the caller's default.
    testkit::writeFile(Path("bare.dxf"), "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n10\n"
                                         "0\nENDSEC\n0\nEOF\n");
    QByteArray out;
    // Its only drawing not added, the run fails.
    ASSERT_EQ(Tool({QStringLiteral("new"), Path("bare.dxf"), QStringLiteral("--save"), Path("t.vnt")}, &out), 1)
        << out.constData();
    EXPECT_TRUE(out.contains("W18:" + Path("bare.dxf").toUtf8() + ":   图纸中不包含任何图框，或者图框不封闭\n"))
        << out.constData();
}

// The libraries the dynamic loader mapped for the tool, by its own log (LD_DEBUG=files).
QByteArray LoaderLog(const QString& folder, const std::function<void()>& run)
{
    qputenv("LD_DEBUG", "files");
    qputenv("LD_DEBUG_OUTPUT", QFile::encodeName(folder + QStringLiteral("/ld")));
    run();
    qunsetenv("LD_DEBUG");
    qunsetenv("LD_DEBUG_OUTPUT");
    QByteArray log;
    for (QDirIterator it(folder, {QStringLiteral("ld.*")}, QDir::Files); it.hasNext();)
        log += testkit::readFile(it.next());
    return log;
}

// The start of every run stays light: the PDF reader (poppler and what it brings) is loaded for PDF drawings
// only, libcups by no road that does not print, and the widget library by none (the tool shows no window).
TEST_F(VntToolTest, LibrariesAreLoadedOnlyForTheDrawingsAndOutputsOfTheRun)
{
    ASSERT_EQ(testkit::runTool(QStringLiteral(VNT_SAMPLE_PDF_PATH), {Path("s.pdf")}), 0);
    const struct {
        QString drawing;
        bool reader;
        QByteArray windows;
    } rows[] = {{Samples() + QStringLiteral("/assembly.dxf"), false, "drawing windows: 3"},
                {Path("s.pdf"), true, "drawing windows: 2"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.drawing.toStdString());
        const QString logs = Path(row.reader ? "pdf-log" : "dxf-log");
        ASSERT_TRUE(QDir().mkpath(logs));
        QByteArray out;
        const QByteArray log = LoaderLog(logs, [&] {
            ASSERT_EQ(Tool({QStringLiteral("new"), row.drawing, QStringLiteral("--save"), Path("t.vnt")}, &out), 0)
                << out.constData();
            ASSERT_EQ(Tool({QStringLiteral("export"), Path("t.vnt"), QStringLiteral("--pdf"), QStringLiteral("--out"),
                            Path(row.reader ? "pdf-out" : "dxf-out")},
                           &out),
                      0)
                << out.constData();
        });
        ASSERT_TRUE(log.contains("libQt6Gui")) << "no loader log";
        EXPECT_EQ(log.contains("libvantrel_pdfreader.so"), row.reader);
        EXPECT_EQ(log.contains("libpoppler"), row.reader);
        EXPECT_FALSE(log.contains("libcups"));
        EXPECT_FALSE(log.contains("libQt6Widgets"));
        ASSERT_EQ(Tool({QStringLiteral("dump"), Path("t.vnt")}, &out), 0) << out.constData();
        EXPECT_TRUE(out.contains(row.windows)) << out.constData();
    }
}

// Without the PDF reader module (the suite's libraries copied here without it, found before the build's
// through LD_LIBRARY_PATH), a PDF drawing is refused with the loader's reason and the others are added.
TEST_F(VntToolTest, WithoutThePdfReaderModuleAPdfDrawingIsRefusedAndTheOthersAdded)
{
    ASSERT_EQ(testkit::runTool(QStringLiteral(VNT_SAMPLE_PDF_PATH), {Path("s.pdf")}), 0);
    const QDir built(QFileInfo(QStringLiteral(VNT_TOOL_PATH)).absolutePath() + QStringLiteral("/../lib"));
    const QString lib = Path("lib");
    ASSERT_TRUE(QDir().mkpath(lib));
    int copied = 0;
    for (const QString& name : built.entryList({QStringLiteral("*.so")}, QDir::Files)) {
        if (name == QStringLiteral("libvantrel_pdfreader.so"))
            continue;
        ASSERT_TRUE(QFile::copy(built.filePath(name), lib + QLatin1Char('/') + name)) << name.toStdString();
        ++copied;
    }
    ASSERT_GT(copied, 0) << "no libraries in " << built.path().toStdString();

    const QByteArray paths = qgetenv("LD_LIBRARY_PATH");
    qputenv("LD_LIBRARY_PATH", QFile::encodeName(lib) + (paths.isEmpty() ? QByteArray() : ':' + paths));
    QByteArray out;
    const int made = Tool({QStringLiteral("new"), Path("s.pdf"), Samples() + QStringLiteral("/assembly.dxf"),
                           QStringLiteral("--save"), Path("t.vnt")},
                          &out);
    paths.isEmpty() ? qunsetenv("LD_LIBRARY_PATH") : qputenv("LD_LIBRARY_PATH", paths);
    ASSERT_EQ(made, 1) << out.constData() << "the refused drawing is an error line";
    // The reason names the module where this run looked for it.
    EXPECT_TRUE(out.contains("E2:" + Path("s.pdf").toUtf8() + ":   文件打开错误 (无法加载PDF读取模块("
                             + QFile::encodeName(lib) + "/libvantrel_pdfreader.so"))
        << out.constData();
    ASSERT_EQ(Tool({QStringLiteral("dump"), Path("t.vnt")}, &out), 0) << out.constData();
    EXPECT_TRUE(out.contains("drawing windows: 3")) << out.constData();
    EXPECT_FALSE(out.contains("s.pdf")) << out.constData();
}

TEST_F(VntToolTest, RefusesWhatItCannotOpenOrWrite)
{
    EXPECT_EQ(Tool({QStringLiteral("new"), Samples() + QStringLiteral("/assembly.dxf")}), 2) << "no --save";
    EXPECT_EQ(Tool({QStringLiteral("new"), QStringLiteral("--save"), Path("p.vnt"), QStringLiteral("--pdf")}), 2) << "--pdf without --out";
    EXPECT_EQ(Tool({QStringLiteral("new"), QStringLiteral("--save"), Path("p.vnt"), QStringLiteral("--out"), Path("pdf")}), 2)
        << "--out without --pdf";
    EXPECT_EQ(Tool({QStringLiteral("dump"), Samples() + QStringLiteral("/assembly.dxf")}), 1);
    EXPECT_EQ(Tool({QStringLiteral("new"), QStringLiteral("--save"), Path("no/folder/t.vnt")}), 1);
    EXPECT_EQ(Tool({QStringLiteral("frobnicate")}), 2);
}

// Every failure reaches the exit code: a run that wrote an error line ("E…") or did nothing it was asked
// ends with 1, whatever the command.
TEST_F(VntToolTest, ARunWithAnErrorLineFails)
{
    const QByteArray bare = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n10\n0\nENDSEC\n0\nEOF\n";
    testkit::writeFile(Path("bare-1.dxf"), bare);
    testkit::writeFile(Path("bare-2.dxf"), bare);
    testkit::writeFile(Path("random.vnt"), QByteArray("\x7f\x13 no task \x00\x01\x02", 16).repeated(64));
    ASSERT_EQ(Tool({QStringLiteral("new"), Samples() + QStringLiteral("/assembly.dxf"), QStringLiteral("--save"),
                    Path("t.vnt")}),
              0);
    const QByteArray server = qgetenv("CUPS_SERVER");
    const struct {
        const char* name;
        QStringList args;
        QByteArray cupsServer;  // empty: as the test runs
        int code;
        QByteArray said;  // in the output, when not empty
    } rows[] = {
        {"a task made of a drawing", {"new", Samples() + "/assembly.dxf", "--save", Path("u.vnt")}, {}, 0, "saved"},
        {"new of drawings that all fail", {"new", "--add", Path("bare-1.dxf"), Path("bare-2.dxf"), "--save", Path("b.vnt")},
         {}, 1, "失败文件 2 个"},
        {"dump of a file that is no task", {"dump", Path("random.vnt")}, {}, 1, "E8:"},
        {"print without a printer server", {"export", Path("t.vnt"), "--print"}, "/nonexistent/cups.sock", 1, {}},
        {"print on the PDF writer without a server", {"export", Path("t.vnt"), "--print", "--printer", "PDFCreator"},
         "/nonexistent/cups.sock", 1, "E17:"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.cupsServer.isEmpty())
            qputenv("CUPS_SERVER", row.cupsServer);
        QByteArray out;
        const int code = Tool(row.args, &out);
        server.isNull() ? qunsetenv("CUPS_SERVER") : qputenv("CUPS_SERVER", server);
        EXPECT_EQ(code, row.code) << out.constData();
        EXPECT_TRUE(out.contains(row.said)) << out.constData();
    }
}

// Plot files published from the temporary folder onto another file system that fills (a small tmpfs, mounted in
// a namespace of the tool's own): the first two (about 7 KB each) fit, the third does not; it is an error line
// naming it, nothing of it is left in the folder (no cut file under its name, no partial copy), and the tool fails.
TEST_F(VntToolTest, OutputOntoAFileSystemThatFillsLeavesNothingHalfWritten)
{
    if (testkit::runTool(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")}) != 0) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "no mount namespace for the small file system";
        GTEST_SKIP() << "no mount namespace for the small file system";
    }
    ASSERT_EQ(Tool({QStringLiteral("new"), Samples() + QStringLiteral("/assembly.dxf"), QStringLiteral("--save"),
                    Path("t.vnt")}),
              0);
    const QString out = Path("small");
    ASSERT_TRUE(QDir().mkpath(out));
    const QString script = QStringLiteral("mount -t tmpfs -o size=16k tmpfs \"$0\" || exit 99; \"$@\"; code=$?; "
                                          "for f in \"$0\"/* \"$0\"/.[!.]*; do [ -e \"$f\" ] && echo \"left: ${f##*/} $(wc -c < \"$f\")\"; done; "
                                          "exit $code");
    QByteArray said;
    const int code = testkit::runTool(QStringLiteral("unshare"),
                                      {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script, out,
                                       QStringLiteral(VNT_TOOL_PATH), QStringLiteral("export"), Path("t.vnt"),
                                       QStringLiteral("--plt"), QStringLiteral("--out"), out},
                                      &said);
    EXPECT_EQ(code, 1) << said.constData();
    EXPECT_EQ(said.count("\nE17:"), 1) << said.constData();
    EXPECT_TRUE(said.contains(", " + QFile::encodeName(out + "/assembly_2.PLT") + "\n")) << said.constData();
    QList<QByteArray> left;
    for (const QByteArray& line : said.split('\n'))
        if (line.startsWith("left: "))
            left.append(line.mid(6));
    ASSERT_EQ(left.size(), 2) << said.constData();
    EXPECT_TRUE(left[0].startsWith("assembly.PLT ") && left[1].startsWith("assembly_1.PLT ")) << said.constData();
    EXPECT_EQ(said.count("输出成功"), 2) << said.constData();
}

}  // namespace
