#include "symbrel/SymbolTemplate.h"

#include <gtest/gtest.h>

namespace {

TextLayoutRequest request(const QString& text, float w, float h, uint16_t alignment = 0x31)
{
    TextLayoutRequest r;
    r.x = 10;
    r.y = 20;
    r.width = w;
    r.height = h;
    r.textHeight = 5;
    r.alignment = alignment;
    r.text = text;
    return r;
}

}  // namespace

TEST(TextLayout, ATextTooHighForItsBoxShrinksAndWidens)
{
    CSymbolTemplate t;
    t.LayoutTextBox(request("A", 100, 5));  // pitch 5 x 0.8 x 1.6 = 6.4 > 5
    ASSERT_EQ(t.m_glyphs.size(), 1);
    const TPL_GLYPH g = t.m_glyphs[0];
    EXPECT_FLOAT_EQ(g.height, 3.90625f);  // 5 / 0.8 / 1.6
    EXPECT_FLOAT_EQ(g.advance, 3 * (5 / 3.90625f) * (3.90625f / 5));  // width factor grew by 5 / 3.90625
    EXPECT_FLOAT_EQ(g.y, 20 + (5 - 3.90625f) / 2);
}

TEST(TextLayout, ATextTooWideForItsBoxSpreadsOverIt)
{
    CSymbolTemplate t;
    t.LayoutTextBox(request("ABCDEFGHIJ", 20, 20));  // 10 cells of 3 units need 30
    ASSERT_EQ(t.m_glyphs.size(), 10);
    // M = 2 and the line's width factor 2 / 5 x 2 / 1.2.
    const float f = 2.0f / 5 * 2 / 1.2f;
    EXPECT_NEAR(f, 0.667, 0.001);
    EXPECT_FLOAT_EQ(t.m_glyphs[1].x - t.m_glyphs[0].x, 2);
    EXPECT_FLOAT_EQ(t.m_glyphs[0].x, 10 + (2 - 5 * f * 0.8f * 0.5f) / 2);
    EXPECT_FLOAT_EQ(t.m_glyphs[0].advance, 3 * f);
}

TEST(TextLayout, DeviationsStackAtHalfHeightWhereTheSuperscriptStarted)
{
    CSymbolTemplate t;
    const QString text = QString("0.02") + QChar(0x17) + "+0.01" + QChar(0x18) + "-0.02" + QChar(0x16);
    t.LayoutTextBox(request(text, 100, 20, 0x32));  // right aligned shows the line length
    ASSERT_EQ(t.m_glyphs.size(), 14);
    // 8 half cells of main text and the longer deviation's 5: 6.5 cells of M = 3.
    const float startX = 10 + 100 - 6.5f * 3;
    EXPECT_FLOAT_EQ(t.m_glyphs[0].x, startX + 0.5f);
    const TPL_GLYPH up = t.m_glyphs[4], down = t.m_glyphs[9];
    EXPECT_FLOAT_EQ(up.x, down.x);
    EXPECT_FLOAT_EQ(up.height, 2.5f);
    EXPECT_FLOAT_EQ(down.height, 2.5f);
    EXPECT_FLOAT_EQ(down.y - up.y, 2.5f);
    EXPECT_FLOAT_EQ(up.y, t.m_glyphs[0].y);
    // A '.' takes one half cell in the main run but nothing in a deviation.
    EXPECT_FLOAT_EQ(t.m_glyphs[2].x - t.m_glyphs[1].x, 1.5f);
    EXPECT_FLOAT_EQ(t.m_glyphs[7].x, t.m_glyphs[6].x);
}

TEST(TextLayout, DoubleByteCharactersTakeTwoCellsExceptTheDiamondAndLatinSigns)
{
    struct Case { QString lead; float offsetCells; };
    for (const Case& c : {Case{"A", 1}, Case{QString(QChar(0x25C6)), 1}, Case{QString(QChar(0x57FA)), 2},
                          Case{QStringLiteral("×"), 1}, Case{QStringLiteral("°"), 1}}) {
        CSymbolTemplate t;
        t.LayoutTextBox(request(c.lead + "B", 100, 20, 0x31));
        ASSERT_EQ(t.m_glyphs.size(), 2);
        EXPECT_FLOAT_EQ(t.m_glyphs[1].x - t.m_glyphs[0].x, c.offsetCells * 3) << c.lead.toStdString();
    }
}

