/*
 * Turns a pen described by a style word into a QPen measured in device units. The two makers
 * settle the kind and the stored width, deviceWidth turns that into a device width, and toQPen
 * builds on the result to choose caps, joins and dashes. The dash conversion divides by the same
 * width, so the two methods must agree on it.
 */
#include "platform/canvas/Pen.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace canvas {

namespace {

// Dash patterns of PS_DASH .. PS_DASHDOTDOT: cosmetic ones in pixels, geometric ones in pen widths.
QList<qreal> dashPattern(int style, bool geometric)
{
    static const QList<qreal> kCosmetic[] = {{18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    static const QList<qreal> kGeometric[] = {{3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
    // The style must have passed isDashed, as other values would index outside the four rows.
    return geometric ? kGeometric[style - PS_DASH] : kCosmetic[style - PS_DASH];
}

bool isDashed(int style) { return style >= PS_DASH && style <= PS_DASHDOTDOT; }

Qt::PenCapStyle capOf(int style)
{
    switch (style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: return Qt::SquareCap;
    case PS_ENDCAP_FLAT: return Qt::FlatCap;
    default: return Qt::RoundCap;
    }
}

Qt::PenJoinStyle joinOf(int style)
{
    switch (style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: return Qt::BevelJoin;
    case PS_JOIN_MITER: return Qt::MiterJoin;
    default: return Qt::RoundJoin;
    }
}

}  // namespace

Pen Pen::plain(int style, double width, ColorRef color)
{
    // The mask drops cap and join flags; a negative width becomes 0, which draws one pixel wide.
    return {Kind::Plain, style & PS_STYLE_MASK, std::max(0.0, width), color, {}};
}

Pen Pen::extended(int style, double width, ColorRef color, QList<qreal> dashes)
{
    if (style & PS_GEOMETRIC)
        return {Kind::Geometric, style, std::max(0.0, width), color, std::move(dashes)};
    return {Kind::Cosmetic, style, 1, color, std::move(dashes)};
}

double Pen::deviceWidth(double unitsPerLogical) const
{
    // Tested before the width, or a null pen of width 0 would report 1.
    if ((style & PS_STYLE_MASK) == PS_NULL)
        return 0;
    if (kind == Kind::Cosmetic || width == 0)
        return 1;
    // At 0.05 device units per logical unit, a width of 10 comes to 0.5 and is raised to 1.
    return std::max(1.0, width * std::abs(unitsPerLogical));
}

QPen Pen::toQPen(double unitsPerLogical) const
{
    const int s = style & PS_STYLE_MASK;
    if (s == PS_NULL)
        return QPen(Qt::NoPen);
    const double w = deviceWidth(unitsPerLogical);
    QPen pen(QBrush(toQColor(color)), w);
    if (kind == Kind::Geometric) {
        pen.setCapStyle(capOf(style));
        pen.setJoinStyle(joinOf(style));
        if (isDashed(s))
            pen.setDashPattern(dashPattern(s, true));
    } else if (w <= 1) {
        // One-pixel lines: no caps, so dashes keep their pixel lengths.
        pen.setCapStyle(Qt::FlatCap);
        if (isDashed(s))
            pen.setDashPattern(dashPattern(s, false));
    } else {
        // Only plain pens wider than one pixel get here, since a cosmetic width is 1.
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    if (s == PS_USERSTYLE && !dashes.isEmpty()) {
        QList<qreal> widths;  // Qt counts dashes in pen widths
        // A dash of 30 at 2 device units per logical unit, with a pen 4 wide, is 15 pen widths.
        // The lower bound keeps zero or negative entries positive.
        for (const qreal d : dashes)
            widths.push_back(std::max(d * std::abs(unitsPerLogical) / w, 1e-3));
        pen.setDashPattern(widths);
    }
    return pen;
}

}  // namespace canvas
