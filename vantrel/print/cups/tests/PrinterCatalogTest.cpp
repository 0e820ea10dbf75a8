// The catalog's rules over queue descriptions of our own: routing by name, papers a queue accepts, the
// device figures of both landscape turns, the clip-and-retry of user papers, the plot-file printer.
#include "platform/framework/Configs.h"
#include "vantrel/print/cups/CupsPageDevice.h"
#include "vantrel/print/plot/PlotPageDevice.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr double kPt = 72 / 25.4;  // points per millimetre

// A queue with two papers and no user sizes, the base of the other descriptions here. The four
// bands differ from each other so that a margin taken from the wrong side shows up in the tests.
QueueDescription Office()
{
    QueueDescription queue;
    // Sizes are in points, bands in the order left, bottom, right, top. In tenths of a millimetre
    // 595 points are 2099, 842 are 2970 and 1191 are 4202, which is why the tests expect these
    // figures and not the nominal 2100 and 4200.
    queue.papers = {{9, QStringLiteral("A4"), QSizeF(595, 842), {10, 30, 20, 40}, {}},
                    {8, QStringLiteral("A3"), QSizeF(842, 1191), {10, 30, 20, 40}, {}}};
    queue.defaultPaper = 0;
    return queue;
}

// Office's papers plus user sizes from 100 by 100 points up to the given width and 5000 mm length.
// Roll(300) therefore has the limit 3000 by 50000 in tenths of a millimetre.
QueueDescription Roll(double maxWidthMM)
{
    QueueDescription queue = Office();
    queue.userSizes = true;
    queue.minUserSizePt = QSizeF(100, 100);
    queue.maxUserSizePt = QSizeF(maxWidthMM * kPt, 5000 * kPt);
    queue.userSizeBands = {5, 5, 5, 5};
    return queue;
}

// Stands in for the CUPS server: three names can be read, any other gives nullopt as an unknown
// queue does. Each read is recorded, so a test can tell that the catalog did not ask.
class Queues : public CQueueReader {
public:
    std::optional<QueueDescription> Read(const QString& name) override
    {
        reads.push_back(name);
        if (name == QStringLiteral("office"))
            return Office();
        if (name == QStringLiteral("roll"))
            return Roll(300);
        if (name == QStringLiteral("turns270")) {
            QueueDescription queue = Office();
            queue.landscapeTurn = 270;
            return queue;
        }
        return std::nullopt;
    }
    QString DefaultQueue() override { return defaultQueue; }
    // "turns270" is left out of the list although Read knows it; the expected printer list in the
    // first test depends on that.
    QStringList QueueNames() override { return {QStringLiteral("office"), QStringLiteral("roll")}; }

    // Empty unless a test sets it, which stands for a server without a default queue.
    QString defaultQueue;
    std::vector<QString> reads;
};

// The PDF writer's driver as the catalog sees it: records what reaches it.
class PdfWriter : public CPrinterDriver {
public:
    bool HasDefaultPrinter() const override { return true; }
    // Accepts any name, so a test that sees a name refused knows the catalog refused it, not this
    // driver.
    bool OpenPrinter(const QString& name) override { opened.push_back(name); return true; }
    void SelectPrinter(const QString& name) override { selected = name; }
    int OrientationCapability(const QString&) override { return 90; }
    std::optional<PrinterDeviceCaps> DeviceCaps(const QString&, const PrinterPaper&) override
    {
        return PrinterDeviceCaps{1000, 1000, 2000, 2000, 0, 0, 72, 72};
    }
    QSize LargestPaper(const QString&) override { return {1, 2}; }
    QSize SmallestPaper(const QString&) override { return {1, 1}; }
    PrinterPaper MergePaper(const PrinterPaper& paper) override { merged.push_back(paper); return paper; }

    std::vector<QString> opened;
    QString selected;
    std::vector<PrinterPaper> merged;
};

// The catalog owns the queue reader, and `queues` is only a borrowed pointer for looking at its
// records. The member order matters: `pdf` and `queues` must be initialised before `catalog`,
// which takes both, and `pdf` must outlive it.
struct Catalog {
    Catalog() : queues(new Queues), catalog(std::unique_ptr<CQueueReader>(queues), &pdf) {}
    PdfWriter pdf;
    Queues* queues;
    CPrinterCatalog catalog;
};

}  // namespace

