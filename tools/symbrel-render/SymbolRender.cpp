/*
 * Lays out a symbol before drawing it, so that the picture can be sized to fit. A first pass
 * collects the records at the origin and measures them, a second draws into an image made for that
 * area, and a third collects again at the drawing's position. The JSON dump reads the records of
 * that third pass, so its coordinates are pixels of the picture. One symbol object carries the
 * template, parameters and colour settings through the three passes, while names, extents and
 * symbol boxes come from the shared template library, looked up by id.
 */
#include "tools/symbrel-render/SymbolRender.h"

#include "symbrel/SymbolTemplate.h"
#include "symbrel/TemplateLibrary.h"

#include "platform/canvas/DeviceContext.h"
#include "platform/system/Gbk.h"

#include <QJsonArray>
#include <QPainter>
#include <QRectF>
#include <cmath>

namespace symbrender {

namespace {

constexpr int kMargin = 16;

// Parameters sit in slots 1 to count and slot 0 is left alone, so at most Slots - 1 of them fit
// and further ones are dropped. Each '$' becomes the character 0x1E, the separator handed to the
// library: "20$5" arrives as 20, 0x1E, 5.
SET_TEMPLATE_INFO hostInfo(const Request& r)
{
    SET_TEMPLATE_INFO info;
    info.id = r.id;
    info.count = int(std::min<qsizetype>(r.params.size(), SET_TEMPLATE_INFO::Slots - 1));
    for (int n = 1; n <= info.count; ++n)
        info.params[size_t(n)] = QString(r.params[n - 1]).replace(u'$', QChar(0x1E));
    return info;
}

// Linear search over the library's 1-based positions. The first template with the id wins, and the
// pointer refers to the library's own entry, not to a copy. Null means that no entry has the id.
CSymbolTemplate* findTemplate(int id)
{
    symbrel::TemplateLibrary& lib = symbrel::templateLibrary();
    for (int i = 1; i <= lib.templateCount(); ++i)
        if (lib.GetTemplateAt(i).m_nId == id)
            return &lib.GetTemplateAt(i);
    return nullptr;
}

// Collecting or drawing at (x, y) with the request's colours.
int place(COvSymbolObject& o, const Request& r, canvas::DeviceContext* dc, int x, int y)
{
    // A null dc selects the collecting calls, which leave records in the object; otherwise the
    // symbol is drawn. The Ex variants are used only when the request names a colour. The result
    // is passed through, and render takes zero as failure.
    if (r.colour)
        return dc ? o.DrawEx(dc, x, y, r.height, *r.colour, r.angle) : o.MakeOutDataEx(x, y, r.height, *r.colour, r.angle);
    return dc ? o.Draw(dc, x, y, r.height, r.angle) : o.MakeOutData(x, y, r.height, r.angle);
}

// The device area the records of the last collecting call cover.
QRectF recordBounds(const COvSymbolObject& o)
{
    // The first record replaces the null rectangle, so the point (0, 0) does not become part of
    // the area just because the search started there.
    QRectF bounds;
    const auto add = [&bounds](const QRectF& r) { bounds = bounds.isNull() ? r : bounds.united(r); };
    for (int n = 1; n <= o.GetLineCount(); ++n) {
        SYMBOL_LINE l;
        o.GetLineItem(n, l);
        // Lines may run in any direction; normalizing keeps width and height from going negative
        // when the end lies left of or above the start.
        add(QRectF(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2)).normalized());
    }
    for (int n = 1; n <= o.GetCircleCount(); ++n) {
        SYMBOL_CIRCLE c;
        o.GetCircleItem(n, c);
        // An arc counts as its full circle, whatever its start and end angles.
        add(QRectF(c.centreX - c.radius, c.centreY - c.radius, 2 * c.radius, 2 * c.radius));
    }
    for (int n = 1; n <= o.GetWordCount(); ++n) {
        SYMBOL_WORD w;
        o.GetWordItem(n, w);
        // The square reaches one height before the anchor and two beyond it: a word of height 10
        // at x = 50 claims 40 to 70.
        add(QRectF(w.x - w.height, w.y - w.height, 3 * w.height, 3 * w.height));  // any turn of the glyph
    }
    return bounds;
}

QJsonArray floats(std::initializer_list<float> values)
{
    QJsonArray a;
    // Widening to double shows the exact float value, so 0.1f appears in the JSON as about
    // 0.100000001.
    for (const float v : values)
        a.append(double(v));
    return a;
}

// Expects o to hold the records of a collecting call made at `at`, and r.id to be in the library,
// since the template is dereferenced straight away. render meets both by calling this last.
QJsonObject dumpRecords(const COvSymbolObject& o, const Request& r, QPoint at)
{
    CSymbolTemplate& t = *findTemplate(r.id);
    QJsonObject json{{"id", r.id},
                     {"type", t.m_strTypeName},
                     {"sub", t.m_strSubName},
                     {"class", t.m_strClassName},
                     {"parameters", QJsonArray::fromStringList(r.params)},
                     {"width", double(o.GetWidth())},
                     {"height", double(o.GetHeight())},
                     {"scale", double(o.GetScale())},
                     {"placement", QJsonObject{{"x", at.x()}, {"y", at.y()}, {"height", r.height}, {"angle", r.angle}}},
                     {"extents", floats({t.m_fMinX, t.m_fMinY, t.m_fMaxX, t.m_fMaxY})}};
    const auto& m = t.m_transform.m;
    json["transform"] = floats({m[0], m[1], m[2], m[3], m[4], m[5]});

    QJsonArray boxes;
    // Elements and records are counted from 1 here, so these loops run up to and including the
    // count.
    for (int i = 1; i <= t.m_graphElements.count; ++i) {
        const TPL_GRAPH& g = t.m_graphElements.at(i);
        boxes.append(QJsonObject{{"name", g.name}, {"number", g.number}, {"lowest", g.lowest}, {"highest", g.highest},
                                 {"box", floats({g.box.bx, g.box.by, g.box.ex, g.box.ey})}});
    }
    json["symbolBoxes"] = boxes;

    QJsonArray lines, circles, words, strings, fills;
    for (int n = 1; n <= o.GetLineCount(); ++n) {
        SYMBOL_LINE l;
        o.GetLineItem(n, l);
        lines.append(QJsonObject{{"from", floats({l.x1, l.y1})}, {"to", floats({l.x2, l.y2})}, {"style", l.lineStyle},
                                 {"width", double(l.width)}, {"colour", qint64(l.colour)}});
    }
    for (int n = 1; n <= o.GetCircleCount(); ++n) {
        SYMBOL_CIRCLE c;
        o.GetCircleItem(n, c);
        circles.append(QJsonObject{{"centre", floats({c.centreX, c.centreY})}, {"radius", double(c.radius)},
                                   {"start", double(c.startAngle)}, {"end", double(c.endAngle)},
                                   {"flags", qint64(c.flags)}, {"style", c.lineStyle}, {"width", double(c.width)},
                                   {"colour", qint64(c.colour)}});
    }
    // Words and strings share one JSON shape; they differ in their text, since a word's glyph is
    // GBK bytes that must be decoded first. The colour is widened to qint64, which holds every
    // uint32_t value.
    const auto text = [](const QString& content, const QString& face, float x, float y, float angle, float height,
                         int width, int weight, uint32_t colour) {
        return QJsonObject{{"text", content}, {"at", floats({x, y})}, {"angle", double(angle)}, {"face", face},
                           {"height", double(height)}, {"width", width}, {"weight", weight}, {"colour", qint64(colour)}};
    };
    for (int n = 1; n <= o.GetWordCount(); ++n) {
        SYMBOL_WORD w;
        o.GetWordItem(n, w);
        words.append(text(sys::fromGbk(QByteArray(w.glyph)), w.face, w.x, w.y, w.angle, w.height, w.width, w.weight,
                          w.colour));
    }
    for (int n = 1; n <= o.GetStringCount(); ++n) {
        SYMBOL_STRING s;
        o.GetStringItem(n, s);
        strings.append(text(s.text, s.face, s.x, s.y, s.angle, s.height, s.width, s.weight, s.colour));
    }
    for (int n = 1; n <= o.GetFillRgnCount(); ++n) {
        SYMBOL_LCH_FILLRGN f;
        o.GetFillRgnItem(n, f);
        QJsonArray points;
        for (const SymbolPointF& p : f.points)
            points.append(floats({p.x, p.y}));
        fills.append(QJsonObject{{"points", points}});
    }
    json["lines"] = lines;
    json["circles"] = circles;
    json["words"] = words;
    json["strings"] = strings;
    json["fillRegions"] = fills;
    return json;
}

}  // namespace

