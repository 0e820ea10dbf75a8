/*
 * Breaks a block reference or a polyline into separate entities that the caller owns, leaving the
 * source and the database unchanged. A reference yields clones of its block's entities, each moved
 * by a Placer; a polyline yields a line or arc per segment, which then takes the polyline's
 * general properties. Failure is by exception, so a caller gets either every piece or none.
 */
#include "platform/drawkit/Explode.h"

#include "platform/drawkit/Errors.h"

#include <algorithm>
#include <cmath>

namespace drawkit {
namespace {

// The placement of one block reference, applied to copies of its block's entities.
class Placer {
public:
    explicit Placer(const BlockReference& ref)
        : m_at(Placement::of(ref.position, ref.sx, ref.sy, ref.sz, ref.rotation)), m_ref(ref)
    {
    }

    // Moves the copy in place; false when the placement cannot keep the entity's kind.
    bool place(Entity& e) const
    {
        // A false result can come after fields have already changed, as with circles and arcs, so
        // a refused entity must be discarded.
        switch (e.kind()) {
        case EntityKind::Line: {
            auto& l = static_cast<Line&>(e);
            l.start = point(l.start), l.end = point(l.end);
            return true;
        }
        case EntityKind::Circle: {
            auto& c = static_cast<Circle&>(e);
            c.centre = point(c.centre), c.radius *= uniform();
            return uniform() > 0;
        }
        case EntityKind::Arc: return placeArc(static_cast<Arc&>(e));
        case EntityKind::Polyline: return placePolyline(static_cast<Polyline&>(e));
        case EntityKind::Text: return placeText(static_cast<Text&>(e).data);
        case EntityKind::AttributeDefinition: return placeText(static_cast<AttributeDefinition&>(e).data);
        case EntityKind::MText: {
            auto& m = static_cast<MText&>(e);
            m.location = point(m.location), m.height *= std::abs(m_ref.sy), m.width *= std::abs(m_ref.sx);
            m.rotation += m_ref.rotation;
            return true;
        }
        case EntityKind::BlockReference: {
            auto& r = static_cast<BlockReference&>(e);
            r.position = point(r.position);
            // Nested references are not opened here; they stay references with combined scales and
            // rotation, and can be exploded in turn.
            r.sx *= m_ref.sx, r.sy *= m_ref.sy, r.sz *= m_ref.sz, r.rotation += m_ref.rotation;
            for (Attribute& a : r.attributes)
                placeText(a.data);
            return true;
        }
        case EntityKind::Dimension: {
            auto& d = static_cast<Dimension&>(e);
            for (auto& [code, p] : d.points)
                p = point(p);
            return true;
        }
        default: return false;
        }
    }

private:
    Point3 point(const Point3& p) const { return m_at.apply(p); }
    bool mirrored() const { return (m_ref.sx < 0) != (m_ref.sy < 0); }
    // The factor of an even scale (mirroring aside); 0 when the axes differ.
    double uniform() const
    {
        const double x = std::abs(m_ref.sx), y = std::abs(m_ref.sy);
        // The tolerance is relative to the larger scale. Scales 2 and -2 give 2, while 2 and 3
        // give 0, which callers take as a refusal because a circular arc would become elliptical.
        return std::abs(x - y) <= 1e-9 * std::max(x, y) ? x : 0;
    }
    // The direction of an angle of the block, after the placement.
    double angle(double a) const
    {
        // Subtracting the translation leaves only the turned and scaled direction. With sx = -1,
        // sy = 1 and no rotation, angle 0 becomes pi.
        const Point3 d = m_at.apply({std::cos(a), std::sin(a), 0});
        return std::atan2(d.y - m_at.ty, d.x - m_at.tx);
    }
    bool placeArc(Arc& a) const
    {
        a.centre = point(a.centre), a.radius *= uniform();
        const double from = angle(a.startAngle), to = angle(a.endAngle);
        // For example, mirroring in x turns an arc from 0 to 90 degrees into one from 180 to 90,
        // so the ends are swapped to keep it running from 90 to 180.
        a.startAngle = mirrored() ? to : from;  // a mirror turns the arc's direction
        a.endAngle = mirrored() ? from : to;
        return uniform() > 0;
    }
    bool placePolyline(Polyline& p) const
    {
        // Straight segments survive uneven scales, so only a polyline with bulges is refused.
        const bool hasBulges = std::any_of(p.vertices.begin(), p.vertices.end(), [](auto& v) { return v.bulge != 0; });
        if (hasBulges && uniform() == 0)
            return false;
        for (Polyline::Vertex& v : p.vertices) {
            const Point3 q = point({v.x, v.y, 0});
            v.x = q.x, v.y = q.y;
            v.bulge = mirrored() ? -v.bulge : v.bulge;
            v.startWidth *= std::abs(m_ref.sx), v.endWidth *= std::abs(m_ref.sx);
        }
        p.constantWidth *= std::abs(m_ref.sx);
        return true;
    }
    bool placeText(TextData& t) const
    {
        t.position = point(t.position), t.alignment = point(t.alignment);
        t.height *= std::abs(m_ref.sy);
        // Height already grows by sy, so the width factor takes only the ratio. With sx = 6 and sy
        // = 2, height doubles and the factor triples, widening the text six times. A zero sy
        // leaves the factor alone instead of dividing by zero.
        t.widthFactor *= std::abs(m_ref.sy) > 0 ? std::abs(m_ref.sx / m_ref.sy) : 1;
        t.rotation += m_ref.rotation;
        return true;
    }

