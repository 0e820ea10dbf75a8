/*
 * Builds one-block template libraries from source text and checks what each kind of statement
 * leaves behind: elements, drawing primitives and the extent of the whole symbol. OneTemplate
 * packs, writes and loads the block, and its template has already run once when t() hands it out,
 * so most tests only read results. A test that binds a parameter or appends a statement must call
 * RunTemplate() again before it reads. Elements and primitives are numbered from 1. Positions are
 * those after the symbol has moved to the origin, which is why many checks compare differences or
 * keep a line at x = 0.
 */
#include "TemplateFixture.h"

#include "symbrel/Formula.h"

#include <gtest/gtest.h>

using fixture::OneTemplate;

namespace {

// Goes into the block's class line, not its type. The modifier rewrite depends on it: the same
// statement under another class leaves the text alone.
const QString kTolerance = QStringLiteral("形位公差");

// T n,p,r, bx,by,ex,ey, angle, text, role, align, count, height, face, wf, sf, third, weight
QString textStatement(int n, const QString& box, const QString& text, const QString& role = "x",
                      const QString& rest = "31,1,5,宋体,1,1,1,400")
{
    // The number is filled in first and the four strings together in a second call, so a percent
    // sign inside the text is not taken for a marker. With box "2,0,2,0" and text "ABC" the
    // defaults give T1,0,0,2,0,2,0,0,ABC,x,31,1,5,宋体,1,1,1,400; p, r and angle are fixed at 0.
    return QString("T%1,0,0,%2,0,%3,%4,%5").arg(n).arg(box, text, role, rest);
}

}  // namespace

TEST(Statements, TextBoxWithoutWidthIsCompletedFromTheCharacterCount)
{
    OneTemplate o(101, "A", "", "P,", {textStatement(1, "2,0,2,0", "ABC", "x", "31,3,5,宋体,1,1,1,400")});
    const TPL_TEXT& e = o.t().m_textElements.at(1);
    // ex = bx + 3 x 5 x 1 and ey = by + 5, then the whole symbol moves to the origin by bx = 2.
    EXPECT_FLOAT_EQ(e.given.ex - e.given.bx, 15);
    EXPECT_FLOAT_EQ(e.given.ey - e.given.by, 5);
}

TEST(Statements, SingleDatumLetterGetsASquareBoxWithMargins)
{
    // The role 基准 with a single letter overrides two fields of the statement: the width 20 gives
    // way to one derived from the height, 8 - 1 = 7, and the alignment 31 is replaced.
    OneTemplate o(201, "基准", kTolerance, "P,", {textStatement(1, "0,0,20,8", "A", "基准")});
    const TPL_TEXT& e = o.t().m_textElements.at(1);
    // Decimal 33 is 0x21. A field written as 33 would be read as hexadecimal and give 51.
    EXPECT_EQ(e.alignment, 33);
    EXPECT_FLOAT_EQ(e.given.ex - e.given.bx, 7);  // (ey - by) - 1
    EXPECT_FLOAT_EQ(e.laidOut.ex, e.given.ex);
    EXPECT_EQ(o.t().m_textPrimitives.count, 1);
}

TEST(Statements, ModifierLettersAreSpacedAndCircled)
{
    // L1 has to come before the text, since the circle round the M takes its width from the last
    // line drawn: 0.75 x 0.25 = 0.1875. The M gets a space on both sides, so the text grows by two
    // characters.
    OneTemplate value(301, "直线度", kTolerance, "P,", {"L1,0,0,30,0,0,0.25", textStatement(1, "0,0,30,8", "0.02M", "形位公差值")});
    EXPECT_EQ(value.t().m_textElements.at(1).text, "0.02 M ");
    ASSERT_EQ(value.t().m_circleElements.count, 1);
    const TPL_CIRCLE& c = value.t().m_circleElements.at(1);
    EXPECT_EQ(c.flags, 0x20400);
    EXPECT_FLOAT_EQ(c.width, 0.75f * 0.25f);  // three quarters of the last line's width

    OneTemplate datum(201, "基准", kTolerance, "P,", {textStatement(1, "0,0,30,8", "LA", "基准")});
    EXPECT_EQ(datum.t().m_textElements.at(1).text, "LA");  // L at position 0 is no modifier
    EXPECT_EQ(datum.t().m_circleElements.count, 0);

    OneTemplate other(301, "直线度", "其他", "P,", {textStatement(1, "0,0,30,8", "0.02M", "形位公差值")});
    EXPECT_EQ(other.t().m_textElements.at(1).text, "0.02M");  // only in the tolerance class
}

