#include "vantrel/settings/PdfPaperSizes.h"

#include <gtest/gtest.h>

TEST(PdfPaperSizes, RowsStoreAndFindTheirSizes)
{
    ASSERT_EQ(PdfPaperSizes().size(), 39u);
    const PdfPaperSize& letter = PdfPaperSizes()[19];
    EXPECT_STREQ(letter.text, "Letter (8.50 x 11.00 Inches)");
    EXPECT_EQ(PdfSizeWidth(letter), 2159);
    EXPECT_EQ(PdfSizeHeight(letter), 2794);
    EXPECT_EQ(PdfPaperSizeRow(2159, 2794), 19);  // chosen again, not ANSI A (21) of the same size
    EXPECT_EQ(PdfPaperSizeRow(4200, 2970), 3);
    EXPECT_EQ(PdfPaperSizeRow(2290, 1620), 18);  // C5 has one orientation only
    EXPECT_EQ(PdfPaperSizeRow(1620, 2290), 0);
    EXPECT_EQ(PdfPaperSizeRow(12345, 6789), 0);
    EXPECT_EQ(PdfSizeWidth(PdfPaperSizes()[38]), 10668);
}
