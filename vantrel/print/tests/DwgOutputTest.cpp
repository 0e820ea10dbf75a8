// The task's DWG output (step 2): one DXF file per DWG view port, read back with python3-ezdxf; the canvas;
// windows that cannot be named, and writes that fail or throw, never stop the step short of its one end.
#include "../../core/tests/DocFixture.h"

#include "platform/framework/Configs.h"
#include "platform/framework/DrawingWindow.h"
#include "platform/framework/HlError.h"
#include "platform/framework/HostWindow.h"
#include "platform/framework/Progress.h"
#include "platform/framework/UserPreference.h"
#include "platform/plugins/SceneViewPort.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/core/CoreClasses.h"
#include "vantrel/core/EngineTaskFrame.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/layout/LayoutBitmap.h"
#include "vantrel/layout/export/ExportProgress.h"
#include "vantrel/layout/export/ExportProgressDlg.h"
#include "vantrel/print/DwgOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(DwgCanvas, AWindowIsFittedAndCentredOnTheCanvas)
{
    // The longer side gets 253 of the canvas's 256 pixels: 253 / 400 = 0.6325. The height becomes
    // 126.5, and the margins of 1.5 and 64.75 are cut to 1 and 64. A side of zero gives scale 0
    // instead of a division.
    const DwgCanvasPlacement wide = PlaceOnDwgCanvas(400, 200);
    EXPECT_DOUBLE_EQ(wide.scale, 0.6325);
    EXPECT_EQ(wide.x, 1);
    EXPECT_EQ(wide.y, 64);
    EXPECT_EQ(PlaceOnDwgCanvas(0, 200).scale, 0);
}

TEST(DwgCanvas, BitmapWidthIsAMultipleOfFourAndClearFillsIt)
{
    QImage bitmap = CreateBitmap(255, 3, 32);
    EXPECT_EQ(bitmap.width(), 256);
    EXPECT_EQ(bitmap.height(), 3);
    EXPECT_EQ(CreateBitmap(8, 8, 24).format(), QImage::Format_RGB888);
    EXPECT_EQ(CreateBitmap(8, 8, 16).depth(), 16);
    EXPECT_EQ(CreateBitmap(8, 8, 8).depth(), 8);
    EXPECT_TRUE(Clear(bitmap, 0x0000FF));  // Windows colours are 0x00BBGGRR
    // Column 255 exists only through the rounding up from 255 to 256, so the fill must cover the
    // added pixels too.
    EXPECT_EQ(bitmap.pixel(255, 2), qRgb(255, 0, 0));
    QImage grey = CreateBitmap(4, 1, 8);
    EXPECT_TRUE(Clear(grey, 0x123456));
    EXPECT_EQ(grey.constScanLine(0)[3], 0x56) << "one byte: the low byte";
    QImage none;
    EXPECT_FALSE(Clear(none, 0xFFFFFF));
}

// The fixture is the host main window itself, so reports sent to the main window end up in
// `records`, where the tests read them.
class DwgOutputTest : public ::testing::Test, public CHostMainWindow {
protected:
    void SetUp() override
    {
        if (!QFile::exists(testkit::python()))
            GTEST_SKIP() << "outside tool missing: /usr/bin/python3";
        RegisterCoreClasses();
        SetHostMainWindow(this);
        root = testkit::sandboxDir() + QStringLiteral("/dwg-output");
        QDir(root).removeRecursively();
        const QString frames = testkit::sourceDir() + QStringLiteral("/vantrel/print/tests/make_frames.py");
        ASSERT_EQ(testkit::runTool(testkit::python(), {frames, root + "/frames"}), 0);
        doctest::WritePdf(root + "/frames/P.pdf", {{297, 210}});
        MainUserPreference::m_strTmpFileDirectory = root + "/tmp";
        CDwgOutputConfig& dwg = *DWGUserPreference::DwgOutputConfig();
        dwg.m_bSpecifiedFolder = 1;
        dwg.m_strSpecifiedFolder = out = root + "/out";
        // Without a subfolder the files land directly in `out`, the only folder Files() looks
        // into.
        dwg.m_bSubFolder = 0;
        QDir().mkpath(out);
        doc.CreateLayoutView();
        frame.AddTaskDocument(&doc);
        doc.SetTitle("T");
        ASSERT_TRUE(doc.OnNewDocument());
        step().SetServices({nullptr, nullptr, nullptr, &progress, {}, {}, {}, {}});
    }
    // Runs even when SetUp skipped the test, at which point the document was not yet added to the
    // frame. The subfolder preference and the host window outlive the fixture, so both are set
    // back.
    void TearDown() override
    {
        DWGUserPreference::DwgOutputConfig()->m_bSubFolder = 0;
        frame.RemoveTaskDocument(&doc);
        SetHostMainWindow(nullptr);
    }
    void OutPutMsg(const CReport* report) override { records.append(report->Records()); }
    void SendMeterMessage(int, long long, const QString&) override {}