TEST(Statements, ModifierScanCutsAtFiftyBytesWithoutSplittingACharacter)
{
    // The 24 characters fill bytes 1 to 48, so in the first case A is byte 49 and M byte 50, the
    // last one scanned. In the second case the two A's take bytes 49 and 50 and push M to byte 51.
    const QString chinese24 = QString(24, QChar(0x57FA));  // 48 GBK bytes
    OneTemplate fits(301, "t", kTolerance, "P,T1,", {"T1,1,0,0,0,200,8,0,,形位公差值,31,1,5,宋体,1,1,1,400"});
    fits.t().BindTemplateParam(1, chinese24 + "AM");
    fits.t().RunTemplate();
    EXPECT_EQ(fits.t().m_textElements.at(1).text, chinese24 + "A M ");

    // One byte more: the M falls beyond the 50 bytes, so nothing is rewritten.
    fits.t().BindTemplateParam(1, chinese24 + "AAM");
    fits.t().RunTemplate();
    EXPECT_EQ(fits.t().m_textElements.at(1).text, chinese24 + "AAM");

    // A Chinese character whose GBK bytes include those of 'M' is not a letter.
    const QString trailM = QString(QChar(0x4E2E));  // GBK 81 4D: its trail byte is 'M'
    fits.t().BindTemplateParam(1, "1" + trailM);
    fits.t().RunTemplate();
    EXPECT_EQ(fits.t().m_textElements.at(1).text, "1" + trailM);
}

TEST(Statements, HexFieldsReadAsHexadecimalFirst)
{
    // The variable a = 3 is there to tell the two readings apart: as a formula a+1 would give 4,
    // but the leading hexadecimal digit wins and gives 10. In the same way the colour 10 becomes
    // 16 and the alignment 31 becomes 0x31.
    OneTemplate o(101, "A", "", "P,", {"L1,0,0,10,0,ff0000,1", "L2,0,1,10,1,10,1", "L3,0,2,10,2,-1,1",
                                        "a=3", "L4,0,3,10,3,a+1,1", textStatement(1, "0,0,40,9", "A", "x", "31")});
    EXPECT_EQ(o.t().m_textElements.at(1).alignment, 0x31);
    EXPECT_EQ(o.t().m_lineElements.at(1).colour, 0xFF0000);
    EXPECT_EQ(o.t().m_lineElements.at(2).colour, 16);
    EXPECT_EQ(o.t().m_lineElements.at(3).colour, -1);  // FFFFFFFF: read as a formula
    EXPECT_EQ(o.t().m_lineElements.at(4).colour, 0xA);  // "a+1" starts with a hexadecimal digit
}

TEST(Statements, CountsFollowTheLatestStatementNumber)
{
    // C1 after C3 sets the count back to 1, so the circle of radius 5 no longer takes part in the
    // extent. If it did, the symbol would move by 5 and not by 2.
    OneTemplate o(101, "A", "", "P,", {"C3,0,0,5,0,0,400,0,1", "C1,0,0,2,0,0,400,0,1", "F1,ff,0,1,2,3,4,5",
                                        "F1,ff,0,0,0"});
    EXPECT_EQ(o.t().m_circleElements.count, 1);
    EXPECT_EQ(o.t().m_arcPrimitives.count, 1);
    ASSERT_EQ(o.t().m_fillElements.count, 2);  // every F statement appends
    const TPL_FILL& f = o.t().m_fillElements.at(1);
    EXPECT_EQ(f.m_nColour, 0xFF);
    ASSERT_EQ(f.m_nPointCount, 2);  // the trailing 5 has no partner
    // The symbol moved by the circle's extent (-2, -2).
    EXPECT_FLOAT_EQ(f.m_points[0].x, 3);
    // The pairs are (1, 2) and (3, 4). Moving by 2 in each direction turns the first x into 1 + 2
    // = 3 and the second y into 4 + 2 = 6.
    EXPECT_FLOAT_EQ(f.m_points[1].y, 6);
    EXPECT_EQ(o.t().m_fillPrimitives.at(1).m_nPointCount, 2);
}

