/*
 * Checks the rules COsdDocument applies to its own data: element access, page numbering, start
 * page, pens and colours, text lookup and page extents. The tests share no state, since each
 * builds its own documents, mostly by setting fields directly; the text lookup test loads OSD
 * records instead. The page tests depend on call order: the drawing type and contents must be set
 * before BuildPageGroups, and the groups must exist before ChooseStartPage picks among them.
 */
#include "platform/osd/OsdDocument.h"
#include "platform/osd/tests/OsdTestUtil.h"

#include <gtest/gtest.h>

using namespace osd;

TEST(OsdDocument, AccessorsNeverFail)
{
    COsdDocument doc;
    doc.GetLine(5).m_fX1 = 5;
    // A negative number is read by its magnitude, so -5 reaches the element just written through
    // 5.
    EXPECT_EQ(doc.GetLine(-5).m_fX1, 5.0f);
    doc.GetLine(0).m_fX1 = 9;  // the scratch element
    // 200000 is the last line number with its own element; 200001 falls back to the scratch
    // element at index 0 and reads the 9 stored there.
    EXPECT_EQ(doc.GetLine(200001).m_fX1, 9.0f);
    EXPECT_EQ(doc.GetLine(200000).m_fX1, 0.0f);
    EXPECT_EQ(doc.m_lines.size(), 201000u);
    doc.GetObject(0).m_nView = 3;
    EXPECT_EQ(doc.GetObject(1001).m_nView, 3);
    EXPECT_EQ(doc.GetObject(1000).m_nView, 0);
    // INT_MIN has no positive counterpart in an int, so it cannot be handled by a plain sign
    // change like -5 above.
    EXPECT_EQ(doc.GetText(INT_MIN).m_nView, 0);
    doc.ResetContents();
    EXPECT_TRUE(doc.m_lines.empty());
}

TEST(OsdDocument, PageGroupsOfProcessAndListDocuments)
{
    COsdDocument doc;
    doc.m_strDrawingType = "GXK";
    // The third value is the page count, and pages run on from group to group: cover 1, process
    // cards 2 to 3 plus supplementary page 4, operation cards 5 to 7.
    doc.m_contents = {{0, 0, 1, "封面"}, {0, 0, 2, "过程卡"}, {0, 0, 1, "附页"}, {0, 0, 4, "其他"}, {0, 0, 3, "工序卡"}};
    doc.BuildPageGroups();
    ASSERT_TRUE(doc.GroupLink(ModeCover) && doc.GroupLink(ModeProcessCard) && doc.GroupLink(ModeOperationCard));
    EXPECT_EQ(doc.GroupLink(ModeCover)->first, 1);
    EXPECT_EQ(doc.GroupLink(ModeCover)->last, 1);
    EXPECT_EQ(doc.GroupLink(ModeProcessCard)->first, 2);  // supplementary pages extend the process cards
    EXPECT_EQ(doc.GroupLink(ModeProcessCard)->last, 4);
    EXPECT_EQ(doc.GroupLink(ModeOperationCard)->first, 5);  // other names add no pages
    EXPECT_EQ(doc.GroupLink(ModeOperationCard)->last, 7);

    COsdDocument list;
    list.m_strDrawingType = "PRJ";
    // Two pages per entry put entry i on pages 2i+1 and 2i+2, so entry 1 covers 3 and 4.
    for (int i = 0; i < 120; ++i)
        list.m_contents.push_back({0, 0, 2, QString("g%1").arg(i)});
    list.BuildPageGroups();
    EXPECT_EQ(list.m_groups[1].first, 3);
    EXPECT_EQ(list.m_groups[1].last, 4);
    EXPECT_EQ(list.m_groups[99].name, "g99");
    EXPECT_EQ(list.GroupLink(0), nullptr);

    COsdDocument huge;  // page counts from a file saturate instead of overflowing
    huge.m_strDrawingType = "BOM";
    // The first entry already ends at INT_MAX, so the second would start one past the largest int.
    huge.m_contents = {{0, 0, INT_MAX, "a"}, {0, 0, INT_MAX, "b"}};
    huge.BuildPageGroups();
    EXPECT_EQ(huge.m_groups[1].first, INT_MAX);
    EXPECT_EQ(huge.m_groups[1].last, INT_MAX);

    COsdDocument drawing;
    drawing.m_strDrawingType = "OVG";
    // The same contents in a drawing get no running page range: first stays 0.
    drawing.m_contents = list.m_contents;
    drawing.BuildPageGroups();
    EXPECT_EQ(drawing.m_groups[1].mode, 1);
    EXPECT_EQ(drawing.m_groups[1].first, 0);
}

