#include "vantrel/print/pdf/PdfPageDevice.h"

#include "platform/canvas/DeviceContext.h"
#include "platform/canvas/Font.h"
#include "platform/canvas/Mapping.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/print/pdf/tests/PdfTestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace pdftest;

namespace {

// Paints a sheet the way a printed sheet is painted: exactly 10 units per millimetre, a frame along the page
// edges and a title in a Chinese system face.
void PaintSheet(CPageDevice& device, const QSizeF& pageMM, const QString& title)
{
    QPainter* painter = device.Painter();
    ASSERT_NE(painter, nullptr);
    canvas::DeviceContext dc(*painter);
    dc.setMapping(canvas::unitsPerMillimetre(10, int(device.Dpi().x()), int(device.Dpi().y())));
    dc.rectangle(QRectF(QPointF(0, 0), pageMM * 10));
    canvas::LogFont font;
    font.height = -50;
    font.faceName = QStringLiteral("宋体");
    dc.selectFont(font);
    dc.textOut(QPointF(200, 200), title);
}

class PdfPageDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TOOL("pdfinfo");
        folder = FreshFolder();
        target = folder + QStringLiteral("/VNTmp1A2B.pdf");
    }

    QString folder, target;
};

// One job of mixed papers: each page has its own size, upright, with no rotation left to the reader.
TEST_F(PdfPageDeviceTest, EachPageTakesItsOwnPaper)
{
    CPdfPageDevice device(A3Landscape());
    ASSERT_TRUE(device.StartDoc(QStringLiteral("任务一"), target));
    const struct {
        PrinterPaper paper;
        QSizeF mm;
    } pages[] = {{A3Landscape(), {420.4, 297.4}}, {A4(), {210, 297}}, {A3Landscape(), {420.4, 297.4}},
                 {Paper(6010, 6000, 1), {600, 601}}};
    bool first = true;
    for (const auto& page : pages) {
        if (!first) {  // the first page keeps the job's paper
            EXPECT_TRUE(device.ResetPage(page.paper));
        }
        first = false;
        ASSERT_TRUE(device.StartPage());
        PaintSheet(device, page.mm, QStringLiteral("图纸"));
        ASSERT_TRUE(device.EndPage());
    }
    ASSERT_TRUE(device.EndDoc());
    // 420.4 mm is 1191.7 pt: the page holds whole points, within half a point of the paper.
    EXPECT_EQ(PageSizes(target), (QStringList{"1192.0 x 843.0 0", "595.0 x 842.0 0", "1192.0 x 843.0 0",
                                              "1701.0 x 1704.0 0"}));
    QByteArray info;
    testkit::runTool(QStringLiteral("pdfinfo"), {target}, &info);
    EXPECT_TRUE(QString::fromUtf8(info).contains(QRegularExpression(QStringLiteral("Title: +任务一\n"))))
        << info.constData();
}

TEST_F(PdfPageDeviceTest, APaperWithoutSizeIsRefusedAndTheOldOneKept)
{
    CPdfPageDevice device(A4());
    ASSERT_TRUE(device.StartDoc(QStringLiteral("t"), target));
    EXPECT_FALSE(device.ResetPage(Paper(0, 2100, 1)));
    ASSERT_TRUE(device.StartPage());
    ASSERT_TRUE(device.EndPage());
    ASSERT_TRUE(device.EndDoc());
    EXPECT_EQ(PageSizes(target), (QStringList{"595.0 x 842.0 0"}));
}

// Chinese text drawn in a Chinese system face stays text in the PDF.
TEST_F(PdfPageDeviceTest, ChineseTextStaysExtractable)
{
    REQUIRE_TOOL("pdftotext");
    CPdfPageDevice device(A4());
    ASSERT_TRUE(device.StartDoc(QStringLiteral("t"), target));
    ASSERT_TRUE(device.StartPage());
    PaintSheet(device, {210, 297}, QStringLiteral("哈伦图纸标题栏 第1张"));
    ASSERT_TRUE(device.EndPage());
    ASSERT_TRUE(device.EndDoc());
    QByteArray text;
    ASSERT_EQ(testkit::runTool(QStringLiteral("pdftotext"), {target, QStringLiteral("-")}, &text), 0);
    EXPECT_TRUE(QString::fromUtf8(text).contains(QStringLiteral("哈伦图纸标题栏 第1张"))) << text.constData();
    QByteArray fonts;
    testkit::runTool(QStringLiteral("pdffonts"), {target}, &fonts);
    EXPECT_TRUE(fonts.contains("WenQuanYi")) << fonts.constData();
}

