#pragma once
// Pens and brushes with the drawing interface's rules, realised as QPen and QBrush in device units.
#include <QBrush>
#include <QPen>

#include "platform/canvas/Gdi.h"

namespace canvas {

struct Pen
{
    enum class Kind { Plain, Cosmetic, Geometric };

    // A plain pen (the classic pen constructor): width 0 is one device pixel; a positive width is in
    // logical units (at least one pixel), drawn with round caps and joins; the dash styles draw dashed only
    // while the pen is at most one pixel wide, solid when wider. Cosmetic dashes are 18-6, 3-3, 9-6-3-6
    // and 9-3-3-3-3-3 pixels.
    static Pen plain(int style, double width, ColorRef color);
    // An extended pen: PS_GEOMETRIC with a width in logical units (at least one pixel) and the caps and
    // joins of `style`, its dashes 3-1, 1-1, 3-1-1-1 and 3-1-1-1-1-1 pen widths long; without PS_GEOMETRIC
    // a one-pixel cosmetic pen. PS_USERSTYLE dashes by `dashes`.
    static Pen extended(int style, double width, ColorRef color, QList<qreal> dashes = {});

    Kind kind = Kind::Plain;
    int style = PS_SOLID;   // the full style word (style, cap and join flags)
    double width = 0;       // logical units (plain and geometric pens)
    ColorRef color = 0;
    QList<qreal> dashes;    // PS_USERSTYLE: dash, gap, ... in logical units

    // The pen as QPainter draws it on the device: `unitsPerLogical` is the device units per logical unit
    // along x (the width follows the horizontal scale). A null pen gives Qt::NoPen.
    QPen toQPen(double unitsPerLogical) const;
    // The device width this pen draws with, in device units (0 for a null pen).
    double deviceWidth(double unitsPerLogical) const;
};

struct Brush
{
    static Brush solid(ColorRef color) { return {true, color}; }
    static Brush null() { return {false, 0}; }

    bool filled = true;
    ColorRef color = rgb(255, 255, 255);

    QBrush toQBrush() const { return filled ? QBrush(toQColor(color)) : QBrush(Qt::NoBrush); }
};

}  // namespace canvas
