#include "symbrel/SymbolPictures.h"

#include "symbrel/DialogSupport.h"
#include "symbrel/SymbolObject.h"
#include "symbrel/SymbolTemplate.h"
#include "symbrel/TemplateLibrary.h"
#include "symbrel/WeldGlyphs.h"

#include "platform/canvas/DeviceContext.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace symbrel {

namespace {

struct PictureSymbol {
    int id = 0;
    QStringList params;
};

constexpr int kButtonSize = 36;
const QSize kExplanationSize(160, 96);
const QSize kChoiceSize(80, 56);  // the pictures beside the roughness and datum radios

// The numbered pictures: the symbols they explain.
PictureSymbol numberedSymbol(int number)
{
    static const QHash<int, PictureSymbol> symbols{
        {130, {102, {"Ra 3.2"}}}, {430, {101, {}}}, {431, {103, {}}}, {432, {105, {}}},
        {433, {201, {"A"}}},      {434, {202, {"A"}}}, {435, {203, {"A"}}}, {436, {204, {"A"}}},
        {437, {201, {"A"}}},      {438, {401, {"12"}}}, {448, {701, {"A", "B"}}},
        {449, {306, {"3", "+0.02", "-0.01"}}}, {453, {1001, {"12"}}},
        // The chooser's categories and the welding dialog's explanation (every text by its label).
        {440, {102, {"Ra 3.2"}}}, {439, {201, {"A"}}}, {133, {303, {"8", "0.02", "A", "B"}}},
        {441, {401, {"12"}}}, {442, {509, {}}}, {443, {601, {"8"}}}, {444, {701, {"A", "B"}}},
        {447, {801, {"8080938080808080", "", "6", "", "", "", "", "", "", "", "60°", ""}}},
        {450, {1001, {"12"}}}, {454, {1103, {}}}, {455, {1201, {}}}, {445, {901, {"A"}}},
        {451, {801, {"81F09595A1A18080AA", "a", "c", "b", "e", "d", "f", "g", "h", "i", "j", "k"}}},
    };
    return symbols.value(number);
}

// A family's symbol k: its template and the parameters that show it.
PictureSymbol familySymbol(const QString& family, int k)
{
    if (family == u"TOL" && k >= 1 && k <= 18)
        return {601, {QString::number(k)}};
    if (family == u"XING" && k >= 1 && k <= 15)
        return {500 + k, {}};
    if (family == u"Weld" && k >= 1 && k <= 26)
        return {1100 + k, {}};
    if (family == u"MC" && k >= 1 && k <= 9)
        return {1200 + k, {}};
    if (family == u"OTHER" && k >= 1 && k <= 12) {
        static const QHash<int, QString> texts{{1, "A"}, {7, "M"}, {8, "S"}, {9, "E"}, {10, "重要"}, {11, "ABC"},
                                                {12, "喆"}};
        return {900 + k, texts.contains(k) ? QStringList{texts.value(k)} : QStringList{}};
    }
    return {};
}

// The symbol drawn as large as fits the area, centred; grey instead of its colours when greyed.
void drawSymbol(QPainter& painter, const PictureSymbol& symbol, const QRectF& area, bool greyed)
{
    SET_TEMPLATE_INFO info;
    info.id = symbol.id;
    info.count = int(symbol.params.size());
    for (qsizetype i = 0; i < symbol.params.size(); ++i)
        info.params[size_t(i + 1)] = symbol.params[i];
    COvSymbolObject object;
    if (!object.SetTemplateParam1(info) || object.GetHeight() <= 0)
        return;
    object.SetBKColor(0x0FFFFFFF);
    // The fraction is placed taller than the height asked for, by its height factor.
    const float factor = std::max(templateLibrary().currentTemplate()->m_fHeightFactor, 1.0f);
    const float aspect = object.GetWidth() / object.GetHeight();
    const float height = float(std::min(area.height(), area.width() / std::max(aspect, 0.01f))) / factor;
    const float width = height * aspect;
    const float x = float(area.left() + (area.width() - width) / 2), y = float(area.top() + (area.height() - height) / 2);
    canvas::DeviceContext dc(painter);
    if (greyed)
        object.DrawFloatEx(&dc, x, y, height, 0x808080, 0);
    else
        object.DrawFloat(&dc, x, y, height, 0);
}

// A push button's face: raised, sunken or raised with the focus rectangle.
void drawFace(QPainter& painter, const QRect& r, bool sunken, bool focus)
{
    painter.fillRect(r, QColor(0xF0, 0xF0, 0xF0));
    const QColor light(Qt::white), dark(0x80, 0x80, 0x80);
    painter.setPen(sunken ? dark : light);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(sunken ? light : dark);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    if (focus) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(r.adjusted(3, 3, -4, -4));
    }
}

