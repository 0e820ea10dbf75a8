/*
 * Fits the rows of a sheet to its paper and places them. Rows are added and the sheet turned
 * first; Finish then takes the content bounds, works out a scale per row, writes it into the
 * windows themselves and sets the alignment offsets. That order matters, since aligning needs the
 * scaled sizes and a roll's final length. Landscape does not swap the stored paper width and
 * length; the flag decides which layout axis each runs along.
 */
#include "vantrel/layout/PrintSheet.h"

#include "platform/framework/DrawingWindow.h"

#include <algorithm>
#include <cmath>

namespace {

// Margins or gaps that leave no room on the paper would give a row a scale of zero or below (the windows
// folded onto or mirrored over the row's corner): such a row is left at its size instead.
double usableScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1; }

}  // namespace

PrintSheet::PrintSheet(double width, double length, const SheetMargins& printer, const SheetMargins& additional)
    : m_dPaperWidth(width), m_dPaperLength(length), m_printer(printer), m_additional(additional)
{
}

void PrintSheet::Turn(const std::array<double, 8>& paperMargins)
{
    // Only the flag and the printer margins change, so this has to come before Finish, which reads
    // both.
    m_bPortrait = 0;
    m_printer = {paperMargins[1], paperMargins[7], paperMargins[3], paperMargins[5]};
}

double PrintSheet::StackedLength() const
{
    double total = 0;
    for (const auto& row : m_rows)
        total += row->m_dBottom - row->m_dTop;
    return total;
}

void PrintSheet::Finish(bool roll, bool shrink, int alignment)
{
    if (m_rows.empty())
        return;
    m_dContentLeft = m_rows.front()->m_dLeft;
    m_dContentRight = m_rows.front()->m_dRight;
    for (const auto& row : m_rows) {
        m_dContentLeft = std::min(m_dContentLeft, row->m_dLeft);
        m_dContentRight = std::max(m_dContentRight, row->m_dRight);
    }
    m_dContentTop = m_rows.front()->m_dTop;
    m_dContentBottom = m_rows.back()->m_dBottom - m_rows.back()->m_dGapBelow;
    scaleRows(roll, shrink);
    bakeScales();
    align(alignment);
}

void PrintSheet::scaleRows(bool roll, bool shrink)
{
    const SheetMargins& p = m_printer;
    const SheetMargins& a = m_additional;
    // Room along the paper's own width. A turned sheet runs that side along the layout's y, so
    // there a row's height is measured against it and the row's width against the paper's length.
    const double widthSpace =
        m_dPaperWidth - p.left - p.right - (IsPortrait() ? a.left + a.right : a.top + a.bottom);
    const double lengthSpace =
        m_dPaperLength - p.top - p.bottom - (IsPortrait() ? a.top + a.bottom : a.left + a.right);
    double stack = 0, gaps = 0;
    for (const auto& row : m_rows) {
        const double extent = IsPortrait() ? row->Width() : row->ContentHeight();
        row->m_dScale = shrink && widthSpace < extent ? usableScale(widthSpace / extent) : 1;
        const double measure = IsPortrait() ? row->ContentHeight() : row->Width();
        stack += measure * row->m_dScale + row->m_dGapBelow;
        gaps += row->m_dGapBelow;
    }
    stack -= m_rows.back()->m_dGapBelow;
    gaps -= m_rows.back()->m_dGapBelow;
    if (roll) {
        // A roll takes its length from the content, so the stack never calls for shrinking.
        m_dPaperLength = stack + a.top + p.top + p.bottom + a.bottom;
    } else if (shrink && stack > lengthSpace) {
        // Gaps keep their size and the rows alone give way: 280 mm of room, a stack of 420 and
        // gaps of 20 give 260 / 400 = 0.65, multiplied onto the scale a row already has.
        const double factor = usableScale((lengthSpace - gaps) / (stack - gaps));
        for (const auto& row : m_rows)
            row->m_dScale *= factor;
    }
}

void PrintSheet::bakeScales()
{
    for (const auto& row : m_rows) {
        const double scale = row->m_dScale;
        if (std::abs(scale - 1) < 1e-10)
            continue;
        for (const CInforDbObjectID& id : row->m_windows) {
            HlSmartPtr<CDrawingWindow> window = id.SafeOpenObject(1);
            if (!window)
                continue;
            const QMPoint at = window->GetPosition();
            // The row's top-left corner is the fixed point: at 0.8 a window 50 mm from the left
            // edge moves to 40.
            window->SetPosition({row->m_dLeft + (at.x - row->m_dLeft) * scale, row->m_dTop + (at.y - row->m_dTop) * scale});
            window->SetAutoFitScale(window->GetAutoFitScale() * scale);
        }
        row->m_dRight = row->m_dLeft + row->Width() * scale;
        // Only the content shrinks: at 0.8, 100 mm with a 10 mm gap becomes 90. Later rows keep
        // their tops, so a bottom need not meet the next top any more; align places rows by their
        // heights.
        row->m_dBottom = row->m_dGapBelow + row->m_dTop + scale * row->ContentHeight();
        // Back to 1, or align and WindowRect would apply the scale a second time.
        row->m_dScale = 1;
    }
}

void PrintSheet::align(int alignment)
{
    const SheetMargins& p = m_printer;
    const SheetMargins& a = m_additional;
    const double across = IsPortrait() ? m_dPaperWidth - p.left - p.right : m_dPaperLength - p.top - p.bottom;
    const double along = IsPortrait() ? m_dPaperLength - p.top - p.bottom : m_dPaperWidth - p.left - p.right;
    const double horizontalSpace = across - a.left - a.right;
    const double verticalSpace = along - a.top - a.bottom;
    double total = 0;
    for (const auto& row : m_rows)
        total += row->ContentHeight() * row->m_dScale + row->m_dGapBelow;
    total -= m_rows.back()->m_dGapBelow;

    double y = 0;
    // Codes 2 and 3 push the stack to the bottom, 1 and 3 push a row to the right, and 4 centres
    // both ways. In 200 mm of room a 150 mm row gets x = 50 at the right and 25 in the centre.
    // Content larger than the room makes these offsets negative.
    if (alignment == 2 || alignment == 3)
        y = verticalSpace - total;
    else if (alignment == 4)
        y = (verticalSpace - total) * 0.5;
    for (const auto& row : m_rows) {
        const double free = horizontalSpace - row->Width() * row->m_dScale;
        const double x = alignment == 1 || alignment == 3 ? free : alignment == 4 ? free * 0.5 : 0;
        row->m_offset = {x, y};
        y += row->ContentHeight() * row->m_dScale + row->m_dGapBelow;
    }
}

QMSize PrintSheet::NeededPaperSize() const
{
    double along = 0, across = 0;
    for (const auto& row : m_rows) {
        // Offsets count as needed room, so Finish must have set them.
        along = std::max(along, row->ContentHeight() * row->m_dScale + row->m_offset.y);
        across = std::max(across, row->Width() * row->m_dScale + row->m_offset.x);
    }
    const SheetMargins& p = m_printer;
    const SheetMargins& a = m_additional;
    const double sides = p.left + a.left + p.right + a.right;
    const double ends = p.bottom + a.bottom + p.top + a.top;
    QMSize size = IsPortrait() ? QMSize{across + sides, along + ends} : QMSize{along + ends, across + sides};
    size.cx = std::min(size.cx, m_dPaperWidth);
    return size;
}