// Until EndDoc completes the job, the target name does not exist; the partial file is a VNTmp file beside it.
TEST_F(PdfPageDeviceTest, TheTargetAppearsOnlyWhenTheJobIsComplete)
{
    CPdfPageDevice device(A4());
    ASSERT_TRUE(device.StartDoc(QStringLiteral("t"), target));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(device.StartPage());
        PaintSheet(device, {210, 297}, QStringLiteral("page"));
        ASSERT_TRUE(device.EndPage());
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    const QFileInfo partial(device.PartialPath());
    EXPECT_TRUE(partial.isFile());
    EXPECT_EQ(partial.absolutePath(), QFileInfo(target).absolutePath());
    EXPECT_TRUE(partial.fileName().startsWith(QStringLiteral("VNTmp")) &&
                partial.fileName().endsWith(QStringLiteral(".pdf")));
    EXPECT_EQ(Entries(folder), QStringList{partial.fileName()});
    ASSERT_TRUE(device.EndDoc());
    EXPECT_EQ(Entries(folder), QStringList{QFileInfo(target).fileName()});
    EXPECT_EQ(PageSizes(target).size(), 3);
}

TEST_F(PdfPageDeviceTest, AbortRemovesThePartialFileAndLeavesAnOldTarget)
{
    testkit::writeFile(target, "older");
    CPdfPageDevice device(A4());
    ASSERT_TRUE(device.StartDoc(QStringLiteral("t"), target));
    ASSERT_TRUE(device.StartPage());
    PaintSheet(device, {210, 297}, QStringLiteral("page"));
    device.AbortDoc();
    EXPECT_EQ(Entries(folder), QStringList{QFileInfo(target).fileName()});
    EXPECT_EQ(testkit::readFile(target), QByteArray("older"));
    // The device takes the next job.
    ASSERT_TRUE(device.StartDoc(QStringLiteral("t"), target));
    ASSERT_TRUE(device.EndDoc());
    EXPECT_EQ(PageSizes(target), (QStringList{"595.0 x 842.0 0"}));
}

// A folder that takes no file still runs the job, which then fails at its end and leaves nothing.
TEST_F(PdfPageDeviceTest, AnUnwritableFolderFailsAtEndDoc)
{
    const QString missing = folder + QStringLiteral("/missing/x.pdf");
    CPdfPageDevice device(A4());
    ASSERT_TRUE(device.StartDoc(QStringLiteral("t"), missing));
    EXPECT_TRUE(device.PartialPath().isEmpty());
    ASSERT_TRUE(device.StartPage());
    PaintSheet(device, {210, 297}, QStringLiteral("page"));
    ASSERT_TRUE(device.EndPage());
    EXPECT_FALSE(device.EndDoc());
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(Entries(folder).isEmpty());
}

TEST_F(PdfPageDeviceTest, ACallOutOfOrderIsRefused)
{
    CPdfPageDevice device(A4());
    EXPECT_FALSE(device.StartPage());
    EXPECT_EQ(device.Painter(), nullptr);
    EXPECT_FALSE(device.EndDoc());
    EXPECT_FALSE(device.StartDoc(QStringLiteral("no target"), QString()));
    ASSERT_TRUE(device.StartDoc(QStringLiteral("t"), target));
    EXPECT_FALSE(device.StartDoc(QStringLiteral("t"), target));
    ASSERT_TRUE(device.StartPage());
    EXPECT_FALSE(device.StartPage());
    EXPECT_TRUE(device.EndDoc());  // ends the open page
    EXPECT_EQ(device.Dpi(), QPointF(kPdfDeviceResolution, kPdfDeviceResolution));
}

// Each page starts from the painter's defaults, whatever the page before left.
TEST_F(PdfPageDeviceTest, EveryPageStartsFromThePaintersDefaults)
{
    CPdfPageDevice device(A4());
    ASSERT_TRUE(device.StartDoc(QStringLiteral("t"), target));
    ASSERT_TRUE(device.StartPage());
    device.Painter()->translate(100, 100);
    device.Painter()->setPen(Qt::red);
    ASSERT_TRUE(device.EndPage());
    ASSERT_TRUE(device.StartPage());
    EXPECT_TRUE(device.Painter()->transform().isIdentity());
    EXPECT_EQ(device.Painter()->pen().color(), QColor(Qt::black));
    EXPECT_TRUE(device.EndDoc());
}

}  // namespace
