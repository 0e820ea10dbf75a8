// A task's PDF output through the in-process PDF printer program, read back with poppler's tools: the A3
// fixture's frame lies 0.2 mm inside its page and keeps its 420 mm at every print precision.
#include "platform/framework/Configs.h"
#include "platform/framework/HostWindow.h"
#include "platform/framework/UserPreference.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/core/CoreClasses.h"
#include "vantrel/core/EngineTaskFrame.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/print/PrintRun.h"
#include "vantrel/print/pdf/PdfCreatorProgram.h"
#include "vantrel/print/pdf/PdfWriterPrinterDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");  // Debian's, with python3-ezdxf

QString Script(const char* name) { return testkit::sourceDir() + QStringLiteral("/vantrel/print/tests/") + QLatin1String(name); }

class PdfOutput : public ::testing::Test, public CHostMainWindow {
protected:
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
        ASSERT_EQ(testkit::runTool(kPython, {Script("make_frames.py"), root + "/frames"}), 0);
        MainUserPreference::m_strTmpFileDirectory = root + "/tmp";
        doc.CreateLayoutView();
        frame.AddTaskDocument(&doc);
        doc.SetTitle("T");
        ASSERT_TRUE(doc.OnNewDocument());
        doc.AddDrawings({root + "/frames/A3.dxf"});
        frame.RunUntilIdle();
        doc.GetPrintRun()->SetServices({&printers, nullptr, &program, nullptr, {}, {}});
    }
    void TearDown() override
    {
        frame.RemoveTaskDocument(&doc);
        SetHostMainWindow(nullptr);
    }
    void OutPutMsg(const CReport* report) override { records.append(report->Records()); }
    void SendMeterMessage(int, long long, const QString&) override {}

    // The A3 page written at the precision, rendered at 254 dpi: "width height left right top bottom".
    QList<int> FrameAt(int precision)
    {
        const QString out = root + QStringLiteral("/out%1").arg(precision);
        HlSmartPtr<CPdfConvertConfig> pdf = doc.Project().PdfConvertConfig().SafeOpenObject(1);
        pdf->m_nPrecision = precision;
        pdf->m_bSpecifiedFolder = 1;
        pdf->m_strSpecifiedFolder = out;
        QDir().mkpath(out);
        CExportStepQueue& queue = doc.GetQuenmarView()->ExportQueue();
        doc.ExportDrawing(0x1);
        for (int i = 0; i < 1000 && queue.IsRunActive(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        EXPECT_TRUE(QFile::exists(out + "/A3.PDF"));
        QByteArray text;
        EXPECT_EQ(testkit::runTool("pdftotext", {out + "/A3.PDF", "-"}, &text), 0);
        EXPECT_TRUE(QString::fromUtf8(text).contains(QStringLiteral("轴承座装配图"))) << text.constData();
        EXPECT_EQ(testkit::runTool("pdftoppm", {"-r", "254", "-gray", out + "/A3.PDF", out + "/page"}), 0);
        QByteArray extent;
        EXPECT_EQ(testkit::runTool(kPython, {Script("frame_extent.py"), out + "/page-1.pgm"}, &extent), 0);
        QList<int> numbers;
        for (const QByteArray& n : extent.trimmed().split(' '))
            numbers.append(n.toInt());
        return numbers;
    }

    QString root;
    QList<CReportRecord> records;
    CEngineTaskFrame frame;
    CVantrelDoc doc{&frame};
    CPdfWriterPrinterDriver driver;
    CPrinterPaperServices printers{driver};
    CPdfCreatorProgram program;
};

TEST_F(PdfOutput, FrameKeepsItsSizeAndMarginsAtEveryPrecision)
{
    for (int precision : {10, 17, 32}) {
        SCOPED_TRACE(precision);
        const QList<int> f = FrameAt(precision);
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
    for (const CReportRecord& r : records)
        EXPECT_LT(r.code, 0) << r.text.toStdString();
}

}  // namespace
