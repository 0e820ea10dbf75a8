// Output of DXF drawings with the plot style table the reader's settings name: the table's colours, widths
// and screening on output only, tables found in the support folder, and a table that cannot be used warned
// about once per job while the drawing prints with its own colours.
#include "platform/framework/DrawingWindow.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/OutputJob.h"
#include "platform/framework/Progress.h"
#include "platform/plugins/OutputPlotStyles.h"
#include "platform/plugins/tests/PlotStyleFixtures.h"
#include "platform/plugins/tests/ReaderTestFiles.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <optional>

namespace {

constexpr int kPxPerMm = 5;
// Functions, not constants: the sandbox is known only once the test main has run.
QString StylesDir() { return sandbox("plot-styles/tables"); }
QString DrawingsDir() { return sandbox("plot-styles/drawings"); }

class PlotStyleOutput : public ::testing::Test {
protected:
    static void SetUpTestSuite() { written = plotstyles::writeFixtures(DrawingsDir(), StylesDir()); }

    void SetUp() override
    {
        if (!QFile::exists(plotstyles::kPython))
            GTEST_SKIP() << "outside tool missing: " << plotstyles::kPython.toStdString();
        ASSERT_TRUE(written);
        ASSERT_EQ(store.Initial(CInforProject::kLastSettings), 0);
        settings = new CDwgSettingConfig;
        store.AddCustomConfigId(CInforDbObjectID(store.AppendInforObject(settings)));
        HlSmartPtr<CDrawingDoc> doc = accept(CDWGFileAcceptHelper(), DrawingsDir() + "/colours.dxf");
        ASSERT_TRUE(doc);
        QList<HlSmartPtr<CDrawingWindow>> windows;
        doc->CreateDefaultDrawingWindow(windows, 1);
        ASSERT_EQ(windows.size(), 1);
        window = windows[0];
    }

    // The A4 window at 5 px per mm, as output (with a job) or on screen (without).
    QImage Paint(COutputJob* job)
    {
        QImage image(210 * kPxPerMm, 297 * kPxPerMm, QImage::Format_RGB32);
        image.fill(Qt::white);
        CViewContex screen(&store, &report);
        std::optional<COutputContex> output;
        if (job)
            output.emplace(&store, &report, *job);
        QPainter painter(&image);
        window->Draw(&painter, 0, 0, kPxPerMm, kPxPerMm, 1, kColourFull, 0, job ? &*output : &screen);
        return image;
    }

    // The colour at a drawing point (millimetres, y upwards).
    static QRgb At(const QImage& image, double x, double y)
    {
        return image.pixel(int(x * kPxPerMm), int((297 - y) * kPxPerMm)) & 0xFFFFFF;
    }
    // Pixels across the horizontal line at y, counted up and down from it while they are not white.
    static int WidthAcross(const QImage& image, double x, double y)
    {
        const int px = int(x * kPxPerMm), py = int((297 - y) * kPxPerMm);
        auto inked = [&](int row) { return (image.pixel(px, row) & 0xFFFFFF) != 0xFFFFFF; };
        int top = py, bottom = py;
        while (inked(top - 1))
            --top;
        while (inked(bottom + 1))
            ++bottom;
        return bottom - top + 1;
    }

    QList<CReportRecord> Warnings() const
    {
        QList<CReportRecord> out;
        for (const CReportRecord& r : report.Records())
            if (r.code == 21)
                out.append(r);
        return out;
    }

