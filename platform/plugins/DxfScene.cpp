#include "platform/plugins/DxfScene.h"

#include "platform/drawkit/EntityBudget.h"
#include "platform/plugins/MTextPlain.h"

#include <cmath>

namespace plugins {

namespace {

using namespace drawkit;

constexpr int kMaxDepth = 32;

// A colour and the index colour it came from (0 for a true colour), which picks a plot style.
struct Shade {
    QRgb colour = qRgb(0, 0, 0);
    int aci = 7;  // "by block" at the top prints as colour 7
};

struct Inherited {
    Shade shade;
    double width = 0;  // millimetres
    QString layer = QStringLiteral("0");
};

double toDouble(const QString& s) { return s.trimmed().toDouble(); }

// The (code, value) pairs of an entity kept as read.
struct PairReader {
    const UnknownEntity::Record& record;
    double real(int code, double fallback = 0, int nth = 0) const
    {
        for (const auto& p : record)
            if (p.code == code && nth-- == 0)
                return toDouble(p.value);
        return fallback;
    }
    int integer(int code, int fallback = 0) const { return int(real(code, fallback)); }
    QList<double> reals(int code) const
    {
        QList<double> out;
        for (const auto& p : record)
            if (p.code == code)
                out.append(toDouble(p.value));
        return out;
    }
    QList<QPointF> points(int xCode) const
    {
        QList<QPointF> out;
        for (size_t i = 0; i < record.size(); ++i)
            if (record[i].code == xCode && i + 1 < record.size() && record[i + 1].code == xCode + 10)
                out.append({toDouble(record[i].value), toDouble(record[i + 1].value)});
        return out;
    }
};

double estimatedWidth(const QString& line, double height)
{
    double w = 0;
    for (const QChar c : line)
        w += c.unicode() >= 0x2E80 ? height : height * 0.7;  // CJK characters are square
    return w;
}

constexpr int kSplineSamples = 16;     // points per knot span
constexpr qsizetype kMaxSplinePoints = 200000;

// Points along a rational B-spline (de Boor's algorithm in homogeneous coordinates); empty when the
// degree, knots, control points and weights do not form a curve.
QPolygonF splinePoints(int degree, const QList<double>& knots, const QList<QPointF>& controls, QList<double> weights)
{
    const qsizetype n = controls.size();
    if (degree < 1 || degree > 11 || n <= degree || knots.size() != n + degree + 1)
        return {};
    if (weights.size() != n)
        weights = QList<double>(n, 1.0);
    for (qsizetype i = 0; i < n; ++i)
        if (!(weights[i] > 0) || (i + 1 < knots.size() && knots[i + 1] < knots[i]))
            return {};
    QPolygonF out;
    struct H { double x, y, w; };
    for (qsizetype k = degree; k < n && out.size() < kMaxSplinePoints; ++k) {
        if (!(knots[k] < knots[k + 1]))
            continue;
        for (int s = 0; s <= kSplineSamples; ++s) {
            if (s == 0 && !out.isEmpty())
                continue;  // the previous span ended here
            const double t = knots[k] + (knots[k + 1] - knots[k]) * s / kSplineSamples;
            H d[12];
            for (int j = 0; j <= degree; ++j) {
                const qsizetype i = j + k - degree;
                d[j] = {controls[i].x() * weights[i], controls[i].y() * weights[i], weights[i]};
            }
            for (int r = 1; r <= degree; ++r)
                for (int j = degree; j >= r; --j) {
                    const double lo = knots[j + k - degree], hi = knots[j + 1 + k - r];
                    const double a = hi > lo ? (t - lo) / (hi - lo) : 0;
                    d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y,
                            (1 - a) * d[j - 1].w + a * d[j].w};
                }
            out.append(QPointF(d[degree].x / d[degree].w, d[degree].y / d[degree].w));
        }
    }
    return out;
}

class Builder {
public:
    Builder(const Database& db, Scene& scene) : m_db(db), m_scene(scene) {}

