/*
 * Works out the paper a sheet needs in tenths of a millimetre and draws the sheet's windows on a
 * painter. SheetPaper may clear the sheet's portrait flag, while PrintSheet only reads the sheet.
 * PrintSheet maps the page to logical units, lays the watermark down first and then goes through
 * the rows, placing each window it can open at its row's scale and offset.
 */
#include "vantrel/print/SheetPrinter.h"

#include "platform/canvas/Mapping.h"
#include "platform/framework/DrawingWindow.h"
#include "vantrel/layout/PrintSheet.h"
#include "vantrel/print/SheetWaterMark.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Far smaller than a tenth, so a real excess still counts: 297.41 mm gives 2975.
constexpr double kTenthsNoise = 1e-6;

}  // namespace

int TenthsRoundedUp(double millimetres) { return int(std::ceil(millimetres * 10 - kTenthsNoise)); }

PrinterPaper SheetPaper(PrintSheet& sheet, int paperCode, bool printerCanTurn, int quality)
{
    int width = TenthsRoundedUp(sheet.m_dPaperWidth);
    int length = TenthsRoundedUp(sheet.m_dPaperLength);
    if (paperCode == kUserDefinedPaper && width > length) {
        bool turned = false;
        if (printerCanTurn && sheet.IsPortrait()) {
            sheet.m_bPortrait = 0;
            const QMSize needed = sheet.NeededPaperSize();
            width = TenthsRoundedUp(needed.cx);
            length = TenthsRoundedUp(needed.cy);
            turned = true;
        }
        // For example, an unturned paper of 5000 × 3000 gets the length 5010.
        if (width > length || !turned)
            length = width + 10;
    }
    // Length goes before width here. The orientation is read after the turn above, so it follows
    // the cleared flag.
    return {length, width, paperCode, short(sheet.IsPortrait() ? 1 : 2), quality};
}

QTransform CSheetPrinter::PageMapping(QPointF dpi, int precision)
{
    return canvas::unitsPerMillimetre(precision, qRound(dpi.x()), qRound(dpi.y())).toDevice();
}

double CSheetPrinter::LineWidthFactor(int setting, double autoFitScale, double rowScale)
{
    // Only the fitted factor is capped: a setting of 100 gives 2, but a fit of 4 at row scale 0.5
    // is held to 1.
    if (setting >= 0)
        return setting * 0.02;
    return std::min(autoFitScale * rowScale, 1.0);
}

void CSheetPrinter::PrintSheet(QPainter& painter, QPointF dpi, const ::PrintSheet& sheet,
                               const SheetPrintOptions& options, CViewContex* context, const WindowPrinted& printed)
{
    const double k = options.precision;
    painter.save();
    // Combined: the device's own transform puts the origin at the printable area's corner (and turns it).
    painter.setTransform(PageMapping(dpi, options.precision), true);
    if (options.waterMark)
        options.waterMark->Paint(painter, QSizeF(sheet.HorizontalExtent(), sheet.VerticalExtent()), k);
    for (const auto& row : sheet.Rows()) {
        const double rs = row->m_dScale * k;
        // The printer margins are the device's: its origin is the printable area's corner.
        const double originX = sheet.m_additional.left + row->m_offset.x;
        const double originY = sheet.m_additional.top + row->m_offset.y;
        for (const CInforDbObjectID& id : row->m_windows) {
            const HlSmartPtr<CDrawingWindow> window = id.SafeOpenObject(0);
            if (!window)
                continue;
            const QMRect r = window->GetRect();
            // Distances inside the row take the row's scale, the row's own offset only k. With k =
            // 17 and a row scale of 0.01, a window 2000 units from the row's left edge lands 340
            // logical units, or 20 mm, past originX.
            const double px = (r.left - row->m_dLeft) * rs + originX * k;
            const double py = (r.top - row->m_dTop) * rs + originY * k;
            const double factor = LineWidthFactor(options.lineWidth, window->GetAutoFitScale(), row->m_dScale);
            window->Draw(&painter, px, py, rs, k, factor, options.colourMode, options.option, context);
            if (printed)
                printed(window);
        }
    }
    painter.restore();
}
