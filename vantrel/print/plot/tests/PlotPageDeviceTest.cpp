// Plot-file jobs: a page per sheet in one file that hp2xx reads at true size, written under a partial name
// and renamed when complete; a cancelled job leaves nothing.
#include "platform/testkit/TestEnv.h"
#include "vantrel/print/plot/PlotPageDevice.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

namespace {

// A printer whose printable area begins 5 mm in and 10 mm down at 1016 dpi; every other name is unknown.
class OffsetPrinter : public CPrinterDriver {
public:
    bool HasDefaultPrinter() const override { return true; }
    bool OpenPrinter(const QString& name) override { return name == QStringLiteral("offset"); }
    void SelectPrinter(const QString&) override {}
    int OrientationCapability(const QString&) override { return 90; }
    std::optional<PrinterDeviceCaps> DeviceCaps(const QString& name, const PrinterPaper& paper) override
    {
        if (name != QStringLiteral("offset"))
            return std::nullopt;
        const double w = paper.width * 4, l = paper.length * 4;  // plotter units: 40 per millimetre
        const bool landscape = paper.orientation == 2;
        return PrinterDeviceCaps{landscape ? l : w, 0, landscape ? w : l, 0, 200, 400, 1016, 1016};
    }
    QSize LargestPaper(const QString&) override { return {}; }
    QSize SmallestPaper(const QString&) override { return {}; }
    PrinterPaper MergePaper(const PrinterPaper& paper) override { return paper; }
};

const PrinterPaper kA3Landscape{4200, 2970, 8, 2, 1};

QStringList Partials(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("VNTmp*.plt")}, QDir::Files);
}

QSizeF BoundingBoxMM(const QString& eps)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("%%BoundingBox: (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)"))
            .match(QString::fromLatin1(testkit::readFile(eps)));
    if (!m.hasMatch())
        return {};
    const double mm = 72 / 25.4;
    return {(m.captured(3).toDouble() - m.captured(1).toDouble()) / mm,
            (m.captured(4).toDouble() - m.captured(2).toDouble()) / mm};
}

// Prints `pages` A3 landscape sheets, each its frame drawn at the page origin.
void PrintFrames(CPageDevice& device, int pages)
{
    for (int i = 0; i < pages; ++i) {
        ASSERT_TRUE(device.ResetPage(kA3Landscape));
        ASSERT_TRUE(device.StartPage());
        QPainter* painter = device.Painter();
        ASSERT_NE(painter, nullptr);
        const double unit = device.Dpi().x() / 25.4;
        painter->setPen(QPen(Qt::black, 0));
        painter->drawRect(QRectF(0, 0, 420 * unit, 297 * unit));
        ASSERT_TRUE(device.EndPage());
    }
}

}  // namespace

TEST(PlotPageDevice, PagesOfOneJobLandInOneFileThatHp2xxReadsAtTrueSize)
{
    REQUIRE_TOOL("hp2xx");
    const QString folder = QDir(testkit::sandboxDir()).filePath(QStringLiteral("plot-pages"));
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(QStringLiteral("T_plotter.plt"));
    OffsetPrinter printers;
    CPlotPageDevice device(printers, QStringLiteral("Vantrel HPGL/2 Plotter"), kA3Landscape,
                           canvas::HpglDevice::ColorMode::Monochrome);
    EXPECT_FALSE(device.StartDoc(QStringLiteral("T"), QString())) << "a plot file needs a file";
    ASSERT_TRUE(device.StartDoc(QStringLiteral("T"), target));
    PrintFrames(device, 3);
    EXPECT_FALSE(QFile::exists(target)) << "the target appears only when complete";
    EXPECT_EQ(Partials(folder).size(), 1);
    ASSERT_TRUE(device.EndDoc());
    EXPECT_TRUE(Partials(folder).isEmpty());
    ASSERT_TRUE(QFile::exists(target));
    // The plot file is as readable as any file made there (a temporary file would be the owner's only).
    const QString plain = QDir(folder).filePath(QStringLiteral("plain"));
    testkit::writeFile(plain, "x");
    EXPECT_EQ(QFile::permissions(target), QFile::permissions(plain));

    const QString eps = QDir(folder).filePath(QStringLiteral("frames.eps"));
    ASSERT_EQ(testkit::runTool(QStringLiteral("hp2xx"), {QStringLiteral("-q"), QStringLiteral("-t"),
                                                         QStringLiteral("-N"), QStringLiteral("-m"),
                                                         QStringLiteral("eps"), QStringLiteral("-f"), eps, target}),
              0);
    const QSizeF box = BoundingBoxMM(eps);
    EXPECT_NEAR(box.width(), 420, 0.5);
    EXPECT_NEAR(box.height(), 297, 0.5);
    const QString third = QDir(folder).filePath(QStringLiteral("third.eps"));
    ASSERT_EQ(testkit::runTool(QStringLiteral("hp2xx"),
                               {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("-N"),
                                QStringLiteral("-P"), QStringLiteral("3:3"), QStringLiteral("-m"),
                                QStringLiteral("eps"), QStringLiteral("-f"), third, target}),
              0);
    // hp2xx writes a file per page; the third page is the one numbered 2.
    EXPECT_NEAR(BoundingBoxMM(QDir(folder).filePath(QStringLiteral("third.2.eps"))).width(), 420, 0.5);
}