TEST(PrinterCatalog, PdfWriterNamesGoToItsDriverAndUnknownPrintersKeepTheCurrentOne)
{
    Catalog c;
    CPrinterPaperServices services(c.catalog);
    // Nothing is selected yet and the reader names no default queue; the PDF driver's own yes does
    // not count here.
    EXPECT_FALSE(c.catalog.HasDefaultPrinter());
    // The name is matched without regard to case, and the empty name goes to the same driver. It
    // comes last so that it is the one left selected for the checks below.
    for (const char* name : {"PDFCreator", "pdfcreator", ""})
        EXPECT_TRUE(services.ChangePrinter(QString::fromLatin1(name))) << name;
    EXPECT_EQ(c.pdf.opened.size(), 3u);
    EXPECT_TRUE(c.pdf.selected.isEmpty());
    EXPECT_TRUE(c.catalog.HasDefaultPrinter()) << "the empty name is the PDF writer, selected";
    EXPECT_TRUE(services.SetPrinterPaperInfo(2970, 2100, 9, 1, 1));
    EXPECT_EQ(c.pdf.merged.size(), 1u) << "papers of the PDF writer are its driver's";

    EXPECT_TRUE(services.ChangePrinter(QStringLiteral("office")));
    EXPECT_FALSE(services.ChangePrinter(QStringLiteral("missing")));
    EXPECT_EQ(c.catalog.CurrentPrinter(), QStringLiteral("office"));
    EXPECT_EQ(c.catalog.CurrentPaper().sizeCode, 9) << "a newly selected queue has its default paper";

    EXPECT_EQ(c.catalog.Printers(), (QStringList{QStringLiteral("office"), QStringLiteral("roll"),
                                                 QStringLiteral("Vantrel HPGL/2 Plotter"),
                                                 QStringLiteral("PDFCreator")}));

    // With a null driver the name is neither opened nor listed.
    CPrinterCatalog alone(std::make_unique<Queues>(), nullptr);
    EXPECT_FALSE(alone.OpenPrinter(QStringLiteral("PDFCreator"))) << "no PDF writer installed";
    EXPECT_FALSE(alone.Printers().contains(QStringLiteral("PDFCreator")));
}

TEST(PrinterCatalog, QueueAcceptsListedPapersAndUserSizesInItsRange)
{
    // `asked` gives length before width, both in tenths of a millimetre, then size code,
    // orientation and quality; the expected values after it give width before length. For example,
    // a user size 2500 wide and 3000 long does not fit A4 (2099 by 2970), so a queue without user
    // sizes answers with A3 (2970 by 4202).
    struct Case {
        const char* what;
        QueueDescription queue;
        PrinterPaper asked;
        int code, width, length;
        const char* media;
    } cases[] = {
        {"listed", Office(), {4200, 2970, 8, 1, 1}, 8, 2970, 4202, "A3"},
        {"unknown number: the default paper", Office(), {0, 0, 70, 1, 1}, 9, 2099, 2970, "A4"},
        {"user size without user sizes: the smallest paper holding it", Office(), {3000, 2500, 256, 1, 1}, 8,
         2970, 4202, "A3"},
        {"user size beyond every paper: the largest", Office(), {9000, 9000, 256, 1, 1}, 8, 2970, 4202, "A3"},
        {"user size in range", Roll(300), {4300, 2970, 256, 1, 1}, 256, 2970, 4300, "Custom.297x430mm"},
        {"user size within 1 mm of a listed paper: that paper", Roll(300), {4210, 2970, 256, 1, 1}, 256, 2970,
         4210, "A3"},
        {"user size clipped to the range", Roll(300), {2970, 4200, 256, 2, 1}, 256, 3000, 2970,
         "Custom.300x297mm"},
        {"user size of a listed paper's size", Roll(300), {2970, 2100, 256, 1, 1}, 256, 2100, 2970, "A4"},
        {"tenths kept", Roll(300), {4215, 2105, 256, 1, 1}, 256, 2105, 4215, "Custom.210.5x421.5mm"},
    };
    for (const Case& c : cases) {
        const AcceptedPaper got = CPrinterCatalog::Accept(c.queue, c.asked);
        EXPECT_EQ(got.paper.sizeCode, c.code) << c.what;
        EXPECT_EQ(got.paper.width, c.width) << c.what;
        EXPECT_EQ(got.paper.length, c.length) << c.what;
        // Orientation comes back as asked even where the size was clipped or replaced.
        EXPECT_EQ(got.paper.orientation, c.asked.orientation) << c.what;
        EXPECT_EQ(got.media.toStdString(), c.media) << c.what;
    }
}

