/*
 * Draws raster pages into a QImage and counts the pixels that differ from an independent decode by
 * ImageMagick or OpenJPEG. The Raster fixture makes a small reference picture in a temporary
 * directory; a test converts it with the command-line tools, loads the result through COvImageDoc,
 * CRasterPageSet or CControlDocuments, draws it and hands the drawing to Difference, which must
 * answer "0". Hand-written PGX samples are checked by arithmetic instead. The plain RasterImage
 * tests need no tools and check COvImageJAS directly: size limits, pixel packing and error texts.
 */
#include "pellion/ControlDocuments.h"
#include "pellion/OvImageDoc.h"
#include "pellion/RasterImage.h"
#include "pellion/RasterPageSet.h"
#include "platform/canvas/DeviceContext.h"
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pellion;

namespace {

// The q16 build of ImageMagick keeps 16 bits per sample; the sixteen-bit test needs that to write
// real 16-bit files.
const QString Convert = "/usr/bin/convert-im6.q16";
const QString Compare = "/usr/bin/compare-im6.q16";
const QString OpjCompress = "/usr/bin/opj_compress";
const QString OpjDecompress = "/usr/bin/opj_decompress";

class Raster : public testing::Test {
protected:
    void SetUp() override
    {
        // A missing tool is a fatal failure in SetUp, so GoogleTest does not run the test body at
        // all.
        for (const QString& tool : {Convert, Compare, OpjCompress, OpjDecompress})
            ASSERT_TRUE(QFileInfo(tool).isExecutable()) << tool.toStdString();
        // A colour picture with hard edges: every decoder must give the same pixels.
        Run(Convert, {"-size", "37x23", "gradient:red-blue", "-fill", "yellow", "-draw", "rectangle 5,4 14,12",
                      "-fill", "green", "-draw", "circle 26,11 30,15", "-depth", "8", "-type", "TrueColor",
                      Path("ref.png")});
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // ASSERT_EQ returns from Run only. Called from a test body, a failed tool is recorded as a
    // failure but the body carries on with its next statement.
    void Run(const QString& tool, const QStringList& args)
    {
        QByteArray out;
        ASSERT_EQ(testkit::runTool(tool, args, &out), 0) << tool.toStdString() << " " << out.constData();
    }
    // Pixels that differ between our drawing and the reference decode (ImageMagick's absolute error count).
    QString Difference(const QImage& drawn, const QString& reference)
    {
        const QString png = Path("drawn.png");
        if (!drawn.save(png))
            return "not saved";
        QByteArray out;
        // The exit status is ignored on purpose: compare also returns nonzero when the pictures
        // merely differ. The answer is the printed count, and an error text instead of a count
        // fails the tests' comparison with "0" as well.
        testkit::runTool(Compare, {"-metric", "AE", png, reference, Path("diff.png")}, &out);
        return QString::fromLatin1(out).trimmed();
    }
    // The page drawn at scale 1 at the origin, exactly its own size.
    static QImage DrawPage(CRasterPageSet& pages)
    {
        QImage image(pages.Width(), pages.Height(), QImage::Format_RGB32);
        // Magenta marks what the page did not cover: an undrawn pixel stays magenta and is counted
        // as a difference.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        canvas::DeviceContext dc(painter);
        pages.Draw(dc, 0, 0, pages.Width(), pages.Height());
        return image;
    }
    // Sets the document's own scale and origin, which stay changed after the call. The target is
    // cut to whole pixels: the 37x23 picture at scale 1.5 gives 55x34. The height may carry a
    // sign, hence the abs.
    static QImage DrawDocument(COvImageDoc& doc, float scale = 1)
    {
        doc.m_fScale = scale;
        doc.m_origin = QPointF(0, 0);
        QImage image(int(doc.ImageWidth() * scale), int(std::abs(doc.ImageHeight()) * scale), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        canvas::DeviceContext dc(painter);
        doc.Draw(dc);
        return image;
    }
    // GoogleTest builds a new fixture for each test, so each has its own directory, removed with
    // its files at the end.
    QTemporaryDir dir;
};

// A PGX file written by hand: big-endian samples of the given width in bytes.
QByteArray Pgx(int bits, int width, int height, const std::vector<int>& samples)
{
    // The header gives depth, width and height; the samples follow row by row. Depths up to 8 bits
    // take one byte per sample, larger ones two, high byte first: 0x1234 is written as 12 34.
    QByteArray bytes = QString("PG ML + %1 %2 %3\n").arg(bits).arg(width).arg(height).toLatin1();
    const int sampleBytes = bits <= 8 ? 1 : 2;
    for (const int s : samples)
        for (int b = sampleBytes - 1; b >= 0; --b)
            bytes += char((s >> (8 * b)) & 0xFF);
    return bytes;
}

}  // namespace

TEST_F(Raster, FreeImageFormatsDrawAsTheirReferenceDecode)
{
    for (const char* ext : {"bmp", "gif", "pcx", "ico", "png", "tif"}) {
        const QString file = Path(QString("page.%1").arg(ext));
        // BMP in the classic (version 3) header without RLE, the form FreeImage reads.
        const bool bmp = QString(ext) == "bmp";
        Run(Convert, {Path("ref.png"), "-depth", "8", "-compress", bmp ? "None" : "Undefined", bmp ? "BMP3:" + file : file});
        COvImageDoc doc;
        EXPECT_TRUE(doc.Open(file)) << ext;
        EXPECT_EQ(doc.PageCount(), 1) << ext;
        // A format that fails to open is reported above, then skipped so that the remaining
        // formats are still tried.
        if (!doc.IsOpen())
            continue;
        // The reference is the converted file itself, not ref.png. Colours the conversion had to
        // change, as in a GIF with its 256 at most, are then the same on both sides.
        EXPECT_EQ(Difference(DrawDocument(doc), file), "0") << ext;
    }
}

// Samples of 16 bits (colour and grey, PNG and TIFF, one page or several) show as their 8-bit decode.
TEST_F(Raster, SixteenBitSamplesDrawAsEightBitOnes)
{
    Run(Convert, {Path("ref.png"), "-colorspace", "Gray", "-depth", "8", Path("grey.png")});
    // Each 8-bit sample v becomes v·257 in 16 bits, whose high byte is v again.
    const struct {
        const char* name;
        QStringList convert;
        const char* reference;
    } cases[] = {
        {"rgb16.png", {"-depth", "16"}, "ref.png"},
        {"rgba16.png", {"-depth", "16", "-alpha", "on"}, "ref.png"},
        {"rgb16.tif", {"-depth", "16", "-compress", "None"}, "ref.png"},
        {"grey16.png", {"-depth", "16"}, "grey.png"},
        {"grey16.tif", {"-depth", "16"}, "grey.png"},
    };
    // The reference is both the source of the 16-bit file and the picture to compare with, so a
    // wrong reduction to 8 bits shows up as differing pixels.
    for (const auto& c : cases) {
        const QString file = Path(c.name);
        Run(Convert, QStringList{Path(c.reference)} + c.convert + QStringList{file});
        COvImageDoc doc;
        ASSERT_TRUE(doc.Open(file)) << c.name;
        EXPECT_EQ(Difference(DrawDocument(doc), Path(c.reference)), "0") << c.name;
    }
    const QString pages = Path("two16.tif");
    // The second page is the negative of the first, so drawing page 0 by mistake could not match
    // negated.png.
    Run(Convert, {Path("ref.png"), "(", Path("ref.png"), "-negate", ")", "-depth", "16", pages});
    Run(Convert, {Path("ref.png"), "-negate", Path("negated.png")});
    COvImageDoc doc;
    ASSERT_TRUE(doc.Open(pages));
    ASSERT_EQ(doc.PageCount(), 2);
    ASSERT_TRUE(doc.SelectPage(1));
    EXPECT_EQ(Difference(DrawDocument(doc), Path("negated.png")), "0");
}

TEST_F(Raster, MultiPageTiffStartsOnPageZeroAndRefusesPagesPastItsEnd)
{
    const QString tif = Path("three.tif");
    Run(Convert, {Path("ref.png"), "(", Path("ref.png"), "-negate", ")", "(", Path("ref.png"), "-flip", ")", tif});
    COvImageDoc doc;
    ASSERT_TRUE(doc.Open(tif));
    ASSERT_EQ(doc.PageCount(), 3);
    EXPECT_EQ(doc.CurrentPage(), 0);
    // A refused page number must leave the current page as it was; the next check proves it.
    EXPECT_FALSE(doc.SelectPage(5));
    EXPECT_EQ(doc.CurrentPage(), 0);
    ASSERT_TRUE(doc.SelectPage(1));
    // ImageMagick counts the pages in brackets from 0, as SelectPage does, so [1] is the second
    // page on both sides.
    Run(Convert, {tif + "[1]", Path("page1.png")});
    EXPECT_EQ(Difference(DrawDocument(doc), Path("page1.png")), "0");
}

TEST_F(Raster, UnscaledCopyOnlyAtScaleOne)
{
    COvImageDoc doc;
    ASSERT_TRUE(doc.Open(Path("ref.png")));
    DrawDocument(doc, 1.0f);
    // The flag tells about the latest draw, so it is read straight after each DrawDocument.
    EXPECT_TRUE(doc.Pages().LastDrawUnscaled());
    const QImage stretched = DrawDocument(doc, 1.5f);
    EXPECT_FALSE(doc.Pages().LastDrawUnscaled());
    // At scale 1.5 pixel (10, 8) comes from about (6, 5) of the picture, inside the yellow
    // rectangle from (5, 4) to (14, 12). Magenta there would mean the page was not stretched over
    // the target.
    EXPECT_NE(stretched.pixel(10, 8), QColor(Qt::magenta).rgb()) << "the page fills the stretched rectangle";
}

TEST_F(Raster, Jpeg2000FilesDrawAsOpenJpegDecodesThem)
{
    Run(Convert, {Path("ref.png"), Path("ref.ppm")});
    for (const char* ext : {"jp2", "j2k", "j2c"}) {
        const QString file = Path(QString("page.%1").arg(ext));
        // Three resolutions halve the 37x23 picture twice, to 10x6. The reference is what
        // opj_decompress makes of the same file, so the comparison judges the decoding and not the
        // compression.
        Run(OpjCompress, {"-n", "3", "-i", Path("ref.ppm"), "-o", file});
        Run(OpjDecompress, {"-i", file, "-o", Path("back.ppm")});
        CRasterPageSet pages;
        ASSERT_TRUE(pages.Load(file)) << ext;
        EXPECT_EQ(Difference(DrawPage(pages), Path("back.ppm")), "0") << ext;
    }
}

TEST_F(Raster, PgxOfFiveEightAndSixteenBits)
{
    // 8 bits through OpenJPEG's own PGX writer, checked against its PGM of the same image.
    Run(Convert, {Path("ref.png"), "-colorspace", "gray", Path("grey.pgm")});
    Run(OpjCompress, {"-n", "3", "-i", Path("grey.pgm"), "-o", Path("grey.j2k")});
    Run(OpjDecompress, {"-i", Path("grey.j2k"), "-o", Path("grey.pgx")});
    Run(OpjDecompress, {"-i", Path("grey.j2k"), "-o", Path("back.pgm")});
    // The decompressor may add the component's number to the name of a PGX file, so either name is
    // accepted.
    const QString pgx = QFileInfo::exists(Path("grey.pgx")) ? Path("grey.pgx") : Path("grey_0.pgx");
    CRasterPageSet pages;
    ASSERT_TRUE(pages.Load(pgx));
    EXPECT_EQ(Difference(DrawPage(pages), Path("back.pgm")), "0");

    // Twelve samples run evenly from 0 to the largest value of the depth. For 5 bits that is 31,
    // and sample 5 is 5*31/11 = 14.
    for (const int bits : {5, 16}) {
        const int max = (1 << bits) - 1;
        std::vector<int> samples;
        for (int i = 0; i < 12; ++i)
            samples.push_back(i * max / 11);
        const QString file = Path(QString("g%1.pgx").arg(bits));
        testkit::writeFile(file, Pgx(bits, 4, 3, samples));
        ASSERT_TRUE(pages.Load(file)) << bits;
        const QImage drawn = DrawPage(pages);
        for (int i = 0; i < 12; ++i) {
            // Scales to 0..255 with rounding: 14 of 31 becomes (14*255 + 15)/31 = 115. The
            // tolerance of 1 allows for a decoder that rounds differently.
            const int expected = (samples[size_t(i)] * 255 + max / 2) / max;
            EXPECT_NEAR(qGray(drawn.pixel(i % 4, i / 4)), expected, 1) << bits << " sample " << i;
        }
    }
}

TEST_F(Raster, GreyAndAlphaShowsTheGrey)
{
    Run(Convert, {"-size", "16x8", "gradient:black-white", "-depth", "8", Path("grey.pgm")});
    // The second picture, an even half grey, becomes the alpha channel. If the alpha were blended
    // in, the drawn greys would move towards the background and miss the reference.
    Run(Convert, {Path("grey.pgm"), "(", "-size", "16x8", "xc:gray50", ")", "-alpha", "off", "-compose",
                  "CopyOpacity", "-composite", "-depth", "8", Path("ga.png")});
    Run(OpjCompress, {"-n", "3", "-i", Path("ga.png"), "-o", Path("ga.jp2")});
    // OpenJPEG's own decode writes the first component (the grey) to a PGM file.
    Run(OpjDecompress, {"-i", Path("ga.jp2"), "-o", Path("back.pgm")});
    CRasterPageSet pages;
    ASSERT_TRUE(pages.Load(Path("ga.jp2")));
    EXPECT_EQ(pages.Jpeg2000()->Frames(), 2);
    EXPECT_EQ(Difference(DrawPage(pages), Path("back.pgm")), "0");
}

TEST(RasterImage, CreateLimitsAndPixels)
{
    COvImageJAS image;
    EXPECT_FALSE(image.Create(0, 10, 24, 11));
    EXPECT_EQ(image.LastError(), "COvImageJAS::Create : width and height must be greater than zero");
    // At 24 bits this asks for 100000*300000 = 30,000,000,000 bytes, more than a 32-bit number
    // holds, and must still be recognised as too large.
    EXPECT_FALSE(image.Create(100000, 100000, 24, 11));
    EXPECT_EQ(image.LastError(), "COVIMAGE_MAX_MEMORY exceeded");
    // A depth of 5 is raised to 8 bits with a full palette of 256 entries.
    ASSERT_TRUE(image.Create(3, 2, 5, 11));
    EXPECT_EQ(image.Header().bitCount, 8);
    EXPECT_EQ(image.PaletteSize(), 256);
    image.SetGrayPalette();
    EXPECT_EQ(image.GetNearestIndex(0x808080), 128);
    // Grey 2 is the closest to (1, 2, 3): it is off by 1, 0 and 1, while greys 1 and 3 are off by
    // 2 in one channel.
    EXPECT_EQ(image.GetNearestIndex(0x010203), 2);
    // At one bit per pixel, pixel 8 is the highest bit of the row's second byte, hence 0x80. Had
    // the write to pixel 9 not been ignored, the byte would be 0xC0.
    ASSERT_TRUE(image.Create(9, 1, 1, 11));
    image.SetGrayPalette();
    image.SetPixelIndex(8, 0, 1);
    image.SetPixelIndex(9, 0, 1);  // outside: ignored
    EXPECT_EQ(image.Row(0)[1], 0x80);
    // The type comes from the extension alone, in either case of letters; an unknown one gives
    // TypeNone.
    EXPECT_EQ(COvImageJAS::TypeOfPath("A.JP2"), COvImageJAS::TypeJp2);
    EXPECT_EQ(COvImageJAS::TypeOfPath("a.pgx"), COvImageJAS::TypePgx);
    EXPECT_EQ(COvImageJAS::TypeOfPath("a.jpx"), COvImageJAS::TypeNone);
}

TEST(RasterImage, DamagedInputFailsWithATextAndNoImage)
{
    COvImageJAS image;
    // The header promises 1,000,000 samples but three bytes follow.
    EXPECT_FALSE(image.Decode("PG ML + 8 1000 1000\nabc", 13));
    EXPECT_EQ(image.LastError(), "error: cannot load image data");
    EXPECT_FALSE(image.Decode(QByteArray::fromHex("ff4fff51") + QByteArray(40, '\0'), 11));
    EXPECT_FALSE(image.Decode("nothing", 11));
    // The PGX data is well formed here, so only the type number can cause the refusal.
    EXPECT_FALSE(image.Decode(Pgx(8, 1, 1, {7}), 5)) << "types other than 11 to 15 decode nothing";
}

// Opens through CControlDocuments, which chooses the kind of document and fills m_imageDoc,
// instead of calling COvImageDoc::Open directly.
TEST_F(Raster, PngThroughTheOpeningRoadIsKindFourAndDraws)
{
    CControlDocuments docs;
    ASSERT_EQ(docs.OpenDocument(Path("ref.png"), 0), osd::KindRaster);
    EXPECT_EQ(docs.m_imageDoc.m_crBackground, 0xC0C0C0u);
    EXPECT_EQ(docs.m_imageDoc.Path(), Path("ref.png"));
    EXPECT_EQ(docs.m_imageDoc.FormatName(), "PNG");
    EXPECT_EQ(Difference(DrawDocument(docs.m_imageDoc), Path("ref.png")), "0");
}
