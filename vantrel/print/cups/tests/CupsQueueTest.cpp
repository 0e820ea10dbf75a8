// The catalog and the CUPS page device on the private cupsd of the test services (scripts/services.d/
// cups.sh): its cups-pdf queue VantrelPDF, whose PPD's areas equal its papers, and VantrelPDFMargins,
// whose A4 imageable area is "18 36 577 806". Skipped without CUPS_SERVER or a reachable server
// (failed in CI).
#include "platform/framework/Configs.h"
#include "platform/framework/UserPreference.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/print/cups/CupsPageDevice.h"
#include "vantrel/print/cups/tests/CupsPdfQueues.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QThread>
#include <cups/cups.h>
#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"  // cupsGetPPD2: the PPD as the server gives it
#include <cups/ppd.h>

namespace {

using cupstest::kFailingQueue;
using cupstest::kMarginsQueue;
using cupstest::kQueue;
using cupstest::PdfFolder;

class CupsQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_CUPS_QUEUES();
    }

    CPrinterCatalog catalog;
    CPrinterPaperServices services{catalog};
};

// The server keeps no job history: a job no longer active has ended.
bool JobEnded(const QString& queue, int id)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs(&jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    bool active = count < 0;
    for (int i = 0; i < count; ++i)
        active = active || jobs[i].id == id;
    cupsFreeJobs(count, jobs);
    return !active;
}

// The job's PDF once cups-pdf has written it (the queue's filters take a few seconds); empty after a minute.
QString AwaitPdf(const QString& queue, int job, const QString& title)
{
    QElapsedTimer clock;
    clock.start();
    const QDir folder(PdfFolder());
    while (clock.elapsed() < 60000) {
        const QStringList found = folder.entryList({title + QStringLiteral("*.pdf")}, QDir::Files);
        if (!found.isEmpty() && JobEnded(queue, job))
            return folder.filePath(found.first());
        QThread::msleep(200);
    }
    return {};
}

std::array<double, 4> PpdMargins(const QString& queue, const char* paper)
{
    const char* copy = cupsGetPPD2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData());
    if (!copy)
        return {};
    const QString ppd = QFile::decodeName(copy);
    QByteArray out;
    const int status = testkit::runTool(
        QStringLiteral("python3"),
        {testkit::sourceDir() + QStringLiteral("/vantrel/print/cups/tests/ppd_margins.py"), ppd,
         QString::fromLatin1(paper)},
        &out);
    QFile::remove(ppd);
    const QStringList values = QString::fromUtf8(out).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (status != 0 || values.size() != 4)
        return {};
    return {values[0].toDouble(), values[1].toDouble(), values[2].toDouble(), values[3].toDouble()};
}

// One job of a page per paper, each with a 100 mm line 1 mm thick, 10 mm in from the printable corner;
// EndDoc's answer.
bool PrintLines(CPageDevice& device, const QString& title, std::initializer_list<PrinterPaper> papers)
{
    if (!device.StartDoc(title, QString()))
        return false;
    for (const PrinterPaper& paper : papers) {
        if (!device.ResetPage(paper) || !device.StartPage())
            return false;
        const double mm = device.Dpi().x() / 25.4;
        device.Painter()->fillRect(QRectF(10 * mm, 10 * mm, 100 * mm, 1 * mm), Qt::black);
        device.EndPage();
    }
    return device.EndDoc();
}

// The longest run of ink along a row of the page at one pixel per millimetre.
int InkRun(const QString& pdf, int page, int row)
{
    const QString image = QDir(testkit::sandboxDir()).filePath(QStringLiteral("run%1").arg(page));
    if (testkit::runTool(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-r"), QStringLiteral("25.4"), QStringLiteral("-gray"), QStringLiteral("-f"),
                          QString::number(page), QStringLiteral("-singlefile"), pdf, image}) != 0)
        return -1;
    const QImage picture(image + QStringLiteral(".pgm"));
    int longest = 0;
    for (int x = 0, run = 0; x < picture.width() && row < picture.height(); ++x) {
        run = qGray(picture.pixel(x, row)) < 128 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

}  // namespace

