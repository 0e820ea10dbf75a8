/*
 * Writes the drawings of a layout to files, one window after another, as one step of an export
 * queue. Run keeps the queue and calls OutputDwg, which collects the windows, sets up one canvas,
 * report and reading context for all of them, and hands each to OutputWindow. There a window is
 * painted, named, read again if its drawing was released, and written, with progress and events
 * told along the way. Failures become report records and do not stop the loop. Both ways out of
 * OutputDwg go through PostStepDone, which the queue needs to move on.
 */
#include "vantrel/print/DwgOutput.h"

#include "platform/framework/Configs.h"
#include "platform/framework/DrawingWindow.h"
#include "platform/framework/HlError.h"
#include "platform/framework/OutputJob.h"
#include "platform/framework/Progress.h"
#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "platform/plugins/SceneViewPort.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/layout/LayoutBitmap.h"
#include "vantrel/layout/LayoutModel.h"
#include "vantrel/layout/export/ExportAbort.h"
#include "vantrel/layout/export/ExportProgress.h"
#include "vantrel/layout/export/OutputNaming.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

const QString kOutputDwg = QStringLiteral("CQuenmarView::OutputDwg");
constexpr unsigned kWhite = 0xFFFFFF;

// Looks up the message for `code`, with `defaultText` as the fallback, and flushes at once so the
// record appears before the next window is started.
void Record(CReport& report, int code, const QString& defaultText, const QString& detail)
{
    report.addRecord(code, CSharedGlobals::ErrorWarningText(code, defaultText), kOutputDwg, detail);
    report.Flush();
}

// Null when the window shows something other than a DWG view port. CollectWindows drops such
// windows, which is why OutputWindow can dereference the result unchecked.
const CDWGViewPort* DwgViewPortOf(const CDrawingWindow& window)
{
    return dynamic_cast<const CDWGViewPort*>(window.GetViewPort().get());
}

// The view port that holds the drawing: the window's own, or the same one of its file read again.
const CDWGViewPort* DrawingOf(const CDWGViewPort& held, COutputContex& reading)
{
    // Null when reading again fails or yields another kind of view port; the caller has to check.
    return held.HoldsDatabase() ? &held : dynamic_cast<const CDWGViewPort*>(reading.ReadAgain(held));
}

// The window as the original draws it before its output; nothing reads the canvas afterwards.
void PaintOnCanvas(const CDrawingWindow& window, QImage& canvas, const DwgCanvasPlacement& at, CReport& report,
                   CInforProject& project)
{
    QPainter painter(&canvas);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::white);
    CViewContex context(&project, &report);
    window.Draw(&painter, at.x, at.y, at.scale, 1.0, 1.0, 1, 0, &context);
}

}  // namespace

DwgCanvasPlacement PlaceOnDwgCanvas(double width, double height)
{
    constexpr double side = CDwgOutput::kCanvasSide;
    // An empty window gets the default placement with scale 0, which also keeps the divisions
    // below from dividing by zero.
    if (width <= 0 || height <= 0)
        return {};
    // The tighter side decides. For 506 × 253 the scale is min(0.5, 1) = 0.5, x = (255 - 253) / 2
    // = 1 and y = (255 - 126.5) / 2 = 64.25, cut to 64.
    const double scale = std::min((side - 3) / width, (side - 3) / height);
    return {int(std::trunc((side - 1 - width * scale) * 0.5)), int(std::trunc((side - 1 - height * scale) * 0.5)),
            scale};
}

CDwgOutput::CDwgOutput(CLayoutModel& layout, CExportHost& host) : m_layout(layout), m_host(host) {}

void CDwgOutput::Run(CExportStepQueue& queue, int /*stepType*/)
{
    m_queue = &queue;
    OutputDwg();
}

// The queue is set only by Run, so it is null when OutputDwg is called directly; the count goes up
// either way.
void CDwgOutput::PostStepDone()
{
    ++m_nStepsEnded;
    if (m_queue)
        m_queue->PostStepDone();
}

QList<HlSmartPtr<CDrawingWindow>> CDwgOutput::CollectWindows() const
{
    QList<HlSmartPtr<CDrawingWindow>> windows;
    for (const CInforDbObjectID& id : m_layout.m_layoutList) {
        HlSmartPtr<CDrawingWindow> window(id.SafeOpenObject(0));
        if (!window || !window->EnablePrint() || !DwgViewPortOf(*window))
            continue;
        // View ports are compared by address, so several windows over one view port give one file,
        // and the first in layout order stands for them.
        const bool seen = std::any_of(windows.begin(), windows.end(), [&](const HlSmartPtr<CDrawingWindow>& w) {
            return w->GetViewPort().get() == window->GetViewPort().get();
        });
        if (!seen)
            windows.append(std::move(window));
    }
    return windows;
}

