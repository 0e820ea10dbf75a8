// Printer margins from a device context's figures, their orientation mapping, and the paper retries.
#include "platform/framework/Configs.h"
#include "vantrel/core/PrinterServices.h"
#include "vantrel/core/VantrelProject.h"

#include <gtest/gtest.h>
#include <vector>

TEST(PrinterMargins, OneEighthOfTheBandOnEverySideAndAtMost23)
{
    // The first four wanted figures are in the order left, right, bottom, top. The band is the
    // sheet less its printable part, and an eighth of it is added to each side: 5000 - 4800 = 200
    // gives 25.
    struct Case {
        PrinterDeviceCaps caps;
        PrinterMargins want;
    } cases[] = {
        // 200 pixels across, offset 100 at 600 dpi: (100 + 25) / 600 inch on both sides.
        {{5000, 4800, 7000, 7000, 100, 0, 600, 600}, {5.2917, 5.2917, 0, 0}},
        // An offset beyond the band: the right side takes the offset.
        {{5000, 4800, 7000, 7000, 250, 0, 600, 600}, {11.642, 11.642, 0, 0}},
        // The offset fills the band down: the bottom takes 1.5 times the top offset.
        {{5000, 5000, 7000, 6900, 0, 100, 600, 600}, {0, 0, 6.8792, 4.7625}},
        // 34.9 mm is stored as 23.
        {{5000, 4000, 7000, 7000, 700, 0, 600, 600}, {23, 17.9917, 0, 0}},
        // 30 mm on both sides (an offset of 30 mm at 600 dpi, no band) is stored as 23.
        {{5000, 5000, 7000, 7000, 30 / 25.4 * 600, 0, 600, 600}, {23, 23, 0, 0}},
    };
    // The wanted values are rounded to at most four decimals, hence the tolerance.
    for (const Case& c : cases) {
        const PrinterMargins m = ComputePrinterMargins(c.caps);
        EXPECT_NEAR(m.left, c.want.left, 1e-3);
        EXPECT_NEAR(m.right, c.want.right, 1e-3);
        EXPECT_NEAR(m.bottom, c.want.bottom, 1e-3);
        EXPECT_NEAR(m.top, c.want.top, 1e-3);
    }
}

TEST(PrinterMargins, LandscapeSidesMapBackByTheTurn)
{
    const PrinterMargins m{1, 2, 3, 4};  // left, right, bottom, top
    std::array<double, 8> record{};
    StoreMargins(record, 0, 90, m);
    StoreMargins(record, 1, 90, m);
    // The record holds a pair for each side, portrait then landscape, in the order left, right,
    // bottom, top. Index 0 fills the even places with 1, 2, 3, 4 unturned. At 90 degrees the odd
    // places get bottom, top, right, left, which is 3, 4, 2, 1.
    EXPECT_EQ(record, (std::array<double, 8>{1, 3, 2, 4, 3, 2, 4, 1}));
    StoreMargins(record, 1, 270, m);
    // The second call overwrites the odd places only. At 270 degrees they get top, bottom, left,
    // right, which is 4, 3, 1, 2.
    EXPECT_EQ(record, (std::array<double, 8>{1, 4, 2, 3, 3, 1, 4, 2}));
}

namespace {

// A driver that clips user papers to a width and records what it was asked.
class FakeDriver : public CPrinterDriver {
public:
    bool HasDefaultPrinter() const override { return hasDefault; }
    // One name stands for a printer that cannot be opened; all others open.
    bool OpenPrinter(const QString& name) override { return name != QStringLiteral("missing"); }
    void SelectPrinter(const QString& name) override { selected = name; }
    int OrientationCapability(const QString&) override { return 90; }
    std::optional<PrinterDeviceCaps> DeviceCaps(const QString&, const PrinterPaper& paper) override
    {
        // Landscape alone can be made to fail, so a test can see what was stored before the
        // failure.
        if (paper.orientation == 2 && failLandscape)
            return std::nullopt;
        // A band of 200 and an offset of 100 in both directions, so each margin comes to 125 / 600
        // inch, or 5.2917 mm.
        return PrinterDeviceCaps{5000, 4800, 7000, 6800, 100, 100, 600, 600};
    }
    QSize LargestPaper(const QString&) override { return {9140, 50000}; }
    QSize SmallestPaper(const QString&) override { return {1000, 1480}; }
    PrinterPaper MergePaper(const PrinterPaper& paper) override
    {
        // Stored before the clipping, so merged shows what was asked for and not what the driver
        // granted.
        merged.push_back(paper);
        PrinterPaper got = paper;
        got.width = std::min(got.width, maxWidth);
        return got;
    }

    bool hasDefault = true;
    bool failLandscape = false;
    // Wider than any paper used here, so nothing is clipped until a test lowers it.
    int maxWidth = 100000;
    QString selected;
    std::vector<PrinterPaper> merged;
};

}  // namespace

