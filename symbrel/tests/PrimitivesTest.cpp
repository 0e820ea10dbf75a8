/*
 * Checks symbol primitives on their own: flag defaults, pen widths and the text form. TextForm
 * works in both directions, writing the buffer when its second argument is 0 and filling the
 * object from it when it is 1. Lines and arcs support both, while texts can only be read.
 */
#include "symbrel/Primitives.h"

#include <gtest/gtest.h>

TEST(Primitives, NewPrimitivesCarryTheirFlagDefaults)
{
    EXPECT_EQ(CSymbolPrimitive().m_nFlags, 0xFFFFu);
    EXPECT_EQ(CSymbolLine().m_nFlags, 0xF0u);
    CSymbolArc arc;
    EXPECT_EQ(arc.m_nFlags, 0xFFF0u);
    // Resetting an arc gives the general 0xFFFF, not the 0xFFF0 it was built with.
    arc.ResetFlags();
    EXPECT_EQ(arc.m_nFlags, 0xFFFFu);
}

TEST(Primitives, PenWidthCountsZeroAsHalfAUnit)
{
    CSymbolLine line;
    EXPECT_EQ(line.PenWidth(5, 'P'), 2);  // RoundToInt(5 x 0.5)
    EXPECT_EQ(line.PenWidth(5, 'B'), 0);
    line.m_nWidth = 512;
    // Widths count 256 to a unit: 512 is 2 units, times 3 is 6.
    EXPECT_EQ(line.PenWidth(3, 'P'), 6);
}

TEST(Primitives, LinesAndArcsRoundTripThroughTheirTextForm)
{
    CSymbolLine line;
    line.m_fStartX = 1, line.m_fStartY = 2, line.m_fEndX = 3, line.m_fEndY = 4;
    line.m_nExtra = 0x1A, line.m_nMarker = 1, line.m_nFlags = 0, line.m_nLineStyle = 2;
    line.m_nColour = 5, line.m_nWidth = 64;
    QByteArray text;
    ASSERT_EQ(line.TextForm(text, 0), 1);
    // Both x values come before both y values. After the '#', the extra value and the flags are
    // hexadecimal, so 0x1A appears as 1a.
    EXPECT_EQ(text, "1.000000,3.000000,2.000000,4.000000#1a,1,0,2,5,64\n");
    CSymbolLine back;
    back.TextForm(text, 1);
    EXPECT_FLOAT_EQ(back.m_fEndX, 3);
    EXPECT_FLOAT_EQ(back.m_fStartY, 2);
    EXPECT_EQ(back.m_nExtra, 0x1Au);
    EXPECT_EQ(back.m_nLineStyle, 2);
    EXPECT_EQ(back.m_nWidth, 64);

    CSymbolArc arc;
    arc.m_fStartPointX = 1, arc.m_fStartPointY = 2, arc.m_fEndPointX = 3, arc.m_fEndPointY = 4;
    arc.m_fCentreX = 5, arc.m_fCentreY = 6, arc.m_fRadius = 7, arc.m_fStartAngle = 0, arc.m_fEndAngle = 180;
    arc.TextForm(text, 0);
    EXPECT_TRUE(text.startsWith("1.000000,3.000000,2.000000,4.000000,          5.000000,6.000000,7.000000,"
                                "          0.000000,180.000000#0,0,fff0,0,0,0\n"))
        << text.toStdString();
    CSymbolArc arcBack;
    // Cleared because a new arc already has 0xFFF0; otherwise the last check would pass without
    // the flags being read.
    arcBack.m_nFlags = 0;
    arcBack.TextForm(text, 1);
    EXPECT_FLOAT_EQ(arcBack.m_fEndAngle, 180);
    EXPECT_FLOAT_EQ(arcBack.m_fEndPointX, 3);
    EXPECT_EQ(arcBack.m_nFlags, 0xFFF0u);
}

TEST(Primitives, TextsAreReadFromTheirTextFormOnly)
{
    CSymbolText text;
    text.m_strText = "old";
    text.m_nColour = 0x123400;
    QByteArray form("T3,1.5,2.5,90,#100,20,0.8,1.0,1,A,7,ArialBlack");
    text.TextForm(form, 1);
    // The form holds no text content, and reading it clears the old one.
    EXPECT_EQ(text.m_strText, "");
    EXPECT_EQ(text.m_nNumber, 3);
    EXPECT_FLOAT_EQ(text.m_fY, 2.5f);
    EXPECT_FLOAT_EQ(text.m_fAngle, 90);
    EXPECT_EQ(text.m_nHeight, 100);
    EXPECT_EQ(text.m_nWidth20, 20);
    EXPECT_FLOAT_EQ(text.m_fSpacing, 0.8f);
    // 'A' is 0x41. The upper bytes 0x1234 stay as they were.
    EXPECT_EQ(text.m_nColour, 0x123441);  // one character into the low byte
    EXPECT_EQ(text.m_nExtra, 7u);
    EXPECT_EQ(text.m_strFace, "ArialBlack");
    QByteArray untouched("keep");
    text.TextForm(untouched, 0);
    EXPECT_EQ(untouched, "keep");
}
