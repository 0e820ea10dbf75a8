// vnt-probe over fixtures made by ezdxf (samples/make_fixtures.py), QPdfWriter and by hand.
#include "platform/system/Gbk.h"
#include "platform/testkit/TestEnv.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

// GoogleTest finds PrintTo by the namespace of its argument, so the function has to stand where
// QString is declared; the macros cover a Qt built inside a namespace. With it, a failed
// comparison shows readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

QString sample(const QString& name) { return testkit::sourceDir() + QStringLiteral("/tools/vnt-probe/samples/") + name; }

struct ProbeRun {
    // Stays -1 until the tool has been run, a value the probe itself does not return.
    int code = -1;
    QStringList lines;
};

ProbeRun probe(const QStringList& args)
{
    QByteArray out;
    ProbeRun run;
    run.code = testkit::runTool(QStringLiteral(VNT_PROBE_PATH), args, &out);
    // Empty parts are dropped, so the final line break adds no extra entry. Entry 0 is then the
    // path and entry 1 the first message or view port, which the tests below count on.
    run.lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// The view-port lines of one file's output (its first line is the path).
QStringList viewPorts(const ProbeRun& run)
{
    // Two spaces and a number in brackets mark a view port. Field lines have four spaces and
    // messages start with a letter code, so neither matches.
    return run.lines.filter(QRegularExpression(QStringLiteral("^  \\[\\d+\\]")));
}

// An existing file of that name is overwritten. The QFile closes as the function returns, so the
// bytes are on disk before a probe opens the path.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(testkit::sandboxDir()).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

TEST(Probe, FramesOfDrawingsAndPlotFiles)
{
    // A single frame is labelled with the file's base name, while several frames get "-1", "-2"
    // after it. The size is that of the sheet: the 1:2 frame still gives the A2 size, 594x420.
    const struct {
        const char* file;
        QStringList viewPorts;
    } cases[] = {
        {"two-frames.dxf", {"  [1] A3 420x297 mm 1:1 \"two-frames-1\"", "  [2] A4 210x297 mm 1:1 \"two-frames-2\""}},
        {"block-frame.dxf", {"  [1] A2 594x420 mm 1:2 \"block-frame\""}},
        {"rotated-a4.dxf", {"  [1] A4 297x210 mm 1:1 \"rotated-a4\""}},
        {"layout-frame.dxf", {"  [1] A3 420x297 mm 1:1 \"layout-frame\""}},  // drawn in the layout
        {"no-frame.dxf", {}},
        {"sample.plt", {"  [1] A4 297x210 mm 1:1 \"sample\""}},
    };
    for (const auto& c : cases) {
        const ProbeRun run = probe({sample(QString::fromLatin1(c.file))});
        // The drawing without frames is expected to end with 0 as well, because a warning does not
        // count as an error.
        EXPECT_EQ(run.code, 0) << c.file;
        // Compares number, order and text, so an unexpected extra frame fails too, and the empty
        // list demands that there is none.
        EXPECT_THAT(viewPorts(run), ElementsAreArray(c.viewPorts)) << c.file;
    }
    // A drawing without frames gives no view port and the engine's warning 18.
    EXPECT_THAT(probe({sample(QStringLiteral("no-frame.dxf"))}).lines.join('\n').toStdString(),
                HasSubstr("W18:"));
}

TEST(Probe, OsdSheetDrawing)
{
    // The OSD reader's sample sheet, written in GBK as the Windows writer did.
    QFile utf8(testkit::sourceDir() + QStringLiteral("/tools/osd-dump/samples/sheet.osd.utf8"));
    // Stops here if the sample is missing; otherwise an empty sheet would be written and the
    // failure would point at the reader.
    ASSERT_TRUE(utf8.open(QIODevice::ReadOnly));
    const QString path = writeFile("sheet.osd", sys::toGbk(QString::fromUtf8(utf8.readAll())));
    EXPECT_THAT(viewPorts(probe({path})), ElementsAreArray(QStringList{"  [1] A3 420x297 mm 1:1 \"sheet\""}));
}

TEST(Probe, TitleBlockAndPartsListWithChineseTextAttributesAndMText)
{
    const ProbeRun run = probe({QStringLiteral("--config"), sample(QStringLiteral("title-block.xml")),
                           sample(QStringLiteral("title-cn.dxf"))});
    ASSERT_EQ(run.code, 0);
    // The path line is skipped and everything after it has to match exactly. The title block has
    // one record and prints without a row number; the parts list has two records, so its fields
    // carry [1] and [2].
    EXPECT_THAT(run.lines.mid(1), ElementsAreArray(QStringList{
        "  [1] A3 420x297 mm 1:1 \"title-cn\"",
        "    标题栏.名称 = 齿轮泵体",       // TEXT
        "    标题栏.图号 = GB-0101",        // MTEXT without its formatting
        "    标题栏.材料 = 灰铸铁HT200",    // attribute
        "    标题栏.设计 = 张三",           // attribute
        "    明细表[1].序号 = 1", "    明细表[1].名称 = 泵体", "    明细表[1].数量 = 1",
        "    明细表[2].序号 = 2", "    明细表[2].名称 = 齿轮轴", "    明细表[2].数量 = 2"}));

    // The plot file's labels are GBK.
    const ProbeRun plot = probe({QStringLiteral("--config"), sample(QStringLiteral("title-block.xml")),
                            sample(QStringLiteral("sample.plt"))});
    // Only two fields are looked up, enough to show that GBK text was decoded and reached the
    // right fields.
    EXPECT_TRUE(plot.lines.contains(QStringLiteral("    标题栏.名称 = 泵盖")));
    EXPECT_TRUE(plot.lines.contains(QStringLiteral("    标题栏.图号 = PLT-03")));
}

TEST(Probe, EachPdfPageIsAFrameOfThePageSizePdfinfoReports)
{
    REQUIRE_TOOL("pdfinfo");
    const QString path = QDir(testkit::sandboxDir()).filePath(QStringLiteral("pages.pdf"));
    {
        // The braces end the painter and then the writer, in reverse order of declaration, so the
        // PDF is complete before pdfinfo and the probe read it.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("A4"));
        // Size and orientation are set before newPage(), because they apply to the page that is
        // started next; the first page stays A4 portrait.
        writer.setPageSize(QPageSize(QPageSize::A3));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.newPage();
        painter.drawText(100, 100, QStringLiteral("A3"));
    }
    QByteArray info;
    // With a page range pdfinfo prints one numbered size line per page, the form the expression
    // below looks for, instead of a single "Page size" line.
    ASSERT_EQ(testkit::runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                          QStringLiteral("-l"), QStringLiteral("2"), path}, &info), 0);
    const QRegularExpression pdfinfoSize(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"));
    const QRegularExpression probeSize(QStringLiteral("^  \\[\\d+\\] (\\S+) ([\\d.]+)x([\\d.]+) mm 1:1"));
    QList<QRegularExpressionMatch> expected;
    for (const QRegularExpressionMatch& m : pdfinfoSize.globalMatch(QString::fromUtf8(info)))
        expected.append(m);
    const QStringList actual = viewPorts(probe({path}));
    // Both counts are checked before the loop indexes the lists, so a missing page fails here and
    // not by reading past the end.
    ASSERT_EQ(expected.size(), 2) << info.toStdString();
    ASSERT_EQ(actual.size(), 2);
    const char* forms[] = {"A4", "A3"};
    for (int i = 0; i < 2; ++i) {
        const QRegularExpressionMatch m = probeSize.match(actual[i]);
        ASSERT_TRUE(m.hasMatch()) << actual[i].toStdString();
        EXPECT_EQ(m.captured(1), QLatin1String(forms[i]));
        // pdfinfo reports points, 72 to the inch, and the probe millimetres: 595 points are 595 *
        // 25.4 / 72 = 209.9 mm against a nominal 210. The tolerance of 0.5 mm takes up such
        // rounding to whole points.
        EXPECT_NEAR(m.captured(2).toDouble(), expected[i].captured(1).toDouble() * 25.4 / 72, 0.5);
        EXPECT_NEAR(m.captured(3).toDouble(), expected[i].captured(2).toDouble() * 25.4 / 72, 0.5);
    }
}

