/*
 * Draws a finished layout as one SVG document in millimetres. The sheets are walked twice: first
 * to find the size of the whole picture, which the root element needs before any content, then to
 * draw each sheet at a running top offset. Within a sheet, each row gives an origin and a scale,
 * and its windows are placed relative to the row's own left and top. The layout itself is only
 * read.
 */
#include "tools/vnt-tool/ArrangementSvg.h"

#include "platform/framework/DrawingWindow.h"
#include "vantrel/layout/LayoutScreen.h"

#include <QFileInfo>
#include <QXmlStreamWriter>
#include <algorithm>

namespace {

constexpr double kSheetGap = 20;  // millimetres between sheets

QString Number(double value) { return QString::number(value, 'f', 2); }

void Rect(QXmlStreamWriter& svg, double x, double y, double w, double h, const QString& style)
{
    // The attributes have to follow at once, because the writer adds them to the element it opened
    // last.
    svg.writeEmptyElement(QStringLiteral("rect"));
    svg.writeAttribute(QStringLiteral("x"), Number(x));
    svg.writeAttribute(QStringLiteral("y"), Number(y));
    svg.writeAttribute(QStringLiteral("width"), Number(w));
    svg.writeAttribute(QStringLiteral("height"), Number(h));
    svg.writeAttribute(QStringLiteral("style"), style);
}

void Label(QXmlStreamWriter& svg, double x, double y, double size, const QString& text)
{
    svg.writeStartElement(QStringLiteral("text"));
    svg.writeAttribute(QStringLiteral("x"), Number(x));
    svg.writeAttribute(QStringLiteral("y"), Number(y));
    svg.writeAttribute(QStringLiteral("style"), QStringLiteral("font-family:sans-serif;font-size:%1px").arg(Number(size)));
    svg.writeCharacters(text);
    svg.writeEndElement();
}

void Sheet(QXmlStreamWriter& svg, const PrintSheet& sheet, double top)
{
    const double width = sheet.HorizontalExtent(), height = sheet.VerticalExtent();
    Rect(svg, 0, top, width, height, QStringLiteral("fill:white;stroke:black;stroke-width:0.5"));
    for (const auto& row : sheet.Rows()) {
        const QMPoint origin = layout::RowOrigin(sheet, *row);
        for (const CInforDbObjectID& id : row->m_windows) {
            const HlSmartPtr<CDrawingWindow> w(id.SafeOpenObject(0));
            // A window that cannot be opened is left out and its place stays blank.
            if (!w)
                continue;
            const QMRect r = w->GetRect();
            const QMSize size = w->GetSize(1);
            // The auto-fit factor changes the size of the box only; its position uses the row
            // scale alone.
            const double scale = row->m_dScale * w->GetAutoFitScale();
            // With origin 10, row left 100, window left 150 and row scale 0.5, x is 10 + 50 * 0.5
            // = 35.
            const double x = origin.x + (r.left - row->m_dLeft) * row->m_dScale;
            const double y = top + origin.y + (r.top - row->m_dTop) * row->m_dScale;
            const double cx = size.cx * scale, cy = size.cy * scale;
            Rect(svg, x, y, cx, cy, QStringLiteral("fill:#dde8f5;stroke:#1f4e79;stroke-width:0.6"));
            // An eighth of the shorter side, held between 2 and 12: a 210x297 box gives 26.25 and
            // so 12, a 40x12 box gives 1.5 and so 2.
            const double font = std::clamp(std::min(cx, cy) / 8, 2.0, 12.0);
            // SVG places text by its baseline, so y goes down by more than the font size to keep
            // the letters inside the box.
            Label(svg, x + font * 0.5, y + font * 1.3, font, QFileInfo(w->GetFileName()).fileName());
        }
    }
}

}  // namespace

QByteArray ArrangementToSvg(const PrintSheetList& sheets)
{
    double width = 0, height = 0;
    for (const auto& sheet : sheets) {
        width = std::max(width, sheet->HorizontalExtent());
        // The gap is counted after every sheet, the last included: heights 297 and 210 give 297 +
        // 20 + 210 + 20 = 547.
        height += sheet->VerticalExtent() + kSheetGap;
    }
    QByteArray out;
    QXmlStreamWriter svg(&out);
    svg.setAutoFormatting(true);
    svg.writeStartDocument();
    svg.writeStartElement(QStringLiteral("svg"));
    svg.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    svg.writeAttribute(QStringLiteral("width"), Number(width) + QStringLiteral("mm"));
    svg.writeAttribute(QStringLiteral("height"), Number(height) + QStringLiteral("mm"));
    // The same numbers as the size in millimetres, so one drawing unit is one millimetre.
    svg.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %2").arg(Number(width), Number(height)));
    double top = 0;
    for (const auto& sheet : sheets) {
        Sheet(svg, *sheet, top);
        // Has to advance by the same step as the height sum above, or the last sheets would leave
        // the picture.
        top += sheet->VerticalExtent() + kSheetGap;
    }
    svg.writeEndElement();
    svg.writeEndDocument();
    return out;
}
