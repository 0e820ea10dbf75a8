#pragma once
// A printer's port, papers, default paper, nearest paper and largest custom paper, asked of the installed
// printer services' driver. Nothing is shown: a printer that cannot be queried leaves the outputs as the
// caller set them. Sizes are in tenths of a millimetre, portrait (width not above length where noted).
#include "vantrel/core/PrinterServices.h"

#include <QList>
#include <optional>

namespace paperquery {

// The custom paper a chooser offers after the printer's own papers ("最大自定义纸张").
QString MaxCustomPaperName();

// The printers to choose from and the system's default printer (empty when there is none).
QStringList PrinterNames();
QString DefaultPrinterName();
std::optional<QString> GetPrinterPort(const QString& printer);
// The printer's settings with the user's own choices in force; none when it cannot be opened.
std::optional<QList<PrinterOption>> PrinterOptions(const QString& printer);
// The printer's papers for a chooser, then the custom paper (256); empty when the printer cannot be opened.
QList<PrinterPaperEntry> PaperChoices(const QString& printer);
// An unknown id (or printer) gives an empty name and 0 x 0, id unchanged.
PrinterPaperEntry LookupPaperById(const QString& printer, int id);
// The paper the printer's settings choose; false (paper unchanged) when it cannot be queried. A width above
// the length is put right by exchanging the two.
bool GetDefaultPaper(const QString& printer, PrinterPaperEntry& paper);
// The listed paper nearer in both directions than every earlier one (id 0 and 0 x 0 with no papers); false
// (paper unchanged) when the printer cannot be queried.
bool FindNearestPaper(const QString& printer, int width, int length, PrinterPaperEntry& paper);
// The larger of the printer's extent and its largest listed paper, in millimetres, width not above length;
// false (values unchanged) when the printer cannot be queried.
bool GetMaxCustomPaper(const QString& printer, double& width, double& length);

}  // namespace paperquery
