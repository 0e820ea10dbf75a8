/*
 * Answers questions about a printer by asking the driver of the installed printer services anew on
 * each call; no answer is kept here. Queries for a named printer treat missing services or an
 * empty name as "no answer", which the optional results keep apart from a printer that lists no
 * papers. The default paper builds on the id lookup or the nearest-size search, and the chooser
 * list adds the custom paper to the printer's own.
 */
#include "vantrel/settings/PaperQueries.h"

#include "platform/framework/ResourceString.h"

#include <algorithm>
#include <cmath>

namespace paperquery {

namespace {

CPrinterDriver* Driver()
{
    CPrinterPaperServices* services = PrinterPaperServices();
    // The services may be absent, so each caller here tests the pointer before using it.
    return services ? &services->Driver() : nullptr;
}

std::optional<QList<PrinterPaperEntry>> Papers(const QString& printer)
{
    CPrinterDriver* driver = Driver();
    if (!driver || printer.isEmpty())
        return std::nullopt;
    return driver->Papers(printer);
}

void Portrait(PrinterPaperEntry& paper)
{
    if (paper.width > paper.length)
        std::swap(paper.width, paper.length);
}

}  // namespace

QString MaxCustomPaperName() { return CResourceString(40058, "最大自定义纸张"); }

QStringList PrinterNames()
{
    CPrinterDriver* driver = Driver();
    return driver ? driver->PrinterNames() : QStringList();
}

QString DefaultPrinterName()
{
    CPrinterDriver* driver = Driver();
    return driver ? driver->DefaultPrinterName() : QString();
}

std::optional<QString> GetPrinterPort(const QString& printer)
{
    CPrinterDriver* driver = Driver();
    if (!driver || printer.isEmpty())
        return std::nullopt;
    return driver->Port(printer);
}

std::optional<QList<PrinterOption>> PrinterOptions(const QString& printer)
{
    CPrinterDriver* driver = Driver();
    if (!driver || printer.isEmpty())
        return std::nullopt;
    return driver->Options(printer);
}

QList<PrinterPaperEntry> PaperChoices(const QString& printer)
{
    // The port query serves as the test that the printer can be opened; when it fails, not even
    // the custom paper is offered.
    if (!GetPrinterPort(printer))
        return {};
    QList<PrinterPaperEntry> choices = Papers(printer).value_or(QList<PrinterPaperEntry>());
    choices.append({kUserDefinedPaper, MaxCustomPaperName(), 0, 0});
    return choices;
}

PrinterPaperEntry LookupPaperById(const QString& printer, int id)
{
    PrinterPaperEntry found{id, QString(), 0, 0};
    if (!GetPrinterPort(printer))
        return found;
    for (const PrinterPaperEntry& paper : Papers(printer).value_or(QList<PrinterPaperEntry>()))
        if (paper.id == id)
            return paper;
    return found;
}

bool GetDefaultPaper(const QString& printer, PrinterPaperEntry& paper)
{
    CPrinterDriver* driver = Driver();
    if (!driver || printer.isEmpty())
        return false;
    const std::optional<PrinterPaperEntry> chosen = driver->DefaultPaper(printer);
    if (!chosen)
        return false;
    PrinterPaperEntry result = *chosen;
    // A nonzero id is looked up in the printer's own list for its name and size, and an id missing
    // there comes back as 0 x 0. Only id 0 goes by the nearest size.
    if (result.id != 0)
        result = LookupPaperById(printer, result.id);
    else if (!FindNearestPaper(printer, chosen->width, chosen->length, result))
        return false;
    Portrait(result);
    paper = result;
    return true;
}

bool FindNearestPaper(const QString& printer, int width, int length, PrinterPaperEntry& paper)
{
    const std::optional<QList<PrinterPaperEntry>> papers = Papers(printer);
    if (!papers)
        return false;
    PrinterPaperEntry best{0, QString(), 0, 0};
    double bestX = 1e38, bestY = 1e38;
    for (const PrinterPaperEntry& candidate : *papers) {
        const double dx = std::abs(candidate.width - width), dy = std::abs(candidate.length - length);
        // Both differences must shrink, so the order of the list matters. For 2100 x 2970, a first
        // paper of 2970 x 4200 (870 and 1230 away) gives way to 2159 x 2794 (59 and 176), but 2100
        // x 3556 (0 and 586) then changes nothing.
        if (bestX > dx && bestY > dy) {
            best = candidate;
            bestX = dx;
            bestY = dy;
        }
    }
    paper = best;
    return true;
}

bool GetMaxCustomPaper(const QString& printer, double& width, double& length)
{
    CPrinterDriver* driver = Driver();
    const std::optional<QList<PrinterPaperEntry>> papers = Papers(printer);
    if (!driver || !papers)
        return false;
    const QSize extent = driver->LargestPaper(printer);
    int rangeX = 0, rangeY = 0;
    // A paper replaces the range only when neither side is smaller: after 2970 x 4200, 3050 x 3900
    // is passed over.
    for (const PrinterPaperEntry& paper : *papers)
        if (paper.length >= rangeY && paper.width >= rangeX)
            rangeX = paper.width, rangeY = paper.length;
    // Each side takes its own maximum: an extent of 3050 x 4000 and a listed 2970 x 4200 give 305
    // x 420 mm, a size neither of them has.
    double w = std::max(extent.width(), rangeX) * 0.1, l = std::max(extent.height(), rangeY) * 0.1;
    if (w > l)
        std::swap(w, l);
    width = w;
    length = l;
    return true;
}

}  // namespace paperquery