TEST(Statements, PublishedBoxesFeedLaterStatements)
{
    // Each statement uses values of an earlier one, so their order matters: L1 ends at (10, 4), L2
    // runs from there to x = 15, C1 is centred at x = 15 and L3 starts at that centre. The checks
    // measure from L1, so a later move of the symbol does not affect them.
    OneTemplate o(101, "A", "", "P,", {"L1,0,0,10,4,0,1", "L2,L1ex,L1ey,L1ex+5,L1ey,0,1", "C1,L2ex,0,2,0,0,400,0,1",
                                        "L3,C1xo,C1r,0,0,0,1"});
    EXPECT_FLOAT_EQ(o.t().m_lineElements.at(2).ex - o.t().m_lineElements.at(2).bx, 5);
    EXPECT_FLOAT_EQ(o.t().m_circleElements.at(1).centreX - o.t().m_lineElements.at(1).bx, 15);
    EXPECT_FLOAT_EQ(o.t().m_lineElements.at(3).bx - o.t().m_lineElements.at(1).bx, 15);
}

TEST(Statements, FailingFieldsTakeTheirDefaults)
{
    // Neither zz as the alignment nor nope as the height can be evaluated. The statement is still
    // carried out, with alignment 49 (0x31) and height 5 in their place.
    OneTemplate o(101, "A", "", "P,", {"T1,0,0,0,0,40,10,0,AB,x,zz,1,nope,宋体,1,1,1,400"});
    const TPL_TEXT& e = o.t().m_textElements.at(1);
    EXPECT_EQ(e.alignment, 49);
    EXPECT_FLOAT_EQ(e.height, 5);
}

TEST(Statements, HeightFactorOnlyInTheFractionTemplate)
{
    // The same assignment in both templates: 701 takes it over as its height factor, while 101
    // stays at 1.
    OneTemplate fraction(701, "分子分母标注", "", "P,", {"height_xishu=1.5", "L1,0,0,1,1,0,1"});
    EXPECT_FLOAT_EQ(fraction.t().m_fHeightFactor, 1.5f);
    OneTemplate other(101, "A", "", "P,", {"height_xishu=1.5", "L1,0,0,1,1,0,1"});
    EXPECT_FLOAT_EQ(other.t().m_fHeightFactor, 1.0f);
}

TEST(Statements, FractionTextsAreCentredOnEachOther)
{
    // Both given boxes span x = 0 to 60 and would agree in any case, so the check uses laidOut.
    // The texts differ in length, five characters against one, and come from parameters, hence the
    // second run.
    OneTemplate o(701, "分子分母标注", "", "P,T1,T2,",
                  {"T1,1,0,0,0,60,6,0,,x,11,1,5,宋体,1,1,1,400", "T2,1,0,0,8,60,14,0,,x,11,1,5,宋体,1,1,1,400"});
    o.t().BindTemplateParam(1, "12345");
    o.t().BindTemplateParam(2, "1");
    o.t().RunTemplate();
    const BoxF& a = o.t().m_textElements.at(1).laidOut;
    const BoxF& b = o.t().m_textElements.at(2).laidOut;
    EXPECT_FLOAT_EQ((a.bx + a.ex) / 2, (b.bx + b.ex) / 2);
}

TEST(Statements, TheSymbolMovesToTheOrigin)
{
    // The minimum (20, 5) is subtracted, so the line runs from (0, 0) to (10, 2). Elements and
    // primitives both have to move, or later readers of the two would disagree.
    OneTemplate far(101, "A", "", "P,", {"L1,20,5,30,7,0,1"});
    EXPECT_FLOAT_EQ(far.t().m_fMinX, 0);
    EXPECT_FLOAT_EQ(far.t().m_fMaxX, 10);
    EXPECT_FLOAT_EQ(far.t().m_fMaxY, 2);
    EXPECT_FLOAT_EQ(far.t().m_linePrimitives.at(1).m_fStartX, 0);
    EXPECT_FLOAT_EQ(far.t().m_lineElements.at(1).ex, 10);

    // An offset as small as 0.005 is not worth a move: the minimum is reported as 0, yet the line
    // keeps its start at 0.005.
    OneTemplate near(101, "A", "", "P,", {"L1,0.005,0,30,7,0,1"});
    EXPECT_FLOAT_EQ(near.t().m_fMinX, 0);
    EXPECT_FLOAT_EQ(near.t().m_linePrimitives.at(1).m_fStartX, 0.005f);
}

