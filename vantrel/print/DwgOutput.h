#pragma once
// Export step 2, DWG output: one drawing file per DWG view port among the printable laid-out windows, in
// layout order, named by the DWG output settings' rule (".DXF": nothing here writes DWG) and written by the
// view port's own output. Each window is drawn on a small canvas first, as the original does before each
// output. A window that cannot be named, drawn or written is reported and the step goes on with the next;
// the step always ends with exactly one PostStepDone.
#include "vantrel/layout/export/ExportStepQueue.h"
#include "vantrel/print/PrintRun.h"
#include "vantrel/print/PrintServices.h"

#include <QList>
#include <functional>

class CDiggerContex;
class CDrawingWindow;
class COutputContex;
class CDWGViewPort;
class CLayoutModel;
class CReport;

// Where a window of `width` × `height` mm lands on the 256 × 256 canvas: its top-left pixel and the pixels
// per millimetre, the window fitted inside 253 pixels and centred.
struct DwgCanvasPlacement {
    int x = 0, y = 0;
    double scale = 0;
};
DwgCanvasPlacement PlaceOnDwgCanvas(double width, double height);

class CDwgOutput : public CExportStep {
public:
    static constexpr int kCanvasSide = 256;
    // Writes one view port's file: 0 written, else failed (and reported in the context's report).
    using Writer = std::function<int(const CDWGViewPort& viewPort, const QString& path, CDiggerContex* context)>;
    // Paints a window on the canvas at a placement (a test records it).
    using CanvasPainter = std::function<void(const CDrawingWindow& window, QImage& canvas, const DwgCanvasPlacement& at)>;

    CDwgOutput(CLayoutModel& layout, CExportHost& host);

    void SetServices(const CPrintServices& services) { m_services = services; }
    void SetEvents(CPrintRunEvents* events) { m_events = events; }
    void SetWriter(Writer writer) { m_writer = std::move(writer); }
    void SetCanvasPainter(CanvasPainter painter) { m_painter = std::move(painter); }

    void Run(CExportStepQueue& queue, int stepType) override;
    void OutputDwg();
    // The windows the step writes: printable, over a DWG view port, the first of each view port.
    QList<HlSmartPtr<CDrawingWindow>> CollectWindows() const;
    int StepsEnded() const { return m_nStepsEnded; }

private:
    const CPrintServices& Services() const { return m_services ? *m_services : InstalledPrintServices(); }
    void OutputWindow(const CDrawingWindow& window, QImage& canvas, CDiggerContex& context, COutputContex& reading,
                      CReport& report);
    void PostStepDone();

    CLayoutModel& m_layout;
    CExportHost& m_host;
    std::optional<CPrintServices> m_services;
    CPrintRunEvents* m_events = nullptr;
    CExportStepQueue* m_queue = nullptr;
    Writer m_writer;
    CanvasPainter m_painter;
    int m_nStepsEnded = 0;
};
