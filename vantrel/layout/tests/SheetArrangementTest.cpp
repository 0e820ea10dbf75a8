// Arrangement of a task's layout list into sheets: strip widths, paper choice, warnings, single sheets and
// rolls, plot files, PDF pages, sorting, trims and the commands.
#include "LayoutFixture.h"

#include "platform/framework/UserPreference.h"

namespace {

// Counts each notification by kind, so a test can tell how many times a command announced new
// sheets and a new drawing list.
class CountingObserver : public CLayoutObserver {
public:
    void SheetsChanged() override { ++sheets; }
    void DrawingListChanged() override { ++lists; }
    int sheets = 0, lists = 0;
};

class SheetArrangementTest : public LayoutFixture {};

}  // namespace

// The pairs fix the edges of the rule: 211.9 gains 15 but 212 stays, and 304.9 gains 15 but 305
// stays. 270 is the largest width tried in the lower band that is left alone, and 280 gains 15
// again.
TEST(SheetArrangement, NarrowStripsAreWidened)
{
    const std::pair<double, double> cases[] = {{190, 205},     {200, 215}, {211.9, 226.9}, {212, 212}, {270, 270},
                                               {280, 295},     {304.9, 319.9}, {305, 305}, {50, 65},   {914, 914}};
    for (const auto& [width, expected] : cases)
        EXPECT_DOUBLE_EQ(CSheetArrangement::AdjustStripWidth(width), expected) << width;
}

TEST_F(SheetArrangementTest, EmptyLayoutGivesNoSheets)
{
    CountingObserver observer;
    layout.SetObserver(&observer);
    // The result is 1 when nothing had to be warned about. Both notifications are still sent for
    // an empty layout, so a view can clear what it showed before.
    EXPECT_EQ(arrangement.ReArrange(&report), 1);
    EXPECT_TRUE(layout.m_sheets.empty());
    EXPECT_EQ(report.GetRecordCount(), 0);
    EXPECT_EQ(observer.sheets, 1);
    EXPECT_EQ(observer.lists, 1);
}

TEST_F(SheetArrangementTest, StripWidthLeavesOutPrinterAndAdditionalMargins)
{
    // A3 single sheets; two windows 145 wide need 295 mm of strip.
    OnePaper(2970, 4200, 1);
    AddWindow(145, 145);
    AddWindow(145, 145);
    // The 5 mm at left and right come off the 297 mm paper, and the 15 mm widening brings the
    // strip to 302, enough for the 295 needed.
    project.m_sheetMargins = {5, 0, 5, 0, 0, 0, 0, 0};  // 287 mm, widened to 302: one row
    arrangement.ReArrange(&report);
    EXPECT_EQ(layout.m_sheets[0]->Rows().size(), 1u);

    Print().m_bAdditionalMargins = 1;
    // Settings are in tenths of a millimetre, so 100 is 10 mm a side and 287 drops to 267. That
    // width is in the band that is not widened, so the second window moves to a new row.
    Print().m_nMarginLeft = Print().m_nMarginRight = 100;  // 267 mm: two rows
    arrangement.ReArrange(&report);
    EXPECT_EQ(layout.m_sheets[0]->Rows().size(), 2u);
    EXPECT_EQ(layout.m_sheets[0]->m_additional.left, 10);
    // The index is a position among the candidate papers. Here the paper comes from the single
    // paper setting, so there is none.
    EXPECT_EQ(layout.m_sheets[0]->m_nPaperIndex, -1);
}

TEST_F(SheetArrangementTest, CandidatePapersTakeTheirWindowsAndTheRestIsWarnedAbout)
{
    Print().m_nPaperMode = 1;
    Print().m_bAutoShrink = 0;
    // Sizes are in tenths of a millimetre, and the last argument is 1 for single sheets and 0 for
    // a roll. The order matters, because the sheets below are checked against the list positions
    // 0, 1 and 2.
    Papers().m_papers = {Paper(2100, 2970, 1), Paper(2970, 4200, 1), Paper(9140, 500000, 0)};
    const CInforDbObjectID a4 = AddWindow(210, 297), a3 = AddWindow(420, 297), a1 = AddWindow(594, 841);
    AddWindow(2000, 3000, QStringLiteral("/d/huge.dxf"));
    const CInforDbObjectID off = AddWindow(5000, 5000, QStringLiteral("/d/off.dxf"));
    Window(off)->SetEnablePrint(0);

    EXPECT_EQ(arrangement.ReArrange(&report), 0);
    const QList<CReportRecord> records = report.Records();
    // One record names each window left out, the switched-off one included, and a closing record
    // without a file name carries the general text.
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].code, 27);
    EXPECT_EQ(records[0].userMessage1, QStringLiteral("/d/huge.dxf"));
    EXPECT_EQ(records[1].userMessage1, QStringLiteral("/d/off.dxf"));
    EXPECT_EQ(records[2].userMessage1, QString());
    EXPECT_EQ(records[2].text, QStringLiteral("图纸排版警告-图纸没有被排版，可能是由于找不到合适的纸张排版该图纸"));

    ASSERT_EQ(layout.m_sheets.size(), 3u);
    const CInforDbObjectID expected[] = {a4, a3, a1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layout.m_sheets[i]->m_nPaperIndex, i);
        EXPECT_EQ(layout.m_sheets[i]->Rows()[0]->m_windows, QList<CInforDbObjectID>{expected[i]});
    }
    // The roll is cut after the drawing, laid so that it spends the least roll.
    EXPECT_DOUBLE_EQ(layout.m_sheets[2]->m_dPaperLength, 594);
}

