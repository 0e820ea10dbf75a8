// Drawings made by outside tools (matplotlib PDFs; HP-GL/2 and EMF records written by a script), each with a
// line 100 mm long from (100, 100) mm of its A3 or A0 frame, published by `vnt-tool` to PDF and to a plot file:
// the line comes out 100 mm long at its place, measured on pdftoppm's and hp2xx's pictures of the output.
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTransform>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr double kDpi = 100;
constexpr int kPaper = 250;  // lighter is paper; hp2xx draws thin lines grey

// What is drawn on a picture (the frame outermost), turned to lie landscape as the frame does.
QImage DrawnPart(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QRect drawn;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            if (grey.constScanLine(y)[x] < kPaper)
                drawn |= QRect(x, y, 1, 1);
    const QImage part = grey.copy(drawn);
    // The layout plots a landscape drawing on a portrait sheet turned a quarter clockwise: turned back here.
    return part.height() > part.width() ? part.transformed(QTransform().rotate(-90)) : part;
}

// A horizontal line in pixels: its left end from the frame's left edge, its row from the frame's bottom edge.
struct Run {
    double x = 0, y = 0, length = 0;
};

// The line of the drawing on the frame's picture: a run about 100 mm long when the frame's long side is
// `frameMm` (the frame's edges are far longer, the triangle's rows shorter), in the middle of its rows.
std::optional<Run> LineOf(const QImage& frame, double frameMm)
{
    const double wanted = 100 * frame.width() / frameMm;
    QList<Run> runs;
    for (int y = 0; y < frame.height(); ++y) {
        const uchar* row = frame.constScanLine(y);
        for (int x = 0; x < frame.width();) {
            const int start = x;
            while (x < frame.width() && row[x] < kPaper)
                ++x;
            if (std::abs(x - start - wanted) < wanted / 10)
                runs.append({double(start), double(frame.height() - 1 - y), double(x - start)});
            x = std::max(x, start + 1);
        }
    }
    return runs.isEmpty() ? std::nullopt : std::optional(runs[runs.size() / 2]);
}

// The line is 100 mm long at (100, 100) mm of the frame, whose long side is `frameMm`, and the triangle
// (250, 50), (330, 50), (290, 120) is filled; `mmPerPixel` the picture's own scale, where it is drawn at true
// size.
void ExpectLineAt(const QImage& picture, double frameMm, std::optional<double> mmPerPixel, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_FALSE(picture.isNull());
    const QImage frame = DrawnPart(picture);
    const double scale = frameMm / frame.width();  // millimetres a pixel
    if (mmPerPixel)
        EXPECT_NEAR(scale, *mmPerPixel, *mmPerPixel / 100) << "the frame is not drawn at its size";
    const std::optional<Run> line = LineOf(frame, frameMm);
    ASSERT_TRUE(line) << "no line of about 100 mm in a frame of " << frame.width() << " x " << frame.height() << " pixels";
    EXPECT_NEAR(line->length * scale, 100, 0.8);
    EXPECT_NEAR(line->x * scale, 100, 1);
    EXPECT_NEAR(line->y * scale, 100, 1);
    for (const QPointF& inside : {QPointF(290, 73), QPointF(260, 55), QPointF(290, 110)})
        EXPECT_LT(frame.constScanLine(frame.height() - 1 - int(inside.y() / scale))[int(inside.x() / scale)], 128)
            << "the triangle is not filled at " << inside.x() << ", " << inside.y();
}

// The long side of what hp2xx draws of a plot file at its true size (its EPS bounding box), millimetres.
double PlottedLongSide(const QString& plot)
{
    const QTemporaryDir folder(QStringLiteral("/tmp/hp2xx-XXXXXX"));
    EXPECT_EQ(testkit::runTool("hp2xx", {"-q", "-t", "-N", "-m", "eps", "-f", folder.filePath("o.eps"), plot}), 0);
    static const QRegularExpression box(QStringLiteral("%%BoundingBox: (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)"));
    const QRegularExpressionMatch m = box.match(QString::fromUtf8(testkit::readFile(folder.filePath("o.eps"))));
    if (!m.hasMatch())
        return 0;
    return std::max(m.captured(3).toInt() - m.captured(1).toInt(), m.captured(4).toInt() - m.captured(2).toInt()) * 25.4 / 72;
}

