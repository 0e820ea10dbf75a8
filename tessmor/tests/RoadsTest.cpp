// The same drawings through the program's scene (what its PDF, plot-file and printer devices paint), through
// Tessmor's renderer (what hosts and Pellion's DXF and DWG pages show) and through ezdxf's drawing add-on, a
// renderer we did not write: one kind of entity a row, a few combined and a hostile pattern. The ink of each
// road must lie where ezdxf's lies, region by region and within a pixel or two.
#include "platform/canvas/DeviceContext.h"
#include "platform/drawkit/DxfReader.h"
#include "platform/drawkit/EntityShapes.h"
#include "platform/plugins/DxfScene.h"
#include "platform/plugins/ScenePainter.h"
#include "platform/testkit/TestEnv.h"
#include "tessmor/DrawingRenderer.h"
#include "tessmor/Palette.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <functional>
#include <string_view>

namespace {

constexpr int kSize = 220;       // pixels a side: the window (-5, -5)..(105, 105) at 2 pixels a unit
constexpr int kCell = 20;        // regions compared
constexpr int kReach = 2;        // pixels ink may stray
constexpr double kNear = 0.9;    // share of one road's ink that must lie within reach of the other's
constexpr double kRegion = 0.2;  // largest difference of a region's inked share

const QTransform kToDevice(2, 0, 0, -2, 10, 210);

QString script() { return testkit::sourceDir() + QStringLiteral("/tessmor/tests/roads/drawings.py"); }
QString folder() { return testkit::sandboxDir() + QStringLiteral("/roads"); }

QImage blank()
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage sceneRoad(const drawkit::Database& db, QStringList* warnings = nullptr)
{
    const plugins::Scene scene = plugins::sceneFromDatabase(db);
    if (warnings)
        *warnings = scene.warnings();
    QImage image = blank();
    QPainter painter(&image);
    plugins::ScenePainter(painter, kToDevice, CPaintOptions{}).paint(scene, QRectF());
    return image;
}

QImage tessmorRoad(const drawkit::Database& db)
{
    QImage image = blank();
    QPainter painter(&image);
    canvas::DeviceContext dc(painter);
    const tessmor::RenderSettings settings{tessmor::lightBackgroundPalette()};
    tessmor::DrawingRenderer(db, dc, settings, kToDevice).drawModelSpace(std::nullopt);
    return image;
}

QImage ezdxfRoad(const QString& row)
{
    const QString png = folder() + QLatin1Char('/') + row + QStringLiteral(".png");
    QByteArray out;
    const int code = testkit::runTool(QStringLiteral("/usr/bin/python3"),
                                      {script(), QStringLiteral("render"), folder() + QLatin1Char('/') + row + QStringLiteral(".dxf"),
                                       png, "-5", "-5", "105", "105", QString::number(kSize), QString::number(kSize)},
                                      &out);
    EXPECT_EQ(code, 0) << out.constData();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

using Mask = std::vector<bool>;

Mask inkOf(const QImage& image)
{
    Mask ink(size_t(kSize * kSize));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            ink[size_t(y * kSize + x)] = qGray(image.pixel(x, y)) < 200;
    return ink;
}

Mask grown(const Mask& m)
{
    Mask out(m.size());
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (m[size_t(y * kSize + x)])
                for (int dy = -kReach; dy <= kReach; ++dy)
                    for (int dx = -kReach; dx <= kReach; ++dx)
                        if (x + dx >= 0 && x + dx < kSize && y + dy >= 0 && y + dy < kSize)
                            out[size_t((y + dy) * kSize + x + dx)] = true;
    return out;
}

// The share of a's ink within reach of b's.
double nearShare(const Mask& a, const Mask& b)
{
    const Mask reach = grown(b);
    int ink = 0, near = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i]) {
            ++ink;
            near += reach[i];
        }
    return ink ? double(near) / ink : 1.0;
}