TEST_F(CupsQueue, ChangePrinterSelectsAQueueAndKeepsItForAnUnknownOne)
{
    const QStringList printers = catalog.Printers();
    EXPECT_TRUE(printers.contains(kQueue) && printers.contains(kMarginsQueue) &&
                printers.contains(QString(kPlotterPrinterName)))
        << printers.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(services.ChangePrinter(kQueue));
    EXPECT_FALSE(services.ChangePrinter(QStringLiteral("NoSuchVantrelQueue")));
    EXPECT_EQ(catalog.CurrentPrinter(), kQueue);
    EXPECT_EQ(catalog.CurrentPaper().sizeCode, 9) << "the queue's default paper, A4";
    EXPECT_EQ(catalog.OrientationCapability(kQueue), 90) << "the PPD's LandscapeOrientation is Plus90";
    EXPECT_TRUE(services.SetPrinterPaperInfo(4210, 6000, kUserDefinedPaper, 2, 0));
    EXPECT_EQ(catalog.CurrentPaper().width, 6000) << "cups-pdf takes user sizes up to 100000 points";
    EXPECT_EQ(catalog.CurrentPaper().length, 4210);
    EXPECT_EQ(catalog.CurrentPaper().orientation, 2);
}

// A raw queue tells nothing of its papers: it still opens, with the standard forms printable to the edges.
TEST_F(CupsQueue, QueueWithoutADriverTakesTheStandardPapers)
{
    REQUIRE_TOOL("lpadmin");
    const QString raw = QStringLiteral("VantrelRaw%1").arg(QCoreApplication::applicationPid());
    ASSERT_EQ(testkit::runTool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), raw, QStringLiteral("-E"),
                                                           QStringLiteral("-v"), QStringLiteral("socket://127.0.0.1:9"),
                                                           QStringLiteral("-m"), QStringLiteral("raw")}),
              0);
    const bool opened = catalog.OpenPrinter(raw);
    const QueueDescription* queue = catalog.Queue(raw);
    testkit::runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), raw});
    ASSERT_TRUE(opened);
    ASSERT_TRUE(queue);
    const QueuePaper& standard = queue->papers.at(queue->defaultPaper);
    EXPECT_EQ(standard.code, 9);
    EXPECT_EQ(standard.media, QStringLiteral("iso_a4_210x297mm"));
    EXPECT_EQ(standard.bands.left + standard.bands.bottom + standard.bands.right + standard.bands.top, 0);
}

TEST_F(CupsQueue, MarginsAreThoseOfThePpdsImageableArea)
{
    REQUIRE_TOOL("python3");
    struct Case {
        const QString& queue;
        const char* paper;
        int code;
    } cases[] = {{kQueue, "A4", 9}, {kQueue, "A3", 8}, {kMarginsQueue, "A4", 9}, {kMarginsQueue, "A3", 8}};
    for (const Case& c : cases) {
        CCandidatePaper paper;
        paper.m_strPrinterName = c.queue;
        paper.m_nPaperId = c.code;
        ASSERT_TRUE(services.GetPrinterPaperInfo(paper)) << c.queue.toStdString();
        const std::array<double, 4> want = PpdMargins(c.queue, c.paper);  // left, right, bottom, top
        for (int side = 0; side < 4; ++side)
            for (int turned = 0; turned < 2; ++turned)
                EXPECT_NEAR(paper.m_dPrinterMargins[side * 2 + turned], want[side], 0.01)
                    << c.queue.toStdString() << " " << c.paper << " side " << side << " turned " << turned;
    }

    CCandidatePaper a4;
    a4.m_strPrinterName = kMarginsQueue;
    a4.m_nPaperId = 9;
    ASSERT_TRUE(services.GetPrinterPaperInfo(a4));
    EXPECT_NEAR(a4.m_dPrinterMargins[0], 7.94, 0.01);  // left
    EXPECT_NEAR(a4.m_dPrinterMargins[2], 7.94, 0.01);  // right
    EXPECT_NEAR(a4.m_dPrinterMargins[4], 15.88, 0.01);  // bottom
    EXPECT_NEAR(a4.m_dPrinterMargins[6], 15.88, 0.01);  // top
}