struct Source {
    const char* file;
    int drawings;    // view ports: one per page of a PDF
    double frameMm;    // the frame's long side
    double plottedMm;  // the long side the plot file draws it: the plotter's A3 sheet takes an A0 frame fitted
};

class ReaderSize : public ::testing::TestWithParam<Source> {
protected:
    void SetUp() override
    {
        if (!QFile::exists(testkit::python()))
            GTEST_SKIP() << "outside tool missing: /usr/bin/python3";
        REQUIRE_TOOL("pdftoppm");
        REQUIRE_TOOL("hp2xx");
        ASSERT_EQ(testkit::runTool(testkit::python(), {testkit::sourceDir() + "/tools/vnt-tool/tests/make_reader_drawings.py",
                                                      Path("in")}),
                  0);
    }
    int Tool(const QStringList& args, QByteArray* out = nullptr)
    {
        return testkit::runTool(QStringLiteral(VNT_TOOL_PATH), args, out);
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

// Published to PDF: each sheet is the frame at 1:1 (with 0.2 mm of margin).
TEST_P(ReaderSize, TheLineIsPrintedAtItsSizeAndPlace)
{
    const QString source = Path("in/") + GetParam().file;
    QByteArray out;
    ASSERT_EQ(Tool({"new", "--add", source, "--save", Path("t.vnt"), "--pdf", "--out", Path("pdf")}, &out), 0)
        << out.constData();
    const QStringList pdfs = QDir(Path("pdf")).entryList({"*.PDF", "*.pdf"}, QDir::Files);
    ASSERT_EQ(pdfs.size(), GetParam().drawings) << out.constData();
    for (const QString& pdf : pdfs) {
        const QString base = Path("pdf/") + QFileInfo(pdf).completeBaseName();
        ASSERT_EQ(testkit::runTool("pdftoppm", {"-r", QString::number(kDpi), "-gray", "-singlefile", Path("pdf/") + pdf, base}), 0);
        ExpectLineAt(QImage(base + ".pgm"), GetParam().frameMm, 25.4 / kDpi, pdf.toStdString());
    }
}

// Published to a plot file: hp2xx draws it at its true size (the EPS bounding box), its picture measured
// against the frame.
TEST_P(ReaderSize, TheLineIsPlottedAtItsSizeAndPlace)
{
    const QString source = Path("in/") + GetParam().file;
    QByteArray out;
    ASSERT_EQ(Tool({"new", "--add", source, "--save", Path("t.vnt")}, &out), 0) << out.constData();
    ASSERT_EQ(Tool({"export", Path("t.vnt"), "--plt", "--out", Path("plt")}, &out), 0) << out.constData();
    const QStringList plots = QDir(Path("plt")).entryList(QDir::Files);
    ASSERT_EQ(plots.size(), GetParam().drawings) << out.constData();
    for (const QString& plot : plots) {
        EXPECT_NEAR(PlottedLongSide(Path("plt/") + plot), GetParam().plottedMm, 1) << plot.toStdString();
        // hp2xx names the files of later pages in a short buffer: a short output path.
        const QTemporaryDir folder(QStringLiteral("/tmp/hp2xx-XXXXXX"));
        ASSERT_EQ(testkit::runTool("hp2xx", {"-q", "-t", "-m", "pbm", "-d", QString::number(kDpi), "-f",
                                             folder.filePath("o.pbm"), Path("plt/") + plot}),
                  0);
        ExpectLineAt(QImage(folder.filePath("o.pbm")), GetParam().frameMm, std::nullopt, plot.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ReaderSize,
                         testing::Values(Source{"a3.pdf", 1, 420, 420}, Source{"a0.pdf", 1, 1189, 420},
                                         Source{"two.pdf", 2, 420, 420}, Source{"turned.pdf", 1, 420, 420},
                                         Source{"a3.plt", 1, 420, 420}, Source{"a3.emf", 1, 420, 420}),
                         [](const testing::TestParamInfo<Source>& info) {
                             return QString::fromLatin1(info.param.file).replace('.', '_').toStdString();
                         });

}  // namespace
