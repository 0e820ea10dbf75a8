#include "platform/drawkit/EntityShapes.h"

#include "platform/drawkit/Hatch.h"
#include "platform/drawkit/HatchPattern.h"
#include "platform/drawkit/HostServices.h"
#include "platform/drawkit/Pairs.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <numbers>

namespace drawkit {

namespace {

constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kDefaultArrow = 2.5;
constexpr double kDefaultText = 2.5;
constexpr int kMaxElements = 16;  // lines of a multiline style

Shape stroke(std::vector<Points> outlines, bool closed = false)
{
    Shape s;
    s.outlines = std::move(outlines);
    s.closed = closed;
    return s;
}

Shape fill(std::vector<Points> rings, Shape::Paint paint = Shape::Paint::Fill)
{
    Shape s;
    s.paint = paint;
    s.outlines = std::move(rings);
    return s;
}

struct Context {
    const UnknownEntity& entity;
    const PairReader main;
    const Database& db;
    const ShapeSettings& settings;
    ShapeNotes& notes;
    EntityDrawing out;
};

void hatch(Context& c)
{
    const HatchDefinition h = readHatch(c.entity.records.front(), c.settings.flattening);
    std::vector<Points> loops = filledLoops(h);
    if (h.mirrored)
        for (Points& loop : loops)
            for (QPointF& p : loop)
                p.setX(-p.x());
    if (loops.empty())
        return;
    if (!h.solid && c.settings.patterns) {
        std::vector<PatternLine> pattern = h.pattern;
        if (h.mirrored)
            for (PatternLine& l : pattern) {
                l.angle = std::numbers::pi - l.angle;
                l.base.setX(-l.base.x());
                l.offset.setX(-l.offset.x());
            }
        if (const auto pieces = patternPieces(pattern, loops)) {
            Shape lines;
            for (const auto& [a, b] : *pieces)
                lines.outlines.push_back(a == b ? Points{a} : Points{a, b});
            c.out.shapes.push_back(std::move(lines));
            return;
        }
        c.notes.patternTooDense = true;
    }
    Shape area = fill(std::move(loops));
    area.rgb = h.gradientColour;
    c.out.shapes.push_back(std::move(area));
}

// SOLID and TRACE: corners 1, 2, 4, 3 in file order 10, 11, 13, 12 (the third and fourth equal: a triangle).
void quad(Context& c)
{
    c.out.shapes.push_back(fill({{c.main.point(10), c.main.point(11), c.main.point(13), c.main.point(12)}}));
}

// A 3DFACE's edges, less those its flags hide (1, 2, 4, 8 for the first to fourth edge).
void face(Context& c)
{
    const QPointF corner[] = {c.main.point(10), c.main.point(11), c.main.point(12), c.main.point(13)};
    const int hidden = c.main.integer(70);
    Shape edges;
    for (int i = 0; i < 4; ++i)
        if (!(hidden & (1 << i)) && corner[i] != corner[(i + 1) % 4])
            edges.outlines.push_back({corner[i], corner[(i + 1) % 4]});
    c.out.shapes.push_back(std::move(edges));
}

double extentsSize(const Box3& b) { return b.valid ? std::max(b.max.y - b.min.y, b.max.x - b.min.x) : 0; }

// A point by the drawing's $PDMODE (0 dot, 1 nothing, 2 plus, 3 cross, 4 tick; +32 circle, +64 square)
// and $PDSIZE (> 0 drawing units, < 0 per cent of the view, 0 five per cent of it).
void point(Context& c)
{
    const QPointF p = c.main.point(10);
    const int mode = c.db.pointMode;
    double size = c.db.pointSize;
    const double view = extentsSize(c.settings.extents);
    if (size <= 0)
        size = view * (size < 0 ? -size / 100 : 0.05);
    const double h = size / 2;
    Shape marks;
    switch (mode & 7) {
    case 0: marks.outlines.push_back({p}); break;
    // The arms of a plus or cross reach the whole size out, past the circle and square (of half the size).
    case 2: marks.outlines = {{p - QPointF(size, 0), p + QPointF(size, 0)}, {p - QPointF(0, size), p + QPointF(0, size)}}; break;
    case 3: marks.outlines = {{p - QPointF(size, size), p + QPointF(size, size)}, {p - QPointF(size, -size), p + QPointF(size, -size)}}; break;
    case 4: marks.outlines.push_back({p, p + QPointF(0, h)}); break;
    default: break;
    }
    if ((mode & 7) != 0 && (mode & 7) != 1 && !(size > 0))
        marks.outlines = {{p}};
    if (mode & 64)
        marks.outlines.push_back({p + QPointF(-h, -h), p + QPointF(h, -h), p + QPointF(h, h), p + QPointF(-h, h), p + QPointF(-h, -h)});
    if (!marks.outlines.empty())
        c.out.shapes.push_back(std::move(marks));
    if ((mode & 32) && size > 0) {
        Shape circle;
        circle.curve = EllipseArc{p, {h, 0}, {0, h}, 0, kTurn};
        circle.outlines.emplace_back();
        appendArc(circle.outlines.back(), p, h, 0, kTurn, c.settings.flattening);
        c.out.shapes.push_back(std::move(circle));
    }
}

void ellipse(Context& c)
{
    const QPointF centre = c.main.point(10), major = c.main.point(11);
    const double ratio = c.main.real(40, 1), p0 = c.main.real(41, 0), p1 = c.main.real(42, kTurn);
    double sweep = p1 - p0;
    if (sweep <= 0)
        sweep += kTurn;
    Shape s;
    s.curve = EllipseArc{centre, major, {-major.y() * ratio, major.x() * ratio}, p0, sweep};
    s.outlines.emplace_back();
    appendEllipseArc(s.outlines.back(), centre, s.curve->major, s.curve->minor, p0, sweep, c.settings.flattening);
    c.out.shapes.push_back(std::move(s));
}

// The curve of its control points; without a usable definition, the cubic through its fit points.
void spline(Context& c)
{
    Points points = splinePoints(c.main.integer(71, 3), c.main.reals(40), c.main.points(10), c.main.reals(41));
    if (points.empty())
        points = fitPointSpline(c.main.points(11), c.main.point(12), c.main.point(13));
    c.out.shapes.push_back(stroke({std::move(points)}, c.main.integer(70) & 1));
}

// A 2D or 3D POLYLINE: its VERTEX records, bulges drawn as arcs, widths (the vertex's, else the polyline's
// default) as filled areas; meshes are not drawn.
void polyline(Context& c)
{
    const int flags = c.main.integer(70);
    if (flags & (16 | 64))
        return;
    std::vector<Polyline::Vertex> vertices;
    for (size_t i = 1; i < c.entity.records.size(); ++i) {
        const UnknownEntity::Record& record = c.entity.records[i];
        if (record.empty() || record.front().value != QLatin1String("VERTEX"))
            continue;
        const PairReader v{record};
        vertices.push_back({v.real(10), v.real(20), v.real(42), v.real(40, c.main.real(40)), v.real(41, c.main.real(41))});
    }
    const std::vector<Points> wide = widePolylineRings(vertices, flags & 1, 0, c.settings.flattening);
    for (const Points& ring : wide)
        c.out.shapes.push_back(fill({ring}));
    if (wide.empty())
        c.out.shapes.push_back(stroke({bulgedPoints(vertices, flags & 1, c.settings.flattening)}, flags & 1));
}

// The stretch of the line through `p` along `d` (from p on only for a ray) inside the drawing's extents,
// widened so the line crosses the whole sheet.
void construction(Context& c, bool ray)
{
    const QPointF p = c.main.point(10), d = c.main.point(11);
    const double length = std::hypot(d.x(), d.y());
    const Box3& b = c.settings.extents;
    if (!(length > 0) || !b.valid)
        return;
    const QPointF u = d / length;
    const double reach = std::hypot(b.max.x - b.min.x, b.max.y - b.min.y)
                         + std::hypot(p.x() - (b.min.x + b.max.x) / 2, p.y() - (b.min.y + b.max.y) / 2);
    c.out.shapes.push_back(stroke({{ray ? p : p - u * reach, p + u * reach}}));
}

// An arrowhead: a filled triangle with its tip at `tip`, pointing away from `from`.
void arrow(EntityDrawing& out, QPointF tip, QPointF from, double size)
{
    const QPointF d = tip - from;
    const double length = std::hypot(d.x(), d.y());
    if (!(length > 0) || !(size > 0))
        return;
    const QPointF u = d / length, n(-u.y(), u.x());
    out.shapes.push_back(fill({{tip, tip - u * size + n * (size / 6), tip - u * size - n * (size / 6)}}));
}

// A value of a dimension style (by its group code) times DIMSCALE; `fallback` where the style lacks it.
double styleValue(const Database& db, const QString& styleName, int code, double fallback)
{
    const DimStyle* style = db.dimStyles.find(styleName);
    double value = fallback, scale = 1;
    if (style)
        for (const auto& [c, v] : style->values) {
            if (c == code)
                value = pairReal(v, fallback);
            else if (c == 40)
                scale = pairReal(v, 1);
        }
    return value * (scale > 0 ? scale : 1);
}
double arrowSize(const Database& db, const QString& style) { return styleValue(db, style, 41, kDefaultArrow); }
double textHeight(const Database& db, const QString& style) { return styleValue(db, style, 140, kDefaultText); }

// LEADER: its vertices (path type 1: the cubic through them) with an arrow at its start.
void leader(Context& c)
{
    const std::vector<QPointF> vertices = c.main.points(10);
    if (vertices.size() < 2)
        return;
    c.out.shapes.push_back(stroke({c.main.integer(72) == 1 ? fitPointSpline(vertices, {}, {}) : vertices}));
    if (c.main.integer(71, 1) != 0)
        arrow(c.out, vertices[0], vertices[1], arrowSize(c.db, c.main.text(3, QStringLiteral("Standard"))));
}

// WIPEOUT (and an IMAGE's clipping frame): the clip boundary in pixels, placed by the insertion point and
// the pixel vectors; two vertices are the corners of a rectangle.
Points imageBoundary(const PairReader& r)
{
    const QPointF origin = r.point(10), u = r.point(11), v = r.point(12);
    const double height = r.real(23, 1);
    std::vector<QPointF> clip = r.points(14);
    if (clip.size() == 2)
        clip = {clip[0], {clip[1].x(), clip[0].y()}, clip[1], {clip[0].x(), clip[1].y()}};
    if (clip.size() < 3)
        clip = {{-0.5, -0.5}, {r.real(13, 1) - 0.5, -0.5}, {r.real(13, 1) - 0.5, height - 0.5}, {-0.5, height - 0.5}};
    Points out;
    for (const QPointF& p : clip)
        out.push_back(origin + u * (p.x() + 0.5) + v * (height - p.y() - 0.5));
    return out;
}

void wipeout(Context& c) { c.out.shapes.push_back(fill({imageBoundary(c.main)}, Shape::Paint::Blank)); }

// IMAGE: its picture, clipped by its boundary; the boundary as a frame where the picture is hidden (display
// flag 1 clear) or its file is not found.
void image(Context& c)
{
    Points boundary = imageBoundary(c.main);
    bool ok = false;
    const auto def = c.db.imageFiles.find(c.main.text(340).trimmed().toULongLong(&ok, 16));
    const QString file = ok && def != c.db.imageFiles.end() && (c.main.integer(70, 1) & 1) ? findFileFor(c.db, def->second, FindHint::EmbeddedImageFile) : QString();
    if (file.isEmpty()) {
        c.out.shapes.push_back(stroke({std::move(boundary)}, true));
        return;
    }
    c.out.rasters.push_back({file, c.main.point(10), c.main.point(11), c.main.point(12),
                             QSizeF(c.main.real(13), c.main.real(23)), std::move(boundary)});
}


// MLINE: each element of its style is a line through the vertices, set off along each vertex's miter by the
// element's first parameter.
void mline(Context& c)
{
    PairCursor cur(c.entity.records.front());
    if (!cur.seek(72))
        return;
    const int vertices = std::min(cur.integer(72, 0, 0, INT_MAX), int(cur.left()));
    const int elements = cur.integer(73, 0, 0, kMaxElements);
    std::vector<Points> lines(static_cast<size_t>(elements));
    for (int v = 0; v < vertices && cur.seek(11); ++v) {
        const QPointF at = cur.point(11);
        cur.point(12);
        const QPointF miter = cur.point(13);
        for (int e = 0; e < elements && cur.code() == 74; ++e) {
            const int params = std::min(cur.integer(74, 0, 0, INT_MAX), int(cur.left()));
            double offset = 0;
            for (int k = 0; k < params && cur.code() == 41; ++k) {
                const double parameter = cur.real(41);
                if (k == 0)
                    offset = parameter;  // along the miter; the others break the line into dashes
            }
            const int fills = std::min(cur.integer(75, 0, 0, INT_MAX), int(cur.left()));
            for (int k = 0; k < fills && cur.code() == 42; ++k)
                cur.real(42);
            lines[size_t(e)].push_back(at + miter * offset);
        }
    }
    c.out.shapes.push_back(stroke(std::move(lines), c.main.integer(71) & 2));
}

MText textAt(const QString& contents, QPointF at, double height, int attachment, double rotation = 0)
{
    MText t;
    t.contents = contents;
    t.location = {at.x(), at.y(), 0};
    t.height = height > 0 ? height : kDefaultText;
    t.attachment = attachment;
    t.rotation = rotation;
    return t;
}

// A multileader's block content (its context's 296 set): the block named by its block record's handle (341),
// placed at 15, scaled by 16 and turned by 46 (radians).
void multileaderBlock(Context& c)
{
    bool ok = false;
    const Block* block = c.main.integer(296) == 1 ? c.db.blocks.byId(c.main.text(341).trimmed().toULongLong(&ok, 16)) : nullptr;
    if (!ok || !block || block->isLayout())
        return;
    BlockReference ref;
    ref.blockName = block->name;
    ref.position = {c.main.real(15), c.main.real(25), c.main.real(35)};
    ref.sx = c.main.real(16, 1), ref.sy = c.main.real(26, 1), ref.sz = c.main.real(36, 1);
    ref.rotation = c.main.real(46);
    c.out.references.push_back(std::move(ref));
}

// A multileader's leader type (its 170 after the context data): 2 draws its lines as splines.
bool splineLeaders(const UnknownEntity::Record& r)
{
    const auto context = std::find_if(r.begin(), r.end(), [](const auto& p) { return p.code == 301; });
    const auto type = std::find_if(context, r.end(), [](const auto& p) { return p.code == 170; });
    return type != r.end() && pairReal(type->value) == 2;
}

// A spline leader line: the cubic through its vertices, leaving its first along its first chord and reaching
// its end along the dogleg's direction (its last chord's without one).
Points splineLeader(const Points& line, QPointF dogleg)
{
    return fitPointSpline(line, line[1] - line[0], dogleg != QPointF() ? dogleg : line.back() - line[line.size() - 2]);
}

// MULTILEADER: each leader line (its vertices, then its leader's landing point; a spline leader's the
// dogleg's end instead) with an arrow at its start, the dogleg from the landing along its vector (drawn for
// straight leaders only), and the text or block content at its place.
void multileader(Context& c)
{
    const UnknownEntity::Record& r = c.entity.records.front();
    const double arrowSize = c.main.real(140, kDefaultArrow);
    const bool splines = splineLeaders(r);
    QPointF landing, dogleg;
    Points line;
    bool inLeader = false, inLine = false, landed = false;
    for (size_t i = 0; i < r.size(); ++i) {
        const int code = r[i].code;
        const QString value = r[i].value.trimmed();
        const bool hasY = i + 1 < r.size() && r[i + 1].code == code + 10;
        if (code == 302 && value == QLatin1String("LEADER{")) {
            inLeader = true, landed = false, dogleg = {};
        } else if (code == 303 && inLeader) {
            inLeader = false;
            if (landed && dogleg != QPointF() && !splines)
                c.out.shapes.push_back(stroke({{landing, landing + dogleg}}));
        } else if (code == 304 && value == QLatin1String("LEADER_LINE{")) {
            inLine = true, line.clear();
        } else if (code == 305 && inLine) {
            inLine = false;
            if (landed)
                line.push_back(splines ? landing + dogleg : landing);  // a spline runs on to the dogleg's end
            if (line.size() >= 2) {
                arrow(c.out, line[0], line[1], arrowSize);
                c.out.shapes.push_back(stroke({splines ? splineLeader(line, dogleg) : line}));
            }
        } else if (code == 10 && hasY && (inLine || (inLeader && !landed))) {
            const QPointF p(pairReal(r[i].value), pairReal(r[i + 1].value));
            if (inLine)
                line.push_back(p);
            else
                landing = p, landed = true;
        } else if (code == 11 && hasY && inLeader && !inLine) {
            dogleg = {pairReal(r[i].value), pairReal(r[i + 1].value)};
        } else if (code == 40 && inLeader && !inLine) {
            dogleg *= pairReal(r[i].value);  // the dogleg's length follows its vector
        }
    }
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].code == 304 && r[i].value.trimmed() != QLatin1String("LEADER_LINE{")) {
            const PairReader after{r};
            c.out.texts.push_back(textAt(r[i].value, after.point(12), after.real(41, kDefaultText), 1));
            break;
        }
    multileaderBlock(c);
}

