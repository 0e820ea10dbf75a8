/*
 * Records each preview page into a QPicture held in memory. SetPage or ResetPage fills m_setup,
 * StartPage copies it into a new entry of m_pages and opens the painter on that entry's picture,
 * and EndPage closes the recording. A change of set-up therefore touches only pages started after
 * it.
 */
#include "vantrel/print/preview/PreviewPageDevice.h"

namespace {

constexpr double kTenthsPerInch = 254;

}  // namespace

CPreviewPageDevice::CPreviewPageDevice(const PrinterPaper& paper) { SetPage(paper, std::nullopt); }

void CPreviewPageDevice::SetPage(const PrinterPaper& paper, const std::optional<PrinterDeviceCaps>& caps)
{
    m_setup.paper = paper;
    if (caps && caps->dpiX > 0 && caps->dpiY > 0 && caps->physicalWidth > 0 && caps->physicalHeight > 0) {
        m_setup.dpi = {caps->dpiX, caps->dpiY};
        m_setup.size = {caps->physicalWidth, caps->physicalHeight};
        m_setup.origin = {caps->offsetX, caps->offsetY};
        return;
    }
    // The resolution has to be set first, as ResetPage computes the size from it: a width of 2100
    // gives 2100 / 254 * 300, about 2480 pixels.
    m_setup.dpi = {kFallbackDpi, kFallbackDpi};
    ResetPage(paper);
}

bool CPreviewPageDevice::StartDoc(const QString&, const QString&)
{
    m_pages.clear();
    return true;
}

bool CPreviewPageDevice::ResetPage(const PrinterPaper& paper)
{
    // Landscape lays the paper's length across.
    const bool landscape = paper.orientation == 2;
    const double across = landscape ? paper.length : paper.width;
    const double down = landscape ? paper.width : paper.length;
    m_setup.paper = paper;
    m_setup.size = {across / kTenthsPerInch * m_setup.dpi.x(), down / kTenthsPerInch * m_setup.dpi.y()};
    m_setup.origin = {};
    return true;
}

bool CPreviewPageDevice::StartPage()
{
    // The painter records into the last element of m_pages, and growing the vector could move that
    // picture while it is in use.
    if (m_painter.isActive())
        return false;
    m_pages.push_back(CPreviewPage{m_setup.paper, m_setup.size, m_setup.origin, m_setup.dpi, QPicture()});
    return m_painter.begin(&m_pages.back().picture);
}

bool CPreviewPageDevice::EndPage()
{
    if (!m_painter.isActive())
        return false;
    m_painter.end();
    const CPreviewPage& page = m_pages.back();
    // The picture's origin is the printable corner, so the sheet itself begins at minus the
    // offset: an origin of (50, 40) puts its corner at (-50, -40).
    m_pages.back().picture.setBoundingRect(QRectF(-page.origin, page.size).toAlignedRect());
    return true;
}

void CPreviewPageDevice::AbortDoc()
{
    // The painter must end before the picture it records into is destroyed.
    if (m_painter.isActive())
        m_painter.end();
    m_pages.clear();
}