double coverage(const Mask& m, int cx, int cy)
{
    int n = 0;
    for (int y = cy * kCell; y < (cy + 1) * kCell; ++y)
        for (int x = cx * kCell; x < (cx + 1) * kCell; ++x)
            n += m[size_t(y * kSize + x)];
    return double(n) / (kCell * kCell);
}

// What differs between a road's picture and ezdxf's, empty when they agree.
QString difference(const QImage& road, const QImage& reference)
{
    const Mask a = inkOf(road), b = inkOf(reference);
    QString out;
    if (const double s = nearShare(a, b); s < kNear)
        out += QStringLiteral("only %1 of the road's ink lies near ezdxf's; ").arg(s);
    if (const double s = nearShare(b, a); s < kNear)
        out += QStringLiteral("only %1 of ezdxf's ink lies near the road's; ").arg(s);
    for (int cy = 0; cy < kSize / kCell; ++cy)
        for (int cx = 0; cx < kSize / kCell; ++cx)
            if (const double d = std::abs(coverage(a, cx, cy) - coverage(b, cx, cy)); d > kRegion)
                out += QStringLiteral("region (%1, %2) differs by %3; ").arg(cx).arg(cy).arg(d);
    return out;
}

// The box of a picture's ink inside the frame (the frame's lines left out).
QRect inkBox(const QImage& image)
{
    QRect box;
    const Mask ink = inkOf(image);
    for (int y = 20; y < kSize - 20; ++y)
        for (int x = 20; x < kSize - 20; ++x)
            if (ink[size_t(y * kSize + x)])
                box |= QRect(x, y, 1, 1);
    return box;
}

class Roads : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QDir().mkpath(folder());
        QByteArray out;
        made = testkit::haveTool(QStringLiteral("/usr/bin/python3"))
               && testkit::runTool(QStringLiteral("/usr/bin/python3"), {script(), QStringLiteral("make"), folder()}, &out) == 0;
        if (!made)
            std::fprintf(stderr, "drawings.py make: %s\n", out.constData());
    }
    static std::unique_ptr<drawkit::Database> read(const QString& row)
    {
        return drawkit::dxf::readFile(folder() + QLatin1Char('/') + row + QStringLiteral(".dxf"));
    }
    static bool made;
};

bool Roads::made = false;

}  // namespace

TEST_F(Roads, EveryKindIsDrawnWhereEzdxfDrawsIt)
{
    REQUIRE_TOOL("/usr/bin/python3");
    ASSERT_TRUE(made);
    // Each row against ezdxf's picture of itself; the hostile pattern against its solid twin, since past its
    // bound the pattern is filled solid (ezdxf refuses to draw it), and the image against the area its picture
    // inks (ezdxf's add-on draws no pictures).
    const struct {
        const char* row;
        const char* reference;
    } rows[] = {
        {"solid-hatch", "solid-hatch"}, {"pattern-hatch", "pattern-hatch"}, {"edge-hatch", "edge-hatch"},
        {"crossing-pattern", "crossing-pattern"}, {"hostile-pattern", "hostile-twin"}, {"solid", "solid"},
        {"trace", "trace"}, {"points", "points"}, {"3dface", "3dface"}, {"curves", "curves"}, {"leader", "leader"},
        {"mline", "mline"}, {"wipeout", "wipeout"}, {"multileader", "multileader"},
        {"multileader-spline", "multileader-spline"}, {"image", "image-twin"}, {"combined", "combined"},
        {"linetypes", "linetypes"}, {"mirrored", "mirrored"}, {"fit-spline", "fit-spline"}, {"widths", "widths"},
    };
    for (const auto& r : rows) {
        const auto db = read(QString::fromLatin1(r.row));
        const QImage reference = ezdxfRoad(QString::fromLatin1(r.reference));
        for (const auto& [road, image] : {std::pair{"scene", sceneRoad(*db)}, {"tessmor", tessmorRoad(*db)}}) {
            const QString differs = difference(image, reference);
            if (differs.isEmpty())
                continue;
            // Kept for a look beside ezdxf's picture of the row.
            const QString kept = QStringLiteral("%1/%2-%3.png").arg(folder(), QLatin1String(r.row), QLatin1String(road));
            image.save(kept);
            ADD_FAILURE() << r.row << " on the " << road << " road: " << differs.toStdString() << " (" << kept.toStdString() << ")";
        }
    }
}