TEST(Statements, EmptyTextHasABoxOneUnitNarrowAndNoPrimitive)
{
    // The element is still recorded, with its right edge left of its left edge, so code that works
    // with laidOut must cope with a width of -1. L1 holds the symbol at x = 0.
    OneTemplate o(101, "A", "", "P,T1,", {"L1,0,0,40,0,0,1", textStatement(1, "10,0,30,8", "")});
    const TPL_TEXT& e = o.t().m_textElements.at(1);
    EXPECT_FLOAT_EQ(e.laidOut.ex, e.laidOut.bx - 1);
    EXPECT_EQ(o.t().m_textPrimitives.count, 0);
}

TEST(Statements, TextPrimitivesCarryTheElement)
{
    // Height and width factor arrive multiplied by 20: 5 becomes 100 and 1.25 becomes 25. The
    // spacing 0.9 is passed on as it is, and the face name gains its space.
    OneTemplate o(101, "A", "", "P,", {textStatement(1, "0,0,40,8", "Ra", "x", "31,1,5,ArialBlack,1.25,0.9,1,400")});
    ASSERT_EQ(o.t().m_textPrimitives.count, 1);
    const CSymbolText& p = o.t().m_textPrimitives.at(1);
    EXPECT_EQ(p.m_strText, "Ra");
    EXPECT_EQ(p.m_strFace, "Arial Black");
    EXPECT_EQ(p.m_nHeight, 100);
    EXPECT_EQ(p.m_nWidth20, 25);
    EXPECT_FLOAT_EQ(p.m_fSpacing, 0.9f);
    EXPECT_EQ(p.m_nLineStyle, 15);
    EXPECT_EQ(p.m_nFlags, 1u);
    EXPECT_FLOAT_EQ(p.m_fX, o.t().m_textElements.at(1).laidOut.bx);
}

TEST(Statements, LinesOfWidthZeroAreMarkedAsSkipped)
{
    // A line of width 0 keeps its primitive and is only flagged, so primitive 2 still belongs to
    // L2. The width 0.5 is stored as 0.5 x 256 = 128.
    OneTemplate o(101, "A", "", "P,", {"L1,0,0,10,0,0,0", "L2,0,1,10,1,0,0.5"});
    EXPECT_EQ(o.t().m_linePrimitives.at(1).m_nFlags, 0xF0u);
    EXPECT_EQ(o.t().m_linePrimitives.at(2).m_nFlags, 0u);
    EXPECT_EQ(o.t().m_linePrimitives.at(2).m_nWidth, 128);
}

TEST(Statements, GraphicParameterChoosesTheCharacteristic)
{
    // Without a bound parameter the statement's own number 3 applies; binding "8" replaces it. The
    // arc count falling from 1 to 0 shows that a new run does not keep the primitives of the run
    // before.
    OneTemplate o(301, "t", kTolerance, "P,G1,", {"G1,0,0,10,10,形位公差符号,3,1,18,0,0.25"});
    EXPECT_EQ(o.t().m_graphElements.at(1).number, 3);
    EXPECT_EQ(o.t().m_arcPrimitives.count, 1);  // the field's circle
    o.t().BindTemplateParam(1, "8");
    o.t().RunTemplate();
    EXPECT_EQ(o.t().m_graphElements.at(1).number, 8);
    EXPECT_EQ(o.t().m_arcPrimitives.count, 0);
    EXPECT_EQ(o.t().m_linePrimitives.count, 2);
}

