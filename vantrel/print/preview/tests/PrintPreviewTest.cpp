// The print preview on a recording printer driver: the printer and paper chosen before it starts, one page
// per sheet with each page's set-up, no print-log rows, and what its end leaves behind.
#include "../../tests/PrintFixture.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/print/preview/PrintPreview.h"

namespace {

// A driver whose device context is the oriented paper at 600 dpi with a 1/8 inch unprintable band.
class CapsDriver : public RecordingDriver {
public:
    using RecordingDriver::RecordingDriver;
    // Paper sizes are tenths of a millimetre, so 254 of them make an inch. Orientation 2 swaps the
    // sides: a paper of length 4200 and width 2970 is 2970 / 254 * 600 = 7016 dots across when
    // upright and 9921 when turned.
    std::optional<PrinterDeviceCaps> DeviceCaps(const QString&, const PrinterPaper& p) override
    {
        const bool landscape = p.orientation == 2;
        const double across = (landscape ? p.length : p.width) / 254.0 * 600;
        const double down = (landscape ? p.width : p.length) / 254.0 * 600;
        // The band of 75 dots lies on both sides, so 150 comes off each extent to give the
        // printable one.
        return PrinterDeviceCaps{across, across - 150, down, down - 150, 75, 75, 600, 600};
    }
};

// Frame and tree are one object, so their calls land in one log and the tests can check the order
// between them.
class PreviewFrame : public CPreviewFrame, public CDrawingListTree {
public:
    CDrawingListTree* DrawingListTree() override { return this; }
    void EnableTree(bool enable) override { log.append(enable ? QStringLiteral("tree on") : QStringLiteral("tree off")); }
    void EnableDrawingProperties() override { log.append(QStringLiteral("properties on")); }
    bool DoPrintPreview(CPrintPreview& preview) override
    {
        // The page count is read during the call, which shows that the pages were rendered before
        // the frame was asked to show them. The call returns at once, so OnEndPrintPreview is left
        // to the test.
        log.append(QStringLiteral("preview %1 pages").arg(preview.Pages().size()));
        return starts;
    }
    QStringList log;
    bool starts = true;
};

class PrintPreviewTest : public PrintFixture {
public:
    // The members exist by the time this body runs, so `capsPrinters` can be installed here. The
    // destructor withdraws it before the members are destroyed.
    PrintPreviewTest()
    {
        SetPrinterPaperServices(&capsPrinters);
        Print().m_nMediaType = 0;
        Print().m_nPaperSizeCode = kUserDefinedPaper;
        Print().m_bPrinterCanTurn = 1;
    }
    ~PrintPreviewTest() override { SetPrinterPaperServices(nullptr); }

    QStringList PagePapers() const
    {
        QStringList papers;
        for (const CPreviewPage& p : preview.Pages())
            papers.append(QStringLiteral("%1 %2 %3 %4").arg(p.paper.length).arg(p.paper.width).arg(p.paper.sizeCode).arg(p.paper.orientation));
        return papers;
    }