// Past its bound a pattern is filled solid, and the scene says so once.
TEST_F(Roads, HostilePatternIsFilledSolidWithOneWarning)
{
    ASSERT_TRUE(made);
    QStringList warnings;
    sceneRoad(*read(QStringLiteral("hostile-pattern")), &warnings);
    EXPECT_EQ(warnings, QStringList{drawkit::patternTooDenseWarning()});
}

// A drawing's text height is its capital height, on every road as in ezdxf's picture.
TEST_F(Roads, TextHeightIsTheCapitalHeight)
{
    REQUIRE_TOOL("/usr/bin/python3");
    ASSERT_TRUE(made);
    const auto db = read(QStringLiteral("text"));
    const QRect reference = inkBox(ezdxfRoad(QStringLiteral("text")));
    ASSERT_FALSE(reference.isEmpty());
    EXPECT_NEAR(reference.height(), 16, 2.5);  // 8 units at 2 pixels a unit; its capitals overshoot a little
    for (const auto& [road, image] : {std::pair{"scene", sceneRoad(*db)}, {"Tessmor", tessmorRoad(*db)}}) {
        const QRect box = inkBox(image);
        EXPECT_NEAR(box.height(), 16, 1) << road;
        EXPECT_NEAR(box.height(), reference.height(), 2.5) << road;
        EXPECT_NEAR(box.bottom(), reference.bottom(), 1.5) << road;
        EXPECT_NEAR(box.left(), reference.left(), 2) << road;
    }
}

// Texts stand where their alignment puts them, on every road as in ezdxf's picture: centred and top-right
// single-line texts, multi-line texts hanging from their middle and standing on their bottom right, texts
// fitted between their points (wider, or larger and wider).
TEST_F(Roads, TextsStandWhereTheirAlignmentPutsThem)
{
    REQUIRE_TOOL("/usr/bin/python3");
    ASSERT_TRUE(made);
    constexpr double kAcross = 8, kUp = 3;  // pixels; glyph widths differ between the fonts more than heights
    // An aligned text's height follows its width in the font: as the widths differ, its top may.
    const struct {
        const char* row;
        double up;
    } rows[] = {{"text-centred", kUp},       {"text-top-right", kUp}, {"mtext-middle", kUp},
                {"mtext-bottom-right", kUp}, {"text-fit", kUp},       {"text-aligned", kAcross}};
    for (const auto& [row, up] : rows) {
        const auto db = read(QString::fromLatin1(row));
        const QRect reference = inkBox(ezdxfRoad(QString::fromLatin1(row)));
        ASSERT_FALSE(reference.isEmpty()) << row;
        for (const auto& [road, image] : {std::pair{"scene", sceneRoad(*db)}, {"Tessmor", tessmorRoad(*db)}}) {
            const QRect box = inkBox(image);
            EXPECT_NEAR(box.center().x(), reference.center().x(), kAcross) << row << " on the " << road << " road";
            EXPECT_NEAR(box.width(), reference.width(), kAcross) << row << " on the " << road << " road";
            EXPECT_NEAR(box.top(), reference.top(), up) << row << " on the " << road << " road";
            EXPECT_NEAR(box.bottom(), reference.bottom(), kUp) << row << " on the " << road << " road";
        }
    }
}

// Control codes give their characters: "%%c50%%d" is as wide as ezdxf's "Ø50°", not twice as wide.
TEST_F(Roads, TextCodesGiveTheirCharacters)
{
    REQUIRE_TOOL("/usr/bin/python3");
    ASSERT_TRUE(made);
    const auto db = read(QStringLiteral("text-codes"));
    const QRect reference = inkBox(ezdxfRoad(QStringLiteral("text-codes")));
    ASSERT_FALSE(reference.isEmpty());
    for (const auto& [road, image] : {std::pair{"scene", sceneRoad(*db)}, {"Tessmor", tessmorRoad(*db)}})
        EXPECT_NEAR(inkBox(image).width(), reference.width(), reference.width() * 0.25) << road;
}

