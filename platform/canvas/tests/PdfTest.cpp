// A device context on a PDF page, read back by poppler's tools: the exact millimetre mapping of printed
// sheets, and text that stays text.
#include "platform/canvas/tests/CanvasTestUtil.h"
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QPageSize>
#include <QPdfWriter>
#include <gtest/gtest.h>

using namespace canvas;
using namespace canvas::test;

namespace {

QString sandboxPath(const QString& name)
{
    return QDir(testkit::sandboxDir()).filePath(name);
}

// An A4 page at 1200 dpi with no margins, drawn at `precision` logical units per millimetre: a hairline
// from 10 mm to 110 mm at 10 mm from the top, and a stretched, turned Chinese title.
QString writePage(const QString& name, int precision)
{
    const QString path = sandboxPath(name);
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QSizeF(210, 297), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    DeviceContext dc(painter);
    dc.setMapping(unitsPerMillimetre(precision, dc.deviceCaps(LOGPIXELSX), dc.deviceCaps(LOGPIXELSY)));
    dc.moveTo({10.0 * precision, 10.0 * precision});
    dc.lineTo({110.0 * precision, 10.0 * precision});
    LogFont font;
    font.height = -5 * precision;
    font.width = 2 * precision;
    font.escapement = 300;
    font.faceName = QStringLiteral("宋体");
    dc.selectFont(font);
    dc.setBkMode(TRANSPARENT);
    dc.textOut({20.0 * precision, 100.0 * precision}, QStringLiteral("图纸标题"));
    return path;
}

}  // namespace

TEST(Pdf, SheetMappingIsExactlyUnitsPerMillimetre)
{
    REQUIRE_TOOL("pdftoppm");
    for (int precision : {10, 17, 32}) {
        const QString pdf = writePage(QStringLiteral("line-%1.pdf").arg(precision), precision);
        const QString prefix = sandboxPath(QStringLiteral("line-%1").arg(precision));
        ASSERT_EQ(testkit::runTool(QStringLiteral("pdftoppm"),
                                   {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"),
                                    QStringLiteral("-singlefile"), pdf, prefix}),
                  0);
        const QImage image(prefix + QStringLiteral(".pgm"));
        ASSERT_FALSE(image.isNull());
        // 254 dpi: one pixel per 0.1 mm, so the line runs from column 100 to 1100 on row 100.
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (inkInColumn(image, x, 98, 102) > 0) {
                first = first < 0 ? x : first;
                last = x;
            }
        EXPECT_NEAR(first, 100, 2) << "precision " << precision;
        EXPECT_NEAR(last, 1100, 2) << "precision " << precision;
    }
}

TEST(Pdf, StretchedTurnedChineseTextStaysText)
{
    REQUIRE_TOOL("pdftotext");
    const QString pdf = writePage(QStringLiteral("text.pdf"), 10);
    QByteArray text;
    // -raw keeps the content order, so the turned characters come out as one run.
    ASSERT_EQ(testkit::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")},
                               &text),
              0);
    EXPECT_TRUE(QString::fromUtf8(text).contains(QStringLiteral("图纸标题"))) << text.toStdString();
}
