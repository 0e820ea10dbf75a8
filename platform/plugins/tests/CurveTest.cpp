// Circles, arcs and ellipses of a DXF scene: kept as curves with exact bounds, drawn as curves on PDF pages
// (which then look like today's chords, by pdftoppm), and as chords on our own devices.
#include "platform/canvas/RecordingDevice.h"
#include "platform/drawkit/Database.h"
#include "platform/drawkit/Entities.h"
#include "platform/plugins/DxfScene.h"
#include "platform/plugins/ScenePainter.h"
#include "platform/testkit/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace {

using namespace drawkit;

constexpr double kDeg = M_PI / 180;

void addCircle(Database& db, Point3 centre, double radius, ObjectId block = 0)
{
    auto c = std::make_unique<Circle>();
    c->centre = centre;
    c->radius = radius;
    db.append(std::move(c), block);
}

void addArc(Database& db, Point3 centre, double radius, double from, double to)
{
    auto a = std::make_unique<Arc>();
    a->centre = centre;
    a->radius = radius;
    a->startAngle = from;
    a->endAngle = to;
    db.append(std::move(a));
}

void addEllipse(Database& db, Point3 centre, QPointF major, double ratio, double from, double to)
{
    auto e = std::make_unique<UnknownEntity>();
    e->name = QStringLiteral("ELLIPSE");
    auto real = [](double v) { return QString::number(v, 'g', 17); };
    e->records.push_back({{10, real(centre.x)}, {20, real(centre.y)}, {11, real(major.x())}, {21, real(major.y())},
                          {40, real(ratio)}, {41, real(from)}, {42, real(to)}});
    db.append(std::move(e));
}

// A drawing of one of each, and a circle of a block placed mirrored, stretched and turned (an ellipse).
Database curvesDrawing()
{
    Database db;
    addCircle(db, {10, 20, 0}, 5);
    addArc(db, {0, 0, 0}, 10, 80 * kDeg, 100 * kDeg);  // over the top: its highest point is no end
    addEllipse(db, {50, 0, 0}, {8, 0}, 0.5, 0, 2 * M_PI);
    const ObjectId block = db.addBlock(QStringLiteral("Hole")).id;
    addCircle(db, {0, 0, 0}, 1, block);
    auto ref = std::make_unique<BlockReference>();
    ref->blockName = QStringLiteral("Hole");
    ref->position = {100, 100, 0};
    ref->sx = -3;
    ref->sy = 1;
    ref->rotation = 30 * kDeg;
    db.append(std::move(ref));
    return db;
}

TEST(SceneCurves, CurvesKeepExactBoundsAndTheirChords)
{
    const plugins::Scene scene = plugins::sceneFromDatabase(curvesDrawing());
    ASSERT_EQ(scene.paths().size(), 4);
    // Points of each curve by its own formula, and the box it must have.
    const double c30 = std::cos(30 * kDeg), s30 = std::sin(30 * kDeg);
    const double ex = std::hypot(3 * c30, s30), ey = std::hypot(3 * s30, c30);  // the turned ellipse's half box
    struct Case {
        std::function<QPointF(double)> at;
        double from, sweep;
        QRectF box;
    } cases[] = {
        {[](double t) { return QPointF(10 + 5 * std::cos(t), 20 + 5 * std::sin(t)); }, 0, 2 * M_PI,
         QRectF(5, 15, 10, 10)},
        {[](double t) { return QPointF(10 * std::cos(t), 10 * std::sin(t)); }, 80 * kDeg, 100 * kDeg - 80 * kDeg,
         QRectF(QPointF(10 * std::cos(100 * kDeg), 10 * std::sin(80 * kDeg)), QPointF(10 * std::cos(80 * kDeg), 10))},
        {[](double t) { return QPointF(50 + 8 * std::cos(t), 4 * std::sin(t)); }, 0, 2 * M_PI,
         QRectF(42, -4, 16, 8)},
        {[&](double t) {
             const double x = -3 * std::cos(t), y = std::sin(t);
             return QPointF(100 + x * c30 - y * s30, 100 + x * s30 + y * c30);
         },
         0, 2 * M_PI, QRectF(100 - ex, 100 - ey, 2 * ex, 2 * ey)},
    };
    for (int i = 0; i < 4; ++i) {
        const plugins::ScenePath& path = scene.paths()[i];
        ASSERT_TRUE(path.curve) << i;
        EXPECT_TRUE(path.points.isEmpty()) << i;
        EXPECT_NEAR(path.bounds.left(), cases[i].box.left(), 1e-9) << i;
        EXPECT_NEAR(path.bounds.right(), cases[i].box.right(), 1e-9) << i;
        EXPECT_NEAR(path.bounds.top(), cases[i].box.top(), 1e-9) << i;
        EXPECT_NEAR(path.bounds.bottom(), cases[i].box.bottom(), 1e-9) << i;
        // The chords of at most 5 degrees the scene had before, from the first end to the last.
        const QPolygonF chords = plugins::outline(path);
        const int steps = int(std::ceil(cases[i].sweep / plugins::kChordAngle));
        ASSERT_EQ(chords.size(), steps + 1) << i;
        for (int k = 0; k <= steps; ++k) {
            const QPointF expected = cases[i].at(cases[i].from + cases[i].sweep * k / steps);
            ASSERT_NEAR(chords[k].x(), expected.x(), 1e-9) << i << " point " << k;
            ASSERT_NEAR(chords[k].y(), expected.y(), 1e-9) << i << " point " << k;
        }
    }
    EXPECT_TRUE(scene.paths()[0].closed);
    EXPECT_NEAR(scene.bounds().right(), 100 + ex, 1e-9);
}

