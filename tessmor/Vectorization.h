#pragma once
// The handle's drawing pipelines: one for the screen (a background colour of the caller's, line weights
// only as for plotting) and one for printing (white paper, printed line weights, an optional plot style
// table). A pipeline is the device context it draws into and the view fitted to the drawing.
#include "tessmor/DrawingRenderer.h"
#include "tessmor/Tessmor.h"

#include <QTransform>
#include <optional>

struct DWGOperate;

namespace tessmor {

// Zoom to the extents: the centre and field of the active view, turned a quarter when asked.
struct View {
    drawkit::Point3 centre;
    double width = 1, height = 1;  // the field across and up the view
    bool rolled = false;           // the drawing turned 90 degrees counter-clockwise
    double zoom = 0.99;            // the field is widened by 1 / zoom
    QTransform toDevice(const TessmorRect& rect) const;
};

// The zoom per-mille of the INI file (990..1000); anything else is replaced by 990 and written back.
int zoomPerMille();

class CVectorization {
public:
    bool CreateScreenPipeline(DWGOperate& handle, TessmorDC dc);
    void CreatePrintPipeline(DWGOperate& handle, TessmorDC dc);
    void DrawScreen(DWGOperate& handle, TessmorDC dc, const TessmorRect& rect, bool rotate90, TessmorColor background,
                    int plotGeneration);
    void DrawPrint(DWGOperate& handle, TessmorDC dc, const TessmorRect& rect, bool rotate90,
                   const QString& plotStyleTable);
    // 1 screen, 2 print; any other kind counts as missing.
    bool IsDeviceMissing(int kind) const;

private:
    struct Pipeline {
        canvas::DeviceContext* dc = nullptr;
        View view;
        unsigned drawing = 0;  // the drawing the view was fitted to
    };
    std::optional<Pipeline> build(DWGOperate& handle, TessmorDC dc);
    void FitView(DWGOperate& handle, Pipeline& pipeline, bool rotate90);
    static void render(const DWGOperate& handle, Pipeline& pipeline, const TessmorRect& rect, const RenderSettings& s,
                       bool clear);

    std::optional<Pipeline> m_screen, m_print;
    bool m_rotation = false;
};

}  // namespace tessmor
