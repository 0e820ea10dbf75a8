/*
 * Checks the strokes drawn for the geometric tolerance symbols. Each test builds a template
 * holding one graphic element, whose number picks the symbol and whose box places it, then draws
 * it either for a frame or standing alone. The results are read from the line and arc primitives
 * and from the element lists that are filled alongside them. Coordinates grow downwards, so a
 * larger y is lower in the box.
 */
#include "symbrel/SymbolTemplate.h"

#include <gtest/gtest.h>

namespace {

// The defaults describe a box that does draw: the expected name, a square of 10 units and bounds
// that admit numbers 1 to 18. A test changes just the value it is about.
CSymbolTemplate withBox(int k, BoxF box = {0, 0, 10, 10}, int lowest = 1, int highest = 18,
                        const QString& name = QStringLiteral("形位公差符号"))
{
    CSymbolTemplate t;
    TPL_GRAPH& g = t.m_graphElements.at(1);
    g.box = box;
    g.name = name;
    g.number = k;
    g.lowest = lowest;
    g.highest = highest;
    g.colour = 5;
    g.width = 0.25f;
    t.m_graphElements.count = 1;
    return t;
}

void expectLine(const CSymbolTemplate& t, int i, float x1, float y1, float x2, float y2)
{
    // The accessor can grow its list and so is not const, which the cast gets round. The index
    // should be one already drawn, so callers check the count first.
    auto& lines = const_cast<CSymbolTemplate&>(t).m_linePrimitives;
    const CSymbolLine& l = lines.at(i);
    EXPECT_FLOAT_EQ(l.m_fStartX, x1) << i;
    EXPECT_FLOAT_EQ(l.m_fStartY, y1) << i;
    EXPECT_FLOAT_EQ(l.m_fEndX, x2) << i;
    EXPECT_FLOAT_EQ(l.m_fEndY, y2) << i;
}

}  // namespace

TEST(ToleranceSymbols, PerpendicularityInAFrameAndAlone)
{
    CSymbolTemplate frame = withBox(8);
    frame.DrawToleranceSymbols();
    ASSERT_EQ(frame.m_linePrimitives.count, 2);
    // In a frame the symbol keeps 0.15 of the box width clear on each side, giving 1.5 to 8.5;
    // alone it keeps 0.1, giving 1 to 9.
    expectLine(frame, 1, 5, 1.5f, 5, 8.5f);
    expectLine(frame, 2, 1.5f, 8.5f, 8.5f, 8.5f);
    EXPECT_EQ(frame.m_lineElements.count, 2);
    EXPECT_EQ(frame.m_linePrimitives.at(1).m_nWidth, 64);
    EXPECT_EQ(frame.m_linePrimitives.at(1).m_nColour, 5);
    EXPECT_EQ(frame.m_lineElements.at(2).colour, 5);

    CSymbolTemplate alone = withBox(8);
    alone.DrawToleranceSymbolsAlone();
    expectLine(alone, 1, 5, 1, 5, 9);
    expectLine(alone, 2, 1, 9, 9, 9);
}

TEST(ToleranceSymbols, OnlyNamedBoxesWithinTheirBoundsDraw)
{
    struct Case { int k, lowest, highest; QString name; };
    // Each case fails for one reason: 3 lies above its highest bound of 1, the name is a different
    // one, and 0 and 19 lie within their own bounds but outside the symbols 1 to 18.
    for (const Case& c : {Case{3, 1, 1, "形位公差符号"}, Case{3, 1, 18, "other"}, Case{0, 0, 18, "形位公差符号"},
                          Case{19, 1, 30, "形位公差符号"}}) {
        CSymbolTemplate t = withBox(c.k, {0, 0, 10, 10}, c.lowest, c.highest, c.name);
        t.DrawToleranceSymbols();
        EXPECT_EQ(t.m_linePrimitives.count + t.m_arcPrimitives.count, 0) << c.k;
    }
}

TEST(ToleranceSymbols, ArcsAndCirclesCarryTheirFlags)
{
    CSymbolTemplate t = withBox(5);
    t.DrawToleranceSymbols();
    ASSERT_EQ(t.m_arcPrimitives.count, 1);
    const CSymbolArc& a = t.m_arcPrimitives.at(1);
    EXPECT_FLOAT_EQ(a.m_fCentreX, 5);
    EXPECT_FLOAT_EQ(a.m_fCentreY, 6.5f);
    EXPECT_FLOAT_EQ(a.m_fRadius, 3.5f);
    EXPECT_FLOAT_EQ(a.m_fEndAngle, 180);
    EXPECT_EQ(a.m_nFlags, 0x2008Cu);
    // The arc ends at 180 degrees, so its end point lies one radius left of the centre: 5 - 3.5 =
    // 1.5.
    EXPECT_FLOAT_EQ(a.m_fEndPointX, 1.5f);
    // The circle element carries the same flags as the arc primitive: 131212 is 0x2008C.
    EXPECT_EQ(t.m_circleElements.at(1).flags, 131212);

    CSymbolTemplate c = withBox(16);
    c.DrawToleranceSymbols();
    ASSERT_EQ(c.m_arcPrimitives.count, 1);
    EXPECT_EQ(c.m_arcPrimitives.at(1).m_nFlags, 0x20400u);
    EXPECT_FLOAT_EQ(c.m_arcPrimitives.at(1).m_fRadius, 2.3f);
    EXPECT_EQ(c.m_linePrimitives.count, 3);
    // The bar spans the circle's diameter, from 5 - 2.3 to 5 + 2.3.
    expectLine(c, 3, 2.7f, 5, 7.3f, 5);
}

TEST(ToleranceSymbols, OffsetsScaleWithTheWidthOnly)
{
    // The sides differ on purpose: in a square box, half the width and half the height would both
    // give 5.
    CSymbolTemplate t = withBox(11, {0, 0, 10, 20});
    t.DrawToleranceSymbols();
    ASSERT_EQ(t.m_linePrimitives.count, 3);
    expectLine(t, 1, 1.5f, 5, 8.5f, 5);  // by + 0.5w, not the vertical centre
    expectLine(t, 3, 3, 17, 7, 17);
}

TEST(ToleranceSymbols, EveryCharacteristicDrawsSomething)
{
    for (int k = 1; k <= 18; ++k)
        for (const bool alone : {false, true}) {
            CSymbolTemplate t = withBox(k);
            alone ? t.DrawToleranceSymbolsAlone() : t.DrawToleranceSymbols();
            EXPECT_GT(t.m_linePrimitives.count + t.m_arcPrimitives.count, 0) << k << alone;
            // Every stroke must be entered in both lists, so their counts have to agree for each
            // symbol in either form.
            EXPECT_EQ(t.m_lineElements.count, t.m_linePrimitives.count);
            EXPECT_EQ(t.m_circleElements.count, t.m_arcPrimitives.count);
        }
}