// TOLERANCE: a row of framed cells a line, the cells split at "%%v", lines at "^J".
void tolerance(Context& c)
{
    const QString style = c.main.text(3, QStringLiteral("Standard"));
    const double h = textHeight(c.db, style), gap = h / 2, rowHeight = h * 2;
    const QPointF at = c.main.point(10), xAxis = c.main.point(11);
    const double angle = std::hypot(xAxis.x(), xAxis.y()) > 0 ? std::atan2(xAxis.y(), xAxis.x()) : 0;
    const QPointF u(std::cos(angle), std::sin(angle)), v(-u.y(), u.x());
    Shape frames;
    const QStringList lines = c.main.text(1).split(QStringLiteral("^J"));
    for (qsizetype row = 0; row < lines.size(); ++row) {
        double x = 0;
        const QPointF top = at - v * (rowHeight * double(row) - h);
        for (const QString& cell : lines[row].split(QStringLiteral("%%v"), Qt::KeepEmptyParts)) {
            const double width = std::max<double>(cell.size(), 1) * h * 0.8 + 2 * gap;
            const QPointF a = top + u * x, b = a + u * width, d = a - v * rowHeight;
            frames.outlines.push_back({a, b, b - v * rowHeight, d, a});
            c.out.texts.push_back(textAt(cell, a + u * gap - v * (rowHeight / 2), h, 4, angle));
            x += width;
        }
    }
    c.out.shapes.push_back(std::move(frames));
}