TEST(PlotPageDevice, OriginSitsAtTheNamedPrintersPrintableCorner)
{
    const QString folder = QDir(testkit::sandboxDir()).filePath(QStringLiteral("plot-origin"));
    QDir().mkpath(folder);
    struct Case {
        const char* printer;
        const char* firstPoint;  // HP-GL/2 y runs up from the bottom: 297 mm is 11880 units
    } cases[] = {{"offset", "PU200,11480;"}, {"unknown", "PU0,11880;"}};
    for (const Case& c : cases) {
        const QString target = QDir(folder).filePath(QString::fromLatin1(c.printer) + QStringLiteral(".plt"));
        OffsetPrinter printers;
        CPlotPageDevice device(printers, QString::fromLatin1(c.printer), kA3Landscape,
                               canvas::HpglDevice::ColorMode::Color);
        ASSERT_TRUE(device.StartDoc(QStringLiteral("T"), target));
        ASSERT_TRUE(device.StartPage());
        device.Painter()->drawLine(QPointF(0, 0), QPointF(400, 0));
        ASSERT_TRUE(device.EndPage());
        ASSERT_TRUE(device.EndDoc());
        const QByteArray plot = testkit::readFile(target);
        EXPECT_TRUE(plot.contains("PS16800,11880;")) << plot.left(200).toStdString();
        EXPECT_TRUE(plot.contains(c.firstPoint)) << c.printer << ": " << plot.left(300).toStdString();
    }
}

TEST(PlotPageDevice, CancelledJobLeavesNoFile)
{
    const QString folder = QDir(testkit::sandboxDir()).filePath(QStringLiteral("plot-abort"));
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(QStringLiteral("cancelled.plt"));
    OffsetPrinter printers;
    {
        CPlotPageDevice device(printers, QStringLiteral("offset"), kA3Landscape,
                               canvas::HpglDevice::ColorMode::Color);
        ASSERT_TRUE(device.StartDoc(QStringLiteral("T"), target));
        PrintFrames(device, 2);
        device.AbortDoc();
        EXPECT_FALSE(device.EndDoc());
    }
    {
        CPlotPageDevice dropped(printers, QStringLiteral("offset"), kA3Landscape,
                                canvas::HpglDevice::ColorMode::Color);
        ASSERT_TRUE(dropped.StartDoc(QStringLiteral("T"), target));
        PrintFrames(dropped, 1);
    }  // a device destroyed mid-job drops it too
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

// A disk that fills while the file is written (the process's file-size limit stands in for it): the job is
// not completed, and neither the target nor the partial file is left.
TEST(PlotPageDevice, AFileTheDiskCannotHoldIsNotCompleted)
{
    const QString folder = QDir(testkit::sandboxDir()).filePath(QStringLiteral("plot-full"));
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(QStringLiteral("full.plt"));
    OffsetPrinter printers;
    CPlotPageDevice device(printers, QStringLiteral("offset"), kA3Landscape, canvas::HpglDevice::ColorMode::Color);
    ASSERT_TRUE(device.StartDoc(QStringLiteral("T"), target));
    PrintFrames(device, 3);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlim_t before = limit.rlim_cur;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
    limit.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool completed = device.EndDoc();
    limit.rlim_cur = before;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(Partials(folder).isEmpty());
}