    // Model space or a paper space, with everything it shows; refused at once when that is past the budget.
    void addLayout(const Block& layout)
    {
        m_budget.checkWalk(m_db, layout);
        addBlock(layout, Placement{}, {}, 0);
    }

private:
    void addBlock(const Block& block, const Placement& at, const Inherited& in, int depth)
    {
        if (depth > kMaxDepth)
            return;
        m_db.forEachEntity(block, [&](const Entity& e) { addEntity(e, at, in, depth); });
    }

    const Layer* layerOf(const Entity& e) const { return m_db.layers.find(e.layer); }

    bool shown(const Entity& e) const
    {
        const Layer* layer = layerOf(e);
        return e.visible && (!layer || (layer->colorIndex >= 0 && !(layer->flags & 1)));
    }

    static Shade trueShade(std::uint32_t rgb) { return {qRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF), 0}; }
    static Shade indexShade(int aci) { return {indexedColour(aci), std::abs(aci)}; }

    Shade shadeOf(const Entity& e, const Inherited& in, int depth) const
    {
        if (e.trueColor)
            return trueShade(*e.trueColor);
        if (e.colorIndex == 0)
            return in.shade;
        if (e.colorIndex != 256)
            return indexShade(e.colorIndex);
        const Layer* layer = layerOf(e);
        if (depth > 0 && e.layer == QLatin1String("0"))
            return in.shade;
        if (layer && layer->trueColor)
            return trueShade(*layer->trueColor);
        return indexShade(layer ? layer->colorIndex : 7);
    }

    double widthOf(const Entity& e, const Inherited& in) const
    {
        int weight = e.lineWeight;
        if (weight == -1) {
            const Layer* layer = layerOf(e);
            weight = layer ? layer->lineWeight : -3;
        }
        if (weight == -2)
            return in.width;
        return weight > 0 ? weight / 100.0 : 0;
    }

    Inherited inheritedFor(const Entity& e, const Inherited& in, int depth) const
    {
        return {shadeOf(e, in, depth), widthOf(e, in), layerOf(e, in, depth)};
    }

    // Inside a block, layer "0" takes the layer of the reference.
    static QString layerOf(const Entity& e, const Inherited& in, int depth)
    {
        return depth > 0 && e.layer == QLatin1String("0") ? in.layer : e.layer;
    }

    static QPointF map(const Placement& at, double x, double y)
    {
        const Point3 p = at.apply({x, y, 0});
        return {p.x, p.y};
    }
    static QTransform circleMap(const Point3& centre, double radius)
    {
        return QTransform(radius, 0, 0, radius, centre.x, centre.y);
    }
    static double scaleOf(const Placement& at) { return std::sqrt(std::abs(at.a * at.d - at.b * at.c)); }
    static double rotationOf(const Placement& at) { return std::atan2(at.c, at.a); }

    static void appendArc(QPolygonF& out, const Placement& at, double cx, double cy, double r, double start,
                          double sweep)
    {
        const int steps = std::clamp(int(std::ceil(std::abs(sweep) / kChordAngle)), 2, 720);
        for (int i = 0; i <= steps; ++i) {
            const double a = start + sweep * i / steps;
            out.append(map(at, cx + r * std::cos(a), cy + r * std::sin(a)));
        }
    }

    // The colour an item takes and the plot style name a named table picks its style by.
    template <class Item>
    void setShade(Item& item, const Entity& e, const Inherited& in, int depth) const
    {
        const Shade shade = shadeOf(e, in, depth);
        item.colour = shade.colour;
        item.aci = shade.aci;
        item.plotStyle = m_db.plotStyleName(e, layerOf(e));
    }

    // Colour, width and layer of an entity's path, and the path into the scene.
    void addStyled(ScenePath path, const Entity& e, const Inherited& in, int depth, const Placement& at,
                   double width = -1)
    {
        setShade(path, e, in, depth);
        path.width = width >= 0 ? width * scaleOf(at) : widthOf(e, in);
        path.layer = layerOf(e, in, depth);
        m_scene.add(std::move(path));
    }

