/*
 * Pins the edge cases of the numeric helpers: ties in rounding, angles near a full turn, the
 * shortened pi and clamping at integer limits.
 */
#include "symbrel/Numeric.h"

#include <gtest/gtest.h>
#include <limits>

TEST(Numeric, RoundToIntRoundsHalvesDown)
{
    EXPECT_EQ(RoundToInt(2.5f), 2);
    EXPECT_EQ(RoundToInt(2.6f), 3);
    EXPECT_EQ(RoundToInt(-2.5f), -3);
    EXPECT_EQ(RoundToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Numeric, NormalizeAngleReducesToOneTurn)
{
    // Angles close to a whole turn snap to 0. 2e6 also gives 0, although removing whole turns
    // would leave 200.
    struct Case { float in, out; };
    for (const Case c : {Case{360, 0}, Case{-90, 270}, Case{359.95f, 0}, Case{0.05f, 0}, Case{725, 5},
                         Case{2e6f, 0}, Case{-725, 355}, Case{180, 180}})
        EXPECT_FLOAT_EQ(NormalizeAngle(c.in), c.out) << c.in;
}

TEST(Numeric, DegreesToRadiansUsesTheLibraryPi)
{
    EXPECT_DOUBLE_EQ(DegreesToRadians(180), 3.14159265);
}

TEST(Numeric, WidthsSaturateInsteadOfWrapping)
{
    // 0.75 x 256 = 192.
    EXPECT_EQ(symbrel::widthTo256(0.75), 192);
    EXPECT_EQ(symbrel::widthTo256(1e9), 32767);
    EXPECT_EQ(symbrel::truncToInt(-1e30), std::numeric_limits<int32_t>::min());
}
