/*
 * Free functions without state turn stored settings into what the controls show, and typed or
 * chosen values back into stored ones. Typed lengths are brought to millimetres first, then cut to
 * whole units and, for layout length and gaps, limited to their range. The Opening functions
 * accept out-of-range stored values and map them to a choice the controls have.
 */
#include "vantrel/settings/OutputOptions.h"

#include "platform/framework/ResourceString.h"
#include "vantrel/settings/LengthField.h"

#include <algorithm>
#include <cmath>

namespace outputopt {

namespace {

constexpr double kMmPerInch = 25.4;

double Millimetres(double typed, bool mm) { return mm ? typed : typed * kMmPerInch; }

}  // namespace

int MaxLayoutLength(double typed, bool mm)
{
    const double length = Millimetres(typed, mm);
    if (length < 0)
        return 0;
    return std::min(TruncatedInt(length), kMaxLayoutLength);
}

int Gap(double typed, bool mm) { return std::clamp(TruncatedInt(Millimetres(typed, mm)), 0, kMaxGap); }

double GapSpinStep(double shownInches, bool up)
{
    // Rounding to hundredths keeps binary fractions from building up over repeated steps.
    const double stepped = std::round((shownInches + (up ? 0.01 : -0.01)) * 100) / 100;
    return std::clamp(stepped, 0.0, kMaxGapInches);
}

int Margin(double typed, bool mm)
{
    // Inches lose their fraction of a millimetre before scaling: 0.5 inch is 12.7 mm, so 120 is
    // stored, while 12.5 mm typed stores 125.
    const double millimetres = mm ? typed : std::trunc(typed * kMmPerInch);
    return TruncatedInt(millimetres * 10);
}

// The integer division drops the tenths in either unit: 12.5 mm gives 125, then 12, then 120.
int PdfMargin(double typed, bool mm) { return TruncatedInt(Millimetres(typed, mm) * 10) / 10 * 10; }

bool MarginsFit(int top, int bottom, int left, int right)
{
    // The limit is 32000 tenths, and the sums are 64-bit so that two large int margins cannot
    // overflow. Exactly 32000 is refused.
    constexpr qint64 longest = qint64(kMaxLayoutLength) * 10;
    return std::min({top, bottom, left, right}) >= 0 && qint64(top) + bottom < longest && qint64(left) + right < longest;
}

QString MarginsTooLargeText()
{
    return QStringLiteral("附加页边距不能小于零，上下或左右两边之和须小于 %1 mm，请重新输入！").arg(kMaxLayoutLength);
}

std::optional<int> WaterMarkTextSize(double typed, bool mm)
{
    if (!(Millimetres(typed, mm) <= kMaxLayoutLength))  // also refuses what is no number
        return std::nullopt;
    const int tenths = TenthsFromTyped(typed, mm);
    // A positive size too small to reach one tenth is refused too.
    return tenths > 0 ? std::optional<int>(tenths) : std::nullopt;
}

QString WaterMarkTextSizeText()
{
    return QStringLiteral("水印文字大小须大于零且不超过 %1 mm，请重新输入！").arg(kMaxLayoutLength);
}

Precision OpeningPrecision(int dotsPerMm)
{
    const int value = std::clamp(dotsPerMm, 10, 50);
    return value < 14 ? kLow : value <= 25 ? kMedium : kHigh;
}

int PrecisionValue(Precision button)
{
    switch (button) {
    case kHigh: return 32;
    case kMedium: return 17;
    case kLow: return 10;
    }
    return 17;
}

QString PrecisionStepText(int dotsPerMm, bool mm)
{
    return mm ? QString::number(1.0 / dotsPerMm, 'f', 2) + QStringLiteral("MM")
              : QString::number(1.0 / (dotsPerMm * kMmPerInch), 'f', 3) + QStringLiteral("inch");
}

int OpeningQuality(int quality) { return quality < 0 || quality > 2 ? 0 : quality; }

int OpeningColourMode(int mode) { return mode == 1 || mode == 2 ? mode : 0; }

LineWidthView OpeningLineWidth(int stored)
{
    const int magnitude = std::abs(stored);
    // The text uses the unclamped magnitude: -150 opens as automatic with the slider at 100 and
    // the text "3.00". Zero opens as fixed, with slider 1 and "0.00".
    return {stored < 0, std::clamp(magnitude, 1, 100), LineWidthText(magnitude)};
}

int Automatic(int stored) { return stored < 0 ? stored : -stored; }

int Fixed(int stored) { return std::abs(stored); }

QString LineWidthText(int slider) { return QString::number(slider * 0.02, 'f', 2); }

int LineWidthFromText(double typedFactor) { return TruncatedInt(typedFactor * 50); }

int FolderModeEntry(bool chosenFolder, bool subFolder)
{
    if (chosenFolder)
        return subFolder ? 3 : 2;
    return subFolder ? 1 : 0;
}

void FolderModeFlags(int entry, int& chosenFolder, int& subFolder)
{
    if (entry < 0 || entry > 3)
        return;
    chosenFolder = entry >= 2 ? 1 : 0;
    // Odd entries are the sub-folder ones, matching FolderModeEntry: 3 sets both flags.
    subFolder = entry % 2;
}

QString DefaultFileNameText() { return CResourceString(40053, "与文档名相同"); }

QString StoredFileName(const QString& text) { return text == DefaultFileNameText() ? QString() : text; }

}  // namespace outputopt