    void addPath(QPolygonF points, bool closed, const Entity& e, const Inherited& in, int depth,
                 const Placement& at, double width = -1, bool filled = false)
    {
        ScenePath path;
        path.points = std::move(points);
        path.closed = closed;
        path.filled = filled;
        addStyled(std::move(path), e, in, depth, at, width);
    }

    // The arc of the unit circle that `local` places in the entity's coordinates.
    void addCurve(const QTransform& local, double start, double sweep, bool closed, const Entity& e,
                  const Inherited& in, int depth, const Placement& at)
    {
        ScenePath path;
        path.curve = SceneCurve{local * QTransform(at.a, at.c, at.b, at.d, at.tx, at.ty), start, sweep};
        path.closed = closed;
        addStyled(std::move(path), e, in, depth, at);
    }

    void addPolyline(const Polyline& pl, const Entity& e, const Placement& at, const Inherited& in, int depth)
    {
        QPolygonF points;
        const size_t n = pl.vertices.size();
        for (size_t i = 0; i < n; ++i) {
            const Polyline::Vertex& v = pl.vertices[i];
            const bool last = i + 1 == n;
            if (last && !pl.closed) {
                points.append(map(at, v.x, v.y));
                break;
            }
            const Polyline::Vertex& w = pl.vertices[last ? 0 : i + 1];
            if (std::abs(v.bulge) < 1e-9) {
                points.append(map(at, v.x, v.y));
                continue;
            }
            const double theta = 4 * std::atan(v.bulge);
            const double dx = w.x - v.x, dy = w.y - v.y, d = std::hypot(dx, dy);
            if (d <= 0) {
                points.append(map(at, v.x, v.y));
                continue;
            }
            const double h = d / 2 / std::tan(theta / 2);
            const double cx = (v.x + w.x) / 2 - dy / d * h, cy = (v.y + w.y) / 2 + dx / d * h;
            const double r = std::hypot(v.x - cx, v.y - cy);
            QPolygonF arc;
            appendArc(arc, at, cx, cy, r, std::atan2(v.y - cy, v.x - cx), theta);
            arc.removeLast();  // the next vertex adds it
            points += arc;
        }
        addPath(points, pl.closed, e, in, depth, at, pl.constantWidth > 0 ? pl.constantWidth : -1);
    }

    // A single-line text: its insertion point is the alignment point unless it is left-aligned on the
    // baseline; the baseline start is estimated from the characters for other alignments.
    void addTextData(const TextData& t, const Entity& e, const Placement& at, const Inherited& in, int depth,
                     bool visible)
    {
        const QString plain = textPlain(t.text);
        const bool plainLeft = t.horizontalMode == 0 && t.verticalMode == 0;
        const bool fitted = t.horizontalMode == 3 || t.horizontalMode == 5;
        const Point3 anchor = plainLeft || fitted ? t.position : t.alignment;
        double dx = 0, dy = 0;
        if (!plainLeft && !fitted) {
            const double w = estimatedWidth(plain, t.height) * t.widthFactor;
            dx = t.horizontalMode == 2 ? -w : (t.horizontalMode == 1 || t.horizontalMode == 4) ? -w / 2 : 0;
            dy = t.horizontalMode == 4 || t.verticalMode == 2 ? -t.height / 2
                 : t.verticalMode == 3                     ? -t.height
                 : t.verticalMode == 1                     ? t.height * 0.2
                                                           : 0;
        }
        const double cs = std::cos(t.rotation), sn = std::sin(t.rotation);
        SceneText text;
        text.text = plain;
        text.position = map(at, anchor.x, anchor.y);
        text.baseline = map(at, anchor.x + dx * cs - dy * sn, anchor.y + dx * sn + dy * cs);
        text.height = t.height * scaleOf(at);
        text.rotation = t.rotation + rotationOf(at);
        text.widthFactor = t.widthFactor;
        text.visible = visible;
        setShade(text, e, in, depth);
        m_scene.add(std::move(text));
    }