TEST(Statements, OverlongFieldsAndNumbersAreCutCleanly)
{
    // The loader's line limit keeps lines to 279 bytes; a bound parameter is not limited, a field is.
    const QString longText = "a" + QString(120, QChar(0x57FA));
    // A statement number also sets the count, so an extreme one must not run past the storage:
    // 99999999 is held at 30000. The negative number goes into the count as it is and yields no
    // primitive.
    OneTemplate o(101, "A", "", "P,", {"L99999999,0,0,10,0,0,1", "T-7,0,0,0,0,40,8,0," + QString(2, u'x') + ",x,31,1,5,宋体,1,1,1,400"});
    EXPECT_EQ(o.t().m_lineElements.count, 30000);
    EXPECT_EQ(o.t().m_textElements.count, -7);
    EXPECT_EQ(o.t().m_textPrimitives.count, 0);

    CSymbolTemplate& t = o.t();
    // Statement lines count from 1, so the increment inside the index both lengthens the list and
    // addresses the new last line.
    t.m_statementLines.at(++t.m_statementLines.count) = "T1,0,0,0,0,40,8,0," + longText + ",x,31,1,5,宋体,1,1,1,400,";
    t.RunTemplate();
    const QString& text = t.m_textElements.at(1).text;
    // The field holds 1 + 120 x 2 = 241 bytes. 101 characters end at byte 203 and a further one
    // would end at byte 205, so the cut falls between characters.
    EXPECT_EQ(text, "a" + QString(101, QChar(0x57FA)));  // 203 GBK bytes
}

TEST(Statements, UnloadedTemplatesDoNotRun)
{
    CSymbolTemplate t;
    // A value other than 1 shows that the factor is reset even when the run is refused.
    t.m_fHeightFactor = 3;
    EXPECT_EQ(t.RunTemplate(), 0);
    EXPECT_FLOAT_EQ(t.m_fHeightFactor, 1);
}

TEST(Statements, ArcFlagsChooseWhichSidesTheEndPointsBound)
{
    // The arc covers x from 5 to 15 and y from 5 to 10, which is 10 by 5 after the move. Bounding
    // the full circle would give a height of 10.
    OneTemplate half(101, "A", "", "P,", {"C1,10,10,5,0,180,8C,0,0.25"});  // upper half: bottom at the centre
    EXPECT_FLOAT_EQ(half.t().m_fMaxX, 10);
    EXPECT_FLOAT_EQ(half.t().m_fMaxY, 5);
    OneTemplate skipped(101, "A", "", "P,", {"C1,10,10,5,0,180,fff0,0,0.25", "L1,0,0,2,2,0,1"});
    EXPECT_FLOAT_EQ(skipped.t().m_fMaxX, 2);  // an arc flagged fff0 takes no part
}

TEST(Statements, MachinedSurfaceNumbersNarrowLongTexts)
{
    // Two characters keep their proportions and three are narrowed, so both sides of the limit are
    // covered. The weight changes in both cases: 600 becomes 0 for the short text and 500 for the
    // long one.
    OneTemplate o(401, "加工面编号", "", "P,T1,", {textStatement(1, "0,0,20,8", "AB", "x", "33,1,5,宋体,1,1,1,600"),
                                                textStatement(2, "0,10,20,18", "A12", "x", "33,1,5,宋体,1,1,1,600")});
    EXPECT_EQ(o.t().m_textElements.at(1).weight, 0);
    const TPL_TEXT& wide = o.t().m_textElements.at(2);
    EXPECT_FLOAT_EQ(wide.widthFactor, 0.7f);
    EXPECT_FLOAT_EQ(wide.spacingFactor, 0.8f);
    EXPECT_EQ(wide.weight, 500);
    EXPECT_EQ(o.t().m_textPrimitives.at(2).m_nWeight401, 500);
}

TEST(Statements, WeldSeamNumbersOverThreeBytesGetAWiderBox)
{
    // Right aligned in a box 10 wide: the text ends at the box edge, which moves out by 10 %.
    // The line at x = 0 keeps the symbol where it was laid out.
    OneTemplate three(1001, "焊缝编号", "", "P,", {"L1,0,0,0,1,0,1", textStatement(1, "10,0,20,8", "A12", "x", "32")});
    OneTemplate four(1001, "焊缝编号", "", "P,", {"L1,0,0,0,1,0,1", textStatement(1, "10,0,20,8", "A123", "x", "32")});
    const CSymbolTemplate& a = three.t();
    const CSymbolTemplate& b = four.t();
    // Each template has a single text, so the last glyph is that text's final character. Its
    // position plus its advance is the right end of the text: about 20 for A12 and 21 for A123.
    const TPL_GLYPH lastA = a.m_glyphs.last(), lastB = b.m_glyphs.last();
    EXPECT_NEAR(lastB.x + lastB.advance - (lastA.x + lastA.advance), 1, 0.02);
    EXPECT_EQ(b.m_textPrimitives.count, 4);  // one per character
}
