// The drawing list's image slots draw from the built bundle, and a drawing not for print is told apart.
#include "vantrel/res/DrawingListImages.h"
#include "vantrel/res/ResourceBundle.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

QImage Drawn(int slot) { return CDrawingListImages::For(slot).pixmap(16, 16).toImage(); }

TEST(DrawingListImages, EverySlotTheListUsesIsDrawn)
{
    CResourceBundle bundle;
    ASSERT_TRUE(bundle.Load(QStringLiteral(VANTREL_RES_BUNDLE)));
    for (const int slot : {0, 1, 2, 3, 4, 8, 11, 13, 15, 16, 18, 19})
        EXPECT_FALSE(Drawn(slot).isNull()) << slot;
    EXPECT_NE(Drawn(8), Drawn(3)) << "not for print";
    EXPECT_TRUE(CDrawingListImages::For(5).isNull());
}

}  // namespace