TEST(TextLayout, LinesKeepTheirSlotsAndControlBytesAloneMakeNoGlyph)
{
    CSymbolTemplate t;
    t.LayoutTextBox(request("A\n\nB", 100, 60, 0x11));
    ASSERT_EQ(t.m_glyphs.size(), 2);
    EXPECT_FLOAT_EQ(t.m_glyphs[1].y - t.m_glyphs[0].y, 2 * 6.4f);

    CSymbolTemplate crlf;
    crlf.LayoutTextBox(request("A\r\nB", 100, 60, 0x11));  // Windows line ends keep every line
    ASSERT_EQ(crlf.m_glyphs.size(), 2);
    EXPECT_FLOAT_EQ(crlf.m_glyphs[1].y - crlf.m_glyphs[0].y, 6.4f);
    EXPECT_FLOAT_EQ(crlf.m_glyphs[1].x, crlf.m_glyphs[0].x);

    CSymbolTemplate none;
    none.LayoutTextBox(request(QString(QChar(0x17)) + QChar(0x16), 100, 20));
    EXPECT_TRUE(none.m_glyphs.isEmpty());
    float a = 7, b = 7, c = 7, d = 7;
    EXPECT_EQ(none.GetGlyphExtents(a, b, c, d), 0);
    EXPECT_EQ(a, 7);
}

TEST(TextLayout, MarginsApplyOnlyWhenTheBoxHasRoom)
{
    CSymbolTemplate t;
    TextLayoutRequest r = request("A", 20, 20, 0x11);
    r.margin = 0x0051;  // left 5, right 1
    t.LayoutTextBox(r);
    CSymbolTemplate plain;
    plain.LayoutTextBox(request("A", 20, 20, 0x11));
    EXPECT_FLOAT_EQ(t.m_glyphs[0].x - plain.m_glyphs[0].x, 5);
    CSymbolTemplate narrow;
    r.width = 6;  // not wider than 5 + 1 + 1: no margins
    narrow.LayoutTextBox(r);
    EXPECT_FLOAT_EQ(narrow.m_glyphs[0].x, plain.m_glyphs[0].x);
}

TEST(TextLayout, GlyphRunsAndTheirExtents)
{
    CSymbolTemplate t;
    t.m_nId = 1001;
    t.EmitGlyphRun(0, 0, 1, 0, "A(" + QString(QChar(0x57FA)), 1, 1, 3);
    ASSERT_EQ(t.m_glyphs.size(), 3);
    EXPECT_FLOAT_EQ(t.m_glyphs[1].x, 3);
    EXPECT_FLOAT_EQ(t.m_glyphs[1].advance, 1.5f);
    EXPECT_FLOAT_EQ(t.m_glyphs[2].x, 4.5f);  // recorded where it started, then two advances
    EXPECT_EQ(t.m_glyphs[2].code, 0xBBF9);
    float x0, y0, x1, y1;
    ASSERT_EQ(t.GetGlyphExtents(x0, y0, x1, y1), 1);
    EXPECT_FLOAT_EQ(x1, 4.5f + 1.7f * 3);
    EXPECT_FLOAT_EQ(y1, 5);
    // Template 1001 writes its texts glyph by glyph.
    ASSERT_EQ(t.m_textPrimitives.count, 3);
    const CSymbolText& p = t.m_textPrimitives.at(2);
    EXPECT_EQ(p.m_strText, "(");
    EXPECT_EQ(p.m_nHeight, 100);
    EXPECT_EQ(p.m_nWidth20, 9);  // 1.5 / 5 x 20 x 1.6, truncated
    EXPECT_EQ(p.m_strFace, "黑体");
    EXPECT_EQ(p.m_nColour, 3);

    CSymbolTemplate plain;
    plain.EmitGlyphRun(0, 0, 0, 1, "A", 1, 1, 3);
    EXPECT_EQ(plain.m_textPrimitives.count, 0);
    EXPECT_FLOAT_EQ(plain.m_glyphs[0].y, 0);
}

TEST(TextLayout, BottomAlignmentKeepsTheTextInsideItsBox)
{
    CSymbolTemplate t;
    t.LayoutTextBox(request("A", 20, 10, 0x21));
    ASSERT_EQ(t.m_glyphs.size(), 1);
    // The line's pitch is 6.4: its slot starts 6.4 above the box bottom at 30.
    EXPECT_FLOAT_EQ(t.m_glyphs[0].y, 30 - 6.4f + (6.4f - 5) / 2);
    EXPECT_LE(t.m_glyphs[0].y + t.m_glyphs[0].height, 30);
}

// "4×50" laid out as a welding text: the sign takes one advance like the digits, leaving no gap.
TEST(TextLayout, ARunAdvancesOneCellForALatinSign)
{
    CSymbolTemplate t;
    t.EmitGlyphRun(0, 0, 1, 0, QStringLiteral("4×50"), 1, 1, 1);
    ASSERT_EQ(t.m_glyphs.size(), 4);
    for (int i = 1; i < 4; ++i)
        EXPECT_FLOAT_EQ(t.m_glyphs[i].x - t.m_glyphs[i - 1].x, 3) << i;
}
