// Strip packing: every mode keeps windows apart by the gaps, inside the strip, cuttable into bands; the
// dense mode comes close to the area bound on mixed standard sizes.
#include "platform/framework/StripPacker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Checks strip packing by geometry rather than by fixed layouts. Each test builds windows and
// settings, calls PackStrip and gets one place per window, at the same index. boxes turns items
// and places into rectangles, which expectSound tests for edges, gaps and bands and length
// measures along the strip. Mixed sets come from a seeded generator, so a failure can be repeated.
// Exact positions are checked only where the numbers can be worked out by hand.
struct Box {
    double l, t, r, b;
};

// Both lists must run in parallel. A turned window swaps its sides: a 600 x 400 item turned at (0,
// 0) covers 400 across and 600 along the strip.
std::vector<Box> boxes(const std::vector<PackItem>& items, const std::vector<PackPlace>& places)
{
    std::vector<Box> out;
    for (size_t i = 0; i < items.size(); ++i) {
        const double w = places[i].turned ? items[i].h : items[i].w;
        const double h = places[i].turned ? items[i].w : items[i].h;
        out.push_back({places[i].x, places[i].y, places[i].x + w, places[i].y + h});
    }
    return out;
}

// A-series forms, standing or lying, in a fixed pseudo-random mix.
std::vector<PackItem> mixedForms(int count, unsigned seed)
{
    static const double forms[][2] = {{841, 1189}, {594, 841}, {420, 594}, {297, 420}, {210, 297}};
    // The C++ standard fixes this generator's output, and taking remainders avoids the library's
    // distributions, whose results may differ between platforms. A seed thus gives the same
    // windows everywhere.
    std::mt19937 random(seed);
    std::vector<PackItem> items;
    for (int i = 0; i < count; ++i) {
        const auto& f = forms[random() % 5];
        items.push_back(random() % 2 ? PackItem{f[0], f[1], true} : PackItem{f[1], f[0], true});
    }
    return items;
}

void expectSound(const std::vector<PackItem>& items, const std::vector<PackPlace>& places, const PackSettings& s)
{
    ASSERT_EQ(places.size(), items.size());
    const std::vector<Box> b = boxes(items, places);
    for (size_t i = 0; i < b.size(); ++i) {
        EXPECT_TRUE(items[i].canTurn || !places[i].turned) << i;
        EXPECT_GE(b[i].l, 0);
        EXPECT_GE(b[i].t, 0);
        // Windows wider than the strip cannot end inside it, so for them only the left and top
        // edges are checked.
        if (b[i].r - b[i].l <= s.stripWidth) {
            EXPECT_LE(b[i].r, s.stripWidth + 1e-9) << i;
        }
        for (size_t j = i + 1; j < b.size(); ++j) {
            // Distance along one axis is enough. With a gap of 5, a box ending at 100 and one
            // starting at 105 are apart however they overlap the other way. The 1e-9 absorbs
            // rounding.
            const bool apart = b[i].r + s.horzGap <= b[j].l + 1e-9 || b[j].r + s.horzGap <= b[i].l + 1e-9 ||
                               b[i].b + s.vertGap <= b[j].t + 1e-9 || b[j].b + s.vertGap <= b[i].t + 1e-9;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    // Bands: walking down by top edge, a window either overlaps the running band or starts a gap below it.
    std::vector<Box> byTop = b;
    std::sort(byTop.begin(), byTop.end(), [](const Box& x, const Box& y) { return x.t < y.t; });
    // A negative value means that no band has begun. With a gap of 10, boxes spanning 0-200, 0-100
    // and 210-360 give bottoms of 200, 200 and 360; the third starts a new band and must lie at
    // 210 or below.
    double bottom = -1;
    for (const Box& x : byTop) {
        if (x.t >= bottom - 1e-9 && bottom >= 0) {
            EXPECT_GE(x.t, bottom + s.vertGap - 1e-9);
        }
        bottom = x.t < bottom - 1e-9 ? std::max(bottom, x.b) : x.b;
    }
}

double length(const std::vector<PackItem>& items, const std::vector<PackPlace>& places)
{
    double y = 0;
    for (const Box& b : boxes(items, places))
        y = std::max(y, b.b);
    return y;
}

}  // namespace

TEST(StripPacker, EveryModeIsSoundOnMixedSets)
{
    const PackSettings s{914, 5, 5, 3200, true};
    for (int mode : {kPackSavingPaper, kPackEasyCutting, kPackInOrder})
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " seed " << seed);
            std::vector<PackItem> items = mixedForms(60, seed);
            items.push_back({1000, 1500, false});  // wider than the strip, may not turn
            items.push_back({100, 50, false});
            expectSound(items, PackStrip(items, mode, s), s);
        }
}

TEST(StripPacker, SavingPaperComesCloseToTheAreaBound)
{
    const PackSettings s{914, 5, 5, 3200, true};
    const std::vector<PackItem> items = mixedForms(200, 7);
    double area = 0, longest = 0;
    for (const PackItem& i : items) {
        // Each window is charged with one gap on both sides, so a 210 x 297 form counts as 215 x
        // 302. To match, the strip width gets one extra gap below, because the last window in a
        // row needs none: 914 + 5 = 919.
        area += (i.w + s.horzGap) * (i.h + s.vertGap);
        // Every form here may turn, so its shorter side is the least length it can take up. The
        // largest of these is a second lower limit.
        longest = std::max(longest, std::min(i.w, i.h));
    }
    const double bound = std::max(area / (s.stripWidth + s.horzGap), longest);
    const double used = length(items, PackStrip(items, kPackSavingPaper, s));
    EXPECT_LE(used / bound, 1.10);
    EXPECT_LT(used, length(items, PackStrip(items, kPackInOrder, s)));
}

