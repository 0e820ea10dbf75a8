/*
 * Collects paths, texts and pictures while keeping the box around them up to date, and derives new
 * scenes from existing ones. Every item enters through an add() overload, which drops empty items,
 * sets the item's own bounds and widens the scene's through include(). scaled() and addClipped()
 * transform copies and pass them through add() again, so bounds are computed afresh and not
 * transformed.
 */
#include "platform/plugins/Scene.h"

#include "platform/canvas/LineClip.h"

#include <QColor>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

namespace plugins {

void Scene::include(const QPointF& p)
{
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return;
    // A separate flag is needed because a box around one point has no size and looks like an empty
    // one. For the same reason the edges are moved one by one: QRectF's union ignores null
    // rectangles. With y upwards, top() holds the smallest y.
    if (!m_hasBounds) {
        m_bounds = QRectF(p, QSizeF(0, 0));
        m_hasBounds = true;
        return;
    }
    m_bounds.setLeft(std::min(m_bounds.left(), p.x()));
    m_bounds.setRight(std::max(m_bounds.right(), p.x()));
    m_bounds.setTop(std::min(m_bounds.top(), p.y()));
    m_bounds.setBottom(std::max(m_bounds.bottom(), p.y()));
}

namespace {

constexpr double kTurn = 2 * M_PI;

QPointF pointAt(const SceneCurve& c, double t) { return c.map.map(QPointF(std::cos(t), std::sin(t))); }

// Whether angle t lies on the curve's arc.
bool onArc(const SceneCurve& c, double t)
{
    // The inner fmod can be negative, so a full turn is added and reduced again. In degrees, with
    // start 350, sweep 20 and t = 0, the difference -350 becomes 10, which is within 20 and so on
    // the arc.
    return std::fmod(std::fmod(t - c.start, kTurn) + kTurn, kTurn) <= c.sweep;
}

// The curve's box: its ends and, in each axis, the two points of the ellipse where that coordinate turns.
QRectF curveBounds(const SceneCurve& c)
{
    QPointF low = pointAt(c, c.start), high = low;
    auto take = [&](const QPointF& p) {
        low = {std::min(low.x(), p.x()), std::min(low.y(), p.y())};
        high = {std::max(high.x(), p.x()), std::max(high.y(), p.y())};
    };
    // The ends alone would miss a bulge between them. For an unscaled half circle from 0 through
    // pi they give only y = 0; the turning point at pi/2 adds (0, 1), while the one at 3 pi/2 is
    // off the arc and is left out.
    take(pointAt(c, c.start + c.sweep));
    // x(t) = m11 cos t + m21 sin t + dx turns where tan t = m21 / m11; y alike.
    for (const double turn : {std::atan2(c.map.m21(), c.map.m11()), std::atan2(c.map.m22(), c.map.m12())})
        for (const double t : {turn, turn + M_PI})
            if (onArc(c, t))
                take(pointAt(c, t));
    return QRectF(low, high);
}

}  // namespace

QPolygonF outline(const ScenePath& path)
{
    if (!path.curve)
        return path.points;
    const SceneCurve& c = *path.curve;
    // Rounding up keeps each chord within kChordAngle: 12 degrees need 2.4, so 3 chords of 4
    // degrees and 4 points. The lower limit of 2 gives even a tiny arc a middle point.
    const int steps = std::clamp(int(std::ceil(c.sweep / kChordAngle)), 2, 720);
    QPolygonF points;
    points.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i)
        points.append(pointAt(c, c.start + c.sweep * i / steps));
    return points;
}

void Scene::add(ScenePath path)
{
    if (path.curve) {
        // A curve takes precedence over points, so a path never carries both and its box comes
        // from the exact curve, not from chords.
        path.points.clear();
        path.bounds = curveBounds(*path.curve);
        include(path.bounds.topLeft());
        include(path.bounds.bottomRight());
    } else if (path.points.isEmpty()) {
        return;
    } else {
        path.bounds = path.points.boundingRect();
        for (const QPointF& p : path.points)
            include(p);
        for (const QPolygonF& ring : path.rings) {
            path.bounds |= ring.boundingRect();
            for (const QPointF& p : ring)
                include(p);
        }
    }
    m_paths.append(std::move(path));
}

void Scene::warn(const QString& warning)
{
    if (!m_warnings.contains(warning))
        m_warnings.append(warning);
}

void Scene::add(SceneText text)
{
    if (text.text.isEmpty())
        return;
    include(text.position);
    m_texts.append(std::move(text));
}

void Scene::add(SceneImage image)
{
    // A clip under three points encloses nothing. addClipped relies on this to drop pictures that
    // fall wholly outside its rectangle.
    if (image.picture.isNull() || image.clip.size() < 3)
        return;
    image.bounds = image.clip.boundingRect();
    for (const QPointF& p : image.clip)
        include(p);
    m_images.append(std::move(image));
}