    Placement m_at;
    // Held by reference, so the block reference must outlive the placer.
    const BlockReference& m_ref;
};

std::vector<std::unique_ptr<Entity>> explodeReference(const Database& db, const BlockReference& ref)
{
    const Block* block = db.blocks.find(ref.blockName);
    if (!block)
        throw Error(ErrorCode::NotInDatabase, ref.blockName);
    // The block's contents are placed relative to its base point.
    BlockReference shifted = ref;
    const Placement at = ref.placement();
    const Point3 base = at.apply(block->origin);
    // This takes the base point's scaled and rotated offset away from the position. At position
    // (10, 0), scale 2 and base (1, 0), the base first maps to (12, 0); the shifted position (8,
    // 0) brings it back to (10, 0).
    shifted.position = {2 * ref.position.x - base.x, 2 * ref.position.y - base.y, 2 * ref.position.z - base.z};
    const Placer placer(shifted);
    std::vector<std::unique_ptr<Entity>> pieces;
    db.forEachEntity(*block, [&](const Entity& e) {
        std::unique_ptr<Entity> copy = e.clone();
        // The copy must not pass for the block's own entity, so it carries no id or owner.
        copy->id = copy->owner = 0;
        if (!placer.place(*copy))
            throw Error(ErrorCode::InvalidInput, QStringLiteral("%1 cannot be placed by %2").arg(e.dxfName(), ref.blockName));
        pieces.push_back(std::move(copy));
    });
    return pieces;
}

// One piece of a polyline between two vertices: a line, or an arc where the bulge bends it.
std::unique_ptr<Entity> segment(const Polyline& p, const Polyline::Vertex& a, const Polyline::Vertex& b)
{
    std::unique_ptr<Entity> piece;
    // Coincident vertices give a zero-length line even with a bulge, since the arc formulas divide
    // by the chord.
    if (a.bulge == 0 || (a.x == b.x && a.y == b.y)) {
        auto line = std::make_unique<Line>();
        line->start = {a.x, a.y, p.elevation}, line->end = {b.x, b.y, p.elevation};
        piece = std::move(line);
    } else {
        const double chord = std::hypot(b.x - a.x, b.y - a.y);
        // The bulge is the tangent of a quarter of the included angle. A bulge of 1 from (0, 0) to
        // (2, 0) gives theta = pi, radius 1 and a centre at (1, 0): the half circle below the
        // chord.
        const double theta = 4 * std::atan(a.bulge);  // included angle, counter-clockwise when positive
        const double radius = chord / (2 * std::sin(std::abs(theta) / 2));
        // The centre lies off the chord's middle along its left normal (right for clockwise bulges).
        const double offset = chord / 2 / std::tan(theta / 2);
        const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
        const double nx = -(b.y - a.y) / chord, ny = (b.x - a.x) / chord;
        auto arc = std::make_unique<Arc>();
        arc->centre = {mx + nx * offset, my + ny * offset, p.elevation};
        arc->radius = radius;
        const double sa = std::atan2(a.y - arc->centre.y, a.x - arc->centre.x);
        const double sb = std::atan2(b.y - arc->centre.y, b.x - arc->centre.x);
        // Arcs run counter-clockwise from start to end, so a clockwise bulge swaps the ends.
        arc->startAngle = theta > 0 ? sa : sb;
        arc->endAngle = theta > 0 ? sb : sa;
        piece = std::move(arc);
    }
    return piece;
}

std::vector<std::unique_ptr<Entity>> explodePolyline(const Polyline& p)
{
    std::vector<std::unique_ptr<Entity>> pieces;
    const size_t n = p.vertices.size();
    // Four vertices give three pieces when open and four when closed, the last wrapping to the
    // first vertex. The n > 1 test stops a closed single vertex from joining to itself.
    for (size_t i = 0; i + 1 < n + (p.closed ? 1 : 0) && n > 1; ++i)
        pieces.push_back(segment(p, p.vertices[i], p.vertices[(i + 1) % n]));
    return pieces;
}

// Pieces keep the general properties of what they came from where they have none of their own.
void inherit(const Entity& from, std::vector<std::unique_ptr<Entity>>& pieces)
{
    for (auto& piece : pieces) {
        piece->layer = from.layer, piece->linetype = from.linetype, piece->colorIndex = from.colorIndex;
        piece->trueColor = from.trueColor, piece->lineWeight = from.lineWeight;
    }
}

}  // namespace

std::vector<std::unique_ptr<Entity>> explode(const Database& db, const Entity& entity)
{
    // Pieces of a block keep their own layer, colour and line settings, so inherit is not applied
    // to them.
    if (const auto* ref = entity_cast<BlockReference>(&entity))
        return explodeReference(db, *ref);
    if (const auto* poly = entity_cast<Polyline>(&entity)) {
        auto pieces = explodePolyline(*poly);
        inherit(entity, pieces);
        return pieces;
    }
    throw Error(ErrorCode::InvalidInput, QStringLiteral("%1 cannot be exploded").arg(entity.dxfName()));
}

}  // namespace drawkit