TEST_F(SheetArrangementTest, SingleSheetsInOrderModeStartASheetPerRow)
{
    for (int i = 0; i < 3; ++i)
        AddWindow(100, 100);
    OnePaper(2100, 2970, 1, 2);  // strip 210, widened to 225: two windows a row
    arrangement.ReArrange(&report);
    // Two windows fill the first row and the third opens a second row, which in mode 2 also means
    // a second sheet. Mode 0 below keeps both rows on one sheet.
    EXPECT_EQ(WindowsPerSheet(), (std::vector<int>{2, 1}));
    OnePaper(2100, 2970, 1, 0);
    arrangement.ReArrange(&report);
    EXPECT_EQ(WindowsPerSheet(), (std::vector<int>{3}));
}

TEST_F(SheetArrangementTest, RollIsCutAtTheJoiningLengthAndTheLastSheetBalanced)
{
    // Each window is as wide as the 300 mm roll, so every row holds one window and takes 200 mm of
    // length.
    for (int i = 0; i < 6; ++i)
        AddWindow(300, 200);
    OnePaper(3000, 500000, 0, 2, 0);
    Print().m_dMaxJoinLength = 1000;
    arrangement.ReArrange(&report);
    // Five rows fill 1000 mm; the sixth alone would be shorter than the roll is wide, so it takes one more.
    EXPECT_EQ(WindowsPerSheet(), (std::vector<int>{4, 2}));
    // Moving one row over turns 1000 and 200 mm into 800 and 400 mm, and the last sheet is then
    // longer than the 300 mm width.
    EXPECT_DOUBLE_EQ(layout.m_sheets[0]->m_dPaperLength, 800);
    EXPECT_DOUBLE_EQ(layout.m_sheets[1]->m_dPaperLength, 400);
}

TEST_F(SheetArrangementTest, RollOfUserDefinedSizeFitsASingleDrawingsSheetToIt)
{
    AddWindow(200, 100);
    OnePaper(9140, 500000, 0);
    // With this size code the sheet shrinks to the 200 by 100 drawing in both directions instead
    // of keeping the roll's 914 mm width.
    Print().m_nPaperSizeCode = 256;
    arrangement.ReArrange(&report);
    ASSERT_EQ(layout.m_sheets.size(), 1u);
    EXPECT_EQ(layout.m_sheets[0]->m_dPaperWidth, 200);
    EXPECT_EQ(layout.m_sheets[0]->m_dPaperLength, 100);
}

TEST_F(SheetArrangementTest, PlotFilesOnePerDrawingGetASheetEach)
{
    for (int i = 0; i < 3; ++i)
        AddWindow(100, 100);
    OnePaper(2970, 4200, 1);
    Print().m_bPlotFile = 1;
    Print().m_nFileOutputMode = 0;
    arrangement.ReArrange(&report);
    EXPECT_EQ(WindowsPerSheet(), (std::vector<int>{1, 1, 1}));
    Print().m_nFileOutputMode = 1;  // the whole task in one file
    arrangement.ReArrange(&report);
    EXPECT_EQ(WindowsPerSheet(), (std::vector<int>{3}));
}

