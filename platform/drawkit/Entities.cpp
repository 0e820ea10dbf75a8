/*
 * Measures what entities cover in plan by growing a box the caller passes in. An addExtents call
 * takes the placement of the entity's container, multiplies it by objectPlacement where points may
 * lie in object coordinates, and puts points or a local box through the product. Block references
 * and dimensions hand over to Database::blockExtents with depth raised by one; entities kept as
 * read are measured from what drawingOf makes of them. An override that returns early leaves the
 * box as it was.
 */
#include "platform/drawkit/Entities.h"

#include "platform/drawkit/Database.h"
#include "platform/drawkit/EntityShapes.h"

#include <cmath>
#include <numbers>

namespace drawkit {
namespace {

constexpr int kMaxNesting = 32;  // deeper block nesting is a cycle or a hostile file

double normalAngle(double a)
{
    const double twoPi = 2 * std::numbers::pi;
    a = std::fmod(a, twoPi);
    return a < 0 ? a + twoPi : a;
}

// An arc can reach past both its ends, so the axis extremes it crosses are added too. From 350 to
// 100 degrees the end becomes 460, and k = 4 (360) and k = 5 (450) add the rightmost and topmost
// points.
Box3 arcBox(const Point3& c, double r, double start, double end)
{
    Box3 b;
    start = normalAngle(start);
    end = normalAngle(end);
    // Equal angles become a full circle. The end stays below two turns, so eight quarter turns
    // suffice in the loop.
    if (end <= start)
        end += 2 * std::numbers::pi;
    b.add({c.x + r * std::cos(start), c.y + r * std::sin(start), c.z});
    b.add({c.x + r * std::cos(end), c.y + r * std::sin(end), c.z});
    for (int k = 0; k < 8; ++k) {
        const double q = k * std::numbers::pi / 2;
        if (q > start && q < end)
            b.add({c.x + r * std::cos(q), c.y + r * std::sin(q), c.z});
    }
    return b;
}

struct Vector {
    double x, y, z;
    Vector cross(const Vector& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    Vector unit() const
    {
        const double n = std::sqrt(x * x + y * y + z * z);
        return {x / n, y / n, z / n};
    }
};

// The arbitrary axis rule: the object's x axis is the world's y (near the z axis) or z crossed with the normal.
Placement onNormal(const Point3& normal, double elevation)
{
    const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    // A zero normal would make unit divide by zero; it is taken as the upward one.
    if (!std::isfinite(length) || length < 1e-12)
        return {};
    const Vector n = Vector{normal.x, normal.y, normal.z}.unit();
    // Near the z axis, z crossed with the normal almost vanishes, hence y there. The normal (0, 0,
    // -1) gives ax (-1, 0, 0) and ay (0, 1, 0), a plan mirrored in x.
    const Vector ax = (std::abs(n.x) < 1.0 / 64 && std::abs(n.y) < 1.0 / 64 ? Vector{0, 1, 0} : Vector{0, 0, 1}).cross(n).unit();
    const Vector ay = n.cross(ax).unit();
    return {ax.x, ay.x, ax.y, ay.y, n.x * elevation, n.y * elevation, 1, 0};
}

// Whether an entity kept as read has its points in object coordinates: solids, traces and 2D polylines.
bool inObjectCoordinates(const UnknownEntity& u)
{
    if (u.name == QLatin1String("SOLID") || u.name == QLatin1String("TRACE"))
        return true;
    if (u.name != QLatin1String("POLYLINE") || u.records.empty())
        return false;
    // Bits 8, 16 and 64 mark 3D polylines and meshes, which hold world points: 9 (closed, 3D)
    // gives false, 1 gives true, and so does a missing group 70.
    for (const UnknownEntity::Pair& p : u.records.front())
        if (p.code == 70)
            return (p.value.trimmed().toInt() & (8 | 16 | 64)) == 0;
    return true;
}

double elevationOf(const Entity& e)
{
    switch (e.kind()) {
    case EntityKind::Circle: return static_cast<const Circle&>(e).centre.z;
    case EntityKind::Arc: return static_cast<const Arc&>(e).centre.z;
    case EntityKind::Polyline: return static_cast<const Polyline&>(e).elevation;
    case EntityKind::Text: return static_cast<const Text&>(e).data.position.z;
    case EntityKind::Attribute: return static_cast<const Attribute&>(e).data.position.z;
    case EntityKind::BlockReference: return static_cast<const BlockReference&>(e).position.z;
    default: return 0;
    }
}

}  // namespace

Placement objectPlacement(const Entity& e)
{
    if (e.extrusion == Point3{0, 0, 1})
        return {};
    switch (e.kind()) {
    case EntityKind::Circle:
    case EntityKind::Arc:
    case EntityKind::Polyline:
    case EntityKind::Text:
    case EntityKind::Attribute:
    case EntityKind::BlockReference: return onNormal(e.extrusion, elevationOf(e));
    case EntityKind::Unknown:
        return inObjectCoordinates(static_cast<const UnknownEntity&>(e)) ? onNormal(e.extrusion, 0) : Placement{};
    default: return {};
    }
}

// The first match wins. The pointer leads into xdata_, so adding or removing groups can invalidate
// it.
const XData* Entity::xdata(const QString& app) const
{
    for (const XData& x : xdata_)
        if (x.app.compare(app, Qt::CaseInsensitive) == 0)
            return &x;
    return nullptr;
}

void Line::addExtents(const Database&, const Placement& at, Box3& box, int) const
{
    box.add(at.apply(start));
    box.add(at.apply(end));
}

void Circle::addExtents(const Database&, const Placement& at, Box3& box, int) const
{
    Box3 local;
    local.add({centre.x - radius, centre.y - radius, centre.z});
    local.add({centre.x + radius, centre.y + radius, centre.z});
    addPlacedBox(at * objectPlacement(*this), local, box);
}

void Arc::addExtents(const Database&, const Placement& at, Box3& box, int) const
{
    addPlacedBox(at * objectPlacement(*this), arcBox(centre, radius, startAngle, endAngle), box);
}

void Polyline::addExtents(const Database&, const Placement& container, Box3& box, int) const
{
    const Placement at = container * objectPlacement(*this);
    const size_t n = vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const Vertex& v = vertices[i];
        box.add(at.apply({v.x, v.y, elevation}));
        // A straight segment needs only its vertices, and the last vertex of an open polyline
        // starts no segment.
        if (v.bulge == 0 || (i + 1 == n && !closed))
            continue;
        // A bulge is tan(angle/4) of an arc from this vertex to the next.
        const Vertex& w = vertices[(i + 1) % n];
        const double chord = std::hypot(w.x - v.x, w.y - v.y);
        if (chord == 0)
            continue;
        const double angle = 4 * std::atan(v.bulge);
        // The radius takes the bulge's sign, which moves the centre to the correct side of the
        // chord. From (0, 0) to (2, 0) with bulge 1 the angle is pi, r is 1 and the centre (1, 0),
        // so the arc dips to y = -1.
        const double r = chord / (2 * std::sin(angle / 2));
        const double mx = (v.x + w.x) / 2, my = (v.y + w.y) / 2;
        const double h = r * std::cos(angle / 2);
        const double nx = -(w.y - v.y) / chord, ny = (w.x - v.x) / chord;
        const Point3 c{mx + nx * h, my + ny * h, elevation};
        double a1 = std::atan2(v.y - c.y, v.x - c.x), a2 = std::atan2(w.y - c.y, w.x - c.x);
        // A negative bulge runs clockwise, while arcBox sweeps counter-clockwise from its first
        // angle.
        if (angle < 0)
            std::swap(a1, a2);
        addPlacedBox(at, arcBox(c, std::fabs(r), a1, a2), box);
    }
}

// Five characters at height 2.5 and width factor 0.8 give a width of 10; an empty text still
// counts as one character.
void TextData::addExtents(const Placement& at, Box3& box) const
{
    // Without font metrics: a cell of the text's height per character, at its first alignment point.
    const double w = height * widthFactor * std::max<qsizetype>(text.size(), 1);
    const Placement local = at * Placement::of(position, 1, 1, 1, rotation);
    Box3 b;
    b.add({0, 0, 0});
    b.add({w, height, 0});
    addPlacedBox(local, b, box);
}

void Text::addExtents(const Database&, const Placement& at, Box3& box, int) const
{
    data.addExtents(at * objectPlacement(*this), box);
}
void Attribute::addExtents(const Database&, const Placement& at, Box3& box, int) const
{
    if (!(flags & 1))
        data.addExtents(at * objectPlacement(*this), box);
}

void MText::addExtents(const Database&, const Placement& at, Box3& box, int) const
{
    const qsizetype lines = contents.count(QLatin1String("\\P")) + 1;
    const double w = width > 0 ? width : height * contents.size();
    const double h = height * lineSpacing * 5.0 / 3.0 * lines;
    const int col = (attachment - 1) % 3, row = (attachment - 1) / 3;
    Box3 b;
    // The location is the origin, and column and row shift the box around it: attachment 5 gives
    // column 1, row 1 and a centred box, attachment 1 one running right and down.
    b.add({-w * col / 2.0, h * row / 2.0 - h, 0});
    b.add({w - w * col / 2.0, h * row / 2.0, 0});
    addPlacedBox(at * Placement::of(location, 1, 1, 1, rotation), b, box);
}

void BlockReference::addExtents(const Database& db, const Placement& at, Box3& box, int depth) const
{
    if (depth > kMaxNesting)
        return;
    const Block* block = db.blocks.find(blockName);
    if (!block)
        return;
    // Factors apply from the right: the block's origin moves to zero before the reference scales,
    // turns and places it.
    const Placement p = at * objectPlacement(*this) * placement() * Placement::of({-block->origin.x, -block->origin.y, -block->origin.z}, 1, 1, 1, 0);
    box.merge(db.blockExtents(blockName, p, depth + 1));
    // Attributes are placed by the container, not by p, as their positions are not in the block's
    // coordinates.
    for (const Attribute& a : attributes)
        a.addExtents(db, at, box, depth);
}

void Dimension::addExtents(const Database& db, const Placement& at, Box3& box, int depth) const
{
    if (depth <= kMaxNesting && db.blocks.has(blockName)) {
        box.merge(db.blockExtents(blockName, at, depth + 1));
        return;
    }
    for (const auto& [code, p] : points)
        if (code == 10 || code == 11)
            box.add(at.apply(p));
}

// What the entity draws, its construction lines aside (they have no end).
void UnknownEntity::addExtents(const Database& db, const Placement& container, Box3& box, int) const
{
    const Placement at = container * objectPlacement(*this);
    ShapeSettings settings;
    // Without patterns a hatch comes back as its filled outline, which spares generating lines
    // that lie within it.
    settings.patterns = false;
    ShapeNotes notes;
    const EntityDrawing drawing = drawingOf(*this, db, settings, notes);
    for (const Shape& shape : drawing.shapes)
        for (const Points& outline : shape.outlines)
            for (const QPointF& p : outline)
                box.add(at.apply({p.x(), p.y(), 0}));
    for (const MText& text : drawing.texts)
        text.addExtents(db, at, box, 0);
}

}  // namespace drawkit