// A picture of the given size: a button face for a state, and what `draw` puts into the area left. It is
// drawn for the densest screen, so it stays sharp there; its size in the layout is `size`.
template <typename Draw>
QPixmap render(QSize size, const QString& state, Draw draw)
{
    const QString s = state.toLower();
    const bool button = !s.isEmpty(), sunken = s == u"down", focus = s == u"focus", greyed = s == u"x";
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect whole(QPoint(0, 0), size);
        QRectF area = QRectF(whole).adjusted(4, 4, -4, -4);
        if (button) {
            drawFace(painter, whole.adjusted(0, 0, -1, -1), sunken, focus);
            area = area.adjusted(2, 2, -2, -2).translated(sunken ? 1 : 0, sunken ? 1 : 0);
        }
        draw(painter, area, greyed);
    }
    return QPixmap::fromImage(image);
}

QPixmap render(const PictureSymbol& symbol, QSize size, const QString& state)
{
    return render(size, state, [&symbol](QPainter& p, const QRectF& area, bool greyed) {
        drawSymbol(p, symbol, area, greyed);
    });
}

// The welding dialog's extension buttons show their glyph of the welding glyph library.
QPixmap renderExtension(int n, const QString& state)
{
    static const int glyphs[] = {0, 34, 35, 36, 37, 38, 39};
    WeldGlyphLibrary library;
    if (n < 1 || n > 6 || !library.open(weldGlyphLibraryPath()))
        return {};
    const auto strokes = library.strokesAt(library.offset(glyphs[n]));
    if (!strokes)
        return {};
    // Four tenths of a pixel a glyph unit, less for a glyph too wide for the button.
    int right = 1;
    for (const WeldStroke& stroke : *strokes)
        if (stroke.kind == 'l')
            right = std::max({right, int(stroke.v[0]), int(stroke.v[2])});
    return render(QSize(kButtonSize, kButtonSize), state, [&strokes, right](QPainter& p, const QRectF& area, bool) {
        canvas::DeviceContext dc(p);
        dc.selectPen(canvas::Pen::plain(canvas::PS_SOLID, 1, 0));
        const double scale = std::min(0.4, (area.width() - 4) / right);
        DrawWeldGlyph(&dc, *strokes, QPointF(area.left() + 2, area.bottom() - 4), scale, 0, 0);
    });
}

}  // namespace

QPixmap symbolPicture(const QString& name)
{
    bool numeric = false;
    const int number = name.toInt(&numeric);
    if (numeric) {
        const PictureSymbol symbol = numberedSymbol(number);
        const bool choice = number >= 430 && number <= 436;
        return symbol.id ? render(symbol, choice ? kChoiceSize : kExplanationSize, {}) : QPixmap();
    }
    static const QRegularExpression pattern(
        QStringLiteral("^(TOL|XING|Weld|WeldExt|MC|OTHER)(\\d+)(Up|Down|Focus|X)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return {};
    const QString family = m.captured(1).startsWith(u"Weld", Qt::CaseInsensitive)
                               ? (m.captured(1).size() > 4 ? QStringLiteral("WeldExt") : QStringLiteral("Weld"))
                               : m.captured(1).toUpper();
    if (family == u"WeldExt")
        return renderExtension(m.captured(2).toInt(), m.captured(3));
    const PictureSymbol symbol = familySymbol(family, m.captured(2).toInt());
    return symbol.id ? render(symbol, QSize(kButtonSize, kButtonSize), m.captured(3)) : QPixmap();
}

}  // namespace symbrel
