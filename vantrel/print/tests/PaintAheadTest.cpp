// A PDF run of twenty drawings (one of them unreadable) painted ahead on worker threads, through the task,
// its print run and the in-process PDF printer program: files, records and print-log rows come in job order,
// a cancel in the middle keeps the jobs before it and leaves no temporary file. Run under ThreadSanitizer.
#include "platform/drawkit/ChildProcess.h"
#include "platform/framework/Configs.h"
#include "platform/framework/HostWindow.h"
#include "platform/framework/UserPreference.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/core/CoreClasses.h"
#include "vantrel/core/EngineTaskFrame.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/layout/export/ExportAbort.h"
#include "vantrel/print/PrintRun.h"
#include "vantrel/print/pdf/PdfCreatorProgram.h"
#include "vantrel/print/pdf/PdfWriterPrinterDriver.h"
#include "vantrel/print/tests/A3Sheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

constexpr int kDrawings = 19;  // and one that cannot be read

// What pdfinfo says of a file, through a plain fork: ThreadSanitizer cannot follow Qt's vfork-like start.
QString PdfInfo(const QString& pdf)
{
    const drawkit::ChildResult info =
        drawkit::runChild(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {pdf}, {}, 60000);
    return info.outcome == drawkit::ChildResult::Exited && info.exitCode == 0 ? QString::fromUtf8(info.out) : QString();
}

