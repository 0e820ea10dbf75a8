// Finishing a sheet: content bounds, roll length, row shrinking baked into the windows, alignment and the
// paper the content needs.
#include "LayoutFixture.h"

namespace {

// Builds a row as it looks before Finish, with its offset unset. Windows are needed only where a
// test checks that shrinking reaches them.
std::unique_ptr<PrintSheetRow> row(double top, double bottom, double gap, double left, double right,
                                   QList<CInforDbObjectID> windows = {})
{
    auto r = std::make_unique<PrintSheetRow>();
    r->m_dTop = top, r->m_dBottom = bottom, r->m_dGapBelow = gap, r->m_dLeft = left, r->m_dRight = right;
    r->m_windows = std::move(windows);
    return r;
}

class PrintSheetTest : public LayoutFixture {};

}  // namespace

TEST_F(PrintSheetTest, RollSheetTakesItsLengthFromTheContent)
{
    // Printer margins come first, then the sheet's own, both in the order left, bottom, right,
    // top. The width left for content is 914 - (5 + 5) - (1 + 3) = 900.
    PrintSheet sheet(914, 50000, {5, 6, 5, 4}, {1, 2, 3, 4});
    sheet.AddRow(row(0, 305, 5, 0, 600));
    sheet.AddRow(row(305, 505, 0, 10, 900));  // exactly the width space 914 - 10 - 4: not shrunk
    sheet.Finish(true, true, 0);
    // The first argument of Finish makes the length follow the content, so 50000 gives way to 505
    // plus both top and both bottom margins, 521 in all.
    EXPECT_DOUBLE_EQ(sheet.m_dPaperLength, 505 + 4 + 4 + 6 + 2);
    EXPECT_EQ((std::array<double, 4>{sheet.m_dContentLeft, sheet.m_dContentTop, sheet.m_dContentRight,
                                     sheet.m_dContentBottom}),
              (std::array<double, 4>{0, 0, 900, 505}));
    // The row's left edge of 10 does not enter its offset; only the top of 305 does.
    EXPECT_EQ(sheet.Rows()[1]->m_offset, (QMPoint{0, 305}));
}

TEST_F(PrintSheetTest, RowsWiderThanThePaperShrinkIntoTheirWindows)
{
    const CInforDbObjectID a = AddWindow(200, 200), b = AddWindow(200, 200);
    Window(b)->SetPosition({200, 0});
    for (bool shrink : {false, true}) {
        // Finish changes the windows themselves, so position and scale go back to their start
        // values before each round.
        Window(b)->SetPosition({200, 0});
        Window(b)->SetAutoFitScale(1);
        PrintSheet sheet(297, 420, {}, {});
        sheet.AddRow(row(0, 200, 0, 0, 400, {a, b}));
        sheet.Finish(false, shrink, 0);
        // 400 mm of windows on 297 mm of paper gives 0.7425, which moves b from 200 to 148.5 and
        // lowers the row from 200 to 148.5.
        const double scale = shrink ? 297.0 / 400 : 1;
        EXPECT_DOUBLE_EQ(Window(b)->GetPosition().x, 200 * scale);
        EXPECT_DOUBLE_EQ(Window(b)->GetAutoFitScale(), scale);
        EXPECT_DOUBLE_EQ(sheet.Rows()[0]->m_dRight, 400 * scale);
        EXPECT_DOUBLE_EQ(sheet.Rows()[0]->m_dBottom, 200 * scale);
        // The scale now sits in the windows, so the row's own must be 1 or it would count twice.
        EXPECT_EQ(sheet.Rows()[0]->m_dScale, 1);
    }
}

TEST_F(PrintSheetTest, SingleSheetShrinksRowsToItsLengthKeepingTheGaps)
{
    const CInforDbObjectID lower = AddWindow(100, 300);
    Window(lower)->SetPosition({0, 310});
    PrintSheet sheet(297, 420, {}, {});
    sheet.AddRow(row(0, 310, 10, 0, 100));
    sheet.AddRow(row(310, 610, 0, 0, 100, {lower}));
    sheet.Finish(false, true, 0);
    // The gap of 10 keeps its size and only the 600 mm of drawings shrink, by 410 / 600. The first
    // row then ends at 10 + 205 = 215, which is where the second begins.
    const double factor = (420.0 - 10) / (610 - 10);
    EXPECT_DOUBLE_EQ(sheet.Rows()[0]->m_dBottom, 10 + 300 * factor);
    EXPECT_DOUBLE_EQ(sheet.Rows()[1]->m_offset.y, 300 * factor + 10);
    EXPECT_DOUBLE_EQ(Window(lower)->GetAutoFitScale(), factor);
    // The window keeps its position; the row's offset holds the new place.
    EXPECT_DOUBLE_EQ(Window(lower)->GetPosition().y, 310);
}