// The measurement a dimension shows: its text with "<>" standing for the measured value; the value alone for
// an empty text.
QString measurementText(const QString& text, double measured)
{
    const QString value = QString::number(measured, 'g', 6);
    return text.isEmpty() ? value : QString(text).replace(QLatin1String("<>"), value);
}

// The value the dimension measures: group 42 as the file has it, else measured from its points (a linear
// dimension's span along its line, a radius's or diameter's length), `fallback` otherwise.
double measuredValue(const Dimension& d, double fallback)
{
    const auto given = d.values.find(42);
    return given != d.values.end() ? given->second : fallback;
}

void dimensionLines(const Dimension& d, const Database& db, EntityDrawing& out)
{
    auto point = [&](int code) {
        const auto it = d.points.find(code);
        return it == d.points.end() ? std::optional<QPointF>() : QPointF(it->second.x, it->second.y);
    };
    const double arrowLength = arrowSize(db, d.dimStyle);
    const auto p10 = point(10), p13 = point(13), p14 = point(14), p15 = point(15);
    const int type = d.type();
    double measured = 0;
    if ((type == 0 || type == 1) && p10 && p13 && p14) {
        // The dimension line passes through 10, along the rotation (rotated; degrees in the file) or the
        // measured points (aligned).
        const double rotation = d.values.count(50) ? d.values.at(50) * std::numbers::pi / 180 : 0;
        QPointF dir = type == 0 ? QPointF(std::cos(rotation), std::sin(rotation)) : *p14 - *p13;
        const double length = std::hypot(dir.x(), dir.y());
        if (!(length > 0))
            return;
        dir /= length;
        auto onLine = [&](QPointF p) { return *p10 + dir * QPointF::dotProduct(p - *p10, dir); };
        const QPointF a = onLine(*p13), b = onLine(*p14);
        out.shapes.push_back(stroke({{*p13, a}, {*p14, b}, {a, b}}));
        arrow(out, a, b, arrowLength);
        arrow(out, b, a, arrowLength);
        measured = std::hypot(b.x() - a.x(), b.y() - a.y());
    } else if ((type == 3 || type == 4) && p10 && p15) {
        out.shapes.push_back(stroke({{*p10, *p15}}));
        arrow(out, *p15, *p10, arrowLength);
        measured = std::hypot(p15->x() - p10->x(), p15->y() - p10->y());
    } else {
        Points through;
        for (const auto& p : {p13, p14, p10})
            if (p)
                through.push_back(*p);
        if (through.size() >= 2)
            out.shapes.push_back(stroke({through}));
    }
    const QString text = measurementText(d.text, measuredValue(d, measured));
    if (const auto p11 = point(11); p11 && text != QLatin1String(" "))
        out.texts.push_back(textAt(text, *p11, textHeight(db, d.dimStyle), 5));
}