class PaintAhead : public ::testing::Test, public CHostMainWindow {
protected:
    void SetUp() override
    {
        REQUIRE_TOOL("pdfinfo");
        // As the program's windows have before any export: the font libraries set up their locks on this
        // thread (their lazy set-up is atomic, but out of ThreadSanitizer's sight).
        QImage image(64, 64, QImage::Format_RGB32);
        QPainter(&image).drawText(8, 32, QStringLiteral("图号"));
        RegisterCoreClasses();
        SetHostMainWindow(this);
        root = testkit::sandboxDir() + QStringLiteral("/paint-ahead");
        QDir(root).removeRecursively();
        QDir().mkpath(root + "/drawings");
        QStringList files;
        for (int i = 0; i < kDrawings; ++i) {
            files << root + QStringLiteral("/drawings/sheet-%1.dxf").arg(i, 2, 10, QLatin1Char('0'));
            WriteA3Sheet(files.last(), i, 200);
        }
        QFile bad(root + "/drawings/bad.dxf");
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly) && bad.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n") > 0);
        bad.close();
        files.insert(kDrawings / 2, bad.fileName());
        MainUserPreference::m_strTmpFileDirectory = root + "/tmp";
        doc.CreateLayoutView();
        frame.AddTaskDocument(&doc);
        doc.SetTitle("T");
        ASSERT_TRUE(doc.OnNewDocument());
        doc.AddDrawings(files);
        frame.RunUntilIdle();
        const auto logRow = [this](const QDateTime&, const QString& name, const QString&) {
            rows << QFileInfo(name).completeBaseName();
        };
        doc.GetPrintRun()->SetServices({&printers, nullptr, &program, nullptr, logRow, {}, {}, {}});
    }
    void TearDown() override
    {
        UserAbortFlag() = 0;
        frame.RemoveTaskDocument(&doc);
        SetHostMainWindow(nullptr);
    }
    void OutPutMsg(const CReport* report) override { records.append(report->Records()); }
    void SendMeterMessage(int, long long, const QString&) override {}
    // The main window is disabled as each job begins: the user cancels while the chosen job pages.
    void EnableMainWindow(bool enable) override
    {
        if (!enable && ++jobsBegun == cancelAtJob)
            UserAbortFlag() = 1;
    }

    // The task's PDF output into `out`; the names of the files written, without extension.
    QStringList Publish(const QString& out)
    {
        rows.clear();
        records.clear();
        jobsBegun = 0;
        UserAbortFlag() = 0;
        HlSmartPtr<CPdfConvertConfig> pdf = doc.Project().PdfConvertConfig().SafeOpenObject(1);
        pdf->m_bSpecifiedFolder = 1;
        pdf->m_strSpecifiedFolder = out;
        // The workers paint the watermark too: a tiled text.
        pdf->m_cWaterMarkConfig.m_nWaterMarkType = 2;
        pdf->m_cWaterMarkConfig.m_strText = QStringLiteral("审阅样本");
        pdf->m_cWaterMarkConfig.m_nTextSize = 200;
        pdf->m_cWaterMarkConfig.m_bTile = 1;
        QDir().mkpath(out);
        CExportStepQueue& queue = doc.GetQuenmarView()->ExportQueue();
        doc.ExportDrawing(0x1);
        for (int i = 0; i < 10000 && queue.IsRunActive(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        EXPECT_FALSE(queue.IsRunActive());
        QStringList written;
        for (const QFileInfo& file : QDir(out).entryInfoList(QDir::Files, QDir::Name))
            written << file.completeBaseName();
        return written;
    }
    // The files named by the success lines, in their order.
    QStringList SuccessLines() const
    {
        QStringList names;
        for (const CReportRecord& r : records)
            if (r.code == -1 && r.text.contains(QStringLiteral("输出成功")))
                names << QFileInfo(r.text.section(QStringLiteral("文件"), 1).section(QStringLiteral("输出成功"), 0, 0))
                             .completeBaseName();
        return names;
    }
    int Count(int code) const
    {
        return int(std::count_if(records.begin(), records.end(), [code](const CReportRecord& r) { return r.code == code; }));
    }
    QStringList TempFiles() const { return QDir(root + "/tmp").entryList({QStringLiteral("VNTmp*")}, QDir::Files); }

    QString root;
    QList<CReportRecord> records;
    QStringList rows;
    int cancelAtJob = 0;
    int jobsBegun = 0;
    // As vnt-tool runs it: drawings keep nothing to paint, so each worker reads its job's drawing again.
    CEngineTaskFrame frame{CDiggerEngineOptions{.keepScreenForm = false, .wholeDrawingBytes = 0}};
    CVantrelDoc doc{&frame};
    CPdfWriterPrinterDriver driver;
    CPrinterPaperServices printers{driver};
    CPdfCreatorProgram program;
};

TEST_F(PaintAhead, EveryReadableDrawingIsPublishedInJobOrder)
{
    // The unreadable drawing gave its record when it was added, and the task holds the others.
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const CReportRecord& r) {
        return r.code >= 0 && (r.userMessage2 + r.text).contains(QStringLiteral("bad.dxf"));
    }));
    const QStringList written = Publish(root + "/out");
    EXPECT_EQ(written.size(), kDrawings);
    EXPECT_FALSE(written.contains("bad"));
    // The print-log rows and the success lines name the same jobs in the same order.
    EXPECT_EQ(rows.size(), kDrawings);
    EXPECT_EQ(SuccessLines(), rows);
    for (const QString& name : written) {
        const QString info = PdfInfo(root + "/out/" + name + ".PDF");
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +1\n")))) << name.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("1192 x 843 pts"))) << info.toStdString();
    }
    EXPECT_EQ(Count(47), 0);
    EXPECT_EQ(Count(45), 0);
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(' ').toStdString();
}

TEST_F(PaintAhead, CancelInTheMiddleKeepsTheJobsBeforeItAndLeavesNoTemporaryFile)
{
    cancelAtJob = 8;
    const QStringList written = Publish(root + "/cancelled");
    // The cancelled job leaves no print-log row.
    ASSERT_EQ(rows.size(), 7);
    QStringList before = rows;
    EXPECT_EQ(SuccessLines(), before);
    before.sort();
    EXPECT_EQ(written, before);
    EXPECT_EQ(Count(47), 1);
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(' ').toStdString();
    // The next run paints them all again.
    cancelAtJob = 0;
    EXPECT_EQ(Publish(root + "/again").size(), kDrawings);
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(' ').toStdString();
}

}  // namespace