TEST_F(PrintSheetTest, AlignmentOffsets)
{
    // The row leaves 300 - 100 = 200 free across and 400 - 50 = 350 down. Alignment 1 uses the
    // first, 2 the second, 3 both and 4 half of each, while 5 acts like 0. Turned, the sheet is
    // 400 x 300 and leaves 300 and 250.
    struct Case {
        int alignment;
        bool turned;
        QMPoint offset;
    } cases[] = {
        {0, false, {0, 0}},   {1, false, {200, 0}}, {2, false, {0, 350}},  {3, false, {200, 350}},
        {4, false, {100, 175}}, {5, false, {0, 0}}, {3, true, {300, 250}}, {4, true, {150, 125}},
    };
    for (const Case& c : cases) {
        PrintSheet sheet(300, 400, {}, {});
        if (c.turned)
            sheet.Turn({});
        sheet.AddRow(row(0, 50, 0, 0, 100));
        sheet.Finish(false, false, c.alignment);
        EXPECT_EQ(sheet.Rows()[0]->m_offset, c.offset) << c.alignment << (c.turned ? " turned" : "");
    }
}

TEST_F(PrintSheetTest, NeededPaperSizeAddsMarginsAndNeverExceedsThePaperWidth)
{
    PrintSheet portrait(300, 400, {1, 2, 3, 4}, {5, 6, 7, 8});
    portrait.AddRow(row(0, 50, 0, 0, 100));
    portrait.Finish(false, false, 0);
    // Width is 100 + 1 + 3 + 5 + 7 = 116 and height 50 + 2 + 4 + 6 + 8 = 70.
    EXPECT_EQ(portrait.NeededPaperSize(), (QMSize{116, 70}));

    PrintSheet turned(300, 400, {}, {5, 6, 7, 8});
    turned.Turn({0, 1, 0, 3, 0, 4, 0, 2});  // turned entries: left 1, right 3, top 4, bottom 2
    EXPECT_EQ((std::array<double, 4>{turned.m_printer.left, turned.m_printer.bottom, turned.m_printer.right,
                                     turned.m_printer.top}),
              (std::array<double, 4>{1, 2, 3, 4}));
    turned.AddRow(row(0, 50, 0, 0, 100));
    turned.Finish(false, false, 0);
    // The same sums with the sides swapped, because the size describes the paper as it lies in the
    // printer, before turning.
    EXPECT_EQ(turned.NeededPaperSize(), (QMSize{70, 116}));
    EXPECT_EQ(turned.HorizontalExtent(), 400);

    PrintSheet narrow(60, 400, {}, {});
    narrow.AddRow(row(0, 50, 0, 0, 100));
    narrow.Finish(false, false, 0);
    // The content is 100 wide, but the paper has only 60, so the width stops there.
    EXPECT_EQ(narrow.NeededPaperSize(), (QMSize{60, 50}));
}

TEST_F(PrintSheetTest, MarginsThatLeaveNoRoomShrinkNothing)
{
    const CInforDbObjectID id = AddWindow(100, 100);
    Window(id)->SetPosition({50, 0});
    // 100 - 60 - 60 is -20, which would give a negative scale, so the windows must stay as they
    // are.
    PrintSheet sheet(100, 100, {60, 0, 60, 0}, {});  // no width left
    sheet.AddRow(row(0, 100, 0, 0, 150, {id}));
    sheet.Finish(false, true, 0);
    EXPECT_EQ(Window(id)->GetPosition(), (QMPoint{50, 0}));
    EXPECT_EQ(Window(id)->GetAutoFitScale(), 1);

    // Taking the gap of 30 from a length of 20 leaves -10 for the rows, so here too no factor may
    // be applied.
    PrintSheet gaps(300, 20, {}, {});  // the gaps alone are longer than the paper
    gaps.AddRow(row(0, 40, 30, 0, 100));
    gaps.AddRow(row(40, 50, 0, 0, 100));
    gaps.Finish(false, true, 0);
    EXPECT_EQ(gaps.Rows()[0]->m_dBottom, 40);
}
