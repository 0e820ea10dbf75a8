/*
 * Sorts a drawing's texts into the fields of a table and returns them as records. Extract fixes
 * the base point and scale with placementOf, converts each text position to table millimetres with
 * toTable, and passes the positions to one of two readers: an attribute table gives a single
 * record, a column table is scanned row by row and segment by segment. Both readers get their
 * values from valueIn, which relies on the position list running parallel to m_texts. The view
 * port is held by reference and must outlive the extractor.
 */
#include "platform/framework/InforExtractor.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int kMaxRows = 10000;  // a table never has more rows than this; guards against tiny row heights

// Together the two tests name the corner: 0 is bottom right, 1 top right, 4 bottom left, and any
// other code top left.
bool dockedLow(int dock) { return dock == 0 || dock == 4; }
bool dockedRight(int dock) { return dock == 0 || dock == 1; }

}  // namespace

CInforExtractor::CInforExtractor(const CViewPort& viewPort, QList<CDrawingText> texts)
    : m_viewPort(viewPort), m_texts(std::move(texts))
{
}

CInforExtractor::Placement CInforExtractor::placementOf(const CInforTableConfig& config) const
{
    // The inner frame's corners in the frame's own axes: its sides are those its block was drawn with.
    const QMRect& inner = m_viewPort.m_innerFrame;
    // A turned or mirrored frame can swap which of these corners is left or lower in the frame's
    // axes, so the sides are picked below by min and max, not by the corner's name.
    const QPointF a = m_viewPort.ToFrameAxes({inner.left, inner.bottom});
    const QPointF b = m_viewPort.ToFrameAxes({inner.right, inner.top});
    const double x = dockedRight(config.m_nDockPosition) ? std::max(a.x(), b.x()) : std::min(a.x(), b.x());
    const double y = dockedLow(config.m_nDockPosition) ? std::min(a.y(), b.y()) : std::max(a.y(), b.y());
    const double u = m_viewPort.DrawingUnitsPerMm();
    // Offsets are in millimetres and the base in drawing units: with 2 units per mm, an offset of
    // 5 moves the base by 10.
    return {QPointF(x + config.m_dOffsetX * u, y + config.m_dOffsetY * u), u, config.m_nDirection != 0};
}

QPointF CInforExtractor::toTable(const Placement& at, const QPointF& drawingPoint) const
{
    const QPointF d = (m_viewPort.ToFrameAxes(drawingPoint) - at.base) / at.unitsPerMm;
    // Turns a vertical table back to horizontal, so the readers need not know the direction: a
    // point 10 mm above the base, (0, 10), becomes (10, 0) on the table's x axis.
    return at.vertical ? QPointF(d.y(), -d.x()) : d;
}

QString CInforExtractor::valueIn(const QList<QPointF>& positions, double left, double bottom, double right,
                                 double top) const
{
    QList<int> inside;
    for (int i = 0; i < positions.size(); ++i) {
        const QPointF& p = positions[i];
        // Left and bottom edges belong to the cell, right and top do not, so a text exactly on the
        // border between two cells is counted once. Callers must pass the bounds in ascending
        // order.
        if (p.x() >= left && p.x() < right && p.y() >= bottom && p.y() < top)
            inside.append(i);
    }
    // Indices are sorted, not points, because they also pick the text from m_texts. Points (5, 2),
    // (1, 2) and (3, 8) are read in the order (3, 8), (1, 2), (5, 2).
    std::sort(inside.begin(), inside.end(), [&](int a, int b) {
        if (positions[a].y() != positions[b].y())
            return positions[a].y() > positions[b].y();
        return positions[a].x() < positions[b].x();
    });
    QStringList parts;
    for (int i : inside)
        if (const QString text = m_texts[i].text.trimmed(); !text.isEmpty())
            parts.append(text);
    return parts.join(QLatin1Char(' '));
}

