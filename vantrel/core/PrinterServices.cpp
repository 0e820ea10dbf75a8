/*
 * Turns what a printer driver reports into margins and paper limits in millimetres, and passes
 * printer and paper choices on to that driver. Both GetPrinterPaperInfo overloads go through
 * measure, which asks for the device caps once per orientation, computes the margins and stores
 * them with the landscape sides turned back to portrait. The rest holds the installed services
 * pointer and the default answers of a driver without queries of its own.
 */
#include "vantrel/core/PrinterServices.h"

#include "platform/framework/Configs.h"
#include "platform/framework/InforObject.h"
#include "vantrel/core/VantrelProject.h"

#include <algorithm>

namespace {

CPrinterPaperServices* g_services = nullptr;

// The cap applies after the conversion: 600 pixels at 600 dpi are 25.4 mm and come back as 23.
double ToMillimetres(double pixels, double dpi) { return std::min(pixels / dpi * 25.4, kMaxPrinterMargin); }

// An unknown code falls back to medium, so 7 becomes 1.
int QualityOf(int code) { return code == 0 || code == 2 ? code : 1; }

bool Clipped(const PrinterPaper& got, int width, int length) { return got.width < width || got.length < length; }

}  // namespace

PrinterMargins ComputePrinterMargins(const PrinterDeviceCaps& c)
{
    const double across = c.physicalWidth - c.printableWidth;
    const double down = c.physicalHeight - c.printableHeight;
    const double right = across - c.offsetX > 0 ? across - c.offsetX : c.offsetX;
    const double bottom = down - c.offsetY > 0 ? down - c.offsetY : 1.5 * c.offsetY;
    PrinterMargins m;
    // With 4960 physical and 4760 printable pixels, an offset of 100 and 600 dpi, across is 200
    // and left is (100 + 25) / 600 * 25.4, about 5.3 mm.
    m.left = ToMillimetres(c.offsetX + across * 0.125, c.dpiX);
    m.right = ToMillimetres(right + across * 0.125, c.dpiX);
    m.top = ToMillimetres(c.offsetY + down * 0.125, c.dpiY);
    m.bottom = ToMillimetres(bottom + down * 0.125, c.dpiY);
    return m;
}

void StoreMargins(std::array<double, 8>& record, int orientation, int turnDegrees, const PrinterMargins& m)
{
    PrinterMargins stored = m;
    if (orientation == 1)
        stored = turnDegrees == 90 ? PrinterMargins{m.bottom, m.top, m.right, m.left}
                                   : PrinterMargins{m.top, m.bottom, m.left, m.right};
    // The pairs interleave: portrait fills 0, 2, 4 and 6, landscape 1, 3, 5 and 7.
    record[0 + orientation] = stored.left;
    record[2 + orientation] = stored.right;
    record[4 + orientation] = stored.bottom;
    record[6 + orientation] = stored.top;
}

bool CPrinterPaperServices::ChangePrinter(const QString& name)
{
    if (!m_driver.OpenPrinter(name))
        return false;
    m_driver.SelectPrinter(name);
    return true;
}

bool CPrinterPaperServices::SetPrinterPaperInfo(int length, int width, int sizeCode, short orientation, int quality)
{
    if (!m_driver.HasDefaultPrinter())
        return false;
    const PrinterPaper wanted{length, width, sizeCode, orientation, QualityOf(quality)};
    const PrinterPaper got = m_driver.MergePaper(wanted);
    // Only a user-defined paper that came back smaller than asked in either dimension is requested
    // again. True does not tell that the size was met.
    if (sizeCode != kUserDefinedPaper || !Clipped(got, width, length))
        return true;
    if (length >= width) {
        m_driver.MergePaper(wanted);
        return true;
    }
    // A landscape-shaped user paper the driver clipped: ask for a portrait paper of the same width.
    const PrinterPaper portrait{width + 10, width, sizeCode, orientation, QualityOf(quality)};
    // A paper 3000 wide and 2000 long is asked for as 3010 long, just enough to count as portrait.
    if (Clipped(m_driver.MergePaper(portrait), width, width + 10))
        m_driver.MergePaper(portrait);
    return true;
}

// The paper is a copy, so the orientation set in the loop stays in here. The turn is written
// before the caps are read and must be known before StoreMargins maps the landscape sides.
bool CPrinterPaperServices::measure(const QString& printer, PrinterPaper paper, std::array<double, 8>& record,
                                    int& turn)
{
    if (!m_driver.OpenPrinter(printer))
        return false;
    turn = m_driver.OrientationCapability(printer);
    for (int i = 0; i < 2; ++i) {
        paper.orientation = short(i + 1);
        const std::optional<PrinterDeviceCaps> caps = m_driver.DeviceCaps(printer, paper);
        if (!caps)
            return false;  // the earlier orientation's margins stay written
        StoreMargins(record, i, turn, ComputePrinterMargins(*caps));
    }
    return true;
}

bool CPrinterPaperServices::GetPrinterPaperInfo(CVantrelProject& project)
{
    const HlSmartPtr<CPrintSettingConfig> print(project.PrintSettingConfig().SafeOpenObject(1));
    if (!print)
        return false;
    int turn = 0;
    // measure overwrites this orientation with 1, then 2; the medium quality holds for both.
    const PrinterPaper paper{print->m_nPaperLength, print->m_nPaperWidth, print->m_nPaperSizeCode, 1, 1};
    if (!measure(print->m_strPrinterName, paper, project.m_sheetMargins, turn))
        return false;
    // Reached only after both orientations were measured, so a failure leaves the flag and the
    // paper limits as they were.
    print->m_bPrinterCanTurn = turn != 0 ? 1 : 0;
    const QSize largest = m_driver.LargestPaper(print->m_strPrinterName);
    const QSize smallest = m_driver.SmallestPaper(print->m_strPrinterName);
    // Tenths of a millimetre become millimetres: 2970 is stored as 297.
    project.m_maxPaperSize = {largest.width() * 0.1, largest.height() * 0.1};
    project.m_minPaperSize = {smallest.width() * 0.1, smallest.height() * 0.1};
    return true;
}

bool CPrinterPaperServices::GetPrinterPaperInfo(CCandidatePaper& paper)
{
    int turn = 0;
    const PrinterPaper request{paper.m_nLength, paper.m_nWidth, paper.m_nPaperId, 1, 1};
    if (!measure(paper.m_strPrinterName, request, paper.m_dPrinterMargins, turn))
        return false;
    paper.m_bPrinterCanTurn = turn != 0 ? 1 : 0;
    return true;
}

CPrinterPaperServices* PrinterPaperServices() { return g_services; }
void SetPrinterPaperServices(CPrinterPaperServices* services) { g_services = services; }

std::optional<QString> CPrinterDriver::Port(const QString&) { return std::nullopt; }
std::optional<QList<PrinterPaperEntry>> CPrinterDriver::Papers(const QString&) { return std::nullopt; }
std::optional<PrinterPaperEntry> CPrinterDriver::DefaultPaper(const QString&) { return std::nullopt; }
std::optional<QList<PrinterOption>> CPrinterDriver::Options(const QString&) { return std::nullopt; }

bool CPrinterDriver::SetUserOptions(const QString& name, const QMap<QString, QString>&, QString& error)
{
    error = QStringLiteral("%1 has no settings of its own").arg(name);
    return false;
}
