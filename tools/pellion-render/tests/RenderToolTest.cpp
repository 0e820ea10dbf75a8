// pellion-render on pictures ImageMagick makes: each kind the control opens as a raster document is drawn
// through it, a black rectangle on white where the picture has it, not a blank page.
#include "platform/testkit/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

namespace {

QString out(const QString& name) { return QDir(testkit::sandboxDir()).filePath(name); }

// A 400 x 300 white picture with a black rectangle over its middle (x 50..350, y 50..250), drawn 200 x 154
// pixels: the picture fills the width less 4 pixels each side, its rectangle 25 pixels in from its edges.
TEST(PellionRender, PicturesAreDrawnThroughTheRasterDocument)
{
    REQUIRE_TOOL("convert");
    const QString source = out("rect.png");
    ASSERT_EQ(testkit::runTool("convert", {"-size", "400x300", "xc:white", "-fill", "black", "-draw",
                                          "rectangle 50,50 349,249", source}),
              0);
    for (const char* kind : {"png", "jpg", "tif", "jp2"}) {
        SCOPED_TRACE(kind);
        const QString picture = out(QStringLiteral("rect.") + kind), png = out(QStringLiteral("drawn-") + kind + ".png");
        if (picture != source)
            ASSERT_EQ(testkit::runTool("convert", {source, picture}), 0);
        QByteArray log;
        ASSERT_EQ(testkit::runTool(PELLION_RENDER_PATH, {"--size", "200x154", picture, png}, &log), 0) << log.constData();
        EXPECT_TRUE(log.contains("page 1 of 1")) << log.constData();
        const QImage drawn = QImage(png).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_EQ(drawn.size(), QSize(200, 154));
        EXPECT_LT(qGray(drawn.pixel(100, 77)), 64);   // the middle of the rectangle
        EXPECT_LT(qGray(drawn.pixel(35, 40)), 64);    // just inside its top-left corner
        EXPECT_GT(qGray(drawn.pixel(20, 20)), 192);   // the picture's white border
        EXPECT_GT(qGray(drawn.pixel(180, 140)), 192);
    }
}

}  // namespace