TEST(OsdDocument, StartPageFollowsTheProfileValue)
{
    // Groups follow each other in the order cover, process cards, operation cards; absent ones take no pages.
    struct Case {
        int value;
        bool cover, process;
        int ops;  // operation-card pages, 0: none
        int result, mode, page;
    };
    // A missing target falls through to the operation cards, where two or more pages select the
    // second one: value 2 with a cover, no process card and three operation pages gives page 3,
    // since the operations cover 2 to 4. With a single operation page, value 3 opens the first
    // group present instead.
    const Case cases[] = {
        {1, true, true, 2, 1, ModeCover, 1},          {1, false, false, 2, 3, ModeOperationCard, 2},
        {1, false, false, 1, 1, ModeOperationCard, 1}, {2, true, true, 2, 2, ModeProcessCard, 2},
        {2, true, false, 3, 3, ModeOperationCard, 3},  {3, true, true, 2, 3, ModeOperationCard, 5},
        {3, true, true, 1, 3, ModeCover, 1},           {3, false, true, 1, 3, ModeProcessCard, 1},
        {4, true, true, 1, 4, ModeOperationCard, 4},   {4, false, false, 0, 4, ModeProcessCard, 9},
        {7, true, true, 2, 7, ModeCover, 9},
    };
    for (const Case& c : cases) {
        COsdDocument doc;
        doc.m_strDrawingType = "GXK";
        doc.m_contents = {{0, 0, c.cover ? 1 : 0, c.cover ? "封面" : "-"},
                          {0, 0, 2, c.process ? "过程卡" : "-"},
                          {0, 0, c.ops, c.ops ? "工序卡" : "-"}};
        // A page under an unknown name goes in front, so the expected pages also prove that it
        // shifts no numbers.
        if (!c.cover)
            doc.m_contents.insert(doc.m_contents.begin(), {0, 0, 1, "-"});
        doc.BuildPageGroups();
        // Page 9 lies outside every group, so a 9 left in the result shows that no page was
        // chosen.
        doc.m_nCurrentPage = 9;
        doc.m_nPageMode = ModeCover;
        SCOPED_TRACE(testing::Message() << "value " << c.value << " ops " << c.ops);
        EXPECT_EQ(doc.ChooseStartPage(c.value), c.result);
        EXPECT_EQ(doc.m_nPageMode, c.mode);
        EXPECT_EQ(doc.m_nCurrentPage, c.page);
    }
}

