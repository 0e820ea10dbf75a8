/*
 * Answers the questions a print run asks a printer driver, from fixed limits and the PDF page
 * layout instead of a real device. Each query first tests the name with IsPdfProgramPrinter and
 * gives an empty or zero answer for other printers. Only SelectPrinter changes state, and a
 * foreign name leaves the earlier selection in place.
 */
#include "vantrel/print/pdf/PdfWriterPrinterDriver.h"

#include "vantrel/print/pdf/PdfPageDevice.h"

#include <QPageLayout>

bool CPdfWriterPrinterDriver::OpenPrinter(const QString& name)
{
    return IsPdfProgramPrinter(name);
}

void CPdfWriterPrinterDriver::SelectPrinter(const QString& name)
{
    if (IsPdfProgramPrinter(name))
        m_selected = name;
}

int CPdfWriterPrinterDriver::OrientationCapability(const QString& name)
{
    return IsPdfProgramPrinter(name) ? 90 : 0;
}

std::optional<PrinterDeviceCaps> CPdfWriterPrinterDriver::DeviceCaps(const QString& name, const PrinterPaper& paper)
{
    if (!IsPdfProgramPrinter(name) || paper.length <= 0 || paper.width <= 0)
        return std::nullopt;
    // The device sizes its pages with this same layout, which has already applied the orientation:
    // length 2970, width 2100 and orientation 2 come out wider than high.
    const QSizeF pixels = PdfPageLayout(paper).fullRectPixels(kPdfDeviceResolution).size();
    PrinterDeviceCaps caps;
    caps.physicalWidth = caps.printableWidth = pixels.width();
    caps.physicalHeight = caps.printableHeight = pixels.height();
    caps.dpiX = caps.dpiY = kPdfDeviceResolution;
    return caps;
}

QSize CPdfWriterPrinterDriver::LargestPaper(const QString& name)
{
    return IsPdfProgramPrinter(name) ? QSize(kLargestPaper, kLargestPaper) : QSize();
}

QSize CPdfWriterPrinterDriver::SmallestPaper(const QString& name)
{
    return IsPdfProgramPrinter(name) ? QSize(kSmallestPaper, kSmallestPaper) : QSize();
}

PrinterPaper CPdfWriterPrinterDriver::MergePaper(const PrinterPaper& paper)
{
    return paper;
}
