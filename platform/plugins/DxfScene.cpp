#include "platform/plugins/DxfScene.h"

#include "platform/canvas/RasterFiles.h"
#include "platform/drawkit/EntityBudget.h"
#include "platform/drawkit/EntityShapes.h"
#include "platform/drawkit/LineTypes.h"
#include "platform/drawkit/Pairs.h"
#include "platform/drawkit/TextCodes.h"
#include "platform/drawkit/TextPlacement.h"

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
    QString linetype = QStringLiteral("Continuous");  // what "by block" draws with
};

class Builder {
public:
    Builder(const Database& db, Scene& scene) : m_db(db), m_scene(scene), m_patterns(db)
    {
        m_shapeSettings.flattening.maxAngle = kChordAngle;
        m_shapeSettings.extents = db.extents();
    }

    // Model space or a paper space, with everything it shows; refused at once when that is past the budget.
    void addLayout(const Block& layout)
    {
        m_budget.checkWalk(m_db, layout);
        addBlock(layout, Placement{}, {}, 0);
        if (m_notes.patternTooDense)
            m_scene.warn(patternTooDenseWarning());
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
        const QString layer = layerOf(e, in, depth);
        return {shadeOf(e, in, depth), widthOf(e, in), layer, linetypeName(e, m_db.layers.find(layer), in.linetype)};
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
    static QTransform transformOf(const Placement& at) { return QTransform(at.a, at.c, at.b, at.d, at.tx, at.ty); }
    static double scaleOf(const Placement& at) { return std::sqrt(std::abs(at.a * at.d - at.b * at.c)); }
    static double rotationOf(const Placement& at) { return std::atan2(at.c, at.a); }
    // The quarter turn and mirror of a placement that keeps the drawing's axes on its axes; upright for any
    // other. Without the mirror the placement's x axis is the turned x axis, with it the opposite one.
    static SceneTurn turnOf(const Placement& at)
    {
        const bool mirrored = at.a * at.d - at.b * at.c < 0;
        const double x = mirrored ? -at.a : at.a, y = mirrored ? -at.c : at.c;
        const double tolerance = 1e-9 * std::hypot(x, y);
        if (std::abs(y) <= tolerance && std::abs(x) > tolerance)
            return {x > 0 ? 0 : 2, mirrored};
        if (std::abs(x) <= tolerance && std::abs(y) > tolerance)
            return {y > 0 ? 1 : 3, mirrored};
        return {};
    }
    // A text's direction as placed: mirrored by a placement that turns the drawing over, its characters then
    // running against its rotation, which keeps them standing up as the placement turns "up".
    static void turnText(SceneText& text, const Placement& at, double rotation)
    {
        text.mirrored = at.a * at.d - at.b * at.c < 0;
        if (!text.mirrored) {
            text.rotation = rotation + rotationOf(at);
            return;
        }
        const double ux = -std::sin(rotation), uy = std::cos(rotation);
        text.rotation = std::atan2(at.c * ux + at.d * uy, at.a * ux + at.b * uy) - M_PI / 2;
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

    // Colour (the entity's, or a colour of the path's own), width and layer of an entity's path, and the path
    // into the scene.
    void addStyled(ScenePath path, const Entity& e, const Inherited& in, int depth, const Placement& at,
                   double width = -1, std::optional<std::uint32_t> ownColour = {})
    {
        setShade(path, e, in, depth);
        if (ownColour) {
            const Shade own = trueShade(*ownColour);
            path.colour = own.colour;
            path.aci = own.aci;
        }
        path.width = width >= 0 ? width * scaleOf(at) : widthOf(e, in);
        path.layer = layerOf(e, in, depth);
        path.turn = turnOf(at);
        if (!path.filled) {
            path.linePattern = m_patterns.of(e, m_db.layers.find(path.layer), in.linetype);
            path.patternScale = m_patterns.scaleOf(e) * scaleOf(at);
        }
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
        path.curve = std::make_shared<const SceneCurve>(SceneCurve{local * transformOf(at), start, sweep});
        path.closed = closed;
        addStyled(std::move(path), e, in, depth, at);
    }

    // A polyline with widths fills the area of each segment.
    void addPolyline(const Polyline& pl, const Entity& e, const Placement& at, const Inherited& in, int depth)
    {
        const auto& f = m_shapeSettings.flattening;
        const std::vector<Points> wide = widePolylineRings(pl.vertices, pl.closed, pl.constantWidth, f);
        for (const Points& ring : wide)
            addPath(mapped(at, ring), true, e, in, depth, at, -1, true);
        if (wide.empty())
            addPath(mapped(at, bulgedPoints(pl.vertices, pl.closed, f)), pl.closed, e, in, depth, at);
    }

    static QPolygonF mapped(const Placement& at, const Points& points)
    {
        QPolygonF out;
        out.reserve(qsizetype(points.size()));
        for (const QPointF& p : points)
            out.append(map(at, p.x(), p.y()));
        return out;
    }

    // A text's baseline start: its anchor moved by the offset the kit's rule gives, turned with the text.
    static QPointF baselineOf(const Placement& at, const Point3& anchor, QPointF offset, double rotation)
    {
        const double cs = std::cos(rotation), sn = std::sin(rotation);
        return map(at, anchor.x + offset.x() * cs - offset.y() * sn, anchor.y + offset.x() * sn + offset.y() * cs);
    }

    // A single-line text: its anchor, moved up or down as its vertical mode says, and the share of its width
    // the painter puts before it (the painter measures it in its font).
    void addTextData(const TextData& t, const Entity& e, const Placement& at, const Inherited& in, int depth,
                     bool visible)
    {
        const Point3 anchor = textAnchor(t);
        SceneText text;
        text.text = plainText(t.text, &text.marks);
        text.position = map(at, anchor.x, anchor.y);
        text.baseline = baselineOf(at, anchor, textOffset(t, 0), t.rotation);
        text.justify = textJustification(t);
        text.height = t.height * scaleOf(at);
        const auto fit = textFit(t);
        if (fit) {
            text.fitSpan = fit->span * scaleOf(at);
            text.fitScalesHeight = fit->scalesHeight;
        }
        turnText(text, at, fit ? fit->rotation : t.rotation);
        text.widthFactor = t.widthFactor;
        text.visible = visible;
        setShade(text, e, in, depth);
        m_scene.add(std::move(text));
    }

    // A multi-line text: its first line's anchor, the step between baselines and the share of each line's
    // width the painter puts before its anchor.
    void addMText(const MText& m, const Placement& at, const Inherited& in, int depth)
    {
        SceneText text;
        text.text = plainMText(m.contents, &text.marks, &text.runs, m.height);
        const QStringList lines = text.text.split(QLatin1Char('\n'));
        text.position = map(at, m.location.x, m.location.y);
        text.baseline = baselineOf(at, m.location, mtextLineAnchor(m, lines.size(), 0), m.rotation);
        text.height = m.height * scaleOf(at);
        text.lineStep = lineStep(m) * scaleOf(at);
        text.justify = mtextJustification(m);
        text.wrapWidth = m.width * scaleOf(at);
        text.wrapRise = mtextRise(m);
        turnText(text, at, m.rotation);
        setShade(text, m, in, depth);
        m_scene.add(std::move(text));
    }

    // `at` places the reference's container.
    void addReference(const BlockReference& ref, const Placement& at, const Inherited& in, int depth)
    {
        const Block* block = m_db.blocks.find(ref.blockName);
        if (block && !block->isLayout()) {
            const Placement origin{1, 0, 0, 1, -block->origin.x, -block->origin.y, 1, -block->origin.z};
            addBlock(*block, at * objectPlacement(ref) * ref.placement() * origin, inheritedFor(ref, in, depth),
                     depth + 1);
        }
        // Attributes are placed in the reference's container, not in the block.
        for (const Attribute& a : ref.attributes)
            if (!a.erased)
                addTextData(a.data, a, at * objectPlacement(a), in, depth, a.visible && !(a.flags & 1));
    }

    void addShape(const Shape& shape, const Entity& u, const Placement& at, const Inherited& in, int depth)
    {
        if (shape.outlines.empty())
            return;
        if (shape.curve) {
            const EllipseArc& c = *shape.curve;
            addCurve(QTransform(c.major.x(), c.major.y(), c.minor.x(), c.minor.y(), c.centre.x(), c.centre.y()), c.start,
                     c.sweep, shape.closed, u, in, depth, at);
            return;
        }
        ScenePath path;
        if (shape.paint == Shape::Paint::Stroke) {
            for (const Points& outline : shape.outlines)
                addPath(mapped(at, outline), shape.closed, u, in, depth, at);
            return;
        }
        path.filled = true;
        path.blank = shape.paint == Shape::Paint::Blank;
        path.closed = true;
        path.points = mapped(at, shape.outlines.front());
        for (size_t i = 1; i < shape.outlines.size(); ++i)
            path.rings.append(mapped(at, shape.outlines[i]));
        addStyled(std::move(path), u, in, depth, at, -1, shape.rgb);
    }

    // An image's picture inside its boundary; the boundary as its frame when the file holds no picture.
    void addRaster(const Raster& raster, const Entity& e, const Placement& at, const Inherited& in, int depth)
    {
        const QImage& picture = m_rasters.image(raster.file);
        const auto placement = canvas::pixelPlacement(raster.origin, raster.u, raster.v, raster.pixels, picture.size());
        if (!placement) {
            addPath(mapped(at, raster.clip), true, e, in, depth, at);
            return;
        }
        m_scene.add(SceneImage{picture, *placement * transformOf(at), mapped(at, raster.clip), {}});
    }

    // A text or block reference of an entity's drawing, in the entity's layer and colour.
    template <class Part>
    static Part inheriting(Part part, const Entity& e)
    {
        part.layer = e.layer, part.colorIndex = e.colorIndex, part.trueColor = e.trueColor;
        return part;
    }

    void addDrawing(const EntityDrawing& drawing, const Entity& e, const Placement& at, const Inherited& in, int depth)
    {
        for (const Raster& raster : drawing.rasters)
            addRaster(raster, e, at, in, depth);
        for (const Shape& shape : drawing.shapes)
            addShape(shape, e, at, in, depth);
        for (const MText& text : drawing.texts)
            addMText(inheriting(text, e), at, in, depth);
        for (const BlockReference& ref : drawing.references)
            addReference(inheriting(ref, e), at, in, depth);
    }

    // A dimension's graphics block; drawn from its definition when the block is missing.
    bool addGraphicsBlock(const Entity& e, const Placement& at, const Inherited& in, int depth)
    {
        const QString name = graphicsBlockOf(e);
        const Block* block = name.isEmpty() ? nullptr : m_db.blocks.find(name);
        if (block)
            addBlock(*block, at, inheritedFor(e, in, depth), depth + 1);
        return block;
    }

    // `container` places the block the entity is in; the entity's own coordinates are placed in that.
    void addEntity(const Entity& e, const Placement& container, const Inherited& in, int depth)
    {
        // Entities of model space itself are always taken: the file holds each of them.
        if (depth > 0)
            m_budget.spend();
        if (!shown(e))
            return;
        const Placement at = container * objectPlacement(e);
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
            addReference(*ref, container, in, depth);
        } else if (addGraphicsBlock(e, at, in, depth)) {
            // a dimension drawn by its block
        } else if (const auto* dim = entity_cast<Dimension>(&e)) {
            addDrawing(drawingOf(*dim, m_db), e, at, in, depth);
        } else if (const auto* unknown = entity_cast<UnknownEntity>(&e)) {
            addDrawing(drawingOf(*unknown, m_db, m_shapeSettings, m_notes), e, at, in, depth);
        }
    }

    const Database& m_db;
    Scene& m_scene;
    EntityBudget m_budget;
    ShapeSettings m_shapeSettings;
    ShapeNotes m_notes;
    canvas::RasterFiles m_rasters;
    LinePatterns m_patterns;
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
        const drawkit::PairReader v{u->records.front()};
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

}  // namespace plugins
