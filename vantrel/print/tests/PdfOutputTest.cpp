// A task's PDF output through the in-process PDF printer program, read back with poppler's tools: the A3
// fixture's frame lies 0.2 mm inside its page and keeps its 420 mm at every print precision; DXF drawings
// print with the plot style table their reader's settings name. Drawings released once extracted print
// from their files read again, in PDF, plot-file and printer jobs (a cups-pdf queue of the test server).
#include "platform/framework/Configs.h"
#include "platform/framework/HostWindow.h"
#include "platform/framework/UserPreference.h"
#include "platform/plugins/tests/PlotStyleFixtures.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/core/CoreClasses.h"
#include "vantrel/core/EngineTaskFrame.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/layout/export/ExportStepQueue.h"
#include "vantrel/print/PrintRun.h"
#include "vantrel/print/cups/CupsPageDevice.h"
#include "vantrel/print/cups/tests/CupsPdfQueues.h"
#include "vantrel/print/pdf/PdfCreatorProgram.h"
#include "vantrel/print/pdf/PdfWriterPrinterDriver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using plotstyles::kPython;

QString Script(const char* name) { return testkit::sourceDir() + QStringLiteral("/vantrel/print/tests/") + QLatin1String(name); }

class PdfOutput : public ::testing::Test, public CHostMainWindow {
protected:
    // keepScreenForm: false for a program without a screen, whose drawings keep nothing to paint.
    explicit PdfOutput(bool keepScreenForm = true)
        : frame(CDiggerEngineOptions{.keepScreenForm = keepScreenForm, .wholeDrawingBytes = 0}) {}
    void SetUp() override
    {
        if (!QFile::exists(kPython))
            GTEST_SKIP() << "outside tool missing: /usr/bin/python3";
        REQUIRE_TOOL("pdftoppm");
        REQUIRE_TOOL("pdftotext");
        RegisterCoreClasses();
        SetHostMainWindow(this);
        root = testkit::sandboxDir() + QStringLiteral("/pdf-output");
        QDir(root).removeRecursively();
        MainUserPreference::m_strTmpFileDirectory = root + "/tmp";
    }
    void TearDown() override
    {
        if (opened)
            frame.RemoveTaskDocument(&doc);
        SetHostMainWindow(nullptr);
    }
    void OutPutMsg(const CReport* report) override { records.append(report->Records()); }
    void SendMeterMessage(int, long long, const QString&) override {}

    void Open(const QStringList& drawings)
    {
        doc.CreateLayoutView();
        frame.AddTaskDocument(&doc);
        opened = true;
        doc.SetTitle("T");
        ASSERT_TRUE(doc.OnNewDocument());
        doc.AddDrawings(drawings);
        frame.RunUntilIdle();
        const auto logged = [this](const QDateTime&, const QString& file, const QString&) { printLog.append(file); };
        doc.GetPrintRun()->SetServices({&printers, &devices, &program, nullptr, logged, {}, {}, {}});
    }

