/*
 * Draws a handle's model space through two pipelines. The screen pipeline must be created before
 * DrawScreen; it is kept between draws and refitted when the requested rotation differs from the
 * stored one or the drawing generation has moved on. The print pipeline is rebuilt for each
 * DrawPrint. Both set plot flags on the model space block first, then hand the renderer a
 * transform made from the fitted view and the target rectangle.
 */
#include "tessmor/Vectorization.h"

#include "platform/drawkit/Errors.h"
#include "platform/drawkit/PlotStyleTable.h"
#include "platform/system/IniFile.h"
#include "tessmor/DWGOperate.h"
#include "tessmor/Module.h"

using namespace drawkit;

namespace tessmor {
namespace {

const QString kZoomKey = QStringLiteral("显示比例的千分数");
constexpr int kModelLayoutFlag = 1024;
enum PlotFlags { ShowPlotStyles = 2, ScaleLineWeights = 64, PrintLineWeights = 128 };

// Device pixels per hundredth of a millimetre at the device's resolution.
double lineWeightScale(canvas::DeviceContext& dc)
{
    // The finer axis decides. At 254 dpi the result is 0.1, so a line weight of 25 is 2.5 pixels
    // wide.
    const int dpi = std::max(dc.deviceCaps(canvas::LOGPIXELSX), dc.deviceCaps(canvas::LOGPIXELSY));
    return dpi / 25.4 * 0.01;
}

void setPlotFlags(Block& layout, int on, int off)
{
    // Bits in off are cleared last, so they win over on. A layout without settings starts from the
    // model flag alone.
    layout.plotSettings = (layout.plotSettings.value_or(kModelLayoutFlag) | on) & ~off;
}

}  // namespace

QTransform View::toDevice(const TessmorRect& rect) const
{
    // A rolled view swaps its sides before fitting. Dividing by a zoom of 0.99 widens a field of
    // 100 to about 101, which leaves a margin.
    const double fieldW = (rolled ? height : width) / zoom, fieldH = (rolled ? width : height) / zoom;
    const double rectW = rect.right - rect.left, rectH = rect.bottom - rect.top;
    double s = 1;
    if (fieldW > 0 && fieldH > 0)
        s = std::min(rectW / fieldW, rectH / fieldH);
    else if (fieldW > 0 || fieldH > 0)
        s = fieldW > 0 ? rectW / fieldW : rectH / fieldH;
    // Each step is applied after those before it, so turning and scaling happen about the view
    // centre. With centre (50, 25), field 100 x 50, zoom 1 and a 200 x 200 rectangle, s is 2 and
    // the corner (100, 50) lands on (200, 50).
    QTransform t = QTransform::fromTranslate(-centre.x, -centre.y);
    if (rolled)
        t *= QTransform(0, 1, -1, 0, 0, 0);  // (x, y) -> (-y, x)
    t *= QTransform::fromScale(s, -s);  // device y runs down
    t *= QTransform::fromTranslate((rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0);
    return t;
}

int zoomPerMille()
{
    // As unsigned, a negative value becomes huge and fails the range test just as a missing key's
    // 0 does.
    const unsigned value = unsigned(sys::ini::getInt(iniPath(), kGeneralSection, kZoomKey, 0));
    if (value >= 990 && value <= 1000)
        return int(value);
    sys::ini::writeString(iniPath(), kGeneralSection, kZoomKey, QStringLiteral("990"));
    return 990;
}

std::optional<CVectorization::Pipeline> CVectorization::build(DWGOperate& handle, TessmorDC dc)
{
    if (!dc)
        return std::nullopt;
    Pipeline p;
    p.dc = static_cast<canvas::DeviceContext*>(dc);
    FitView(handle, p, m_rotation);
    return p;
}

bool CVectorization::CreateScreenPipeline(DWGOperate& handle, TessmorDC dc)
{
    m_screen = build(handle, dc);
    return m_screen.has_value();
}

void CVectorization::CreatePrintPipeline(DWGOperate& handle, TessmorDC dc) { m_print = build(handle, dc); }

bool CVectorization::IsDeviceMissing(int kind) const
{
    return kind == 1 ? !m_screen : kind == 2 ? !m_print : true;
}

void CVectorization::FitView(DWGOperate& handle, Pipeline& pipeline, bool rotate90)
{
    View& v = pipeline.view;
    const Box3 box = handle.GetViewExtents();
    if (box.valid) {
        v.centre = {box.centre().x, box.centre().y, 0};
        v.width = box.max.x - box.min.x, v.height = box.max.y - box.min.y;
    } else if (const Viewport* vp = handle.database->activeViewport()) {
        v.centre = vp->centre, v.width = vp->width, v.height = vp->height;
    }
    v.rolled = rotate90;
    v.zoom = zoomPerMille() / 1000.0;
    // Remembered so that DrawScreen can tell when the handle holds another drawing and the fit is
    // stale.
    pipeline.drawing = handle.drawingGeneration;
}

void CVectorization::render(const DWGOperate& handle, Pipeline& p, const TessmorRect& rect, const RenderSettings& s,
                            bool clear)
{
    const QRectF area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    DrawingRenderer renderer(*handle.database, *p.dc, s, p.view.toDevice(rect));
    renderer.drawModelSpace(clear ? std::optional(area) : std::nullopt);
}

void CVectorization::DrawScreen(DWGOperate& handle, TessmorDC dc, const TessmorRect& rect, bool rotate90,
                                TessmorColor background, int plotGeneration)
{
    Pipeline& p = *m_screen;
    // The context is taken anew on each draw, since the host may pass a different one while the
    // fitted view stays valid.
    p.dc = static_cast<canvas::DeviceContext*>(dc);
    if (!p.dc)
        return;
    if (rotate90 != m_rotation || p.drawing != handle.drawingGeneration) {
        m_rotation = rotate90;
        FitView(handle, p, m_rotation);
    }
    setPlotFlags(handle.database->modelSpace(), ScaleLineWeights, PrintLineWeights | ShowPlotStyles);
    const RenderSettings settings{screenPalette(background), plotGeneration != 0, lineWeightScale(*p.dc)};
    render(handle, p, rect, settings, true);
}

void CVectorization::DrawPrint(DWGOperate& handle, TessmorDC dc, const TessmorRect& rect, bool rotate90,
                               const QString& plotStyleTable)
{
    // Dropped first, so a failure while building leaves no earlier print pipeline behind.
    m_print.reset();
    CreatePrintPipeline(handle, dc);
    if (!m_print)
        return;
    Pipeline& p = *m_print;
    Block& layout = handle.database->modelSpace();
    setPlotFlags(layout, PrintLineWeights, ScaleLineWeights);
    // A table that cannot be found or read ends the print draw (the caller's catch) before anything is drawn.
    std::optional<PlotStyleTable> table;
    if (!plotStyleTable.isEmpty()) {
        table = loadPlotStyleTable(plotStyleTable, handle.database.get());
        setPlotFlags(layout, ShowPlotStyles, 0);
    }
    // The settings point into the local table, which must therefore outlive the render call below.
    const RenderSettings settings{lightBackgroundPalette(), true, lineWeightScale(*p.dc), table ? &*table : nullptr};
    // The pipeline was just fitted with the previous rotation, so a different request needs a
    // second fit.
    if (rotate90 != m_rotation) {
        m_rotation = rotate90;
        FitView(handle, p, m_rotation);
    }
    render(handle, p, rect, settings, false);  // paper is not cleared
}

}  // namespace tessmor