// One job of one page per paper lands as a PDF named after the job title, its page the paper.
TEST_F(CupsQueue, JobOfEachPaperLandsAsAPdfOfThatPaper)
{
    REQUIRE_TOOL("pdfinfo");
    const QString run = QStringLiteral("VntCups%1_%2")
                            .arg(QCoreApplication::applicationPid())
                            .arg(QDateTime::currentMSecsSinceEpoch());
    const struct {
        PrinterPaper paper;
        QSizeF sizePt;
    } cases[] = {
        {{2970, 2100, 9, 1, 1}, QSizeF(595, 842)},
        {{4200, 2970, 8, 1, 0}, QSizeF(842, 1191)},
        {{10000, 6000, kUserDefinedPaper, 1, 2}, QSizeF(6000, 10000) * (72 / 254.0)},
        {{4200, 2970, 8, 2, 1}, QSizeF(842, 1191)},  // a landscape page goes on the paper turned
    };
    CPrinterPageDeviceSource source(catalog);
    ASSERT_TRUE(services.ChangePrinter(kQueue));
    int i = 0;
    for (const auto& c : cases) {
        const QString title = run + QStringLiteral("_%1").arg(i++);
        std::unique_ptr<CPageDevice> device = source.CreateDevice(0, kQueue, c.paper);
        ASSERT_TRUE(device);
        ASSERT_TRUE(device->StartDoc(title, QString()));
        ASSERT_TRUE(device->ResetPage(c.paper));
        ASSERT_TRUE(device->StartPage());
        const double mm = device->Dpi().x() / 25.4;
        device->Painter()->drawRect(QRectF(10 * mm, 10 * mm, 100 * mm, 50 * mm));
        ASSERT_TRUE(device->EndPage());
        ASSERT_TRUE(device->EndDoc());
        const int job = static_cast<CCupsPageDevice&>(*device).JobId();
        EXPECT_GT(job, 0);

        const QString pdf = AwaitPdf(kQueue, job, title);
        ASSERT_FALSE(pdf.isEmpty()) << "no " << title.toStdString() << "*.pdf in " << PdfFolder().toStdString();
        const QList<testkit::PdfPage> pages = testkit::pdfPages(pdf);
        ASSERT_EQ(pages.size(), 1) << pdf.toStdString();
        const QSizeF size = pages[0].size;
        EXPECT_NEAR(size.width(), c.sizePt.width(), 1) << title.toStdString();
        EXPECT_NEAR(size.height(), c.sizePt.height(), 1) << title.toStdString();
        QFile::remove(pdf);
    }
}

// A job whose pages differ in paper (a PDF printer's whole-task file) keeps every page on its own paper at
// true size: CUPS fits a job's pages to one media when the job names it.
TEST_F(CupsQueue, JobOfSeveralPapersKeepsEachPagesPaper)
{
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdftoppm");
    const QString title = QStringLiteral("VntMixed%1_%2")
                              .arg(QCoreApplication::applicationPid())
                              .arg(QDateTime::currentMSecsSinceEpoch());
    CPrinterPageDeviceSource source(catalog);
    const PrinterPaper a4{2970, 2100, 9, 1, 1}, a3{4200, 2970, 8, 1, 1}, a0{11890, 8410, 257, 2, 1};
    std::unique_ptr<CPageDevice> device = source.CreateDevice(2, kQueue, a4);
    ASSERT_TRUE(device);
    ASSERT_TRUE(PrintLines(*device, title, {a4, a3, a0}));
    const QString pdf = AwaitPdf(kQueue, static_cast<CCupsPageDevice&>(*device).JobId(), title);
    ASSERT_FALSE(pdf.isEmpty()) << "no " << title.toStdString() << "*.pdf in " << PdfFolder().toStdString();
    const QList<testkit::PdfPage> pages = testkit::pdfPages(pdf);
    const QSizeF want[] = {{595, 842}, {842, 1191}, {2384, 3370}};
    ASSERT_EQ(pages.size(), 3) << pdf.toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pages[i].size.width(), want[i].width(), 1) << "page " << i + 1;
        EXPECT_NEAR(pages[i].size.height(), want[i].height(), 1) << "page " << i + 1;
    }
    EXPECT_NEAR(InkRun(pdf, 2, 10), 100, 2) << "the A3 page's line at true size";
    QFile::remove(pdf);
}

// A job the queue accepts but its printer fails is not printed: EndDoc says so and names the job.
TEST_F(CupsQueue, JobThePrinterFailsIsNotCompleted)
{
    const int savedTimeout = MainUserPreference::m_nFileOutputTimeout;
    MainUserPreference::m_nFileOutputTimeout = 60000;
    CPrinterPageDeviceSource source(catalog);
    const PrinterPaper a4{2970, 2100, 9, 1, 1};
    std::unique_ptr<CPageDevice> device = source.CreateDevice(0, kFailingQueue, a4);
    ASSERT_TRUE(device);
    const bool printed = PrintLines(*device, QStringLiteral("VntFails"), {a4});
    const QString job = device->SentJob();
    cupstest::ResumeFailingQueue();
    MainUserPreference::m_nFileOutputTimeout = savedTimeout;
    EXPECT_FALSE(printed);
    EXPECT_TRUE(job.startsWith(kFailingQueue + QLatin1Char('-'))) << job.toStdString();
}

