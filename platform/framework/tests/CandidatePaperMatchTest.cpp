// Paper choice: the paper that spends least, orientation rules, shrinking, and the usable sizes.
#include "platform/framework/CandidatePaperMatch.h"
#include "platform/framework/HlError.h"

#include <gtest/gtest.h>

namespace {

CCandidatePaper paper(int width, int length, int media, int canTurn = 1)
{
    CCandidatePaper p;
    p.m_nWidth = width;
    p.m_nLength = length;
    p.m_nMediaType = media;
    p.m_bPrinterCanTurn = canTurn;
    return p;
}

}  // namespace

TEST(CandidatePaperMatch, ChoosesThePaperThatSpendsLeast)
{
    CCandidatePaperList list;
    // 0 A3 sheet, 1 A4 sheet, 2 roll 914 wide, 3 A0 sheet, 4 A4 sheet disabled but listed first of its kind.
    list.m_papers = {paper(2970, 4200, 1), paper(2100, 2970, 1), paper(9140, 500000, 0), paper(8410, 11890, 1)};
    struct Case {
        double w, h;
        int cannotRotate, autoShrink, expected;
    } cases[] = {
        {200, 280, 0, 0, 1},    // A4 fits the A4 sheet
        {280, 200, 0, 0, 1},    // lying, may turn: still A4
        {280, 200, 1, 0, 1},    // may not turn, but the printer turns the paper
        {400, 290, 0, 0, 0},    // A3
        {841, 1189, 0, 0, 3},   // A0 sheet spends 841 x 1189, the roll 914 x 1189
        {900, 3000, 0, 0, 2},   // only the roll takes a long drawing
        {3000, 900, 0, 0, 2},   // turned onto the roll
        {1000, 5000, 0, 0, -1}, // nothing fits
        {1000, 5000, 0, 1, 2},  // shrunk least on the roll (914 / 1000)
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.Match(c.w, c.h, c.cannotRotate, c.autoShrink), c.expected) << c.w << "x" << c.h;

    list.m_papers[1].m_bEnabled = 0;
    EXPECT_EQ(list.Match(200, 280, 0, 0), 0);
    list.m_papers[0].m_bPrinterCanTurn = 0;
    EXPECT_EQ(list.Match(400, 290, 1, 0), 2);  // A3 lying may not turn: the roll takes it
    EXPECT_EQ(CCandidatePaperList().Match(10, 10, 0, 1), -1);
}

TEST(CandidatePaperMatch, UsableSizesLeaveOutPrinterAndAdditionalMargins)
{
    CCandidatePaper p = paper(2970, 4200, 1);
    p.m_dPrinterMargins = {5, 6, 4, 3, 10, 11, 12, 13};
    p.m_dAddMarginLeft = 1, p.m_dAddMarginRight = 2, p.m_dAddMarginTop = 3, p.m_dAddMarginBottom = 4;
    EXPECT_DOUBLE_EQ(p.GetPrintableWidth(0), 297 - 5 - 4 - 3);
    EXPECT_DOUBLE_EQ(p.GetPrintableLength(0), 420 - 10 - 12 - 7);
    EXPECT_DOUBLE_EQ(p.GetPrintableWidth(1), 420 - 6 - 3 - 3);
    EXPECT_DOUBLE_EQ(p.GetPrintableLength(1), 297 - 11 - 13 - 7);
    double l, r, t, b;
    p.GetAdditionalMargin(l, r, t, b);
    EXPECT_EQ((std::array<double, 4>{l, r, t, b}), (std::array<double, 4>{1, 2, 3, 4}));
}

TEST(CandidatePaperMatch, WidestPaperAndIndexChecks)
{
    CCandidatePaperList list;
    list.m_papers = {paper(2970, 4200, 1), paper(9140, 500000, 0), paper(8410, 11890, 1)};
    list.m_papers[1].m_bEnabled = 0;
    EXPECT_EQ(CandidateMaxWidthPaper(list, 0), 1);
    EXPECT_EQ(CandidateMaxWidthPaper(list, 1), 2);
    EXPECT_EQ(CandidateMaxWidthPaper(CCandidatePaperList(), 1), -1);
    EXPECT_EQ(&CandidatePaperAt(list, 2), &list.m_papers[2]);
    EXPECT_THROW(CandidatePaperAt(list, 3), HlErrorInvalidArgs);
    EXPECT_THROW(CandidatePaperAt(list, -1), HlErrorInvalidArgs);
}