TEST_F(SheetArrangementTest, PdfTaskGivesEachDrawingItsPage)
{
    project.m_nTaskType = 1;
    Pdf().m_bSpecifiedForm = 1;
    Pdf().m_nFormWidth = 2970;
    Pdf().m_nFormLength = 4200;
    AddWindow(300, 400);
    AddWindow(100, 140);
    AddWindow(400, 300);
    // A window with printing switched off gets no page, yet the result stays 1, unlike the paper
    // arrangement above, which warns about it.
    Window(AddWindow(300, 400))->SetEnablePrint(0);

    EXPECT_EQ(arrangement.ReArrange(&report), 1);
    ASSERT_EQ(layout.m_sheets.size(), 3u);
    // The large drawings take the 297 by 420 form and the small one a page of its own size, each
    // with 0.2 mm added on every side. The third page keeps the same width and length as the
    // first; only its orientation tells that it lies on its side.
    const struct {
        double width, length;
        bool portrait;
    } expected[] = {{297.4, 420.4, true}, {100.4, 140.4, true}, {297.4, 420.4, false}};
    for (size_t i = 0; i < 3; ++i) {
        const PrintSheet& sheet = *layout.m_sheets[i];
        EXPECT_DOUBLE_EQ(sheet.m_dPaperWidth, expected[i].width) << i;
        EXPECT_DOUBLE_EQ(sheet.m_dPaperLength, expected[i].length) << i;
        EXPECT_EQ(sheet.IsPortrait(), expected[i].portrait) << i;
        EXPECT_EQ(sheet.m_additional.top, 0.2);
        EXPECT_EQ(sheet.m_printer.left, 0);
    }

    Pdf().m_bPdfTrims = 1;
    Pdf().m_nPdfTrimLeft = Pdf().m_nPdfTrimRight = 10;
    Pdf().m_bPdfMargins = 1;
    Pdf().m_nPdfMarginLeft = 1;   // raised to 0.2
    Pdf().m_nPdfMarginRight = 30;
    arrangement.ReArrange(&report);
    // Trims of 1 mm a side take 2 off the form width, then the left margin of 0.2 and the right
    // one of 3 are added, giving 298.2.
    EXPECT_DOUBLE_EQ(layout.m_sheets[0]->m_dPaperWidth, 297 - 2 + 0.2 + 3);
    EXPECT_EQ(Window(layout.m_layoutList[0])->GetDeflate(), (QMRect{1, 0, 1, 0}));
}

TEST_F(SheetArrangementTest, TrimsOfThePrintSettings)
{
    const CInforDbObjectID id = AddWindow(100, 100);
    OnePaper(2970, 4200, 1);
    Print().m_bTrims = 1;
    Print().m_nTrimLeft = 50, Print().m_nTrimRight = 60, Print().m_nTrimTop = 70, Print().m_nTrimBottom = 80;
    arrangement.ReArrange(nullptr);
    // The rectangle lists left, top, right and bottom in millimetres, so the 70 of the top trim
    // comes second as 7.
    EXPECT_EQ(Window(id)->GetDeflate(), (QMRect{5, 7, 6, 8}));
    // Switching trims off must reset the windows on the next arrangement, otherwise the old trim
    // would stay on them. Both runs also show that a null report is accepted.
    Print().m_bTrims = 0;
    arrangement.ReArrange(nullptr);
    EXPECT_EQ(Window(id)->GetDeflate(), QMRect{});
}

TEST_F(SheetArrangementTest, SortByFileName)
{
    // The folders are chosen so that sorting by whole path would put b before a. Only the name
    // after the last slash or backslash may count.
    const CInforDbObjectID b = AddWindow(10, 10, QStringLiteral("/x/b.dxf"));
    const CInforDbObjectID a = AddWindow(10, 10, QStringLiteral("/y/a.v2.dxf"));
    const CInforDbObjectID c = AddWindow(10, 10, QStringLiteral("C:\\d\\c.dxf"));
    const struct {
        int order;
        QList<CInforDbObjectID> expected;
    } cases[] = {{0, {b, a, c}}, {1, {a, b, c}}, {2, {c, b, a}}};
    for (const auto& test : cases) {
        QList<CInforDbObjectID> sorted;
        CSheetArrangement::SortDrawingWindowsByFileName(&layout.m_layoutList, test.order, &sorted);
        EXPECT_EQ(sorted, test.expected) << test.order;
    }
}

TEST_F(SheetArrangementTest, CommandsChangeTheTaskAndTheUserDefaults)
{
    // The defaults are static and shared by the whole process, so they are saved here and put back
    // at the end, or later tests would start from changed settings.
    const CPrintSettingConfig saved = MainUserPreference::m_cPrintSettingConfig;
    CountingObserver observer;
    layout.SetObserver(&observer);
    arrangement.SetAlignment(4);
    EXPECT_EQ(Print().m_nAlignment, 4);
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_nAlignment, 4);
    EXPECT_EQ(observer.lists, 1);
    arrangement.SetArrangeMode(2);
    arrangement.SetSortOrder(1);
    EXPECT_EQ(Print().m_nArrangeMode, 2);
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_nSortOrder, 1);
    EXPECT_EQ(observer.sheets, 3);
    // Alignment gives one list notification, and the mode and sort commands give two each: 1 + 2 +
    // 2.
    EXPECT_EQ(observer.lists, 5);  // the mode and sort commands rebuild the drawing list once more
    MainUserPreference::m_cPrintSettingConfig = saved;
}

TEST_F(SheetArrangementTest, LayoutTakesItsWindowsOutOfTheStoreWhenItGoes)
{
    // Declared outside the inner scope so that the id can still be asked after the layout that
    // listed it is destroyed.
    CInforDbObjectID id;
    {
        CLayoutModel other(project);
        id = CInforDbObjectID(project.AppendInforObject(new CDrawingWindow));
        other.m_layoutList.append(id);
    }
    EXPECT_TRUE(id.IsErased());
}