void CInforExtractor::readAttributeTable(const QList<QPointF>& positions, CInforTable& table) const
{
    CInforTableRecord record;
    for (const CInforField& field : table.m_fields)
        record.m_values.append(valueIn(positions, std::min(field.m_dLeft, field.m_dRight),
                                       std::min(field.m_dBottom, field.m_dTop),
                                       std::max(field.m_dLeft, field.m_dRight),
                                       std::max(field.m_dBottom, field.m_dTop)));
    // Appended even when all values are empty, so an attribute table has its one record, with
    // values in field order.
    table.m_records.append(record);
}

void CInforExtractor::readColumnTable(const CInforTableConfig& config, const QList<QPointF>& positions,
                                      CInforTable& table) const
{
    // The scan needs a positive height to move on from row to row, and first() below needs at
    // least one field.
    if (config.m_dRowHeight <= 0 || table.m_fields.isEmpty())
        return;
    double minLeft = table.m_fields.first().m_dLeft, maxRight = table.m_fields.first().m_dRight;
    for (const CInforField& field : table.m_fields) {
        minLeft = std::min({minLeft, field.m_dLeft, field.m_dRight});
        maxRight = std::max({maxRight, field.m_dLeft, field.m_dRight});
    }
    // Segments continue towards the inside of the frame, each with its own header.
    const double segmentShift = (maxRight - minLeft) * (dockedRight(config.m_nDockPosition) ? -1 : 1);
    // Rows grow away from the docked edge: upwards from the bottom, downwards from the top.
    const double sign = dockedLow(config.m_nDockPosition) ? 1 : -1;
    const bool segmented = (config.m_nFlags & CInforTableConfig::kSegmented) && config.m_nSegmentRows > 0;
    // An unsegmented table is treated as one segment that may hold the full row limit.
    const int rowsPerSegment = segmented ? config.m_nSegmentRows : kMaxRows;

    for (int segment = 0; table.m_records.size() < kMaxRows; ++segment) {
        // With fields spanning 100 mm in a right-docked table, segment 1 is read 100 mm to the
        // left and segment 2 200 mm to the left.
        const double shift = segment * segmentShift;
        int row = 0;
        for (; row < rowsPerSegment && table.m_records.size() < kMaxRows; ++row) {
            // With a header of 10 and rows of 8, row 0 spans 10 to 18 and row 1 18 to 26; docked
            // at the top, row 0 spans -10 to -18, which is why min and max are taken below.
            const double near = sign * (config.m_dHeaderHeight + row * config.m_dRowHeight);
            const double far = near + sign * config.m_dRowHeight;
            CInforTableRecord record;
            bool any = false;
            for (const CInforField& field : table.m_fields) {
                const QString value = valueIn(positions, std::min(field.m_dLeft, field.m_dRight) + shift,
                                              std::min(near, far), std::max(field.m_dLeft, field.m_dRight) + shift,
                                              std::max(near, far));
                any = any || !value.isEmpty();
                record.m_values.append(value);
            }
            // The first row without any text ends the segment and is not stored, so rows beyond a
            // gap are not read.
            if (!any)
                break;
            table.m_records.append(record);
        }
        // Only a full segment leads to the next. With 20 rows per segment, 13 filled rows end the
        // table; 20 filled rows make it try another segment, which ends at once if its first row
        // is empty.
        if (!segmented || row < rowsPerSegment)
            break;
    }
    // Records were gathered from the header outwards; without the flag the whole list is turned
    // round, across all segments.
    if (!(config.m_nFlags & CInforTableConfig::kNormalOrder))
        std::reverse(table.m_records.begin(), table.m_records.end());
}

CInforTable CInforExtractor::Extract(const CInforTableConfig& config) const
{
    CInforTable table = CInforTable::FromConfig(config);
    const Placement at = placementOf(config);
    QList<QPointF> positions;
    positions.reserve(m_texts.size());
    for (const CDrawingText& text : m_texts)
        positions.append(toTable(at, text.position));
    if (config.m_nFlags & CInforTableConfig::kAttributeTable)
        readAttributeTable(positions, table);
    else
        readColumnTable(config, positions, table);
    return table;
}
