// Drawing into a canvas device context: palettes, the zoom setting, pipelines that follow the handle's
// drawing, line weights, plot settings flags and the print road.
#include "platform/canvas/DeviceContext.h"
#include "platform/system/IniFile.h"
#include "tessmor/Palette.h"
#include "tessmor/Vectorization.h"
#include "tessmor/tests/TessmorFixture.h"

#include <QFileInfo>
#include <QImage>
#include <utility>

using namespace drawkit;

namespace {

constexpr QRgb kRed = 0xFF0000, kGreen = 0x00FF00;

// An image the size of the drawing area, painted through a device context.
struct Canvas {
    explicit Canvas(int dpi = 96, QRgb fill = 0x0000FF) : image(200, 100, QImage::Format_RGB32)
    {
        image.fill(fill);
        image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    }
    void draw(DWGOperate* h, int printMode, TessmorColor background = 0, int plotGeneration = 0,
              const char* plotStyle = nullptr)
    {
        QPainter painter(&image);
        canvas::DeviceContext dc(painter);
        const TessmorRect rect{0, 0, image.width(), image.height()};
        DrawDWG2(h, &dc, &rect, false, background, printMode, plotStyle, plotGeneration);
    }
    int count(QRgb colour) const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == colour;
        return n;
    }
    // Pixels of the colour at (x, y) in an unbroken run up and down from there: a line's width across it.
    int run(int x, int y) const
    {
        const QRgb colour = image.pixel(x, y);
        int top = y, bottom = y;
        while (top > 0 && image.pixel(x, top - 1) == colour)
            --top;
        while (bottom + 1 < image.height() && image.pixel(x, bottom + 1) == colour)
            ++bottom;
        return bottom - top + 1;
    }
    // Pixels of a colour in the middle column: the thickness of a horizontal line.
    int thickness(QRgb colour) const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += (image.pixel(image.width() / 2, y) & 0xFFFFFF) == colour;
        return n;
    }
    QImage image;
};

// A drawing of one horizontal line of a colour index and weight 100 (1 mm), in a 200 x 100 frame of colour 7.
void makeDrawing(DWGOperate* h, int colour)
{
    CreateDWG(h, 1);
    AddLine(h, {0, 50}, {200, 50}, 100, nullptr, "0");
    for (auto [a, b] : {std::pair<DWG_POINT, DWG_POINT>{{0, 0}, {200, 0}}, {{0, 100}, {200, 100}}})
        AddLine(h, a, b, 0, nullptr, "0");
    const std::vector<ObjectId>& ids = h->database->modelSpace().entities;
    for (size_t i = 0; i < ids.size(); ++i)
        h->database->entity(ids[i])->colorIndex = i == 0 ? colour : 7;
}

// mono.ctb, chosen.ctb and three.stb in the sandbox, written by python3-ezdxf.
void writePlotStyles()
{
    REQUIRE_TOOL("/usr/bin/python3");
    QByteArray out;
    ASSERT_EQ(testkit::runTool("/usr/bin/python3",
                               {testkit::sourceDir() + "/platform/drawkit/tests/fixtures/plot_styles.py", "write",
                                testkit::sandboxDir()},
                               &out),
              0)
        << out.constData();
}

}  // namespace

TEST_F(TessmorTest, PalettesOfColourIndexesAndTheBackground)
{
    const tessmor::Palette& dark = tessmor::darkBackgroundPalette();
    const std::pair<int, canvas::ColorRef> known[] = {
        {1, canvas::rgb(255, 0, 0)},      {2, canvas::rgb(255, 255, 0)},    {5, canvas::rgb(0, 0, 255)},
        {7, canvas::rgb(255, 255, 255)},  {8, canvas::rgb(128, 128, 128)},  {9, canvas::rgb(192, 192, 192)},
        {10, canvas::rgb(255, 0, 0)},     {11, canvas::rgb(255, 127, 127)}, {12, canvas::rgb(165, 0, 0)},
        {13, canvas::rgb(165, 82, 82)},   {17, canvas::rgb(76, 38, 38)},    {19, canvas::rgb(38, 19, 19)},
        {20, canvas::rgb(255, 63, 0)},    {21, canvas::rgb(255, 159, 127)}, {90, canvas::rgb(0, 255, 0)},
        {170, canvas::rgb(0, 0, 255)},    {250, canvas::rgb(51, 51, 51)},   {255, canvas::rgb(255, 255, 255)},
    };
    for (auto [index, colour] : known)
        EXPECT_EQ(dark[index], colour) << "index " << index;
    EXPECT_EQ(tessmor::lightBackgroundPalette()[7], canvas::rgb(0, 0, 0));
    EXPECT_EQ(tessmor::lightBackgroundPalette()[0], canvas::rgb(255, 255, 255));
    EXPECT_EQ(dark[0], canvas::rgb(0, 0, 0));
    EXPECT_EQ(tessmor::screenPalette(canvas::rgb(0, 0, 0x80))[0], canvas::rgb(0, 0, 0x80));
    EXPECT_EQ(tessmor::screenPalette(canvas::rgb(0, 0, 0x80))[7], canvas::rgb(0, 0, 0));
    EXPECT_EQ(tessmor::screenPalette(canvas::rgb(0x7F, 0x7F, 0x7F))[7], canvas::rgb(255, 255, 255));
}

