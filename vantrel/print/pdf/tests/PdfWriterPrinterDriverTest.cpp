/*
 * Checks the printer driver of the PDF writer, first by direct calls and then through
 * CPrinterPaperServices. The direct tests fix which names it answers to, the caps it derives from
 * a paper and that a merged paper comes back unchanged. The last test puts the services on top and
 * follows one candidate paper and several printer changes through them. Each test builds its own
 * driver object, so a selection made in one is not carried to the next by it.
 */
#include "vantrel/print/pdf/PdfWriterPrinterDriver.h"

#include "vantrel/print/pdf/PdfPageDevice.h"
#include "vantrel/print/pdf/tests/PdfTestSupport.h"

#include "platform/framework/Configs.h"

#include <gtest/gtest.h>

using namespace pdftest;

namespace {

TEST(PdfWriterPrinterDriver, AnswersForItsOwnPrinterOnly)
{
    CPdfWriterPrinterDriver driver;
    EXPECT_TRUE(driver.HasDefaultPrinter());
    // The name matches whatever its case.
    for (const char* name : {"PDFCreator", "pdfcreator", "PDFCREATOR", ""}) {
        SCOPED_TRACE(name);
        const QString printer = QString::fromLatin1(name);
        EXPECT_TRUE(driver.OpenPrinter(printer));
        EXPECT_EQ(driver.OrientationCapability(printer), 90);
        EXPECT_TRUE(driver.DeviceCaps(printer, A4()).has_value());
        EXPECT_EQ(driver.LargestPaper(printer), QSize(50800, 50800));
        EXPECT_EQ(driver.SmallestPaper(printer), QSize(100, 100));
    }
    // "PDFCreator2" shows that the whole name has to match, not just its beginning.
    for (const char* name : {"Adobe PDF", "PDFCreator2", "HP LaserJet"}) {
        SCOPED_TRACE(name);
        const QString printer = QString::fromLatin1(name);
        EXPECT_FALSE(driver.OpenPrinter(printer));
        EXPECT_EQ(driver.OrientationCapability(printer), 0);
        EXPECT_FALSE(driver.DeviceCaps(printer, A4()).has_value());
    }
}

// The whole paper is printable: caps are the oriented paper at the device's resolution, without offsets.
TEST(PdfWriterPrinterDriver, DeviceCapsAreThePaperWithoutMargins)
{
    CPdfWriterPrinterDriver driver;
    const auto caps = driver.DeviceCaps(QStringLiteral("PDFCreator"), A3Landscape());
    ASSERT_TRUE(caps.has_value());
    // The writer's pages hold whole points: at most half a point off the paper.
    const double halfPoint = 0.5 / 72 * kPdfDeviceResolution;
    // A3Landscape() is 4204 long and 2974 wide in tenths of a millimetre. Orientation 2 lays the
    // length across, so 420.4 mm is the expected width.
    EXPECT_NEAR(caps->physicalWidth, 420.4 / 25.4 * kPdfDeviceResolution, halfPoint);
    EXPECT_NEAR(caps->physicalHeight, 297.4 / 25.4 * kPdfDeviceResolution, halfPoint);
    EXPECT_EQ(caps->printableWidth, caps->physicalWidth);
    EXPECT_EQ(caps->printableHeight, caps->physicalHeight);
    EXPECT_EQ(caps->offsetX, 0);
    EXPECT_EQ(caps->offsetY, 0);
    EXPECT_EQ(caps->dpiX, kPdfDeviceResolution);
    EXPECT_EQ(caps->dpiY, kPdfDeviceResolution);
    const PrinterMargins margins = ComputePrinterMargins(*caps);
    EXPECT_EQ(margins.left + margins.right + margins.top + margins.bottom, 0);
    EXPECT_FALSE(driver.DeviceCaps(QString(), Paper(0, 0, 1)).has_value());
}

TEST(PdfWriterPrinterDriver, MergePaperKeepsAnyUserSize)
{
    CPdfWriterPrinterDriver driver;
    // 420 by 210 mm, 601 by 600 mm and 5080 by 841 mm: none may be snapped to a standard size or
    // have its sides swapped.
    for (const PrinterPaper& paper : {Paper(2970, 4200, 2), Paper(6010, 6000, 1), Paper(50800, 8410, 1)}) {
        const PrinterPaper merged = driver.MergePaper(paper);
        EXPECT_EQ(merged.length, paper.length);
        EXPECT_EQ(merged.width, paper.width);
        EXPECT_EQ(merged.orientation, paper.orientation);
        EXPECT_EQ(merged.sizeCode, paper.sizeCode);
    }
}

}  // namespace

namespace {

// Through the application's printer services: a paper on the PDF writer has no margins and may be turned.
TEST(PdfWriterPrinterDriver, CandidatePaperOnTheWriterHasNoMargins)
{
    CPdfWriterPrinterDriver driver;
    // The services work on this very driver, so a printer chosen through them can be read back
    // from it below.
    CPrinterPaperServices services(driver);
    CCandidatePaper paper;
    paper.m_strPrinterName = QStringLiteral("pdfcreator");
    paper.m_nWidth = 8410;
    paper.m_nLength = 11890;
    // Margins of 9 and a turn flag of 0 are both wrong for the writer, so the checks pass only if
    // the call overwrites them.
    paper.m_dPrinterMargins.fill(9);
    paper.m_bPrinterCanTurn = 0;
    ASSERT_TRUE(services.GetPrinterPaperInfo(paper));
    EXPECT_EQ(paper.m_dPrinterMargins, (std::array<double, 8>{}));
    EXPECT_EQ(paper.m_bPrinterCanTurn, 1);
    EXPECT_TRUE(services.ChangePrinter(QStringLiteral("PDFCreator")));
    EXPECT_EQ(driver.SelectedPrinter(), QStringLiteral("PDFCreator"));
    // A refused name leaves the earlier selection in force.
    EXPECT_FALSE(services.ChangePrinter(QStringLiteral("Adobe PDF")));
    EXPECT_EQ(driver.SelectedPrinter(), QStringLiteral("PDFCreator"));
    // Length comes before width: this paper is 297 mm long and 420 mm wide, and is accepted
    // although wider than long.
    EXPECT_TRUE(services.SetPrinterPaperInfo(2970, 4200, kUserDefinedPaper, 2, 1));
    paper.m_strPrinterName = QStringLiteral("Adobe PDF");
    EXPECT_FALSE(services.GetPrinterPaperInfo(paper));
}

}  // namespace