    void addMText(const MText& m, const Placement& at, const Inherited& in, int depth)
    {
        const QString plain = mtextPlain(m.contents);
        const QStringList lines = plain.split(QLatin1Char('\n'));
        double w = m.width;
        if (w <= 0)
            for (const QString& line : lines)
                w = std::max(w, estimatedWidth(line, m.height));
        const int col = (std::clamp(m.attachment, 1, 9) - 1) % 3, row = (std::clamp(m.attachment, 1, 9) - 1) / 3;
        const double total = m.height * (1 + (lines.size() - 1) * 1.6 * m.lineSpacing);
        const double dx = -w * col / 2;
        const double dy = row == 0 ? -m.height : row == 1 ? total / 2 - m.height : total - m.height;
        const double cs = std::cos(m.rotation), sn = std::sin(m.rotation);
        SceneText text;
        text.text = plain;
        text.position = map(at, m.location.x, m.location.y);
        text.baseline = map(at, m.location.x + dx * cs - dy * sn, m.location.y + dx * sn + dy * cs);
        text.height = m.height * scaleOf(at);
        text.rotation = m.rotation + rotationOf(at);
        setShade(text, m, in, depth);
        m_scene.add(std::move(text));
    }

    void addReference(const BlockReference& ref, const Placement& at, const Inherited& in, int depth)
    {
        const Block* block = m_db.blocks.find(ref.blockName);
        if (block && !block->isLayout()) {
            const Placement origin{1, 0, 0, 1, -block->origin.x, -block->origin.y, 1, -block->origin.z};
            addBlock(*block, at * ref.placement() * origin, inheritedFor(ref, in, depth), depth + 1);
        }
        // Attributes are placed in the reference's own coordinate system, not the block's.
        for (const Attribute& a : ref.attributes)
            if (!a.erased)
                addTextData(a.data, a, at, in, depth, a.visible && !(a.flags & 1));
    }

    void addUnknown(const UnknownEntity& u, const Placement& at, const Inherited& in, int depth)
    {
        if (u.records.empty())
            return;
        const PairReader main{u.records.front()};
        if (u.name == QLatin1String("POLYLINE")) {
            const int flags = main.integer(70);
            if (flags & (16 | 64))
                return;  // meshes
            QPolygonF points;
            for (size_t i = 1; i < u.records.size(); ++i)
                if (!u.records[i].empty() && u.records[i].front().value == QLatin1String("VERTEX")) {
                    const PairReader v{u.records[i]};
                    points.append(map(at, v.real(10), v.real(20)));
                }
            addPath(points, flags & 1, u, in, depth, at);
        } else if (u.name == QLatin1String("ELLIPSE")) {
            const double cx = main.real(10), cy = main.real(20), mx = main.real(11), my = main.real(21);
            const double ratio = main.real(40, 1), p0 = main.real(41, 0), p1 = main.real(42, 2 * M_PI);
            double sweep = p1 - p0;
            if (sweep <= 0)
                sweep += 2 * M_PI;
            addCurve(QTransform(mx, my, -my * ratio, mx * ratio, cx, cy), p0, sweep, false, u, in, depth, at);
        } else if (u.name == QLatin1String("SOLID") || u.name == QLatin1String("TRACE")) {
            const QPolygonF points{map(at, main.real(10), main.real(20)), map(at, main.real(11), main.real(21)),
                                   map(at, main.real(13), main.real(23)), map(at, main.real(12), main.real(22))};
            addPath(points, true, u, in, depth, at, -1, true);
        } else if (u.name == QLatin1String("SPLINE")) {
            // The curve of its control points; without a usable definition, through its fit points.
            QList<QPointF> points =
                splinePoints(main.integer(71, 3), main.reals(40), main.points(10), main.reals(41)).toList();
            if (points.isEmpty())
                points = main.points(11);
            QPolygonF mapped;
            for (const QPointF& p : points)
                mapped.append(map(at, p.x(), p.y()));
            addPath(mapped, main.integer(70) & 1, u, in, depth, at);
        }
    }