    static inline bool written = false;
    CInforProject store;
    CDwgSettingConfig* settings = nullptr;  // the task's reader settings; the store owns it
    HlSmartPtr<CDrawingWindow> window;
    CReport report;
};

// Lines at y: red, green, blue by layer, red by block, yellow; the orange one has a true colour.
const double kIndexLines[] = {200, 180, 160, 140, 120};

TEST_F(PlotStyleOutput, MonochromeTablePrintsIndexColoursBlackOnOutputOnly)
{
    settings->m_strPlotStyleFile = StylesDir() + "/mono.ctb";
    COutputJob job;
    const QImage printed = Paint(&job);
    for (double y : kIndexLines)
        EXPECT_EQ(At(printed, 100, y), 0x000000u) << y;
    EXPECT_EQ(At(printed, 100, 80), 0xFF8000u);  // no colour-dependent style names a true colour
    EXPECT_TRUE(Warnings().isEmpty());

    const QImage screen = Paint(nullptr);
    const QRgb expected[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000, 0xFFFF00};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(At(screen, 100, kIndexLines[i]), expected[i]) << kIndexLines[i];
    EXPECT_EQ(At(printed, 190, 120), 0x000000u);  // fills print by the table as lines do
    EXPECT_EQ(At(screen, 190, 120), 0xFFFF00u);
}

TEST_F(PlotStyleOutput, ChosenStylesGiveWeightsScreeningAndTheObjectsColour)
{
    settings->m_strPlotStyleFile = StylesDir() + "/chosen.ctb";
    COutputJob job;
    const QImage printed = Paint(&job);
    // Colour 1: black, 1.0 mm wide whether the entity was a hairline or 2 mm wide.
    for (double y : {100.0, 200.0, 140.0}) {
        EXPECT_EQ(At(printed, 100, y), 0x000000u) << y;
        EXPECT_NEAR(WidthAcross(printed, 100, y), 1.0 * kPxPerMm, 1) << y;
    }
    EXPECT_EQ(At(printed, 100, 120), 0x7F7F7Fu);  // colour 2: black screened to 50 %
    EXPECT_EQ(At(printed, 190, 120), 0x7F7F7Fu);  // a fill of colour 2 alike
    EXPECT_EQ(At(printed, 100, 180), 0x00FF00u);  // colour 3: the object's colour
    EXPECT_NEAR(WidthAcross(printed, 100, 180), 2.0 * kPxPerMm, 1);  // and its own width
}

// A style's line type dashes the line and its fill style patterns the fill: patterned.ctb makes colour 1
// dashed and colour 2 crosshatched, both black.
TEST_F(PlotStyleOutput, LineTypeAndFillStyleOfAStylePrint)
{
    settings->m_strPlotStyleFile = StylesDir() + "/patterned.ctb";
    COutputJob job;
    const QImage printed = Paint(&job);
    auto inked = [&](int x, int y) { return (printed.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF; };
    const int hairline = (297 - 100) * kPxPerMm;  // the red hairline, from x 40 to 170
    int gaps = 0;
    for (int x = 41 * kPxPerMm; x < 169 * kPxPerMm; ++x) {
        auto column = [&](int at) { return inked(at, hairline - 1) || inked(at, hairline) || inked(at, hairline + 1); };
        gaps += column(x - 1) && !column(x);
    }
    EXPECT_GE(gaps, 5) << "the dashed line has gaps";
    int inkedPixels = 0, pixels = 0;  // inside the yellow hatch from (180, 115) to (200, 125)
    for (int y = (297 - 123) * kPxPerMm; y < (297 - 117) * kPxPerMm; ++y)
        for (int x = 182 * kPxPerMm; x < 198 * kPxPerMm; ++x, ++pixels)
            inkedPixels += inked(x, y);
    EXPECT_GT(inkedPixels, pixels / 20) << "the pattern is drawn";
    EXPECT_LT(inkedPixels, pixels * 7 / 10) << "the fill is a pattern, not solid";
    EXPECT_TRUE(Warnings().isEmpty());
}

// A named table picks each entity's style by its plot style name, its own before its layer's.
TEST_F(PlotStyleOutput, NamedTablePrintsEachEntityWithTheStyleItNames)
{
    settings->m_strPlotStyleFile = StylesDir() + "/three.stb";
    COutputJob job;
    const QImage printed = Paint(&job);
    EXPECT_EQ(At(printed, 100, 200), 0x000000u) << "its own \"Thick\"";
    EXPECT_NEAR(WidthAcross(printed, 100, 200), 1.0 * kPxPerMm, 1);
    for (double y : {180.0, 160.0, 80.0})
        EXPECT_EQ(At(printed, 100, y), 0x0000FFu) << y << ": its layer's \"Blue\"";
    EXPECT_TRUE(Warnings().isEmpty());
}

TEST_F(PlotStyleOutput, BareNamesAreFoundBesideTheDrawingAndInTheSupportFolder)
{
    const QString mono = StylesDir() + "/mono.ctb";
    QFile::remove(DrawingsDir() + "/beside.ctb");
    QFile::remove(plugins::supportFolder() + "/support.ctb");
    ASSERT_TRUE(QFile::copy(mono, DrawingsDir() + "/beside.ctb"));
    ASSERT_TRUE(QDir().mkpath(plugins::supportFolder()));
    ASSERT_TRUE(QFile::copy(mono, plugins::supportFolder() + "/support.ctb"));
    for (const char* name : {"beside.ctb", "support.ctb"}) {
        SCOPED_TRACE(name);
        settings->m_strPlotStyleFile = QString::fromLatin1(name);
        COutputJob job;
        EXPECT_EQ(At(Paint(&job), 100, 200), 0x000000u);
    }
    EXPECT_TRUE(Warnings().isEmpty());
}

TEST_F(PlotStyleOutput, ATableThatCannotBeUsedIsWarnedOncePerJobAndTheDrawingPrintsPlainly)
{
    QByteArray damaged("PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec");
    damaged += QByteArray(12, '\0') + QByteArray("not a zlib stream");
    testkit::writeFile(StylesDir() + "/damaged.ctb", damaged);
    for (const QString& name : {QStringLiteral("missing.ctb"), StylesDir() + "/damaged.ctb"}) {
        SCOPED_TRACE(name.toStdString());
        report.Empty();
        settings->m_strPlotStyleFile = name;
        for (int job = 1; job <= 2; ++job) {
            COutputJob outputJob;
            for (int page = 0; page < 2; ++page)
                EXPECT_EQ(At(Paint(&outputJob), 100, 200), 0xFF0000u);
            const QList<CReportRecord> warnings = Warnings();
            ASSERT_EQ(warnings.size(), job);
            EXPECT_EQ(warnings.back().text, QStringLiteral("打印样式文件没有找到，需要将打印样式文件复制到支持文件目录下"));
            EXPECT_TRUE(warnings.back().userMessage2.startsWith(name)) << warnings.back().userMessage2.toStdString();
        }
    }
    // The screen never looks for the table.
    report.Empty();
    Paint(nullptr);
    EXPECT_EQ(report.GetRecordCount(), 0);
}

}  // namespace