    CapsDriver capsDriver{log};
    CPrinterPaperServices capsPrinters{capsDriver};
    PreviewFrame frame;
    CPrintPreview preview{layout, host, run, frame};
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scopedPrompts{prompts};
};

// One case of a table, on a fixture of its own.
struct PreviewCase : PrintPreviewTest {
    // gtest declares TestBody pure virtual; an empty one lets the fixture be created by hand.
    // SetUp and TearDown are not run for such an object.
    void TestBody() override {}
};

TEST_F(PrintPreviewTest, EverySheetIsAPageOnItsPaperAndNothingIsLogged)
{
    ThreeSheets();
    // A fourth sheet of another size shows that the paper follows the sheet: 594 x 841 mm becomes
    // width 5940 and length 8410.
    AddSheet(594, 841, {AddWindow(594, 841, QStringLiteral("/d/a4.dxf"))});
    ASSERT_TRUE(preview.OnFilePrintPreview());
    EXPECT_EQ(frame.log, (QStringList{"tree off", "preview 4 pages"}));
    EXPECT_EQ(PagePapers(), (QStringList{"4200 2970 256 1", "4200 2970 256 1", "4200 2970 256 1", "8410 5940 256 1"}));
    EXPECT_EQ(log.first(), QStringLiteral("select P"));
    EXPECT_EQ(log.filter(QStringLiteral("select")).size(), 1) << "the printer is selected again only when it changes";
    EXPECT_EQ(logRows, 0) << "a preview writes no print-log row";
    const CPreviewPage& a1 = preview.Pages().back();
    EXPECT_EQ(a1.dpi, QPointF(600, 600));
    // 594 / 25.4 * 600 is about 14031 dots, the full paper width; the unprintable band shows up
    // only in the origin.
    EXPECT_NEAR(a1.size.width(), 594 / 25.4 * 600, 0.5) << "pages at the printer's resolution";
    EXPECT_EQ(a1.origin, QPointF(75, 75));
    for (const CPreviewPage& page : preview.Pages())
        EXPECT_GT(page.picture.size(), 0u) << "each page holds its sheet's drawing";
}

TEST_F(PrintPreviewTest, FirstPaperByMediaAndTask)
{
    struct Case {
        const char* name;
        std::function<void(PrintPreviewTest&)> setUp;
        QString printer;   // the select line
        QString paper;     // the first paper set
        QStringList pages;
    };
    const auto single = [](PrintPreviewTest& f) {
        f.Print().m_nMediaType = 1;
        f.Print().m_nPaperSizeCode = 8;
        f.Print().m_nPaperWidth = 2970, f.Print().m_nPaperLength = 4200;
        f.AddSheet(594, 841, {f.AddWindow(594, 841, QStringLiteral("/d/a1.dxf"))});
        f.AddSheet(210, 297, {f.AddWindow(210, 297, QStringLiteral("/d/a4.dxf"))});
    };
    // The window is smaller than its sheet, so the expected numbers tell the two apart: 8800 x
    // 5800 comes from the window, 9000 x 6000 from the sheet.
    const auto rollSheet = [](PrintPreviewTest& f) { f.AddSheet(900, 600, {f.AddWindow(880, 580, QStringLiteral("/d/w.dxf"))}); };
    const auto pdf = [](PrintPreviewTest& f) {
        f.host.SetTaskType(1);
        f.ThreeSheets();
    };
    // The first paper and the page papers can differ, since each page has its own set-up. On the
    // printer that cannot turn, the first paper is 9000 wide and 9000 + 10 = 9010 long, while the
    // page is still 8800 x 5800 turned.
    const std::vector<Case> cases = {
        {"single sheets: the settings' paper whatever the sheets", single, "select P", "paper 4200 2970 8 1",
         {"4200 2970 8 1", "4200 2970 8 1"}},
        {"one roll sheet 900 x 600 on a turnable printer: landscape, needed size", rollSheet, "select P",
         "paper 8800 5800 256 2", {"8800 5800 256 2"}},
        {"the same on a printer that cannot turn: width + 1 mm",
         [&](PrintPreviewTest& f) { f.Print().m_bPrinterCanTurn = 0, rollSheet(f); }, "select P",
         "paper 9010 9000 256 1", {"8800 5800 256 2"}},
        {"two roll sheets: the first sheet's size unchanged",
         [&](PrintPreviewTest& f) { rollSheet(f), rollSheet(f); }, "select P", "paper 6000 9000 256 1",
         {"8800 5800 256 2", "8800 5800 256 2"}},
        {"a PDF task on the PDF writer", pdf, "select PDFCreator", "paper 4200 2970 256 1",
         {"4200 2970 256 1", "4200 2970 256 1", "4200 2970 256 1"}},
        {"a PDF task without the PDF writer", [&](PrintPreviewTest& f) { f.capsDriver.missing = {"PDFCreator"}, pdf(f); },
         "select Adobe PDF", "paper 4200 2970 256 1", {"4200 2970 256 1", "4200 2970 256 1", "4200 2970 256 1"}},
    };
    for (const Case& c : cases) {
        // A fresh fixture keeps the log and settings of one case out of the next. Its destructor
        // clears the installed printer services, so the outer fixture's `preview` is not to be
        // used after this.
        auto f = std::make_unique<PreviewCase>();
        c.setUp(*f);
        ASSERT_TRUE(f->preview.OnFilePrintPreview()) << c.name;
        EXPECT_EQ(f->log.value(0), c.printer) << c.name;
        EXPECT_EQ(f->log.value(1), c.paper) << c.name;
        EXPECT_EQ(f->PagePapers(), c.pages) << c.name;
        EXPECT_EQ(f->preview.Printer(), c.printer.mid(7)) << c.name;
    }
}

// The longer side, 880 mm or about 20787 dots, must lie across. That needs the driver to swap the
// sides for orientation 2.
TEST_F(PrintPreviewTest, ThePreviewOfARollSheetIsLandscapeOnThePage)
{
    AddSheet(900, 600, {AddWindow(880, 580, QStringLiteral("/d/w.dxf"))});
    ASSERT_TRUE(preview.OnFilePrintPreview());
    ASSERT_EQ(preview.Pages().size(), 1u);
    const QSizeF size = preview.Pages().front().size;
    EXPECT_NEAR(size.width(), 880 / 25.4 * 600, 0.5);
    EXPECT_NEAR(size.height(), 580 / 25.4 * 600, 0.5);
}

TEST_F(PrintPreviewTest, APaperThatCannotBeSetCancelsQuietly)
{
    ThreeSheets();
    capsDriver.paperWorks = false;
    EXPECT_FALSE(preview.OnFilePrintPreview());
    // The paper is set before the tree is disabled, so a failure there leaves the frame untouched.
    EXPECT_TRUE(frame.log.isEmpty()) << frame.log.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(PrintPreviewTest, APreviewThatCannotStartSaysSoAndFreesTheTree)
{
    ThreeSheets();
    frame.starts = false;
    EXPECT_FALSE(preview.OnFilePrintPreview());
    ASSERT_EQ(prompts.asked.size(), 1u);
    // Only the tree is enabled again here; the properties pane belongs to the end of a preview
    // that was shown.
    EXPECT_EQ(frame.log, (QStringList{"tree off", "preview 3 pages", "tree on"}));
    EXPECT_TRUE(preview.Pages().empty());
}

TEST_F(PrintPreviewTest, TheEndEnablesThePanesAndReArranges)
{
    ThreeSheets();
    ASSERT_TRUE(preview.OnFilePrintPreview());
    preview.OnEndPrintPreview();
    EXPECT_EQ(frame.log, (QStringList{"tree off", "preview 3 pages", "tree on", "properties on"}));
    EXPECT_EQ(host.reArranges, 1);
    EXPECT_TRUE(preview.Pages().empty());
}

// The print settings' watermark, a text or a picture, lies on every page of the preview (the fixture's
// windows draw nothing of their own).
TEST_F(PrintPreviewTest, EveryPageShowsTheWatermark)
{
    ThreeSheets();
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(Qt::black);
    ASSERT_TRUE(logo.save(testkit::sandboxDir() + "/preview-logo.png"));
    CWaterMarkConfig& mark = Print().m_cWaterMarkConfig;
    mark.m_strText = QStringLiteral("禁止带出");
    mark.m_nTransparency = 0;
    mark.m_crTextColor = 0x000000;
    mark.m_strPictureFile = testkit::sandboxDir() + "/preview-logo.png";
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        mark.m_nWaterMarkType = type;
        ASSERT_TRUE(preview.OnFilePrintPreview());
        ASSERT_EQ(preview.Pages().size(), 3u);
        for (const CPreviewPage& page : preview.Pages()) {
            // Dividing by 20 takes 600 dpi to 30, and the painter's scale of 0.05 matches it: a
            // page of 7016 x 9921 dots becomes 351 x 496 pixels.
            QImage image((page.size / 20).toSize(), QImage::Format_RGB32);  // 30 dpi
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.scale(0.05, 0.05);
            painter.drawPicture(page.origin, page.picture);
            painter.end();
            int dark = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    dark += qGray(image.pixel(x, y)) < 128;
            // With type 0 no more than one pixel in a hundred may be dark; types 1 and 2 must
            // exceed that. On 351 x 496 pixels the limit is 1740.
            EXPECT_EQ(dark > image.width() * image.height() / 100, type != 0) << dark;
        }
        preview.OnEndPrintPreview();
    }
}

}  // namespace