// An underlined text is underlined on every road (ezdxf's add-on draws no underlines): ink under the same
// text's, across its width.
TEST_F(Roads, UnderlinedTextIsUnderlined)
{
    ASSERT_TRUE(made);
    const auto plain = read(QStringLiteral("text")), underlined = read(QStringLiteral("text-underlined"));
    const std::pair<const char*, std::function<QImage(const drawkit::Database&)>> roads[] = {{"scene", [](const auto& db) { return sceneRoad(db); }},
                                                                                    {"Tessmor", tessmorRoad}};
    for (const auto& [road, draw] : roads) {
        const QRect bare = inkBox(draw(*plain)), marked = inkBox(draw(*underlined));
        EXPECT_GE(marked.bottom(), bare.bottom() + 2) << road;
        // The line runs the characters' advance, a glyph's side bearing wider than their ink.
        EXPECT_NEAR(marked.left(), bare.left(), 4) << road;
        EXPECT_NEAR(marked.right(), bare.right(), 4) << road;
    }
}

namespace {

// The lines of a text: bands of rows with ink, between rows without.
int inkBands(const QImage& image)
{
    const Mask ink = inkOf(image);
    int bands = 0;
    bool inBand = false;
    for (int y = 20; y < kSize - 20; ++y) {
        bool inked = false;
        for (int x = 20; x < kSize - 20 && !inked; ++x)
            inked = ink[size_t(y * kSize + x)];
        bands += inked && !inBand;
        inBand = inked;
    }
    return bands;
}

}  // namespace

// A multi-line text wraps to its reference width: as many lines as ezdxf's, in the same place.
TEST_F(Roads, MultiLineTextWrapsToItsWidth)
{
    REQUIRE_TOOL("/usr/bin/python3");
    ASSERT_TRUE(made);
    const auto db = read(QStringLiteral("mtext-wrapped"));
    const QImage reference = ezdxfRoad(QStringLiteral("mtext-wrapped"));
    ASSERT_EQ(inkBands(reference), 3);
    for (const auto& [road, image] : {std::pair{"scene", sceneRoad(*db)}, {"Tessmor", tessmorRoad(*db)}}) {
        EXPECT_EQ(inkBands(image), 3) << road;
        EXPECT_NEAR(inkBox(image).top(), inkBox(reference).top(), 3) << road;
        EXPECT_NEAR(inkBox(image).bottom(), inkBox(reference).bottom(), 3) << road;
    }
}

