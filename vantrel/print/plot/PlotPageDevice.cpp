/*
 * Collects a job's pages as HP-GL/2 and writes them to disk in one go at the end. StartDoc only
 * creates the partial file; one painter then stays open on m_device from the first StartPage until
 * EndDoc, which writes the data and renames the file. The order is StartDoc, then for each page
 * StartPage, drawing and EndPage, with ResetPage before a page whose paper changes, then EndDoc or
 * AbortDoc. A non-null m_partial marks an open job, so once it is reset no page can start and
 * EndDoc returns false.
 */
#include "vantrel/print/plot/PlotPageDevice.h"
#include "platform/system/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kUnits = canvas::HpglDevice::kUnitsPerMillimetre;

}  // namespace

// PageOf reads m_printers and m_printerName, and m_device needs m_page, so the members must stay
// declared in this order.
CPlotPageDevice::CPlotPageDevice(CPrinterDriver& printers, const QString& printerName, const PrinterPaper& paper,
                                 canvas::HpglDevice::ColorMode mode)
    : m_printers(printers), m_printerName(printerName), m_page(PageOf(paper)), m_device(m_page.sizeMM, mode)
{
}

CPlotPageDevice::~CPlotPageDevice()
{
    // After EndDoc there is no m_partial left, so this removes only an unfinished job's file.
    Close();
}

CPlotPageDevice::Page CPlotPageDevice::PageOf(const PrinterPaper& paper) const
{
    const std::optional<PrinterDeviceCaps> caps = m_printers.DeviceCaps(m_printerName, paper);
    if (caps && caps->dpiX > 0 && caps->dpiY > 0) {
        // Device pixels to millimetres: at 1016 dpi an offset of 200 is 200 * 25.4 / 1016 = 5 mm.
        const double x = kMillimetresPerInch / caps->dpiX, y = kMillimetresPerInch / caps->dpiY;
        return {{caps->physicalWidth * x, caps->physicalHeight * y}, {caps->offsetX * x, caps->offsetY * y}};
    }
    // Paper sizes are tenths of a millimetre: length 4200, width 2970 and orientation 2 give 297 x
    // 420, transposed to 420 x 297.
    const QSizeF portrait(paper.width / 10.0, paper.length / 10.0);
    return {paper.orientation == 2 ? portrait.transposed() : portrait, {}};
}

bool CPlotPageDevice::StartDoc(const QString&, const QString& outputFile)
{
    if (outputFile.isEmpty() || m_partial)
        return false;
    // The partial file goes into the target's own folder because rename cannot move a file to
    // another file system.
    const QFileInfo target(outputFile);
    // The clean-up of "VNTmp*.plt" removes what a crashed job left.
    auto partial = sys::createUniqueFile(target.absolutePath(), QStringLiteral("VNTmp"), QStringLiteral(".part.plt"));
    if (!partial)
        return false;
    m_partial = std::move(partial);
    m_target = target.absoluteFilePath();
    return true;
}

bool CPlotPageDevice::ResetPage(const PrinterPaper& paper)
{
    // Takes effect at the next StartPage; a page already open keeps its size.
    m_page = PageOf(paper);
    return true;
}

bool CPlotPageDevice::StartPage()
{
    if (!m_partial || m_pageOpen)
        return false;
    m_device.setPageSizeMM(m_page.sizeMM);
    if (m_painter.isActive()) {
        if (!m_device.newPage())
            return false;
    } else if (!m_painter.begin(&m_device)) {
        return false;
    }
    // The painter lives on from sheet to sheet, so without the reset a 5 mm origin would become 10
    // mm on the second page.
    m_painter.resetTransform();
    m_painter.translate(m_page.originMM * kUnits);
    m_pageOpen = true;
    return true;
}

QPointF CPlotPageDevice::Dpi() const
{
    return {double(canvas::HpglDevice::kDotsPerInch), double(canvas::HpglDevice::kDotsPerInch)};
}

bool CPlotPageDevice::EndPage()
{
    const bool was = m_pageOpen;
    m_pageOpen = false;
    return was;
}

bool CPlotPageDevice::EndDoc()
{
    if (!m_partial)
        return false;
    if (m_painter.isActive())
        m_painter.end();
    const QByteArray data = m_device.data();
    // The rename below runs only if all the data was written and flushed, so a full disk leaves an
    // existing target untouched.
    bool ok = m_partial->write(data) == data.size() && m_partial->flush();
    m_partial->close();
    // POSIX rename replaces a stale target in one step; the partial file goes when the rename fails.
    ok = ok && std::rename(QFile::encodeName(m_partial->fileName()).constData(),
                           QFile::encodeName(m_target).constData()) == 0;
    if (!ok)
        m_partial->remove();
    m_partial.reset();
    return ok;
}

void CPlotPageDevice::AbortDoc()
{
    Close();
}

void CPlotPageDevice::Close()
{
    if (m_painter.isActive())
        m_painter.end();
    m_pageOpen = false;
    if (m_partial)
        m_partial->remove();
    m_partial.reset();
}