// The clipped landscape user paper is asked again as a portrait paper of its width, and the catalog keeps
// what the queue accepted at the end.
TEST(PrinterCatalog, ClipAndRetryReadsBackWhatTheQueueAccepted)
{
    Catalog c;
    CPrinterPaperServices services(c.catalog);
    ASSERT_TRUE(services.ChangePrinter(QStringLiteral("roll")));
    // Length 2970 and width 4200 are asked, the same as the clipped case of Accept above, whose
    // single answer is 3000 by 2970. The length 4210 expected below shows that the catalog holds
    // the later answer and not that first one.
    EXPECT_TRUE(services.SetPrinterPaperInfo(2970, 4200, kUserDefinedPaper, 2, 7));
    const PrinterPaper paper = c.catalog.CurrentPaper();
    EXPECT_EQ(paper.width, 3000);
    EXPECT_EQ(paper.length, 4210);
    EXPECT_EQ(paper.orientation, 2);
    EXPECT_EQ(paper.quality, 1) << "quality 7 is medium";

    // The scale runs the other way round: 0 is the best quality here, while IPP's print-quality
    // has 5 for high, 4 for normal and 3 for draft. A value outside 0 to 2 becomes normal.
    EXPECT_EQ(CPrinterCatalog::CupsPrintQuality(0), 5);
    EXPECT_EQ(CPrinterCatalog::CupsPrintQuality(1), 4);
    EXPECT_EQ(CPrinterCatalog::CupsPrintQuality(2), 3);
    EXPECT_EQ(CPrinterCatalog::CupsPrintQuality(7), 4);
}

// Whichever way a queue turns its landscape pages, the margins mapped back are those of the portrait sheet.
TEST(PrinterCatalog, LandscapeMarginsMapBackToThePortraitSheetForBothTurns)
{
    // Bands left 10, bottom 30, right 20, top 40 points; an eighth of each whole band is added.
    const double left = (10 + 30 / 8.0) / kPt, right = (20 + 30 / 8.0) / kPt;
    // The whole band is the sum of both opposite sides, here 30 + 40 = 70 points. The bottom
    // margin is thus 38.75 points or 13.67 mm, and the top 48.75 points or 17.20 mm.
    const double bottom = (30 + 70 / 8.0) / kPt, top = (40 + 70 / 8.0) / kPt;
    for (const char* name : {"office", "turns270"}) {
        Catalog c;
        CPrinterPaperServices services(c.catalog);
        CCandidatePaper paper;
        paper.m_strPrinterName = QString::fromLatin1(name);
        paper.m_nPaperId = 9;
        // Cleared beforehand so that the 1 checked below must have been set by
        // GetPrinterPaperInfo.
        paper.m_bPrinterCanTurn = 0;
        ASSERT_TRUE(services.GetPrinterPaperInfo(paper)) << name;
        // Each side has two entries, the portrait page's and then the landscape page's mapped
        // back; equal pairs mean that the turn was undone correctly.
        const std::array<double, 8> want{left, left, right, right, bottom, bottom, top, top};
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(paper.m_dPrinterMargins[i], want[i], 1e-9) << name << " entry " << i;
        EXPECT_EQ(paper.m_bPrinterCanTurn, 1);

        // The landscape page itself: the paper's top (90°) or bottom (270°) band is its left.
        const std::optional<PrinterDeviceCaps> caps =
            c.catalog.DeviceCaps(paper.m_strPrinterName, PrinterPaper{2970, 2100, 9, 2, 1});
        ASSERT_TRUE(caps);
        // Device pixels per point at 600 dpi. The 40 point top band gives an offset of 333.3
        // pixels, the 30 point bottom band 250.
        const double k = 600 / 72.0;
        EXPECT_NEAR(caps->physicalWidth, 842 * k, 1e-9);
        EXPECT_NEAR(caps->offsetX, (c.catalog.OrientationCapability(paper.m_strPrinterName) == 90 ? 40 : 30) * k,
                    1e-9)
            << name;
        // The page's top edge is the paper's right side (20 points) after a 90° turn and its left
        // side (10 points) after 270°.
        EXPECT_NEAR(caps->offsetY, (c.catalog.OrientationCapability(paper.m_strPrinterName) == 90 ? 20 : 10) * k,
                    1e-9)
            << name;
    }
}

