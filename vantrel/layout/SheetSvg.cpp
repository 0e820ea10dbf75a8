/*
 * Turns laid-out sheets into SVG text held in memory. Both entry points work out the size of the
 * picture first, then pass document() a callback that draws between the opening and closing of the
 * root element. sheetAt() draws the paper, the printable area and then the windows of each row,
 * all shifted down by the sheet's top offset. Nothing here changes the sheets.
 */
#include "vantrel/layout/SheetSvg.h"

#include "platform/framework/DrawingWindow.h"
#include "vantrel/layout/LayoutScreen.h"

#include <QFileInfo>
#include <QXmlStreamWriter>
#include <algorithm>

namespace {

constexpr double kSheetGap = 20;  // millimetres between stacked sheets

// Two decimals with a point as separator whatever the user's locale, as SVG needs.
QString number(double value) { return QString::number(value, 'f', 2); }

// The empty element stays open for attributes until something else is written, so all attributes
// must follow it directly.
void rect(QXmlStreamWriter& svg, double x, double y, double w, double h, const QString& style)
{
    svg.writeEmptyElement(QStringLiteral("rect"));
    svg.writeAttribute(QStringLiteral("x"), number(x));
    svg.writeAttribute(QStringLiteral("y"), number(y));
    svg.writeAttribute(QStringLiteral("width"), number(w));
    svg.writeAttribute(QStringLiteral("height"), number(h));
    svg.writeAttribute(QStringLiteral("style"), style);
}

// Offsets inside the row shrink by the row's scale alone, while the window's own size also takes
// its auto-fit scale. With a row scale of 0.5 and an auto-fit scale of 0.8, a window 200 right of
// the row's left edge is drawn 100 mm from the origin, and a width of 800 becomes 320 mm.
void window(QXmlStreamWriter& svg, const PrintSheet& sheet, const PrintSheetRow& row, const CDrawingWindow& w,
            double top)
{
    const QMPoint origin = layout::RowOrigin(sheet, row);
    const QMRect r = w.GetRect();
    const QMSize size = w.GetSize(1);
    const double scale = row.m_dScale * w.GetAutoFitScale();
    const double x = origin.x + (r.left - row.m_dLeft) * row.m_dScale;
    const double y = top + origin.y + (r.top - row.m_dTop) * row.m_dScale;
    const double width = size.cx * scale, height = size.cy * scale;
    rect(svg, x, y, width, height, QStringLiteral("fill:#dde8f5;stroke:#1f4e79;stroke-width:0.6"));
    // An eighth of the shorter side, held between 2 and 12: a 60 by 40 window gets 5, a 420 by 297
    // one gets 12.
    const double font = std::clamp(std::min(width, height) / 8, 2.0, 12.0);
    svg.writeStartElement(QStringLiteral("text"));
    svg.writeAttribute(QStringLiteral("x"), number(x + font * 0.5));
    svg.writeAttribute(QStringLiteral("y"), number(y + font * 1.3));
    svg.writeAttribute(QStringLiteral("style"), QStringLiteral("font-family:sans-serif;font-size:%1px").arg(number(font)));
    // The size shown is the one before scaling. The file name is joined on after the arguments are
    // filled in, so a "%1" within it stays as it is.
    QString label = QFileInfo(w.GetFileName()).fileName() + QStringLiteral(" %1×%2").arg(size.cx).arg(size.cy);
    if (w.IsRotated())
        label += QStringLiteral(" ↻");
    if (scale < 1)
        label += QStringLiteral(" ×%1").arg(scale, 0, 'f', 3);
    svg.writeCharacters(label);
    svg.writeEndElement();
}

void sheetAt(QXmlStreamWriter& svg, const PrintSheet& sheet, double top)
{
    const double width = sheet.HorizontalExtent(), height = sheet.VerticalExtent();
    rect(svg, 0, top, width, height, QStringLiteral("fill:white;stroke:black;stroke-width:0.5"));
    const SheetMargins& m = sheet.m_printer;
    // On a landscape sheet the margins turn with the paper: the top margin lies at the left edge
    // and the left margin at the top. With left 10 and top 5 the dashed area starts at x 5, y 10.
    const double left = sheet.IsPortrait() ? m.left : m.top;
    const double printableTop = top + (sheet.IsPortrait() ? m.top : m.left);
    const double across = sheet.IsPortrait() ? m.left + m.right : m.top + m.bottom;
    const double along = sheet.IsPortrait() ? m.top + m.bottom : m.left + m.right;
    rect(svg, left, printableTop, width - across, height - along,
         QStringLiteral("fill:none;stroke:#999;stroke-width:0.3;stroke-dasharray:4 2"));
    // Windows come last so that they cover the paper and the dashed frame; one whose object can't
    // be opened is left out.
    for (const auto& row : sheet.Rows())
        for (const CInforDbObjectID& id : row->m_windows)
            if (const HlSmartPtr<CDrawingWindow> w = id.SafeOpenObject(0))
                window(svg, sheet, *row, *w, top);
}

template <typename Body>
QByteArray document(double width, double height, Body body)
{
    QByteArray out;
    QXmlStreamWriter svg(&out);
    svg.setAutoFormatting(true);
    svg.writeStartDocument();
    svg.writeStartElement(QStringLiteral("svg"));
    svg.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    svg.writeAttribute(QStringLiteral("width"), number(width) + QStringLiteral("mm"));
    svg.writeAttribute(QStringLiteral("height"), number(height) + QStringLiteral("mm"));
    // The view box repeats the millimetre size, so one drawing unit is one millimetre and the
    // callers can use sheet coordinates directly.
    svg.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %2").arg(number(width), number(height)));
    body(svg);
    svg.writeEndElement();
    svg.writeEndDocument();
    return out;
}

}  // namespace

QByteArray SheetToSvg(const PrintSheet& sheet)
{
    return document(sheet.HorizontalExtent(), sheet.VerticalExtent(),
                    [&](QXmlStreamWriter& svg) { sheetAt(svg, sheet, 0); });
}

QByteArray ArrangementToSvg(const PrintSheetList& sheets)
{
    // The widest sheet sets the width. Each sheet adds its height and a gap, the last one too: two
    // sheets 297 high give 634, the second starting at 317.
    double width = 0, height = 0;
    for (const auto& sheet : sheets) {
        width = std::max(width, sheet->HorizontalExtent());
        height += sheet->VerticalExtent() + kSheetGap;
    }
    return document(width, height, [&](QXmlStreamWriter& svg) {
        double top = 0;
        for (const auto& sheet : sheets) {
            sheetAt(svg, *sheet, top);
            // Must be the same step as in the height sum above, or the lower sheets would run out
            // of the picture.
            top += sheet->VerticalExtent() + kSheetGap;
        }
    });
}