    void Add(const QStringList& names)
    {
        QStringList paths;
        for (const QString& name : names)
            paths.append(root + "/frames/" + name);
        doc.AddDrawings(paths);
        // The drawings are taken in by the frame's own work, which must be finished before a test
        // looks at the layout. The records of the adding are then dropped, so tests count only
        // those of the export.
        frame.RunUntilIdle();
        records.clear();
    }
    void Export()
    {
        CExportStepQueue& queue = doc.GetQuenmarView()->ExportQueue();
        doc.ExportDrawing(0x4);
        // The run goes on in the event loop after ExportDrawing returns. Each pass may block until
        // an event arrives, so the limit of 1000 bounds the number of wake-ups, not the time.
        for (int i = 0; i < 1000 && queue.IsRunActive(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        ASSERT_FALSE(queue.IsRunActive());
    }
    QList<int> Codes() const
    {
        QList<int> codes;
        for (const CReportRecord& r : records)
            codes.append(r.code);
        return codes;
    }
    QStringList Files() const { return QDir(out).entryList(QDir::Files); }
    CDwgOutput& step() { return *doc.GetDwgOutput(); }
    QList<CInforDbObjectID>& LayoutList() { return doc.GetLayoutModel()->m_layoutList; }

    QString root, out;
    // Declared before the document, which keeps a pointer to it, and so destroyed after it.
    CEngineTaskFrame frame{CDiggerEngineOptions{.wholeDrawingBytes = 0}};  // every drawing read again for its output
    CVantrelDoc doc{&frame};
    CExportProgressDlg dialog;
    // Hands out the fixture's own dialog, so a test can read its label while the run is under way.
    CExportProgress progress{[this] { return &dialog; }};
    QList<CReportRecord> records;
};

TEST_F(DwgOutputTest, TwoCopiesOfOneFrameAndAPdfGiveOneFileThatEzdxfReads)
{
    Add({"A3.dxf", "P.pdf"});
    ASSERT_EQ(LayoutList().size(), 2);
    CLayoutDrawings& layout = *doc.GetQuenmarView();
    layout.Model().m_selectionList = {LayoutList().first()};
    // A copy number of 2 means one window more, which makes 2 windows into 3. The copy shares its
    // view port with the first window, so only one window is collected for writing.
    ASSERT_EQ(layout.SetCopyNum(2), 1);
    ASSERT_EQ(LayoutList().size(), 3);
    EXPECT_EQ(step().CollectWindows().size(), 1) << "one window per DWG view port; the PDF has none";
    QString label;
    // Wraps the real output: the label is noted while the file is being written, since that is the
    // moment it has to be right.
    step().SetWriter([&](const CDWGViewPort& viewPort, const QString& path, CDiggerContex* context) {
        label = dialog.Label()->text();
        return viewPort.OutputDwg(path, context);
    });
    records.clear();
    Export();
    EXPECT_EQ(label, QStringLiteral("正在输出 DWG "));
    ASSERT_EQ(Files(), QStringList{"A3.DXF"});
    ASSERT_EQ(Codes(), QList<int>{-1});
    EXPECT_TRUE(records[0].text.contains(out + "/A3.DXF"));
    EXPECT_EQ(step().StepsEnded(), 1);
    // Prints the number of audit errors and the sorted entity kinds. The two polylines and the
    // text must come through the export with no error.
    const QString check = QStringLiteral(
        "import sys, ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "auditor = doc.audit()\n"
        "kinds = sorted(e.dxftype() for e in doc.modelspace())\n"
        "print(len(auditor.errors), ' '.join(kinds))\n");
    QByteArray result;
    ASSERT_EQ(testkit::runTool(testkit::python(), {"-c", check, out + "/A3.DXF"}, &result), 0);
    EXPECT_EQ(result.trimmed(), QByteArray("0 LWPOLYLINE LWPOLYLINE TEXT"));
}

TEST_F(DwgOutputTest, PdfAndNonPrintableWindowsWriteNothingAndEndTheStepAtOnce)
{
    Add({"A4.dxf", "P.pdf"});
    // The DXF window is switched off and the PDF has no DWG view port, so no window is left to
    // write. The step must still end once, or the run would wait for it.
    for (const CInforDbObjectID& id : LayoutList())
        if (const HlSmartPtr<CDrawingWindow> window(id.SafeOpenObject(1)); window->GetFileName().endsWith(".dxf"))
            window->SetEnablePrint(0);
    Export();
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_TRUE(records.isEmpty());
    EXPECT_EQ(step().StepsEnded(), 1);
}

TEST_F(DwgOutputTest, AWindowIsDrawnFittedOnTheCanvasBeforeItIsWritten)
{
    Add({"A3.dxf"});
    QList<DwgCanvasPlacement> drawn;
    // Takes the place of the painter, so the test sees the canvas and the placement the step
    // worked out. The placement is then compared with one computed from the window's own size.
    step().SetCanvasPainter([&](const CDrawingWindow&, QImage& canvas, const DwgCanvasPlacement& at) {
        EXPECT_EQ(canvas.size(), QSize(256, 256));
        drawn.append(at);
    });
    Export();
    ASSERT_EQ(drawn.size(), 1);
    const QMSize size = HlSmartPtr<CDrawingWindow>(LayoutList().first().SafeOpenObject(0))->GetSize(0);
    EXPECT_DOUBLE_EQ(drawn[0].scale, PlaceOnDwgCanvas(size.cx, size.cy).scale);
}

TEST_F(DwgOutputTest, AWindowWhoseFolderCannotBeMadeIsReportedWithItsLabel)
{
    Add({"A3.dxf", "A4.dxf"});
    ASSERT_EQ(LayoutList().size(), 2);
    CDwgOutputConfig& dwg = doc.GetQuenmarView()->ExportHost().DwgOutputSettings();  // the task's
    dwg.m_bSubFolder = 1;
    dwg.m_strSubFolderName = QStringLiteral("sub");
    // A plain file already has the subfolder's name, so the folder cannot be made for either
    // window.
    testkit::writeFile(out + "/sub", "a file in the way");
    Export();
    ASSERT_EQ(Codes(), (QList<int>{44, 44})) << "each window reported, the step went on";
    EXPECT_EQ(records[0].userMessage1, QStringLiteral("CQuenmarView::OutputDwg"));
    EXPECT_FALSE(records[0].userMessage2.isEmpty()) << "the window's label";
    EXPECT_EQ(step().StepsEnded(), 1);
}

// The drawing is let go once extracted and read again for its output: a file removed since says why and
// writes nothing, and the next drawing is written.
TEST_F(DwgOutputTest, ADrawingFileRemovedSinceItWasAddedIsSaidAndTheNextIsWritten)
{
    Add({"A3.dxf", "A4.dxf"});
    for (const CInforDbObjectID& id : LayoutList()) {
        const HlSmartPtr<CViewPort> viewPort = HlSmartPtr<CDrawingWindow>(id.SafeOpenObject(0))->GetViewPort();
        // Makes sure the drawing really was let go; if the view port still held it, removing the
        // file would not matter.
        EXPECT_FALSE(dynamic_cast<const CDWGViewPort&>(*viewPort).HoldsDatabase());
    }
    ASSERT_TRUE(QFile::remove(root + "/frames/A3.dxf"));
    Export();
    EXPECT_EQ(Files(), QStringList{"A4.DXF"});
    QStringList said;  // in the order of the layout, which follows the order the drawings arrived in
    for (const CReportRecord& r : records)
        said.append(QStringLiteral("%1 %2").arg(r.code).arg(r.code < 0 ? r.text : r.userMessage2));
    // One record for the source file that cannot be read, one for the output that was therefore
    // not written, and the success line of A4. For a success line the text is kept, for the others
    // the path in the second message.
    EXPECT_EQ(said.size(), 3);
    EXPECT_TRUE(said.contains("2 " + root + "/frames/A3.dxf")) << said.join('\n').toStdString();
    EXPECT_TRUE(said.contains("17 " + out + "/A3.DXF")) << said.join('\n').toStdString();
    EXPECT_EQ(step().StepsEnded(), 1);
}

TEST_F(DwgOutputTest, AFailingWriteSaysItOnceAndAThrowingOneEndsTheStepOnce)
{
    Add({"A3.dxf"});
    int writes = 0;
    step().SetWriter([&](const CDWGViewPort&, const QString& path, CDiggerContex* context) {
        ++writes;
        // This writer reports the failure itself and returns -1; the step must not add a record of
        // its own on top.
        context->m_pReport->addRecord(17, QStringLiteral("文件输出错误"), QStringLiteral("CDWGViewPort::OutputDwg"), path);
        return -1;
    });
    Export();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(Codes(), QList<int>{17}) << "the writer's own record, no success line";

    records.clear();
    step().SetWriter([](const CDWGViewPort&, const QString&, CDiggerContex*) -> int {
        // A throwing writer has left no record, so the step makes one, with its own name and the
        // output path.
        throw HlError(17, QStringLiteral("kit failure"));
    });
    Export();
    ASSERT_EQ(Codes(), QList<int>{17});
    EXPECT_EQ(records[0].userMessage1, QStringLiteral("CQuenmarView::OutputDwg"));
    EXPECT_EQ(records[0].userMessage2, out + "/A3.DXF");
    // The count runs on over both exports of this test: one end for the failed write, one for the
    // throw.
    EXPECT_EQ(step().StepsEnded(), 2) << "each run's step ended once";
    EXPECT_TRUE(CExportStepQueue::IsPrintCommandEnabled()) << "the run ended: printing is possible again";
}

}  // namespace