    void addEntity(const Entity& e, const Placement& at, const Inherited& in, int depth)
    {
        // Entities of model space itself are always taken: the file holds each of them.
        if (depth > 0)
            m_budget.spend();
        if (!shown(e))
            return;
        if (const auto* line = entity_cast<Line>(&e)) {
            addPath({map(at, line->start.x, line->start.y), map(at, line->end.x, line->end.y)}, false, e, in,
                    depth, at);
        } else if (const auto* circle = entity_cast<Circle>(&e)) {
            addCurve(circleMap(circle->centre, circle->radius), 0, 2 * M_PI, true, e, in, depth, at);
        } else if (const auto* arc = entity_cast<Arc>(&e)) {
            double sweep = arc->endAngle - arc->startAngle;
            while (sweep <= 0)
                sweep += 2 * M_PI;
            addCurve(circleMap(arc->centre, arc->radius), arc->startAngle, sweep, false, e, in, depth, at);
        } else if (const auto* pl = entity_cast<Polyline>(&e)) {
            addPolyline(*pl, e, at, in, depth);
        } else if (const auto* text = entity_cast<Text>(&e)) {
            addTextData(text->data, e, at, in, depth, true);
        } else if (const auto* mtext = entity_cast<MText>(&e)) {
            addMText(*mtext, at, in, depth);
        } else if (const auto* ref = entity_cast<BlockReference>(&e)) {
            addReference(*ref, at, in, depth);
        } else if (const auto* dim = entity_cast<Dimension>(&e)) {
            if (const Block* block = m_db.blocks.find(dim->blockName))
                addBlock(*block, at, inheritedFor(e, in, depth), depth + 1);
        } else if (const auto* unknown = entity_cast<UnknownEntity>(&e)) {
            addUnknown(*unknown, at, in, depth);
        }
    }

    const Database& m_db;
    Scene& m_scene;
    EntityBudget m_budget;
};

}  // namespace

Scene sceneFromDatabase(const drawkit::Database& db)
{
    Scene scene;
    Builder(db, scene).addLayout(db.modelSpace());
    return scene;
}

Scene paperSpaceScene(const drawkit::Database& db, const Scene& model)
{
    Scene scene;
    const drawkit::Block* paper = const_cast<drawkit::Database&>(db).paperSpace();
    if (!paper)
        return scene;
    Builder(db, scene).addLayout(*paper);
    db.forEachEntity(*paper, [&](const drawkit::Entity& e) {
        const auto* u = drawkit::entity_cast<drawkit::UnknownEntity>(&e);
        if (!u || u->name != QLatin1String("VIEWPORT") || u->records.empty())
            return;
        const PairReader v{u->records.front()};
        const double viewHeight = v.real(45), height = v.real(41), width = v.real(40);
        if (v.integer(69) == 1 || viewHeight <= 0 || height <= 0 || width <= 0)
            return;  // the layout's own view port, or one that shows nothing
        const double k = height / viewHeight;
        const QPointF centre(v.real(10), v.real(20)), view(v.real(12) + v.real(17), v.real(22) + v.real(27));
        const QTransform map(k, 0, 0, k, centre.x() - view.x() * k, centre.y() - view.y() * k);
        addClipped(scene, model, map, QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height));
    });
    return scene;
}

QString textPlain(const QString& text)
{
    if (!text.contains(QLatin1String("%%")))
        return text;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('%') || i + 2 >= text.size() || text[i + 1] != QLatin1Char('%')) {
            out += text[i];
            continue;
        }
        const QChar code = text[i + 2].toLower();
        if (code == QLatin1Char('c'))
            out += QChar(0x00D8);
        else if (code == QLatin1Char('d'))
            out += QChar(0x00B0);
        else if (code == QLatin1Char('p'))
            out += QChar(0x00B1);
        else if (code == QLatin1Char('%'))
            out += QLatin1Char('%');
        else if (code != QLatin1Char('u') && code != QLatin1Char('o'))
            out += text.mid(i, 3);
        i += 2;
    }
    return out;
}

}  // namespace plugins
