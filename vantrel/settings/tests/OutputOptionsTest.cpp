/*
 * Checks the conversions between what the settings dialogs show and what they store: typed
 * millimetres or inches to integers within a range, stored codes to list choices, and back. For
 * typed lengths the second argument is true for millimetres and false for inches. The conversion
 * functions keep no state between calls, but CLengthField does: Take relies on the text that Show
 * gave out before it.
 */
#include "vantrel/settings/LengthField.h"
#include "vantrel/settings/OutputOptions.h"

#include <gtest/gtest.h>
#include <limits>

using namespace outputopt;

TEST(OutputOptions, TypedLengthsStoreWithinTheirRanges)
{
    EXPECT_EQ(MaxLayoutLength(5000, true), 3200);
    EXPECT_EQ(MaxLayoutLength(126, false), 3200);
    EXPECT_EQ(MaxLayoutLength(-3, true), 0);
    EXPECT_EQ(MaxLayoutLength(1234.9, true), 1234);
    EXPECT_EQ(Gap(100, true), 80);
    // 0.39 inch is 9.906 mm; the fraction is dropped, not rounded, so 9 is stored.
    EXPECT_EQ(Gap(0.39, false), 9);
    EXPECT_EQ(Gap(-1, true), 0);
    // Margins are stored in tenths of a millimetre. Half an inch is 12.7 mm but stores 120, while
    // 12.7 typed in millimetres keeps its tenth. PdfMargin drops the tenth in both units.
    EXPECT_EQ(Margin(0.5, false), 120);
    EXPECT_EQ(Margin(12.7, true), 127);
    EXPECT_EQ(PdfMargin(12.7, true), 120);
    EXPECT_EQ(PdfMargin(0.5, false), 120);
}

// A typed number past what an int holds ends at the nearest end of the range instead of wrapping around.
TEST(OutputOptions, HugeTypedNumbersStayWithinTheirRanges)
{
    constexpr int kLargest = std::numeric_limits<int>::max(), kSmallest = std::numeric_limits<int>::min();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // PdfMargin ends in a zero digit even at its upper end, hence the largest int cut to a
    // multiple of ten. NaN has no nearest end and becomes 0.
    const struct {
        const char* what;
        int stored, expected;
    } cases[] = {
        {"typed paper width", TenthsFromTyped(99999999999.0, true), kLargest},
        {"typed paper width in inches", TenthsFromTyped(1e300, false), kLargest},
        {"typed negative width", TenthsFromTyped(-99999999999.0, true), kSmallest},
        {"not a number", TenthsFromTyped(nan, true), 0},
        {"maximum layout length", MaxLayoutLength(999999999999.0, true), 3200},
        {"gap", Gap(1e20, true), 80},
        {"margin", Margin(1e20, true), kLargest},
        {"PDF margin", PdfMargin(1e20, true), kLargest / 10 * 10},
        {"line width factor", LineWidthFromText(1e20), kLargest},
        {"count", TruncatedInt(-1e20), kSmallest},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.stored, c.expected) << c.what;
}

TEST(OutputOptions, InchGapSpinStepsByHundredthsWithinItsRange)
{
    // The 80 mm limit is about 3.15 inches, so two steps reach it and the other three must not
    // move.
    double shown = 3.13;
    for (int i = 0; i < 5; ++i)
        shown = GapSpinStep(shown, true);
    EXPECT_DOUBLE_EQ(shown, 3.15);
    EXPECT_DOUBLE_EQ(GapSpinStep(0.39, true), 0.40);
    EXPECT_DOUBLE_EQ(GapSpinStep(0.0, false), 0.0);
    EXPECT_EQ(Gap(GapSpinStep(0.39, true), false), 10);
}

TEST(OutputOptions, OpeningValuesAndChoices)
{
    // A stored number need not match a choice: 20 opens as medium, whose own value is 17.
    EXPECT_EQ(OpeningPrecision(20), kMedium);
    EXPECT_EQ(PrecisionValue(kMedium), 17);
    EXPECT_EQ(OpeningPrecision(13), kLow);
    EXPECT_EQ(OpeningPrecision(26), kHigh);
    EXPECT_EQ(OpeningPrecision(3), kLow);
    EXPECT_EQ(PrecisionStepText(17, true), "0.06MM");
    EXPECT_EQ(PrecisionStepText(10, false), "0.004inch");
    EXPECT_EQ(OpeningQuality(7), 0);
    EXPECT_EQ(OpeningQuality(2), 2);
    EXPECT_EQ(OpeningColourMode(5), 0);

    // The sign carries the automatic flag and the magnitude is the slider position. Automatic
    // leaves a negative value as it is, so applying it twice does no harm.
    const LineWidthView automatic = OpeningLineWidth(-30);
    EXPECT_TRUE(automatic.automatic);
    EXPECT_EQ(automatic.slider, 30);
    EXPECT_EQ(Fixed(-30), 30);
    EXPECT_EQ(Automatic(30), -30);
    EXPECT_EQ(Automatic(-30), -30);
    EXPECT_EQ(LineWidthText(50), "1.00");
    EXPECT_EQ(LineWidthFromText(0.61), 30);

    // The entry is twice chosen plus sub, so true and false give 2.
    struct Mode {
        bool chosen, sub;
        int entry;
    } modes[] = {{true, true, 3}, {true, false, 2}, {false, true, 1}, {false, false, 0}};
    for (const Mode& m : modes) {
        EXPECT_EQ(FolderModeEntry(m.chosen, m.sub), m.entry);
        int chosen = 9, sub = 9;
        FolderModeFlags(m.entry, chosen, sub);
        EXPECT_EQ(chosen, int(m.chosen));
        EXPECT_EQ(sub, int(m.sub));
    }
    // Entry -1, a list with nothing selected, leaves both flags as they were: 1 + 1 is 2.
    int chosen = 1, sub = 1;
    FolderModeFlags(-1, chosen, sub);
    EXPECT_EQ(chosen + sub, 2);
    EXPECT_EQ(StoredFileName(DefaultFileNameText()), "");
    EXPECT_EQ(StoredFileName(DefaultFileNameText() + "x"), DefaultFileNameText() + "x");
}

// Shown in inches and left alone, a length keeps its stored value (a 10 mm gap would otherwise come back
// as 9 mm, a 10.5 mm margin as 10 mm).
TEST(OutputOptions, UneditedLengthsKeepTheirStoredValues)
{
    CLengthField gap(lengthformat::kGap);
    const QString shown = gap.Show(100, false);
    EXPECT_EQ(shown, "0.39");
    EXPECT_EQ(gap.Take(shown), 100);
    EXPECT_EQ(Gap(LeadingNumber(shown), false), 9);  // what a typed 0.39 stores
    CLengthField margin(lengthformat::kMargin);
    EXPECT_EQ(margin.Take(margin.Show(105, false)), 105);
    // Taken as newly typed, 12.7 mm would store 120, as PdfMargin does above.
    CLengthField pdfMargin(lengthformat::kPdfMargin);
    EXPECT_EQ(pdfMargin.Take(pdfMargin.Show(127, true)), 127);
}