TEST(Probe, UnreadableFilesGiveErrorTwoWithAReason)
{
    // Contents with zero bytes are given an explicit length, since a plain literal would be cut at
    // the first zero: "AC1018" and four zeros make 10 bytes.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"drawing.dwg", QByteArray("AC1018\0\0\0\0", 10)},
        {"words.dxf", "these are words, not group codes\n"},
        {"binary.dxf", QByteArray("AC1027\0\x01\x02", 9)},
        {"noise.plt", "\x01\x02\x03 this is no plot\n"},
        {"broken.pdf", "%PDF-1.4\n1 0 obj <<"},
        {"broken.emf", QByteArray(60, '\x01')},
        {"part.ovg", "anything"},
        {"broken.osd", "not an osd file"},
    };
    for (const auto& c : cases) {
        const ProbeRun run = probe({writeFile(QString::fromLatin1(c.name), c.bytes)});
        EXPECT_EQ(run.code, 1) << c.name;
        // Needed before entry 1 is read on the next line.
        ASSERT_GE(run.lines.size(), 2) << c.name;
        // Whatever the format, the failure has to appear as an E2 line directly below the path.
        EXPECT_TRUE(run.lines[1].startsWith(QStringLiteral("  E2:"))) << c.name << ": " << run.lines[1].toStdString();
    }
}

// What the DWG converter could not carry is said as a warning line, and the drawing is still read.
TEST(Probe, DwgEntitiesNotCarriedAreAWarning)
{
    // The drawing lies outside the project's own tree and may be absent, in which case the test is
    // skipped.
    const QString dwg = testkit::sourceDir() + QStringLiteral("/../shared/samples/dwg/example_2000.dwg");
    if (!QFile::exists(dwg))
        GTEST_SKIP() << "no sample drawings beside the project";
    const ProbeRun run = probe({dwg});
    // Entities left out give a warning only, so the exit code stays 0.
    EXPECT_EQ(run.code, 0);
    ASSERT_GE(run.lines.size(), 2);
    EXPECT_THAT(run.lines[1].toStdString(), ::testing::StartsWith("  W37:" + dwg.toStdString()));
    // The warning has to name the kind of entity that was left out.
    EXPECT_THAT(run.lines[1].toStdString(), HasSubstr("ACAD_TABLE"));
}

}  // namespace