// The copies of a job go to the queue with it: the server's page log counts them (cups-pdf itself writes
// one file).
TEST_F(CupsQueue, CopiesGoWithTheJob)
{
    const QString pageLog =
        QFileInfo(qEnvironmentVariable("CUPS_SERVER")).dir().filePath(QStringLiteral("log/page_log"));
    REQUIRE_SERVICE(QFileInfo(pageLog).isFile(), "CUPS", "no page log beside the server's socket");
    CPrinterPageDeviceSource source(catalog);
    const PrinterPaper a4{2970, 2100, 9, 1, 1};
    std::unique_ptr<CPageDevice> device = source.CreateDevice(0, kQueue, a4);
    ASSERT_TRUE(device);
    device->SetCopies(3);
    const QString title = QStringLiteral("VntCopies%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(PrintLines(*device, title, {a4}));
    const QString job = QString::number(static_cast<CCupsPageDevice&>(*device).JobId());
    QFile::remove(AwaitPdf(kQueue, job.toInt(), title));
    const QRegularExpression row(QStringLiteral("^%1 \\S+ %2 .* total (\\d+) ").arg(kQueue, job),
                                 QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = row.match(QString::fromUtf8(testkit::readFile(pageLog)));
    ASSERT_TRUE(m.hasMatch()) << "job " << job.toStdString() << " not in " << pageLog.toStdString();
    EXPECT_EQ(m.captured(1).toInt(), 3);
}

// Print to file writes the job's PDF there, a page per sheet on its paper with the origin at the printable
// area's corner, and sends nothing to the queue. The margins queue's A4 has bands of 18 points left and
// right and 36 top and bottom; its landscape page is turned by 90°: its left edge along the paper's top.
TEST_F(CupsQueue, PrintToFileWritesTheJobsPdf)
{
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdftoppm");
    const QString file = QDir(testkit::sandboxDir()).filePath(QStringLiteral("job.pdf"));
    CPrinterPageDeviceSource source(catalog);
    std::unique_ptr<CPageDevice> device = source.CreateDevice(0, kMarginsQueue, PrinterPaper{2970, 2100, 9, 1, 1});
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->StartDoc(QStringLiteral("T_P_0"), file));
    for (const PrinterPaper& paper : {PrinterPaper{2970, 2100, 9, 1, 1}, PrinterPaper{2970, 2100, 9, 2, 1}}) {
        ASSERT_TRUE(device->ResetPage(paper));
        ASSERT_TRUE(device->StartPage());
        const double mm = device->Dpi().x() / 25.4;
        device->Painter()->fillRect(QRectF(0, 0, 20 * mm, 20 * mm), Qt::black);
        ASSERT_TRUE(device->EndPage());
    }
    ASSERT_TRUE(device->EndDoc());
    EXPECT_EQ(static_cast<CCupsPageDevice&>(*device).JobId(), 0);
    QByteArray out;
    ASSERT_EQ(testkit::runTool(QStringLiteral("pdfinfo"),
                               {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"), file},
                               &out),
              0);
    const QString info = QString::fromUtf8(out);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +1 size: +595 x 842 pts")))) << out.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +2 size: +595 x 842 pts")))) << out.toStdString();

    // One pixel per millimetre: the square begins 6.35 mm in and 12.7 mm down.
    const QString image = QDir(testkit::sandboxDir()).filePath(QStringLiteral("job"));
    ASSERT_EQ(testkit::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("25.4"),
                                                            QStringLiteral("-gray"), QStringLiteral("-singlefile"),
                                                            file, image}),
              0);
    const QImage page(image + QStringLiteral(".pgm"));
    ASSERT_FALSE(page.isNull());
    auto ink = [&](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    EXPECT_FALSE(ink(page, 5, 20)) << "left of the printable area";
    EXPECT_FALSE(ink(page, 10, 11)) << "above the printable area";
    EXPECT_TRUE(ink(page, 8, 14));
    EXPECT_TRUE(ink(page, 25, 31));
    EXPECT_FALSE(ink(page, 28, 34));

    // The landscape page: its printable corner is the paper's top right (203.6 mm across, 12.7 mm down).
    ASSERT_EQ(testkit::runTool(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QStringLiteral("25.4"), QStringLiteral("-gray"),
                                QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-singlefile"), file,
                                image + QStringLiteral("-2")}),
              0);
    const QImage turned(image + QStringLiteral("-2.pgm"));
    ASSERT_FALSE(turned.isNull());
    EXPECT_TRUE(ink(turned, 201, 14));
    EXPECT_TRUE(ink(turned, 185, 31));
    EXPECT_FALSE(ink(turned, 205, 14)) << "right of the printable area";
    EXPECT_FALSE(ink(turned, 201, 11)) << "above the printable area";
    EXPECT_FALSE(ink(turned, 181, 35));
}