// ARC_DIMENSION without its block: the dimension arc about the centre (15) through the arc's location (10),
// from the ray through the first extension point (13) to the one through the second (14), extension lines
// out to it, arrows at its ends and the arc's length at the text point (11).
void arcDimension(Context& c)
{
    const QPointF centre = c.main.point(15), p1 = c.main.point(13), p2 = c.main.point(14), at = c.main.point(10);
    const double radius = std::hypot(at.x() - centre.x(), at.y() - centre.y());
    if (!(radius > 0) || p1 == centre || p2 == centre)
        return;
    auto angleOf = [&](QPointF p) { return std::atan2(p.y() - centre.y(), p.x() - centre.x()); };
    auto turn = [](double a) { return std::fmod(std::fmod(a, kTurn) + kTurn, kTurn); };
    QPointF first = p1, last = p2;
    if (turn(angleOf(at) - angleOf(p1)) > turn(angleOf(p2) - angleOf(p1)))  // counter-clockwise from the second
        std::swap(first, last);
    const double start = angleOf(first), sweep = turn(angleOf(last) - start);
    const QPointF a = centre + QPointF(std::cos(start), std::sin(start)) * radius;
    const QPointF b = centre + QPointF(std::cos(start + sweep), std::sin(start + sweep)) * radius;
    c.out.shapes.push_back(stroke({{first, a}, {last, b}}));
    Shape arc;
    arc.curve = EllipseArc{centre, {radius, 0}, {0, radius}, start, sweep};
    arc.outlines.emplace_back();
    appendArc(arc.outlines.back(), centre, radius, start, sweep, c.settings.flattening);
    const QString style = c.main.text(3, QStringLiteral("Standard"));
    const double size = arrowSize(c.db, style), step = std::min(sweep / 2, size / radius);
    c.out.shapes.push_back(std::move(arc));
    arrow(c.out, a, centre + QPointF(std::cos(start + step), std::sin(start + step)) * radius, size);
    arrow(c.out, b, centre + QPointF(std::cos(start + sweep - step), std::sin(start + sweep - step)) * radius, size);
    const double measured = c.main.has(42) ? c.main.real(42) : radius * sweep;
    const QString text = measurementText(c.main.text(1), measured);
    if (text != QLatin1String(" "))
        c.out.texts.push_back(textAt(text, c.main.point(11), textHeight(c.db, style), 5));
}