Scene Scene::scaled(double factor) const
{
    Scene out;
    out.m_warnings = m_warnings;
    for (ScenePath path : m_paths) {
        for (QPointF& p : path.points)
            p *= factor;
        for (QPolygonF& ring : path.rings)
            for (QPointF& p : ring)
                p *= factor;
        if (path.curve) {
            SceneCurve scaled = *path.curve;
            // QTransform products apply the left factor first, so the curve is placed and then
            // scaled. The curve is shared and const, hence the copy wrapped in a new pointer.
            scaled.map *= QTransform::fromScale(factor, factor);
            path.curve = std::make_shared<const SceneCurve>(scaled);
        }
        path.width *= factor;
        path.patternScale *= factor;
        out.add(std::move(path));
    }
    for (SceneText text : m_texts) {
        text.position *= factor;
        text.baseline *= factor;
        text.height *= factor;
        text.lineStep *= factor;
        text.wrapWidth *= factor;
        text.fitSpan *= factor;
        out.add(std::move(text));
    }
    const QTransform scale = QTransform::fromScale(factor, factor);
    for (SceneImage image : m_images) {
        image.map *= scale;
        image.clip = scale.map(image.clip);
        out.add(std::move(image));
    }
    return out;
}

namespace {

// A filled path's area inside the clip, its rings filled as before.
void addClippedFill(Scene& target, const ScenePath& path, const QTransform& map, const QRectF& clip)
{
    QPainterPath area;
    area.setFillRule(Qt::OddEvenFill);
    area.addPolygon(map.map(path.points));
    for (const QPolygonF& ring : path.rings)
        area.addPolygon(map.map(ring));
    QPainterPath box;
    box.addRect(clip);
    // Cutting can split an area or open holes in it. All resulting outlines stay in one path, the
    // first as its points and the others as rings, and the odd-even rule still tells inside from
    // hole.
    const QList<QPolygonF> rings = area.intersected(box).toSubpathPolygons();
    if (rings.isEmpty())
        return;
    ScenePath piece = path;
    piece.width = path.width * std::sqrt(std::abs(map.determinant()));
    piece.points = rings.first();
    piece.rings = rings.mid(1);
    target.add(std::move(piece));
}

}  // namespace

void addClipped(Scene& target, const Scene& source, const QTransform& map, const QRectF& clip)
{
    // The root of the area factor gives one length factor even when the map rotates or mirrors: a
    // doubling has determinant 4 and yields 2.
    const double scale = std::sqrt(std::abs(map.determinant()));
    for (const QString& warning : source.warnings())
        target.warn(warning);
    for (SceneImage image : source.images()) {
        image.map *= map;
        image.clip = map.map(image.clip).intersected(QPolygonF(clip));
        target.add(std::move(image));
    }
    for (const ScenePath& path : source.paths()) {
        if (path.filled && !path.curve) {
            addClippedFill(target, path, map, clip);
            continue;
        }
        ScenePath piece = path;
        // Without this add() would discard the cut points and take the whole curve again.
        piece.curve.reset();
        piece.width = path.width * scale;
        piece.patternScale = path.patternScale * scale;
        piece.filled = false;
        // The clipper is told about the closing edge through path.closed. The pieces stay open,
        // since closing one would draw a line between the places where it was cut.
        piece.closed = false;
        for (QPolygonF& inside : canvas::clippedPolyline(map.map(outline(path)), path.closed, clip)) {
            piece.points = std::move(inside);
            // Passes a copy, so `piece` keeps its style for the next stretch.
            target.add(piece);
        }
    }
    for (SceneText text : source.texts()) {
        text.position = map.map(text.position);
        // The test uses the mapped insertion point alone, so a text is kept or dropped whole,
        // however far its characters reach.
        if (!clip.contains(text.position))
            continue;
        text.baseline = map.map(text.baseline);
        text.height *= scale;
        text.lineStep *= scale;
        text.wrapWidth *= scale;
        text.fitSpan *= scale;
        target.add(std::move(text));
    }
}

QRgb indexedColour(int index)
{
    static const std::array<QRgb, 10> basic{qRgb(0, 0, 0),     qRgb(255, 0, 0),     qRgb(255, 255, 0),
                                            qRgb(0, 255, 0),   qRgb(0, 255, 255),   qRgb(0, 0, 255),
                                            qRgb(255, 0, 255), qRgb(0, 0, 0),       qRgb(128, 128, 128),
                                            qRgb(192, 192, 192)};
    // A negative index gets the colour of its positive counterpart.
    index = std::abs(index);
    if (index < 10)
        return basic[size_t(index)];
    if (index >= 250 && index <= 255)
        return qRgb(51 + (index - 250) * 41, 51 + (index - 250) * 41, 51 + (index - 250) * 41);
    if (index > 255)
        return basic[7];
    // The wheel: 24 hues of 15 degrees, five brightnesses, full and half saturation.
    static const std::array<double, 5> values{1.0, 0.8, 0.6, 0.5, 0.3};
    // Integer division picks the hue and the last digit the shade. Index 35 gives 25 / 10 * 15 =
    // 30 degrees and sub 5: odd, so half saturation, with brightness values[2] = 0.6. Index 249
    // reaches the last hue, 345 degrees.
    const int hue = (index - 10) / 10 * 15, sub = index % 10;
    return QColor::fromHsvF(hue / 360.0, sub % 2 ? 0.5 : 1.0, values[size_t(sub / 2)]).rgb();
}

}  // namespace plugins