    // Runs the print step on `printer` straight to it, or into plot files in `out`; pumped until it ends.
    void Print(const QString& printer, bool plotFile, const QString& out = {})
    {
        CExportHost& host = doc.GetQuenmarView()->ExportHost();
        host.SetTaskType(0);
        CPrintSettingConfig& print = host.PrintSettings();
        print.m_strPrinterName = printer;
        print.m_bPlotFile = plotFile ? 1 : 0;
        print.m_nPaperMode = 0;
        // Roll paper cut after each drawing: a sheet, and so a job, per drawing (single sheets would make
        // the printer's one job of them all).
        print.m_nMediaType = 0;
        print.m_nArrangeMode = 2;
        print.m_dMaxJoinLength = 1;
        print.m_nFileOutputMode = 0;
        print.m_bSpecifiedFolder = 1;
        print.m_strSpecifiedFolder = out;
        if (!out.isEmpty())
            QDir().mkpath(out);
        CExportStepQueue& queue = doc.GetQuenmarView()->ExportQueue();
        ASSERT_TRUE(queue.BeginSteps({plotFile ? kStepPlotFile : kStepLayoutPrint}));
        ASSERT_EQ(doc.GetLayoutModel()->m_sheets.size(), 3u);
        for (int i = 0; i < 1000 && queue.IsRunActive(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        ASSERT_FALSE(queue.IsRunActive());
    }

    // Writes the task's PDF at the precision into `out` and renders its first page at 254 dpi (10 px per
    // mm) into out/page-1.pgm, or in colour (colour mode and rendering) into page-1.ppm.
    void Export(const QString& out, int precision, const QString& pdfName, bool colour = false)
    {
        HlSmartPtr<CPdfConvertConfig> pdf = doc.Project().PdfConvertConfig().SafeOpenObject(1);
        pdf->m_nPrecision = precision;
        pdf->m_bSpecifiedFolder = 1;
        pdf->m_strSpecifiedFolder = out;
        if (colour)
            pdf->m_nColorMode = kColourFull;
        QDir().mkpath(out);
        CExportStepQueue& queue = doc.GetQuenmarView()->ExportQueue();
        doc.ExportDrawing(0x1);
        for (int i = 0; i < 1000 && queue.IsRunActive(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        ASSERT_TRUE(QFile::exists(out + "/" + pdfName));
        QStringList args{"-r", "254", out + "/" + pdfName, out + "/page"};
        if (!colour)
            args.prepend("-gray");
        EXPECT_EQ(testkit::runTool("pdftoppm", args), 0);
    }

    // The A3 page written at the precision, rendered at 254 dpi: "width height left right top bottom".
    QList<int> FrameAt(int precision, const QString& folder = QStringLiteral("out"))
    {
        const QString out = root + QStringLiteral("/%1%2").arg(folder).arg(precision);
        Export(out, precision, "A3.PDF");
        QByteArray text;
        EXPECT_EQ(testkit::runTool("pdftotext", {out + "/A3.PDF", "-"}, &text), 0);
        EXPECT_TRUE(QString::fromUtf8(text).contains(QStringLiteral("轴承座装配图"))) << text.constData();
        QByteArray extent;
        EXPECT_EQ(testkit::runTool(kPython, {Script("frame_extent.py"), out + "/page-1.pgm"}, &extent), 0);
        QList<int> numbers;
        for (const QByteArray& n : extent.trimmed().split(' '))
            numbers.append(n.toInt());
        return numbers;
    }

    QString root;
    bool opened = false;
    QList<CReportRecord> records;
    QStringList printLog;  // the drawing files of the print log's rows
    CEngineTaskFrame frame;
    CVantrelDoc doc{&frame};
    CPdfWriterPrinterDriver driver;
    CPrinterCatalog catalog{&driver};
    CPrinterPaperServices printers{catalog};
    CPrinterPageDeviceSource devices{catalog};
    CPdfCreatorProgram program;
};

// The A3 frame as FrameAt reads it from the page.
void ExpectA3Frame(const QList<int>& f)
{
    ASSERT_EQ(f.size(), 6);
    // The page: 420.4 × 297.4 mm (whole points: 1192 × 843 pt) is 4205 × 2974 px at 10 px per mm.
    EXPECT_NEAR(f[0], 4205, 1);
    EXPECT_NEAR(f[1], 2974, 1);
    // The frame's hairlines lie on the pixel edges 2 px in (poppler draws them on the pixel before).
    EXPECT_NEAR(f[2], 2, 1);
    EXPECT_NEAR(f[4], 2, 1);
    EXPECT_NEAR(f[0] - 1 - f[3] - f[2], 4200, 2);  // 420 mm from line to line
    EXPECT_NEAR(f[1] - 1 - f[5] - f[4], 2970, 2);
}

TEST_F(PdfOutput, FrameKeepsItsSizeAndMarginsAtEveryPrecision)
{
    ASSERT_EQ(testkit::runTool(kPython, {Script("make_frames.py"), root + "/frames"}), 0);
    Open({root + "/frames/A3.dxf"});
    for (int precision : {10, 17, 32}) {
        SCOPED_TRACE(precision);
        ExpectA3Frame(FrameAt(precision));
    }
    for (const CReportRecord& r : records)
        EXPECT_LT(r.code, 0) << r.text.toStdString();
}

// A program without a screen keeps of each drawing its windows, texts and path once extracted: output reads
// the file again, and a drawing file removed or changed since gives its reason and no PDF, while the others
// print.
class ReleasedDrawings : public PdfOutput {
protected:
    ReleasedDrawings() : PdfOutput(false) {}
    QString Drawing(const char* form) const { return root + "/frames/" + form + ".dxf"; }

    // The task of the A3, A4 and A2 drawings, released; then A4's file is removed and a pipe or a folder is
    // put in A2's place.
    void OpenAndTakeAwayA4AndA2(bool pipe)
    {
        ASSERT_EQ(testkit::runTool(kPython, {Script("make_frames.py"), root + "/frames"}), 0);
        Open({Drawing("A3"), Drawing("A4"), Drawing("A2")});
        ASSERT_EQ(doc.Project().m_drawingDocs.size(), 3);
        ASSERT_TRUE(QFile::remove(Drawing("A4")) && QFile::remove(Drawing("A2")));
        if (pipe)
            ASSERT_EQ(mkfifo(QFile::encodeName(Drawing("A2")).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkdir(Drawing("A2")));
        records.clear();
    }
    // "code file" of each record that is no information, the file named by its path; sorted, as the sheets
    // follow the order the drawings arrived in.
    QStringList Said() const
    {
        QStringList said;
        for (const CReportRecord& r : records)
            if (r.code >= 0)
                said.append(QStringLiteral("%1 %2").arg(r.code).arg(QFileInfo(r.userMessage2).fileName()));
        said.sort();
        return said;
    }
    QStringList Successes() const
    {
        QStringList files;
        for (const CReportRecord& r : records)
            if (r.code < 0 && r.text.contains(QStringLiteral("输出成功")))
                files.append(r.text);
        return files;
    }
};

TEST_F(ReleasedDrawings, PdfReadsEachDrawingAgainAndSaysWhyOneCannot)
{
    ASSERT_EQ(testkit::runTool(kPython, {Script("make_frames.py"), root + "/frames"}), 0);
    ASSERT_EQ(testkit::runTool(kPython, {Script("make_frames.py"), root + "/others"}), 0);
    Open({Drawing("A3"), Drawing("A4"), Drawing("A2")});
    ASSERT_EQ(doc.Project().m_drawingDocs.size(), 3);
    for (const CInforDbObjectID& id : doc.Project().m_drawingDocs) {
        const HlSmartPtr<CDrawingDoc> drawing(id.SafeOpenObject(0));
        for (const HlSmartPtr<CViewPort>& viewPort : drawing->GetViewPorts())
            EXPECT_FALSE(viewPort->HoldsDrawing()) << drawing->GetFileName().toStdString();
    }
    ExpectA3Frame(FrameAt(17));
    QByteArray text;
    ASSERT_EQ(testkit::runTool("pdftotext", {root + "/out17/A4.PDF", "-"}, &text), 0);
    EXPECT_TRUE(text.contains("A4-100")) << text.constData();

    // A4 is gone; A2's file now holds an A4 frame.
    ASSERT_TRUE(QFile::remove(Drawing("A4")) && QFile::remove(Drawing("A2")));
    ASSERT_TRUE(QFile::copy(root + "/others/A4.dxf", Drawing("A2")));
    records.clear();
    ExpectA3Frame(FrameAt(17, "again"));
    EXPECT_FALSE(QFile::exists(root + "/again17/A4.PDF"));
    EXPECT_FALSE(QFile::exists(root + "/again17/A2.PDF"));
    // Each says why (the reader's refusal, the frame no longer found) and that its PDF was not written.
    EXPECT_EQ(Said().join(", "), "17 A2.PDF, 17 A4.PDF, 18 A2.dxf, 2 A4.dxf");
}

// A plot-file job of a drawing gone, or of a pipe in its place, says why and writes no file; the run goes
// on with the other drawings, and only the written file is said to be.
TEST_F(ReleasedDrawings, PlotFileJobsLeaveOutTheDrawingsThatCannotBeReadAgain)
{
    OpenAndTakeAwayA4AndA2(true);
    const QString out = root + "/plot";
    Print(kPlotterPrinterName, true, out);
    EXPECT_EQ(Said().join(", "), "17 A2.PLT, 17 A4.PLT, 2 A2.dxf, 2 A4.dxf");
    EXPECT_EQ(QDir(out).entryList(QDir::Files).join(", "), "A3.PLT");
    EXPECT_GT(QFileInfo(out + "/A3.PLT").size(), 0);
    ASSERT_EQ(Successes().size(), 1);
    EXPECT_TRUE(Successes()[0].contains(out + "/A3.PLT")) << Successes()[0].toStdString();
    EXPECT_EQ(printLog.join(", "), Drawing("A3"));
}

// A printer job of a drawing gone, or of a folder in its place, says why and is not sent to the queue; the
// run goes on, and the print log holds only the drawing printed. The test server's queue writes the one
// job sent as a PDF named after its title.
TEST_F(ReleasedDrawings, PrinterJobsLeaveOutTheDrawingsThatCannotBeReadAgain)
{
    REQUIRE_CUPS_QUEUES();
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("lpstat");
    OpenAndTakeAwayA4AndA2(false);
    const QString title = QStringLiteral("VntReleased%1_%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
    doc.SetTitle(title);
    Print(cupstest::kQueue, false);
    EXPECT_EQ(Said().join(", "), "17 VantrelPDF, 17 VantrelPDF, 2 A2.dxf, 2 A4.dxf");
    EXPECT_EQ(printLog.join(", "), Drawing("A3"));

    // Once the queue holds no job (cups-pdf's filters take a few seconds), the run's jobs have all landed.
    QByteArray pending = "?";
    for (QDeadlineTimer deadline(60000); !pending.trimmed().isEmpty() && !deadline.hasExpired(); QThread::msleep(200))
        ASSERT_EQ(testkit::runTool("lpstat", {"-o", cupstest::kQueue}, &pending), 0);
    const QDir folder(cupstest::PdfFolder());
    const QStringList landed = folder.entryList({title + QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(landed.size(), 1) << landed.join(", ").toStdString() << " in " << folder.path().toStdString();
    // A3's job: one page of the A3 paper (842 × 1191 pt), which neither A4 nor A2 would print on.
    const QList<testkit::PdfPage> pages = testkit::pdfPages(folder.filePath(landed[0]));
    QFile::remove(folder.filePath(landed[0]));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_NEAR(std::min(pages[0].size.width(), pages[0].size.height()), 842, 1);
    EXPECT_NEAR(std::max(pages[0].size.width(), pages[0].size.height()), 1191, 1);
}

// The PDF settings' watermark lies under the page: a text pdftotext reads, and a picture pdfimages lists
// with its transparency (a mask): in the black-and-white mode its red square prints grey and its
// transparent background leaves the page white.
TEST_F(PdfOutput, TextAndPictureWatermarksLieUnderThePage)
{
    REQUIRE_TOOL("pdfimages");
    ASSERT_EQ(testkit::runTool(kPython, {Script("make_frames.py"), root + "/frames"}), 0);
    Open({root + "/frames/A3.dxf"});
    const auto mark = [&](int type, const QString& file) {
        HlSmartPtr<CPdfConvertConfig> pdf = doc.Project().PdfConvertConfig().SafeOpenObject(1);
        pdf->m_nColorMode = 0;
        pdf->m_cWaterMarkConfig.m_nWaterMarkType = type;
        pdf->m_cWaterMarkConfig.m_strText = QStringLiteral("审阅样本");
        pdf->m_cWaterMarkConfig.m_nAngle = 0;  // level: pdftotext reads a turned text a character a line
        pdf->m_cWaterMarkConfig.m_strPictureFile = file;
    };
    mark(2, QString());
    Export(root + "/text", 17, "A3.PDF");
    QByteArray text;
    ASSERT_EQ(testkit::runTool("pdftotext", {root + "/text/A3.PDF", "-"}, &text), 0);
    EXPECT_TRUE(QString::fromUtf8(text).contains(QStringLiteral("审阅样本"))) << text.constData();

    // 60 × 30 pixels, transparent but for a red square in the middle (pixels 20 to 39 across, 10 to 19 down).
    QImage logo(60, 30, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    for (int y = 10; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            logo.setPixel(x, y, qRgb(255, 0, 0));
    ASSERT_TRUE(logo.save(root + "/logo.png"));
    mark(1, root + "/logo.png");
    Export(root + "/picture", 17, "A3.PDF");
    QByteArray images;
    ASSERT_EQ(testkit::runTool("pdfimages", {"-list", root + "/picture/A3.PDF"}, &images), 0);
    EXPECT_TRUE(images.contains(" image ") && (images.contains(" smask ") || images.contains(" mask ")))
        << images.constData();
    // Fitted to the 420 × 297 mm sheet: 420 × 210 mm from 43.5 mm down; the page lies 0.2 mm around it.
    const QImage page(root + "/picture/page-1.pgm");
    ASSERT_FALSE(page.isNull());
    const auto at = [&](double x, double y) { return qGray(page.pixel(qRound((x + 0.2) * 10), qRound((y + 0.2) * 10))); };
    EXPECT_NEAR(at(210, 43.5 + 105), 76, 3) << "the red square, grey";
    EXPECT_EQ(at(35, 43.5 + 35), 255) << "the transparent background";
}

// The lines of the plug-ins' colour fixture (an A4 frame at 1:1): red, green and blue 2 mm wide at y 200,
// 180 and 160 from x 40 to 170.
class PdfPlotStyles : public PdfOutput {
protected:
    void SetUp() override
    {
        PdfOutput::SetUp();
        if (IsSkipped())
            return;
        saved = DWGUserPreference::m_cDwgSettingConfig.m_strPlotStyleFile;
        ASSERT_TRUE(plotstyles::writeFixtures(root + "/colours", root + "/tables"));
    }
    void TearDown() override
    {
        DWGUserPreference::m_cDwgSettingConfig.m_strPlotStyleFile = saved;
        PdfOutput::TearDown();
    }

    // The colours of the three lines on the page printed with the table named `table`.
    QList<QRgb> PrintedWith(const QString& table)
    {
        DWGUserPreference::m_cDwgSettingConfig.m_strPlotStyleFile = table;  // the new task takes the user's
        Open({root + "/colours/colours.dxf"});
        Export(root + "/out", 17, "colours.PDF", true);
        const QImage page(root + "/out/page-1.ppm");
        QList<QRgb> colours;
        for (double y : {200, 180, 160})  // the frame lies 0.2 mm inside the page
            colours.append(page.pixel(qRound((0.2 + 100) * 10), qRound((0.2 + 297 - y) * 10)) & 0xFFFFFF);
        return colours;
    }
    QList<CReportRecord> Warnings() const
    {
        QList<CReportRecord> out;
        for (const CReportRecord& r : records)
            if (r.code == 21)
                out.append(r);
        return out;
    }

    QString saved;
};

TEST_F(PdfPlotStyles, MonochromeTablePrintsColouredLinesBlack)
{
    EXPECT_EQ(PrintedWith(root + "/tables/mono.ctb"), (QList<QRgb>{0x000000, 0x000000, 0x000000}));
    EXPECT_TRUE(Warnings().isEmpty());
}

TEST_F(PdfPlotStyles, AMissingTableIsWarnedOnceAndTheDrawingPrintsInColour)
{
    EXPECT_EQ(PrintedWith("missing.ctb"), (QList<QRgb>{0xFF0000, 0x00FF00, 0x0000FF}));
    const QList<CReportRecord> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].text, QStringLiteral("打印样式文件没有找到，需要将打印样式文件复制到支持文件目录下"));
    EXPECT_TRUE(warnings[0].userMessage2.startsWith("missing.ctb")) << warnings[0].userMessage2.toStdString();
}

}  // namespace