using Painter = std::function<void(Context&)>;

const QHash<QString, Painter>& painters()
{
    static const QHash<QString, Painter> table{
        {QStringLiteral("HATCH"), hatch},
        {QStringLiteral("SOLID"), quad},
        {QStringLiteral("TRACE"), quad},
        {QStringLiteral("3DFACE"), face},
        {QStringLiteral("POINT"), point},
        {QStringLiteral("ELLIPSE"), ellipse},
        {QStringLiteral("SPLINE"), spline},
        {QStringLiteral("POLYLINE"), polyline},
        {QStringLiteral("XLINE"), [](Context& c) { construction(c, false); }},
        {QStringLiteral("RAY"), [](Context& c) { construction(c, true); }},
        {QStringLiteral("LEADER"), leader},
        {QStringLiteral("WIPEOUT"), wipeout},
        {QStringLiteral("IMAGE"), image},
        {QStringLiteral("MLINE"), mline},
        {QStringLiteral("MULTILEADER"), multileader},
        {QStringLiteral("MLEADER"), multileader},
        {QStringLiteral("TOLERANCE"), tolerance},
        {QStringLiteral("ARC_DIMENSION"), arcDimension},
    };
    return table;
}

}  // namespace

QString patternTooDenseWarning()
{
    return QStringLiteral("a hatch pattern too dense to draw was filled solid");
}

EntityDrawing drawingOf(const UnknownEntity& e, const Database& db, const ShapeSettings& settings, ShapeNotes& notes)
{
    const auto painter = painters().constFind(e.name);
    if (e.records.empty() || painter == painters().cend())
        return {};
    Context c{e, PairReader{e.records.front()}, db, settings, notes, {}};
    (*painter)(c);
    return std::move(c.out);
}

EntityDrawing drawingOf(const Dimension& d, const Database& db)
{
    EntityDrawing out;
    dimensionLines(d, db, out);
    return out;
}

QString graphicsBlockOf(const Entity& e)
{
    if (const auto* d = entity_cast<Dimension>(&e))
        return d->blockName;
    const auto* u = entity_cast<UnknownEntity>(&e);
    if (u && !u->records.empty() && (u->name == QLatin1String("ARC_DIMENSION") || u->name == QLatin1String("LARGE_RADIAL_DIMENSION")))
        return PairReader{u->records.front()}.text(2);
    return {};
}

}  // namespace drawkit