// The same scene with every curve replaced by its chords: what the painter drew before curves.
plugins::Scene asChords(const plugins::Scene& scene)
{
    plugins::Scene out;
    for (plugins::ScenePath path : scene.paths()) {
        path.points = plugins::outline(path);
        path.curve.reset();
        out.add(std::move(path));
    }
    return out;
}

// Many circles, arcs and ellipses over an A4 page at 1:1.
plugins::Scene busyScene()
{
    Database db;
    for (int i = 0; i < 400; ++i) {
        const double x = 20 + (i * 37) % 170, y = 20 + (i * 53) % 257;
        if (i % 3 == 0)
            addCircle(db, {x, y, 0}, 2 + i % 9);
        else if (i % 3 == 1)
            addArc(db, {x, y, 0}, 3 + i % 7, i * kDeg, (i + 120) * kDeg);
        else
            addEllipse(db, {x, y, 0}, {6 * std::cos(i * kDeg), 6 * std::sin(i * kDeg)}, 0.4, 0, 1.5 * M_PI);
    }
    return plugins::sceneFromDatabase(db);
}

void writePdf(const plugins::Scene& scene, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins({});
    QPainter painter(&writer);
    const double k = 1200 / 25.4;  // device pixels per millimetre, y downwards from the top
    plugins::ScenePainter(painter, QTransform(k, 0, 0, -k, 0, 297 * k), CPaintOptions{}).paint(scene, QRectF());
}

QImage grey(const QString& pdf, const QString& base)
{
    if (testkit::runTool(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"),
                          QStringLiteral("-singlefile"), pdf, base}) != 0)
        return {};
    return QImage(base + QStringLiteral(".pgm"));
}

TEST(SceneCurves, PdfPagesStoreCurvesAndLookLikeTheChords)
{
    REQUIRE_TOOL("pdftoppm");
    const QString dir = testkit::sandboxDir() + QStringLiteral("/curves");
    QDir().mkpath(dir);
    const plugins::Scene scene = busyScene();
    writePdf(scene, dir + QStringLiteral("/curves.pdf"));
    writePdf(asChords(scene), dir + QStringLiteral("/chords.pdf"));
    // The content is a fraction of the chords'.
    EXPECT_LT(QFile(dir + QStringLiteral("/curves.pdf")).size() * 3, QFile(dir + QStringLiteral("/chords.pdf")).size());
    const QImage curves = grey(dir + QStringLiteral("/curves.pdf"), dir + QStringLiteral("/curves"));
    const QImage chords = grey(dir + QStringLiteral("/chords.pdf"), dir + QStringLiteral("/chords"));
    ASSERT_FALSE(curves.isNull());
    ASSERT_EQ(curves.size(), chords.size());
    // Hairlines land on neighbouring pixels by a fraction of a pixel: ink of one page must have ink within a
    // pixel on the other.
    auto missing = [](const QImage& a, const QImage& b, qint64& inked) {
        qint64 missed = 0;
        for (int y = 1; y + 1 < a.height(); ++y)
            for (int x = 1; x + 1 < a.width(); ++x) {
                if (qGray(a.pixel(x, y)) >= 128)
                    continue;
                ++inked;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = qGray(b.pixel(x + dx, y + dy)) < 224;
                missed += !near;
            }
        return missed;
    };
    qint64 inked = 0;
    const qint64 missed = missing(curves, chords, inked) + missing(chords, curves, inked);
    ASSERT_GT(inked, 10000);
    EXPECT_LT(missed, inked / 1000) << missed << " of " << inked << " inked pixels have no ink near on the other page";
}

TEST(SceneCurves, OurOwnDevicesGetTheChords)
{
    Database db;
    addCircle(db, {10, 10, 0}, 5);
    const plugins::Scene scene = plugins::sceneFromDatabase(db);
    canvas::RecordingDevice device(QSize(100, 100));
    {
        QPainter painter(&device);
        plugins::ScenePainter(painter, QTransform(), CPaintOptions{}).paint(scene, QRectF());
    }
    ASSERT_EQ(device.calls().size(), 1);
    EXPECT_EQ(device.calls()[0].kind, canvas::DrawCall::Kind::Polygon);
    EXPECT_EQ(device.calls()[0].points.value(0).size(), 73);
}

}  // namespace