namespace {

// The box of a picture's red ink.
QRect redBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (const QRgb p = image.pixel(x, y); qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace

// A multi-line text's inline switches give its runs their height and colour, on every road as in ezdxf's
// picture: "CD" twice as high as the text's "AB" (as high as ezdxf's ink), "EF" red and as high as "AB".
TEST_F(Roads, MultiLineTextRunsTakeTheirHeightAndColour)
{
    REQUIRE_TOOL("/usr/bin/python3");
    ASSERT_TRUE(made);
    const auto db = read(QStringLiteral("mtext-runs"));
    const QImage reference = ezdxfRoad(QStringLiteral("mtext-runs"));
    const QRect box = inkBox(reference), red = redBox(reference);
    ASSERT_NEAR(box.height(), 24, 3);  // 12 units at 2 pixels a unit
    ASSERT_FALSE(red.isEmpty());
    for (const auto& [road, image] : {std::pair{"scene", sceneRoad(*db)}, {"Tessmor", tessmorRoad(*db)}}) {
        EXPECT_NEAR(inkBox(image).height(), box.height(), 3) << road;
        EXPECT_NEAR(inkBox(image).width(), box.width(), box.width() * 0.2) << road;
        const QRect ownRed = redBox(image);
        EXPECT_NEAR(ownRed.height(), red.height(), 3) << road;
        EXPECT_NEAR(ownRed.left(), red.left(), box.width() * 0.2) << road;
    }
}

// A stacked fraction stands in two lines, upper over lower with a bar between, on every road as in ezdxf's
// picture.
TEST_F(Roads, StackedFractionStandsInTwoLines)
{
    REQUIRE_TOOL("/usr/bin/python3");
    ASSERT_TRUE(made);
    const auto db = read(QStringLiteral("mtext-stacked"));
    const QImage reference = ezdxfRoad(QStringLiteral("mtext-stacked"));
    ASSERT_EQ(inkBands(reference), 3);
    for (const auto& [road, image] : {std::pair{"scene", sceneRoad(*db)}, {"Tessmor", tessmorRoad(*db)}}) {
        EXPECT_EQ(inkBands(image), 3) << road;
        EXPECT_NEAR(inkBox(image).center().x(), inkBox(reference).center().x(), 8) << road;
    }
}

// A PDF of a text with control codes holds their characters, on the scene's road and Tessmor's.
TEST_F(Roads, PdfTextHoldsTheCodesCharacters)
{
    REQUIRE_TOOL("pdftotext");
    ASSERT_TRUE(made);
    const auto db = read(QStringLiteral("text-codes"));
    const QString pdf = folder() + QStringLiteral("/text-codes-%1.pdf");
    for (const char* road : {"scene", "Tessmor"}) {
        const QString file = pdf.arg(QLatin1String(road));
        {
            QPdfWriter writer(file);
            writer.setResolution(72);
            writer.setPageSize(QPageSize(QSizeF(kSize, kSize), QPageSize::Point));
            writer.setPageMargins(QMarginsF());
            QPainter painter(&writer);
            if (road == std::string_view("scene")) {
                plugins::ScenePainter(painter, kToDevice, CPaintOptions{}).paint(plugins::sceneFromDatabase(*db), QRectF());
            } else {
                canvas::DeviceContext dc(painter);
                const tessmor::RenderSettings settings{tessmor::lightBackgroundPalette()};
                tessmor::DrawingRenderer(*db, dc, settings, kToDevice).drawModelSpace(std::nullopt);
            }
        }
        QByteArray text;
        ASSERT_EQ(testkit::runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}, &text), 0);
        EXPECT_TRUE(QString::fromUtf8(text).contains(QString::fromUtf8("Ø50°"))) << road << ": " << text.constData();
    }
}

// Mirrored entities widen no extents: the drawing's box is its frame.
TEST_F(Roads, MirroredEntitiesKeepTheExtents)
{
    ASSERT_TRUE(made);
    const drawkit::Box3 box = read(QStringLiteral("mirrored"))->extents();
    EXPECT_NEAR(box.min.x, 0, 1e-9);
    EXPECT_NEAR(box.max.x, 100, 1e-9);
}

// Construction lines and rays reach across the whole drawing, a ray from its start only.
TEST_F(Roads, ConstructionLinesCrossTheDrawing)
{
    ASSERT_TRUE(made);
    const auto db = read(QStringLiteral("construction"));
    for (const auto& [road, image] : {std::pair{"scene", sceneRoad(*db)}, {"Tessmor", tessmorRoad(*db)}}) {
        const Mask ink = inkOf(image);
        auto inked = [&](double x, double y) {  // within a pixel of the point
            const QPoint p = kToDevice.map(QPointF(x, y)).toPoint();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (ink[size_t((p.y() + dy) * kSize + p.x() + dx)])
                        return true;
            return false;
        };
        EXPECT_TRUE(inked(2, 2) && inked(98, 98)) << road << ": the line through (50, 50) at 45 degrees";
        EXPECT_TRUE(inked(98, 20) && inked(60, 20)) << road << ": the ray from (50, 20) to the right";
        EXPECT_FALSE(inked(40, 20)) << road << ": the ray behind its start";
    }
}
