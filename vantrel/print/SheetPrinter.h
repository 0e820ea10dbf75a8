#pragma once
// Printing one sheet on a page: the paper a sheet asks of the printer, the page's units and the placement
// of the sheet's windows, each drawn by the framework at its row's scale.
#include "platform/framework/InforObject.h"
#include "vantrel/core/PrinterServices.h"

#include <QPointF>
#include <QTransform>
#include <functional>
#include <memory>

class CDrawingWindow;
class CSheetWaterMark;
class CViewContex;
class PrintSheet;
class QPainter;

// Tenths of a millimetre, rounded up; noise of the decimal millimetres (297.4 × 10 = 2974.0000000000005)
// does not add a tenth.
int TenthsRoundedUp(double millimetres);

// The paper of a sheet: width and length in tenths rounded up, the paper code, orientation 1 for a portrait
// sheet and 2 otherwise. A user-size paper wider than long is turned when the printer may turn it and the
// sheet is portrait: the sheet's portrait flag is cleared and the paper becomes its needed size; when it
// stays wider than long, or was not turned, its length becomes width + 1 mm.
PrinterPaper SheetPaper(PrintSheet& sheet, int paperCode, bool printerCanTurn, int quality);

struct SheetPrintOptions {
    int precision = 17;   // logical units per millimetre
    int colourMode = 0;
    int lineWidth = -50;  // the settings' value: v ≥ 0 gives v × 0.02, negative the window's fit
    int option = 0;       // 0x80000000 for tasks made through the automation interface
    std::shared_ptr<const CSheetWaterMark> waterMark;  // under every sheet; null: none
};

class CSheetPrinter {
public:
    // Told for each window drawn on a real page (not a preview).
    using WindowPrinted = std::function<void(const HlSmartPtr<CDrawingWindow>&)>;

    // Exactly `precision` logical units per millimetre on a device of `dpi`, y down, origin at the page's
    // printable corner.
    static QTransform PageMapping(QPointF dpi, int precision);
    // v ≥ 0: v × 0.02; negative: the window's auto-fit scale × row scale, at most 1.
    static double LineWidthFactor(int setting, double autoFitScale, double rowScale);

    // Draws the watermark, then every window of the sheet; the painter's transform is set to the page
    // mapping meanwhile.
    static void PrintSheet(QPainter& painter, QPointF dpi, const ::PrintSheet& sheet, const SheetPrintOptions& options,
                           CViewContex* context, const WindowPrinted& printed);
};
