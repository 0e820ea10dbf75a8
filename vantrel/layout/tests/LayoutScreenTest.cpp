// Placement arithmetic of the layout view: initial zoom, scroll extent, sheet origins, window rectangles.
#include "LayoutFixture.h"

#include "vantrel/layout/LayoutScreen.h"

namespace {

class LayoutScreenTest : public LayoutFixture {};

}  // namespace

TEST_F(LayoutScreenTest, InitialZoomFollowsTheWidestPaper)
{
    CPrintSettingConfig print;
    CCandidatePaperList papers;
    // Widths are in tenths of a millimetre. The pairs 296/297 and 4199/4200 pin two of the steps:
    // the smaller zoom applies from the limit itself.
    const std::pair<int, double> cases[] = {{250, 1.0},  {296, 1.0},  {297, 0.5}, {300, 0.5},
                                            {4199, 0.5}, {4200, 0.3}, {8410, 0.2}};
    for (const auto& [width, zoom] : cases) {
        print.m_nPaperWidth = width;
        EXPECT_EQ(layout::InitialZoom(print, papers), zoom) << width;
    }
    print.m_nPaperMode = 1;
    print.m_nPaperWidth = 250;
    // In paper mode 1 the enabled candidates decide, not the print width of 250. The roll of 9140
    // is the widest but disabled, so 4200 gives 0.3.
    papers.m_papers = {Paper(9140, 500000, 0), Paper(4200, 5940, 1)};
    papers.m_papers[0].m_bEnabled = 0;
    EXPECT_EQ(layout::InitialZoom(print, papers), 0.3);
    papers.m_papers[1].m_bEnabled = 0;
    EXPECT_EQ(layout::InitialZoom(print, papers), 1.0);
}

TEST_F(LayoutScreenTest, ScrollExtentAndBlankPaperWithAndWithoutSheets)
{
    CPrintSettingConfig print;
    CCandidatePaperList papers;
    print.m_nPaperWidth = 2979;  // the blank paper takes whole millimetres
    // The extent keeps the tenths, 297.9 + 150, while the blank paper below cuts 297.9 down to 297
    // instead of rounding up.
    EXPECT_EQ(layout::ScrollExtent(layout.m_sheets, print, papers), QSizeF(297.9 + 150, 420 + 40));
    EXPECT_EQ(layout::EmptyPaper(print, papers), QSizeF(297, 420));
    print.m_nPaperWidth = 2970;
    print.m_nPaperMode = 1;
    // Mode 1 without candidates still uses the print width: 297 + 150 = 447. Once a candidate
    // exists, its 841 x 1189 replaces the blank size.
    EXPECT_EQ(layout::ScrollExtent(layout.m_sheets, print, papers), QSizeF(447, 440 + 460));
    papers.m_papers = {Paper(8410, 11890, 1)};
    EXPECT_EQ(layout::ScrollExtent(layout.m_sheets, print, papers), QSizeF(841, 1189 + 440 + 460));
    EXPECT_EQ(layout::EmptyPaper(print, papers), QSizeF(841, 1189));

    layout.m_sheets.push_back(std::make_unique<PrintSheet>(300, 400, SheetMargins{}, SheetMargins{}));
    layout.m_sheets.push_back(std::make_unique<PrintSheet>(300, 400, SheetMargins{}, SheetMargins{}));
    layout.m_sheets[1]->Turn({});
    const QSizeF extent = layout::ScrollExtent(layout.m_sheets, print, papers);
    // The turned sheet is 400 wide and 300 high, so it sets the width. The height is a 20 mm
    // border on top, then each sheet with 20 mm below it: 20 + 420 + 320 = 760.
    EXPECT_EQ(extent, QSizeF(400, 20 + 420 + 320));
    // 400 mm at 96 dpi and half size is 755.9 pixels, and the fraction is dropped.
    EXPECT_EQ(layout::ScrollSize(extent, 96 / 25.4, 0.5), QSize(755, 1436));

    // With 2 pixels per mm in a view 1000 wide, each sheet is centred: (1000 - 600) / 2 = 200 and
    // (1000 - 800) / 2 = 100. The first starts at 20 * 2 = 40, the second (400 + 20) * 2 = 840
    // further down.
    const QList<QPoint> origins = layout::SheetOrigins(layout.m_sheets, 1000, 2);
    EXPECT_EQ(origins, (QList<QPoint>{{200, 40}, {100, 880}}));
}

