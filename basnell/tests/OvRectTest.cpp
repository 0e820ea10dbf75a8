/*
 * Checks how OVRECT takes its four numbers, measures itself and tests points. Much rests on the y
 * axis being allowed to run either way while x is not, so height, width and the point test treat
 * reversed sides differently until NormalizeRect has put them in order.
 */
#include "basnell/OvRect.h"

#include <gtest/gtest.h>

namespace {

TEST(BasnellOvRect, ConstructorTakesLeftRightTopBottomUnlikeSetRect)
{
    const OVRECT built(0, 10, 0, 5);
    EXPECT_EQ(built.right, 10);
    EXPECT_EQ(built.bottom, 5);
    OVRECT set;
    set.SetRect(0, 10, 0, 5);
    // The same four numbers land elsewhere: SetRect reads left, top, right, bottom.
    EXPECT_EQ(set.top, 10);
    EXPECT_EQ(set.right, 0);

    OVRECT copy;
    copy = built;
    const OVRECT& same = copy;
    copy = same;
    EXPECT_EQ(copy.left, 0);
    EXPECT_EQ(copy.right, 10);
    EXPECT_EQ(copy.top, 0);
    EXPECT_EQ(copy.bottom, 5);
}

TEST(BasnellOvRect, MeasuresAndTests)
{
    struct Case {
        float l, t, r, b;
        float width, height;
        int null, empty;
    };
    // Width is signed (5 to 2 gives -3), height is not (10 to 0 gives 10). Null needs four zeros;
    // empty needs both measures zero, so a 0 by 5 rectangle is not empty.
    for (const Case& c : {Case{0, 0, 0, 0, 0, 0, 1, 1}, Case{0, 10, 4, 0, 4, 10, 0, 0},
                          Case{5, 0, 2, 3, -3, 3, 0, 0}, Case{1, 0, 1, 5, 0, 5, 0, 0}, Case{2, 3, 2, 3, 0, 0, 0, 1}}) {
        OVRECT r;
        r.SetRect(c.l, c.t, c.r, c.b);
        EXPECT_FLOAT_EQ(r.Width(), c.width);
        EXPECT_FLOAT_EQ(r.Height(), c.height);
        EXPECT_EQ(r.IsRectNull(), c.null);
        EXPECT_EQ(r.IsRectEmpty(), c.empty);
    }
}

TEST(BasnellOvRect, PointTestAcceptsEitherYOrderButNotReversedX)
{
    OVRECT r;
    r.SetRect(0, 10, 4, 0);  // top 10, bottom 0
    EXPECT_EQ(r.PtInRect(2, 5), 1);
    // Edges and corners count as inside.
    EXPECT_EQ(r.PtInRect(0, 0), 1);
    EXPECT_EQ(r.PtInRect(4, 10), 1);
    EXPECT_EQ(r.PtInRect(5, 5), 0);
    EXPECT_EQ(r.PtInRect(2, 11), 0);
    r.SetRect(4, 0, 0, 10);  // left > right: nothing is inside
    EXPECT_EQ(r.PtInRect(2, 5), 0);
    r.NormalizeRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 4);
    EXPECT_EQ(r.PtInRect(2, 5), 1);
    r.SetRect(0, 10, 4, 0);
    r.NormalizeRect();
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 10);
}

}  // namespace
