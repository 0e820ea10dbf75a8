// Picture files a drawing names: read once, and only when they are regular files of a bounded size.
#include "platform/canvas/RasterFiles.h"
#include "platform/testkit/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

TEST(RasterFiles, OnlyRegularFilesOfBoundedSizeAreRead)
{
    QTemporaryDir dir;
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath("picture.png")));
    ASSERT_TRUE(QFile::copy(dir.filePath("picture.png"), dir.filePath("large.png")));
    QFile large(dir.filePath("large.png"));
    ASSERT_TRUE(large.open(QIODevice::ReadWrite) && large.resize(canvas::RasterFiles::kMaxBytes + 1));  // sparse
    large.close();
    QDir(dir.path()).mkpath("folder.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.png")).constData(), 0600), 0);
    testkit::writeFile(dir.filePath("text.png"), "no picture");
    const struct {
        const char* name;
        bool read;
    } cases[] = {{"picture.png", true}, {"large.png", false}, {"folder.png", false}, {"fifo.png", false},
                 {"text.png", false}, {"missing.png", false}};
    canvas::RasterFiles files;
    for (const auto& c : cases) {
        const QImage& image = files.image(dir.filePath(c.name));
        EXPECT_EQ(!image.isNull(), c.read) << c.name;
        if (c.read) {
            EXPECT_EQ(image.pixelColor(2, 1), QColor(Qt::red)) << c.name;
        }
    }
}

// A picture laid on a pixel grid: its top row along the grid's top, each pixel filling one grid pixel.
TEST(RasterFiles, PixelPlacementPutsTheTopRowAtTheTop)
{
    const auto placement = canvas::pixelPlacement({10, 20}, {2, 0}, {0, 3}, {4, 2}, {8, 4});
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->map(QPointF(0, 0)), QPointF(10, 26));  // the picture's top left: the grid's
    EXPECT_EQ(placement->map(QPointF(8, 4)), QPointF(18, 20));  // its bottom right
    EXPECT_FALSE(canvas::pixelPlacement({0, 0}, {1, 0}, {0, 1}, {4, 2}, {0, 0}));
    EXPECT_FALSE(canvas::pixelPlacement({0, 0}, {1, 0}, {0, 1}, {0, 2}, {8, 4}));
    EXPECT_FALSE(canvas::pixelPlacement({0, 0}, {1e308, 0}, {0, 1}, {1e308, 2}, {8, 4}));  // past the doubles
    EXPECT_FALSE(canvas::pixelPlacement({0, 0}, {1, 0}, {0, 1}, {HUGE_VAL, 2}, {8, 4}));
}

}  // namespace