TEST_F(LayoutScreenTest, WindowsGetTheirDeviceRectangles)
{
    OnePaper(3000, 4000, 1);
    // Upright and turned values alternate, in the order left, right, top, bottom. Here that is
    // left 5, right 7, top 4 and bottom 6, with 0 for turned sheets.
    project.m_sheetMargins = {5, 0, 7, 0, 4, 0, 6, 0};
    const CInforDbObjectID id = AddWindow(100, 50);
    arrangement.ReArrange(nullptr);
    ASSERT_EQ(layout.m_sheets.size(), 1u);
    layout::UpdateDrawingWindowLocation(layout.m_sheets, 1000, 2);
    // Paper at (200, 40); the printable area starts 5 mm right and 4 mm down.
    EXPECT_EQ(Window(id)->GetLogRectOnScreen(), QRect(210, 48, 200, 100));
    EXPECT_TRUE(Window(id)->GetLogRectOnScreen().contains(210, 48));
    // The rectangle covers x from 210 to 409, so 410 is the first pixel outside.
    EXPECT_FALSE(Window(id)->GetLogRectOnScreen().contains(410, 100));

    PrintSheet turned(300, 400, {}, {5, 6, 7, 8});
    turned.Turn({0, 1, 0, 3, 0, 4, 0, 2});
    PrintSheetRow row;
    row.m_offset = {10, 20};
    // On a turned sheet the printer's top margin 4 shifts the row to the right and its right
    // margin 3 shifts it down. The other margins, left 5 and top 8, keep their directions.
    EXPECT_EQ(layout::RowOrigin(turned, row), (QMPoint{4 + 5 + 10, 3 + 8 + 20}));
}

TEST(LayoutZoom, ScrollPositionsAndComboTexts)
{
    // The position scales with the zoom and stops at the maximum: 600 fits into 1000 but becomes
    // 500 when that is the limit. 150.5 gives 150.
    EXPECT_EQ(layout::ZoomedScrollPosition(300, 2.0, 1000), 600);
    EXPECT_EQ(layout::ZoomedScrollPosition(300, 2.0, 500), 500);
    EXPECT_EQ(layout::ZoomedScrollPosition(301, 0.5, 500), 150);
    // The share of the position in the extent is applied to the scroll range: 500 of 1000 gives
    // 400 of 800. Positions past the end stay at 800, and an extent of 0 gives the start of the
    // range.
    EXPECT_EQ(layout::ScrollPositionFor(500, 1000, 0, 800), 400);
    EXPECT_EQ(layout::ScrollPositionFor(2000, 1000, 0, 800), 800);
    EXPECT_EQ(layout::ScrollPositionFor(10, 0, 0, 800), 0);

    // The percent sign is optional. Zero, negative numbers and text that is no number give no zoom
    // at all.
    const std::pair<QString, std::optional<double>> texts[] = {
        {"150%", 1.5}, {"20%", 0.2}, {"", 0.05}, {"37.5", 0.375}, {"0%", std::nullopt}, {"abc%", std::nullopt},
        {"-50%", std::nullopt}};
    for (const auto& [text, zoom] : texts)
        EXPECT_EQ(layout::ZoomFromText(text), zoom) << text.toStdString();
    EXPECT_EQ(layout::ZoomText(0.5), "50%");
    EXPECT_EQ(layout::ZoomText(1.0), "100%");
    EXPECT_EQ(layout::ZoomText(0.125), "12%");
}