TEST(StripPacker, InOrderKeepsReadingOrderAndTheLengthLimit)
{
    const std::vector<PackItem> items{{300, 200, true}, {300, 100, true}, {300, 150, true}, {300, 120, true}};
    PackSettings s{650, 10, 10, 3200, false};
    const std::vector<PackPlace> p = PackStrip(items, kPackInOrder, s);
    EXPECT_EQ(p[0].x, 0);
    // 300 plus the gap puts the second window at 310, ending at 610. A third would end at 920,
    // past the 650 of the strip, so it opens the next band.
    EXPECT_EQ(p[1].x, 310);
    EXPECT_EQ(p[1].y, 0);
    EXPECT_EQ(p[2].x, 0);
    EXPECT_EQ(p[2].y, 210);  // band of the first two is 200 long, then the gap
    EXPECT_EQ(p[3].y, 210);
    for (const PackPlace& place : p)
        EXPECT_FALSE(place.turned);

    s.lengthLimit = 20;  // plot files, one per drawing: each window in a band of its own
    const std::vector<PackPlace> alone = PackStrip(items, kPackInOrder, s);
    // No two windows fit within a limit of 20, and each is longer than that alone, yet all are
    // still placed. The tops add height and gap: 200 + 10 = 210, 210 + 100 + 10 = 320, 320 + 150 +
    // 10 = 480.
    const double tops[] = {0, 210, 320, 480};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(alone[i].x, 0);
        EXPECT_EQ(alone[i].y, tops[i]);
    }
}

TEST(StripPacker, EasyCuttingPutsEachBandsWindowsOnOneLine)
{
    const PackSettings s{914, 5, 5, 3200, false};
    const std::vector<PackItem> items = mixedForms(40, 4);
    const std::vector<PackPlace> p = PackStrip(items, kPackEasyCutting, s);
    expectSound(items, p, s);
    const std::vector<Box> b = boxes(items, p);
    for (size_t i = 0; i < b.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            if (b[i].t < b[j].b && b[j].t < b[i].b) {  // same band
                // Windows that overlap along the strip must share their top edge exactly, so one
                // straight cut serves the whole band; stacking a small window beside a tall one
                // would fail here.
                EXPECT_EQ(b[i].t, b[j].t) << i << " " << j;
            }
}

TEST(StripPacker, TurnsWindowsOnlyWhereAllowedAndOversizeStandsAlone)
{
    PackSettings s{500, 5, 5, 3200, false};
    // Lying 600 x 400 fits only turned; the fixed one does not fit at all and keeps its orientation.
    const std::vector<PackItem> items{{600, 400, true}, {600, 400, false}};
    std::vector<PackPlace> p = PackStrip(items, kPackSavingPaper, s);
    EXPECT_TRUE(p[0].turned);
    EXPECT_FALSE(p[1].turned);
    EXPECT_EQ(p[1].x, 0);

    // Wider than the strip either way: shrinking needs less when the short side goes across.
    const std::vector<PackItem> big{{900, 700, true}};
    EXPECT_FALSE(PackStrip(big, kPackSavingPaper, s)[0].turned);
    // Across 500, the 900 side would shrink to about 0.56 but the 700 side only to 0.71, so
    // turning pays off once shrinking is on. Without it, the window keeps its orientation.
    s.autoShrink = true;
    EXPECT_TRUE(PackStrip(big, kPackSavingPaper, s)[0].turned);
    EXPECT_TRUE(PackStrip(big, kPackInOrder, s)[0].turned);
}

TEST(StripPacker, EqualWindowsKeepTheirListOrder)
{
    const PackSettings s{1000, 0, 0, 3200, false};
    const std::vector<PackItem> items(6, PackItem{300, 200, false});
    const std::vector<PackPlace> p = PackStrip(items, kPackSavingPaper, s);
    // At most three windows of 300 fit across 1000, so the six need more than one band. List order
    // then means further down, or further right at the same height.
    for (size_t i = 1; i < p.size(); ++i)
        EXPECT_TRUE(p[i].y > p[i - 1].y || (p[i].y == p[i - 1].y && p[i].x > p[i - 1].x)) << i;
}

TEST(StripPacker, EmptyListGivesNoPlaces)
{
    EXPECT_TRUE(PackStrip({}, kPackSavingPaper, {100, 5, 5, 10, false}).empty());
}

TEST(StripPacker, WindowsOfNoHeightAndNegativeGapsAreLaidOut)
{
    const std::vector<PackItem> items = {{300, 0, false}, {200, 100, true}, {100, 0, true}, {200, 100, true}};
    for (const double gap : {0.0, -5.0}) {
        const PackSettings given{1000, gap, gap, 3200, false};
        // Negative gaps count as 0, so the result is checked against zero gaps; checking with -5
        // would let windows overlap by that much.
        const PackSettings taken{1000, 0, 0, 3200, false};
        for (const int mode : {kPackSavingPaper, kPackEasyCutting, kPackInOrder}) {
            SCOPED_TRACE(testing::Message() << "gap " << gap << ", mode " << mode);
            expectSound(items, PackStrip(items, mode, given), taken);
        }
    }
}