TEST_F(TessmorTest, ZoomSettingOutsideItsRangeBecomes990)
{
    const QString section = QStringLiteral("总体设置"), key = QStringLiteral("显示比例的千分数");
    struct Case {
        const char* stored;
        int used;
        const char* after;
    } cases[] = {{"995", 995, "995"}, {"1000", 1000, "1000"}, {"989", 990, "990"},
                 {"1001", 990, "990"}, {"-5", 990, "990"}, {nullptr, 990, "990"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        sys::ini::deleteKey(tessmor::iniPath(), section, key);
        if (c.stored)
            sys::ini::writeString(tessmor::iniPath(), section, key, c.stored);
        EXPECT_EQ(tessmor::zoomPerMille(), c.used);
        EXPECT_EQ(sys::ini::getString(tessmor::iniPath(), section, key, {}, 64), c.after);
    }
}

TEST_F(TessmorTest, ScreenDrawsFollowTheHandlesDrawingAndRetryAFailedStart)
{
    Handle h;
    makeDrawing(h, 1);
    const TessmorRect rect{0, 0, 10, 10};
    DrawDWG(h, nullptr, &rect, false, 0, 0, nullptr);  // no device context: nothing is built
    ASSERT_TRUE(h->vectorization);
    EXPECT_TRUE(h->vectorization->IsDeviceMissing(1));
    EXPECT_FALSE(h->lineWeightCorrected);

    Canvas first;
    first.draw(h, 0);
    EXPECT_GT(first.count(kRed), 150);
    EXPECT_EQ(first.count(0x0000FF), 0);  // the screen is cleared to the background

    makeDrawing(h, 3);  // a new drawing in the same handle is the one shown
    Canvas second;
    second.draw(h, 0);
    EXPECT_EQ(second.count(kRed), 0);
    EXPECT_GT(second.count(kGreen), 150);
    EXPECT_GT(second.count(0xFFFFFF), 300);  // the frame in colour 7, white on black
}

TEST_F(TessmorTest, LineWeightsShowWhenPlottedAndOnPaper)
{
    Handle h;
    makeDrawing(h, 1);
    Canvas screen(300);
    screen.draw(h, 0, 0, 1);  // plot generation: 1 mm at 300 dpi is 11.8 pixels
    EXPECT_NEAR(screen.thickness(kRed), 12, 1);
    screen.draw(h, 0);  // DrawDWG2 with 0 turns it off again
    EXPECT_EQ(screen.thickness(kRed), 1);

    Canvas paper(96, 0x0000FF);
    paper.draw(h, 1);
    EXPECT_NEAR(paper.thickness(kRed), 4, 1);
    EXPECT_GT(paper.count(0x000000), 300);  // colour 7 prints black
    EXPECT_GT(paper.count(0x0000FF), 10000);  // paper is not cleared
}

TEST_F(TessmorTest, DrawsSetTheLayoutPlotFlagsAndCheckThePlotStyleTable)
{
    Handle h;
    makeDrawing(h, 1);
    const auto flags = [&] { return h->database->modelSpace().plotSettings.value_or(-1); };
    Canvas c;
    c.draw(h, 0);
    EXPECT_EQ(flags(), 1024 | 64);
    c.draw(h, 1, 0, 0, "");
    EXPECT_EQ(flags(), 1024 | 128);

    Canvas missing;
    missing.draw(h, 1, 0, 0, utf8(path("missing.ctb")));
    EXPECT_EQ(missing.count(kRed), 0);  // a table that cannot be opened ends the print draw
    EXPECT_EQ(flags(), 1024 | 128);

    QFile table(path("header-only.ctb"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("PIAFILEVERSION_2.0,CTBVER1,compress\r\n");
    table.close();
    Canvas damaged;
    damaged.draw(h, 1, 0, 0, utf8(path("header-only.ctb")));
    EXPECT_EQ(damaged.count(kRed), 0);  // a table that does not read ends the print draw too
    EXPECT_EQ(flags(), 1024 | 128);

    writePlotStyles();
    WriteDWG(h, utf8(path("drawing.dxf")), 0);
    OpenDWG(h, utf8(path("drawing.dxf")));
    Canvas styled;
    styled.draw(h, 1, 0, 0, "three.stb");  // a bare name: found beside the drawing by the host services
    EXPECT_GT(styled.count(kRed), 150);    // "Normal" uses the object's colour
    EXPECT_EQ(flags(), 1024 | 128 | 2);
}

// Print draws with tables written by ezdxf (fixtures/plot_styles.py): the line of colour index N printed at
// 300 dpi, probed in the middle of the picture.
TEST_F(TessmorTest, PlotStyleTablesGiveThePrintedColourAndWidth)
{
    writePlotStyles();
    const QString mono = path("mono.ctb"), chosen = path("chosen.ctb");
    const struct {
        int colour;
        const QString& table;
        QRgb ink;
        int width;  // pixels across the line
    } cases[] = {
        {1, mono, 0x000000, 12},    // red prints black; its own 1 mm stays
        {3, mono, 0x000000, 12},    // green too
        {5, mono, 0x000000, 12},    // blue too
        {1, chosen, 0x000000, 12},  // 1.0 mm from the table's line weight
        {6, chosen, 0xFF00FF, 4},   // 0.35 mm from the table: 4 pixels
        {2, chosen, 0x7F7F7F, 12},  // black screened to 50 %: grey
        {3, chosen, 0x00FF00, 12},  // "use object colour"
        {4, chosen, 0x585858, 12},  // grayscale of 200,40,40: luminance 88
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("colour %1 with %2").arg(c.colour).arg(QFileInfo(c.table).fileName()).toStdString());
        Handle h;
        makeDrawing(h, c.colour);
        Canvas paper(300, 0xFFFFFF);
        paper.draw(h, 1, 0, 0, utf8(c.table));
        EXPECT_EQ(paper.image.pixel(100, 50) & 0xFFFFFF, c.ink);
        EXPECT_NEAR(paper.run(100, 50), c.width, 1);
    }
    Handle h;  // the screen never applies a table
    makeDrawing(h, 1);
    Canvas printed(96, 0xFFFFFF);
    printed.draw(h, 1, 0, 0, utf8(mono));
    Canvas screen;
    screen.draw(h, 0);
    EXPECT_GT(screen.count(kRed), 150);
}

TEST_F(TessmorTest, LineWeightsOutOfRangeAreCorrectedBeforeTheFirstDraw)
{
    Handle h;
    makeDrawing(h, 1);
    const auto lines = all<Line>(h);
    const int weights[] = {212, -4, -3};
    for (int i = 0; i < 3; ++i)
        const_cast<Line*>(lines[i])->lineWeight = weights[i];
    auto extra = std::make_unique<Line>();
    extra->lineWeight = 211;
    const ObjectId kept = h->database->append(std::move(extra)).id;
    auto hidden = std::make_unique<Line>();
    hidden->lineWeight = 300, hidden->visible = false;
    const ObjectId invisible = h->database->append(std::move(hidden)).id;

    Canvas c;
    c.draw(h, 0);
    EXPECT_TRUE(h->lineWeightCorrected);
    EXPECT_EQ(lines[0]->lineWeight, -3);
    EXPECT_EQ(lines[1]->lineWeight, -3);
    EXPECT_EQ(lines[2]->lineWeight, -3);
    EXPECT_EQ(h->database->entity(kept)->lineWeight, 211);
    EXPECT_EQ(h->database->entity(invisible)->lineWeight, 300);  // invisible entities are not examined
}

TEST_F(TessmorTest, TheCallersMappingSurvivesADraw)
{
    Handle h;
    makeDrawing(h, 1);
    Canvas c;
    QPainter painter(&c.image);
    canvas::DeviceContext dc(painter);
    dc.setMapMode(canvas::MM_LOMETRIC);
    dc.setBkMode(canvas::OPAQUE);
    const TessmorRect rect{0, 0, 200, 100};
    DrawDWG(h, &dc, &rect, false, 0, 0, nullptr);
    EXPECT_EQ(dc.mapping().mode(), canvas::MM_LOMETRIC);
    EXPECT_EQ(dc.setBkMode(canvas::OPAQUE), canvas::OPAQUE);
}

TEST_F(TessmorTest, TextWidthFactorNarrowsTheGlyphs)
{
    const auto drawnWidth = [&](double widthFactor) {
        Handle h;
        CreateDWG(h, 1);
        AddLine(h, {0, 0}, {200, 100}, 0, nullptr, "0");
        AddText(h, "WIDTH", 20, 60, 20, widthFactor, 0, 0, nullptr, "DejaVu Sans", "0");
        h->database->entity(h->database->modelSpace().entities[0])->colorIndex = 255;  // white: sets the view only
        Canvas c(96, 0);
        c.draw(h, 0, canvas::rgb(255, 255, 255));
        int left = c.image.width(), right = -1;
        for (int y = 0; y < c.image.height(); ++y)
            for (int x = 0; x < c.image.width(); ++x)
                if ((c.image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    left = std::min(left, x), right = std::max(right, x);
        return right - left;
    };
    const int normal = drawnWidth(1), narrow = drawnWidth(0.5);
    EXPECT_GT(normal, 40);
    EXPECT_NEAR(narrow, normal / 2.0, normal / 8.0);
}

TEST_F(TessmorTest, DegenerateContentDrawsWithoutHarm)
{
    Handle h;
    makeDrawing(h, 1);
    Database& db = *h->database;
    const ObjectId loop = db.addBlock("Loop").id;
    for (int i = 0; i < 3; ++i) {  // a block that inserts itself three times
        auto self = std::make_unique<BlockReference>();
        self->blockName = "Loop";
        db.append(std::move(self), loop);
    }
    auto line = std::make_unique<Line>();
    line->end = {10, 10, 0};
    db.append(std::move(line), loop);
    auto outer = std::make_unique<BlockReference>();
    outer->blockName = "Loop";
    db.append(std::move(outer));
    auto dot = std::make_unique<Circle>();  // no radius
    db.append(std::move(dot));
    auto poly = std::make_unique<Polyline>();
    poly->vertices = {{5, 5, 1}, {5, 5, 1}};  // a bulge over no chord
    db.append(std::move(poly));

    Canvas c;
    c.draw(h, 0);
    EXPECT_GT(c.count(kRed), 150);
}

TEST_F(TessmorTest, BlocksThatFanOutAreMeasuredAtOnceAndTheirDrawStopsAtTheBudget)
{
    // 24 blocks each inserting the next twice, a unit apart: 2^23 copies of one line from 25 KB.
    Handle h;
    OpenDWG(h, utf8(testkit::sourceDir() + "/platform/drawkit/tests/fixtures/fanout-24.dxf"));
    ASSERT_TRUE(h->database);
    DWG_POINT min{}, max{};
    GetExtentsRect(h, &min, &max);
    EXPECT_EQ(min.x, 0);
    EXPECT_EQ(min.y, 0);
    EXPECT_EQ(max.x, 24);
    EXPECT_EQ(max.y, 1);

    Canvas c;
    QPainter painter(&c.image);
    canvas::DeviceContext dc(painter);
    dc.setMapMode(canvas::MM_LOMETRIC);
    const tessmor::RenderSettings settings{tessmor::lightBackgroundPalette(), false, 0};
    tessmor::DrawingRenderer renderer(*h->database, dc, settings, QTransform());
    try {
        renderer.drawModelSpace(std::nullopt);
        ADD_FAILURE() << "the draw was not stopped";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().contains(QLatin1String("nested blocks"))) << e.what();
    }
    EXPECT_EQ(dc.mapping().mode(), canvas::MM_LOMETRIC);  // the caller's mapping is back after the stop
}