void CDwgOutput::OutputDwg()
{
    const QList<HlSmartPtr<CDrawingWindow>> windows = CollectWindows();
    QImage canvas = CreateBitmap(kCanvasSide, kCanvasSide, 32);
    // Nothing to write, or no canvas: the step still has to report its end, or the queue would
    // wait for it.
    if (windows.isEmpty() || canvas.isNull())
        return PostStepDone();
    CExportProgress* progress = Services().progress;
    if (progress) {
        progress->StartExportProgress(FormatText(CResourceString(244, "正在输出%s"), {QStringLiteral(" DWG ")}));
        progress->SetExportProgressLimit(int(windows.size()));
    }
    // Declared ahead of the contexts because both are given its address, and locals are destroyed
    // in reverse order.
    CDiggerReport report;
    CDiggerContex context(&m_layout.Project(), &report);
    COutputJob job;
    COutputContex reading(&m_layout.Project(), &report, job);  // released drawings, read again one at a time
    for (const HlSmartPtr<CDrawingWindow>& window : windows) {
        // Asked between windows only: a cancel lets the current file finish, skips the rest and
        // still reaches the closing calls below.
        if (!PrintAbortProc())
            break;
        OutputWindow(*window, canvas, context, reading, report);
    }
    if (progress)
        progress->StopExportProgress();
    PostStepDone();
}

void CDwgOutput::OutputWindow(const CDrawingWindow& window, QImage& canvas, CDiggerContex& context,
                              COutputContex& reading, CReport& report)
{
    CExportProgress* progress = Services().progress;
    QString failed = window.GetLabel();  // what a failure names: the label until the path exists
    try {
        // The canvas is shared by all windows, so the previous drawing has to be wiped first.
        Clear(canvas, kWhite);
        const QMSize size = window.GetSize(0);
        const DwgCanvasPlacement at = PlaceOnDwgCanvas(size.cx, size.cy);
        if (m_painter)
            m_painter(window, canvas, at);
        else
            PaintOnCanvas(window, canvas, at, report, m_layout.Project());

        // The project's own configuration is preferred, with the user's preference as the
        // fallback. `stored` must stay in scope while `properties` uses the raw pointer taken from
        // it.
        const HlSmartPtr<CInforDiggerConfig> stored(m_layout.Project().InforDiggerConfig().SafeOpenObject(0));
        OutputNameRequest request;
        request.kind = OutputKind::Dwg;
        request.drawingFile = window.GetFileName();
        request.settings = &m_host.DwgOutputSettings();
        request.taskTitle = m_host.GetTitle();
        const CWindowPropertySource properties(window, stored ? stored.get() : MainUserPreference::InforDiggerConfig(),
                                               &context);
        QString folder, name;
        // Non-zero means no usable name. Leaving here comes before the begin event, so no end
        // event is due.
        if (COutputNaming::Process().MakeOutputName(request, properties, folder, name) != 0) {
            Record(report, 44, QStringLiteral("DWG输出路径设置错误"), window.GetLabel());
            if (progress)
                progress->MeterExportProgress(name, folder);
            return;
        }
        if (m_queue)
            m_queue->AddOutputFolder(folder);
        const QString path = folder + QLatin1Char('/') + name;
        failed = path;
        if (progress)
            progress->MeterExportProgress(name, folder);
        if (m_events)
            m_events->FireBeginExportOneFile(path);
        const CDWGViewPort* viewPort = DrawingOf(*DwgViewPortOf(window), reading);
        // The begin event has been fired by now, so this way out fires the matching end event too.
        if (!viewPort) {  // the drawing file is gone or no longer holds the frame: the reading said which
            report.Flush();
            if (m_events)
                m_events->FireEndExportOneFile(path);
            return Record(report, 17, QStringLiteral("文件输出错误"), path);
        }
        // A writer set from outside replaces the view port's own output; both answer 0 for
        // success.
        const int written = m_writer ? m_writer(*viewPort, path, &context) : viewPort->OutputDwg(path, &context);
        report.Flush();  // the kit's own records of a failed write
        if (m_events)
            m_events->FireEndExportOneFile(path);
        // The view port reports its own failures: success is said only for a file that is there.
        if (written == 0 && QFileInfo::exists(CDWGViewPort::OutputFileName(path))) {
            // The existence check uses the name OutputFileName makes from the path, while the
            // message gives the path as it was built.
            report.addRecord(-1, FormatText(CResourceString(252, "文件%s输出成功"), {path}));
            report.Flush();
        }
    } catch (const std::exception&) {
        Record(report, 17, QStringLiteral("文件输出错误"), failed);
    }
}