std::optional<Rendering> render(const Request& r, QString* error)
{
    COvSymbolObject o;
    // Colour mode and background belong to the object, so they are set before the first pass and
    // hold for the later ones.
    o.SetOutColorMode(r.mono ? 0 : 1);
    o.SetBKColor(r.background);
    if (!o.SetTemplateParam1(hostInfo(r)) || !place(o, r, nullptr, 0, 0)) {
        *error = QStringLiteral("symbol %1 cannot be laid out (no such template, or a template without height)").arg(r.id);
        return std::nullopt;
    }
    // Collect once at the origin to learn the area, then draw and collect where the area fits the picture.
    const QRectF area = recordBounds(o);
    // Moves the area's top-left corner to the margin. With left = -30.4 the floor is -31 and x
    // becomes 16 + 31 = 47, which puts the leftmost point at 16.6.
    const QPoint at(kMargin - int(std::floor(area.left())), kMargin - int(std::floor(area.top())));
    // The extra pixel makes up for the fraction lost in that shift. A width of 60.2 gives 61 + 32
    // + 1 = 94 pixels.
    const QSize size(int(std::ceil(area.width())) + 2 * kMargin + 1, int(std::ceil(area.height())) + 2 * kMargin + 1);
    // Tested before the image is allocated: at four bytes a pixel, 20000 by 20000 already takes
    // 1.6 GB.
    if (size.width() > 20000 || size.height() > 20000) {
        *error = QStringLiteral("symbol %1 covers %2 by %3 pixels, too large to render").arg(r.id).arg(size.width()).arg(size.height());
        return std::nullopt;
    }
    Rendering result;
    result.image = QImage(size, QImage::Format_RGB32);
    result.image.fill(Qt::white);
    {
        // The block ends the painter before the image is handed on; the device context, declared
        // after the painter it draws through, goes first.
        QPainter painter(&result.image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        canvas::DeviceContext dc(painter);
        place(o, r, &dc, at.x(), at.y());
    }
    // The object's records were last collected at the origin, so they are collected again at the
    // drawing's position before the dump.
    place(o, r, nullptr, at.x(), at.y());
    result.records = dumpRecords(o, r, at);
    return result;
}

std::optional<uint32_t> parseColour(const QString& text, bool allowNone)
{
    // The value for "none" has bits above the low 24, so no RRGGBB colour can produce it.
    if (allowNone && text == QLatin1String("none"))
        return 0x0FFFFFFF;
    bool ok = false;
    const uint32_t rgb = text.toUInt(&ok, 16);
    if (!ok || text.size() != 6)
        return std::nullopt;
    // Swaps the red and blue bytes and leaves green in place: "FF8000" is read as 0xFF8000 and
    // returned as 0x0080FF.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

}  // namespace symbrender