// Paper limits are width by length in tenths of a millimetre. A queue with user sizes reports the
// end of its range as the largest, and an unknown queue gives an invalid size.
TEST(PrinterCatalog, PaperLimitsAndThePlotFilePrinter)
{
    Catalog c;
    EXPECT_EQ(c.catalog.LargestPaper(QStringLiteral("office")), QSize(2970, 4202));
    EXPECT_EQ(c.catalog.SmallestPaper(QStringLiteral("office")), QSize(2099, 2970));
    EXPECT_EQ(c.catalog.LargestPaper(QStringLiteral("roll")), QSize(3000, 50000));
    EXPECT_EQ(c.catalog.LargestPaper(QStringLiteral("missing")), QSize());

    // Forgets the reads made for the limits above, so the check below sees only what opening the
    // plotter caused.
    c.queues->reads.clear();
    ASSERT_TRUE(c.catalog.OpenPrinter(kPlotterPrinterName));
    EXPECT_TRUE(c.queues->reads.empty()) << "the plot-file printer is the catalog's own";
    for (short orientation : {1, 2}) {
        const std::optional<PrinterDeviceCaps> caps =
            c.catalog.DeviceCaps(kPlotterPrinterName, PrinterPaper{9000, 6000, kUserDefinedPaper, orientation, 1});
        ASSERT_TRUE(caps);
        EXPECT_EQ(caps->dpiX, 1016);
        EXPECT_EQ(caps->offsetX, 0);
        EXPECT_EQ(caps->offsetY, 0);
        EXPECT_NEAR(caps->printableWidth, caps->physicalWidth, 1e-9);
        // 1016 dpi is exactly 40 pixels per millimetre. The 600 mm wide, 900 mm long paper is
        // 24000 pixels across in portrait and 36000 in landscape, where its length runs across.
        EXPECT_NEAR(caps->physicalWidth, (orientation == 1 ? 600 : 900) * 40, 1e-6);
    }
    EXPECT_EQ(c.catalog.OrientationCapability(kPlotterPrinterName), 90);
}

// Kind 1 gives the plot device whatever the printer name, and the plotter's name does so for kind
// 0. The PDF writer and unknown queues get no device from the other kinds tried.
TEST(PrinterCatalog, DeviceSourceSendsPlotFilesToThePlotDeviceAndLeavesThePdfWriterOut)
{
    Catalog c;
    CPrinterPageDeviceSource source(c.catalog);
    const PrinterPaper a4{2970, 2100, 9, 1, 1};
    struct Case {
        int kind;
        const char* printer;
        bool plot;  // else none
    } cases[] = {
        {1, "office", true},     // a plot file whatever printer the settings name
        {1, "PDFCreator", true},
        {0, "Vantrel HPGL/2 Plotter", true},
        {3, "PDFCreator", false},
        {0, "PDFCreator", false},
        {0, "missing", false},
        {2, "missing", false},
    };
    for (const Case& k : cases) {
        const std::unique_ptr<CPageDevice> device = source.CreateDevice(k.kind, QString::fromLatin1(k.printer), a4);
        // The two checks together rule out a device of another type: where no plot device is
        // expected, the pointer must be null.
        EXPECT_EQ(dynamic_cast<CPlotPageDevice*>(device.get()) != nullptr, k.plot) << k.kind << " " << k.printer;
        EXPECT_EQ(device != nullptr, k.plot) << k.kind << " " << k.printer;
    }
    // A queue job on a queue the catalog can open: the CUPS device at the queue's resolution.
    const std::unique_ptr<CPageDevice> device = source.CreateDevice(0, QStringLiteral("office"), a4);
    // Must stop the test on failure, as the next line uses the pointer. Office() sets no
    // resolution, so 600 dpi is what a queue gets without one.
    ASSERT_NE(dynamic_cast<CCupsPageDevice*>(device.get()), nullptr);
    EXPECT_EQ(device->Dpi(), QPointF(600, 600));
}
