/*
 * Holds the fixed table of PDF page sizes and converts between its rows and stored sizes. Storing
 * and looking up use the same rounding to tenths of a millimetre, so a size stored from a row
 * compares equal when it is searched for later.
 */
#include "vantrel/settings/PdfPaperSizes.h"

#include <array>
#include <cmath>

namespace {

// The position of a row is what PdfPaperSizeRow returns, so reordering changes which row a size
// finds. Of rows with equal sizes the first wins: ANSI A 8.50 x 11.00 is found as Letter, row 19.
constexpr std::array<PdfPaperSize, 39> kSizes{{
    {"ISO A4 (210.00 x 297.00 MM)", 210, 297, true},     {"ISO A4 (297.00 x 210.00 MM)", 297, 210, true},
    {"ISO A3 (297.00 x 420.00 MM)", 297, 420, true},     {"ISO A3 (420.00 x 297.00 MM)", 420, 297, true},
    {"ISO A2 (420.00 x 594.00 MM)", 420, 594, true},     {"ISO A2 (594.00 x 420.00 MM)", 594, 420, true},
    {"ISO A1 (594.00 x 841.00 MM)", 594, 841, true},     {"ISO A1 (841.00 x 594.00 MM)", 841, 594, true},
    {"ISO A0 (841.00 x 1189.00 MM)", 841, 1189, true},   {"ISO A0 (1189.00 x 841.00 MM)", 1189, 841, true},
    {"ISO B5 (182.00 x 237.00 MM)", 182, 237, true},     {"ISO B5 (237.00 x 182.00 MM)", 237, 182, true},
    {"ISO B4 (250.00 x 354.00 MM)", 250, 354, true},     {"ISO B4 (354.00 x 250.00 MM)", 354, 250, true},
    {"ISO B2 (500.00 x 707.00 MM)", 500, 707, true},     {"ISO B2 (707.00 x 500.00 MM)", 707, 500, true},
    {"ISO B1 (707.00 x 1000.00 MM)", 707, 1000, true},   {"ISO B1 (1000.00 x 707.00 MM)", 1000, 707, true},
    {"ISO C5 (229.00 x 162.00 MM)", 229, 162, true},     {"Letter (8.50 x 11.00 Inches)", 8.5, 11, false},
    {"Legal (8.50 x 14.00 Inches)", 8.5, 14, false},     {"ANSI A (8.50 x 11.00 Inches)", 8.5, 11, false},
    {"ANSI A (11.00 x 8.50 Inches)", 11, 8.5, false},    {"ANSI B (11.00 x 17.00 Inches)", 11, 17, false},
    {"ANSI B (17.00 x 11.00 Inches)", 17, 11, false},    {"ANSI C (17.00 x 22.00 Inches)", 17, 22, false},
    {"ANSI C (22.00 x 17.00 Inches)", 22, 17, false},    {"ANSI D (22.00 x 34.00 Inches)", 22, 34, false},
    {"ANSI D (34.00 x 22.00 Inches)", 34, 22, false},    {"ANSI E (34.00 x 44.00 Inches)", 34, 44, false},
    {"ANSI E (44.00 x 34.00 Inches)", 44, 34, false},    {"ARCH C (18.00 x 24.00 Inches)", 18, 24, false},
    {"ARCH C (24.00 x 18.00 Inches)", 24, 18, false},    {"ARCH D (24.00 x 36.00 Inches)", 24, 36, false},
    {"ARCH D (36.00 x 24.00 Inches)", 36, 24, false},    {"ARCH E (36.00 x 48.00 Inches)", 36, 48, false},
    {"ARCH E (48.00 x 36.00 Inches)", 48, 36, false},    {"ARCH E1 (30.00 x 42.00 Inches)", 30, 42, false},
    {"ARCH E1 (42.00 x 30.00 Inches)", 42, 30, false},
}};

// Rounding absorbs the small errors of the inch conversion, which truncation could turn into a
// tenth too few: 8.5 inches are 215.9 mm, stored as 2159.
int Tenths(double value, bool millimetres) { return int(std::lround((millimetres ? value : value * 25.4) * 10)); }

}  // namespace

std::span<const PdfPaperSize> PdfPaperSizes() { return kSizes; }

int PdfSizeWidth(const PdfPaperSize& row) { return Tenths(row.width, row.millimetres); }
int PdfSizeHeight(const PdfPaperSize& row) { return Tenths(row.height, row.millimetres); }

int PdfPaperSizeRow(int width, int height)
{
    // Width and height must both match exactly and in this order, so 2100 x 2970 finds row 0 and
    // 2970 x 2100 row 1.
    for (size_t i = 0; i < kSizes.size(); ++i)
        if (PdfSizeWidth(kSizes[i]) == width && PdfSizeHeight(kSizes[i]) == height)
            return int(i);
    // The caller cannot tell this fallback from a real match of row 0.
    return 0;
}