TEST(OsdDocument, PenWidthAndDisplayColour)
{
    COsdEntity e;
    e.m_nPenWidth = 384;
    EXPECT_EQ(e.PenWidth(1.0f, 'N'), 2);
    // The flag stays set for the calls below: it holds 'N' and 'S' at 1, while 'P' still scales
    // the width of 384, which counts as 1.5.
    e.m_nThin = 1;
    EXPECT_EQ(e.PenWidth(1.0f, 'N'), 1);
    EXPECT_EQ(e.PenWidth(9.0f, 'S'), 1);
    EXPECT_EQ(e.PenWidth(1.0f, 'P'), 1);  // 1.5 rounds down
    EXPECT_EQ(e.PenWidth(3.0f, 'P'), 4);  // 4.5 rounds down
    EXPECT_EQ(e.PenWidth(2.0f, 'P'), 3);

    struct Case {
        char mode;
        COLORREF colour, background, expect;
    };
    // Mode 'y' turns colours white on black and black on white, and keeps them on other
    // backgrounds. Mode 'n' changes only a colour too close to the background; the inverse of 0x7F
    // is 0x80, still too close, hence 127 + 127 = 254 or 0xFE. Mode 's' keeps even black on black.
    const Case cases[] = {
        {'y', 0x123456, 0, 0xFFFFFF},       {'y', 0x123456, 0xFFFFFF, 0},     {'y', 0x123456, 0x808080, 0x123456},
        {'n', 0x000000, 0x000000, 0xFFFFFF}, {'n', 0x101010, 0x000000, 0xFFFFFF},  // too close: inverse of B
        {'n', 0x808080, 0x7F7F7F, 0xFEFEFE},  // mid grey: each channel (c + 127) mod 255
        {'n', 0x0000FF, 0x000000, 0x0000FF}, {'s', 0x000000, 0x000000, 0x000000},
    };
    for (const Case& c : cases) {
        COsdEntity x;
        x.m_crColor = c.colour;
        EXPECT_EQ(x.DisplayColour(c.mode, c.background), c.expect) << c.mode << " " << std::hex << c.colour;
    }
}

TEST(OsdDocument, FindsTheTextUnderTheDoubleClick)
{
    COsdDocument doc;
    ASSERT_TRUE(osdtest::readOsd(doc, {"[页信息]", "P1,0,0,100,100#0,0,1,8,", "[实体信息]",
                                       "T1,10,10,1,0#2,1,1,0,0,0,8,4,0,0", "t0,41,42,43,44,45",
                                       "T2,50,50,1,0#2,1,1,0,0,0,9,6,0,0", "t0,41"}));
    doc.m_nCurrentPage = 1;
    // Characters of text 1 are 1.2 apart, centred 1 right of and 1 below their origin.
    struct Case {
        float x, y;
        int dim;
    };
    // The last of the five characters is centred at 10 + 1 + 4 * 1.2 = 15.8. A click 3 below that
    // centre line still hits, one 5 below misses.
    for (const Case& c : {Case{11, 9, 4}, Case{15.8f, 9, 4}, Case{15.8f, 6, 4}, Case{15.8f, 4, 0},
                          Case{51, 49, 0} /* view 9 is not on the page */}) {
        doc.m_fClickX = c.x;
        doc.m_fClickY = c.y;
        EXPECT_EQ(doc.FindTextAt(), c.dim) << c.x << "," << c.y;
    }
    EXPECT_EQ(doc.DimensionText(4), "ABCDE");
    doc.m_nHighlightDim = 6;
    // The view comes from the text carrying the dimension, even if that view is not on the current
    // page; a dimension without a text gives -1.
    EXPECT_EQ(doc.HighlightedDimensionView(), 9);
    doc.m_nHighlightDim = 3;
    EXPECT_EQ(doc.HighlightedDimensionView(), -1);
}

TEST(OsdDocument, PageRectIsNormalised)
{
    COsdDocument doc;
    COsdPage& p = doc.GetPage(1);
    p.m_fMinX = 10.5f;
    p.m_fMaxX = 0;
    p.m_fMinY = 20;
    p.m_fMaxY = 5;
    // Swapped limits are put in order, with top as the larger y. The call also updates m_extents,
    // where 10.5 is rounded up to 11.
    const FloatRect r = doc.GetPageRect();
    EXPECT_EQ(r.left, 0.0f);
    EXPECT_EQ(r.right, 10.5f);
    EXPECT_EQ(r.top, 20.0f);
    EXPECT_EQ(r.bottom, 5.0f);
    EXPECT_EQ(doc.m_extents.right, 11);
}
