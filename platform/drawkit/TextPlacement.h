#pragma once
// Where a text's lines stand: one rule for every road that draws a drawing. Offsets are in the text's own
// frame (x along its baseline, y up, drawing units) from the point the text is anchored at; a road turns them
// by the text's rotation and measures line widths with the font it draws in.
#include "platform/drawkit/Entities.h"

#include <QPointF>
#include <QStringList>
#include <functional>
#include <optional>

namespace drawkit {

// An MTEXT line's step in text heights at line spacing factor 1.
constexpr double kMTextLineStep = 5.0 / 3.0;
// How far a text's bottom (its descenders') lies below its baseline, in text heights.
constexpr double kDescent = 0.25;

// The point a single-line text is anchored at: its alignment point unless it is left-aligned on the
// baseline or fitted between its points.
Point3 textAnchor(const TextData& t);
// The share of a single-line text's width that lies before its anchor: 0 (left), 0.5 (centred), 1 (right).
double textJustification(const TextData& t);
// The start of its baseline from the anchor, for a text `width` wide: centred, right-aligned, middle, top and
// bottom modes by the text height (a capital's).
QPointF textOffset(const TextData& t, double width);

// How an ALIGNED (72 = 3) or FIT (72 = 5) text fills the span between its two points: the span's length and
// direction, and whether its height scales with its width (ALIGNED) or its width alone (FIT). A road
// measures the text's width at its own height and width factor and stretches it to the span.
struct TextFit {
    double span = 0;
    double rotation = 0;
    bool scalesHeight = false;
};
// None for other texts and for a span of no length.
std::optional<TextFit> textFit(const TextData& t);

// The distance between an MTEXT's baselines.
double lineStep(const MText& m);
// The share of each MTEXT line's width that lies before its anchor, by the attachment's column: 0 (left),
// 0.5 (centre), 1 (right).
double mtextJustification(const MText& m);
// The anchor of line `index` of an MTEXT's `lines`, on its baseline, from the location: the attachment's row
// hangs the block of lines from the location (top), centres it on it (middle) or stands it on it (bottom).
QPointF mtextLineAnchor(const MText& m, qsizetype lines, qsizetype index);

// An MTEXT's lines (its characters, paragraphs split by '\n') wrapped to its reference `width` when it has
// one (> 0): a line breaks after the blanks that end a word, or between two CJK characters, where the next
// word would pass the width as `measure` (a text's width in drawing units, as the road's font draws it) finds
// it; a word wider than the width keeps a line of its own.
QStringList wrappedLines(const QString& plain, double width, const std::function<double(const QString&)>& measure);
// How far an MTEXT's first baseline rises for each line wrapping adds, in line steps: 0 for a block hung from
// its location, 0.5 for one centred on it, 1 for one standing on it.
double mtextRise(const MText& m);

}  // namespace drawkit