TEST(PrinterPaperServices, ClippedLandscapeUserPaperIsRetriedAsPortraitOfItsWidth)
{
    FakeDriver driver;
    CPrinterPaperServices services(driver);
    // Below the 4200 of the sheet's long side, so the driver cuts it down in the retry as well.
    driver.maxWidth = 3000;
    EXPECT_TRUE(services.SetPrinterPaperInfo(2970, 4200, kUserDefinedPaper, 2, 7));
    ASSERT_EQ(driver.merged.size(), 3u);
    EXPECT_EQ(driver.merged[0].quality, 1) << "quality 7 is medium";
    EXPECT_EQ(driver.merged[1].width, 4200);
    // 4200 + 10: the retry makes the sheet 1 mm longer than it is wide, in tenths of a millimetre.
    EXPECT_EQ(driver.merged[1].length, 4210);
    EXPECT_EQ(driver.merged[2].length, 4210);

    driver.merged.clear();
    // This paper is clipped from 4200 to 3000 too, but it is not a user paper, so the one request
    // stands.
    EXPECT_TRUE(services.SetPrinterPaperInfo(4200, 2970, 8, 1, 0));
    EXPECT_EQ(driver.merged.size(), 1u) << "only user papers are retried";
    driver.hasDefault = false;
    EXPECT_FALSE(services.SetPrinterPaperInfo(4200, 2970, 8, 1, 0));
}

TEST(PrinterPaperServices, ProjectGetsMarginsAndPaperLimits)
{
    FakeDriver driver;
    CPrinterPaperServices services(driver);
    EXPECT_FALSE(services.ChangePrinter(QStringLiteral("missing")));
    // The printer is opened before it is selected, so a name that fails to open never reaches the
    // driver's selection.
    EXPECT_TRUE(driver.selected.isEmpty());
    EXPECT_TRUE(services.ChangePrinter(QStringLiteral("plotter")));
    EXPECT_EQ(driver.selected, QStringLiteral("plotter"));
    EXPECT_FALSE(services.ChangePrinter(QStringLiteral("missing")));
    EXPECT_EQ(driver.selected, QStringLiteral("plotter")) << "the current printer is kept";

    CVantrelProject project;
    // The project has to be initialised before the services write into it.
    ASSERT_GE(project.Initial(CInforProject::kLastSettings), 0);
    ASSERT_TRUE(services.GetPrinterPaperInfo(project));
    EXPECT_NEAR(project.m_sheetMargins[0], 5.2917, 1e-3);
    // The driver gives sizes in tenths of a millimetre and the project keeps millimetres: 9140
    // becomes 914.
    EXPECT_NEAR(project.m_maxPaperSize.cx, 914, 1e-9);
    EXPECT_NEAR(project.m_minPaperSize.cy, 148, 1e-9);

    CCandidatePaper paper;
    paper.m_bPrinterCanTurn = 0;
    driver.failLandscape = true;
    // Portrait is read and stored first, then landscape fails, and the call as a whole reports
    // false.
    EXPECT_FALSE(services.GetPrinterPaperInfo(paper));
    EXPECT_NEAR(paper.m_dPrinterMargins[0], 5.2917, 1e-3) << "the portrait margins stay written";
    // Place 1 is the landscape half of the left pair, which was never reached.
    EXPECT_EQ(paper.m_dPrinterMargins[1], 0);
}

TEST(PrinterPaperServices, RefreshTakesFailedCandidatePapersOutOfUse)
{
    FakeDriver driver;
    CPrinterPaperServices services(driver);
    CVantrelProject project;
    ASSERT_GE(project.Initial(CInforProject::kLastSettings), 0);
    HlSmartPtr<CPrintSettingConfig>(project.PrintSettingConfig().SafeOpenObject(1))->m_nPaperMode = 1;
    const HlSmartPtr<CCandidatePaperList> papers(project.CandidatePaperList().SafeOpenObject(1));
    papers->m_papers = {CCandidatePaper{}, CCandidatePaper{}};
    // This is the name the fake driver refuses to open, so only the second paper can fail.
    papers->m_papers[1].m_strPrinterName = QStringLiteral("missing");

    // The result is the number of papers still in use.
    EXPECT_EQ(project.RefreshPaperInfo(), 2) << "no services installed: nothing read, nothing changed";
    EXPECT_EQ(papers->m_papers[1].m_bEnabled, 1);
    SetPrinterPaperServices(&services);
    EXPECT_EQ(project.RefreshPaperInfo(), 1);
    // The installed pointer outlives this test while the services are local to it, so it is
    // cleared before they go.
    SetPrinterPaperServices(nullptr);
    EXPECT_EQ(papers->m_papers[0].m_bEnabled, 1);
    EXPECT_EQ(papers->m_papers[1].m_bEnabled, 0);
}
