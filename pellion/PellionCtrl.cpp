/*
 * Implements the control that a host embeds: it opens documents, serves properties and methods,
 * and turns zoom, scroll and mouse input into a scale and origin for the active document.
 * ActiveScale, ActiveOrigin and ActivePageRect hide whether that is the raster or the base
 * document. The frame supplies the inner window and the view that paints; until they exist, calls
 * still change state, and window creation catches up. After a zoom the mapping must be recomputed
 * before scroll positions and origins are converted into each other. The page navigator calls back
 * through the page sink methods.
 */
#include "pellion/PellionCtrl.h"

#include "pellion/ControlTexts.h"
#include "pellion/EmbeddedFrame.h"
#include "pellion/PellionDialogs.h"
#include "pellion/ModuleLibraries.h"
#include "pellion/PellionModule.h"
#include "pellion/Profile.h"
#include "pellion/PropExchange.h"
#include "pellion/Trace.h"
#include "platform/canvas/DeviceContext.h"

#include <QColor>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <cmath>

namespace pellion {

namespace {
// Shared by all controls in the process, so only the first one switches the trace off; a trace
// enabled later survives the making of further controls.
bool g_firstControl = true;

// OLE colours with the high byte 0x80 name a system colour; the rest are RGB values.
osd::COLORREF TranslateOleColor(quint32 colour)
{
    // System colours are reduced to two: 0x80000005 gives white and any other index black. Without
    // the 0x80 flag only the high byte is dropped, so 0x010000FF gives 0x0000FF.
    if ((colour >> 24) != 0x80)
        return colour & 0xFFFFFF;
    const QColor c = (colour & 0xFF) == 5 ? QColor(Qt::white) : QColor(Qt::black);  // COLOR_WINDOW or text
    return osd::COLORREF(c.red() | c.green() << 8 | c.blue() << 16);
}

int AxisIndex(Qt::Orientation axis)
{
    return axis == Qt::Vertical ? 1 : 0;
}
}  // namespace

CPellionCtrl::CPellionCtrl(QWidget* parent, std::unique_ptr<CControlFrame> frame)
    : QWidget(parent), m_frame(frame ? std::move(frame) : std::make_unique<CEmbeddedFrame>())
{
    // The module's trace is for its start; controls run quiet.
    if (g_firstControl) {
        g_firstControl = false;
        SetTraceEnabled(false);
    }
    Trace("CPellionCtrl::CPellionCtrl() 构造函数 Begin\n");
    CPellionApp::RecordModulePath();
    SetRasterDocument(&m_docs.m_imageDoc);
    m_docs.m_pTool = &m_tool;
    m_tool.Reset(*this);
    m_docs.m_pWindow = this;
    // Made once and shared by the controls, so m_pDialogs stays valid for the life of each and
    // must not be deleted.
    static CPellionDialogs dialogs;
    m_pDialogs = &dialogs;
    setFocusPolicy(Qt::StrongFocus);
    Trace("CPellionCtrl::CPellionCtrl() 构造函数 End\n");
}

CPellionCtrl::~CPellionCtrl()
{
    // Runs while the frame window still exists and clears m_pView, so nothing repaints through the
    // view while the window is being deleted.
    if (m_bWindowCreated)
        OnDestroyWindow();
    // The frame's windows go first: their handlers reach into the control's members.
    delete m_pFrameWindow;
    m_pFrameWindow = nullptr;
    Trace("CPellionCtrl::~CPellionCtrl() 析构 Begin\n");
}

void CPellionCtrl::SetRasterDocument(CRasterDocument* raster)
{
    // Both pointers must stay equal: RasterActive tests the navigator's copy, and this class then
    // dereferences its own without another test.
    m_pRaster = raster;
    m_nav.SetRaster(raster);
}

bool CPellionCtrl::RasterOpen() const
{
    return m_nav.RasterActive() && m_docs.m_bFileOpened;
}

// ---- window ---------------------------------------------------------------------------------------------

bool CPellionCtrl::CreateControlWindow()
{
    if (m_bWindowCreated)
        return true;
    Trace("CPellionCtrl::PreCreateWindow() Begin\n");
    QWidget* frameWindow = m_pFrameWindow = m_frame->CreateFrameWindow(*this);
    if (!frameWindow) {
        Trace("**** Creation of embedded frame failed\n");
        return false;
    }
    m_bWindowCreated = true;
    frameWindow->setWindowTitle(QStringLiteral("Embedded Frame"));
    frameWindow->setGeometry(rect().isEmpty() ? QRect(0, 0, 100, 100) : rect());
    frameWindow->show();
    m_pView = m_frame->View();
    if (!m_bTreeVisible)
        m_frame->ShowTree(false);
    m_frame->SetTreeVisibleFlag(&m_bTreeVisible);
    // A document opened before there was a view left m_bNoViewYet set. The scroll bars and the
    // tree that OpenDocument could not reach are brought up to date here.
    if (m_bNoViewYet && m_pView) {
        Trace("bUserInIE=1.\n");
        m_pView->SetScrollBarsVisible(true);
        m_frame->RebuildTree();
        m_frame->SelectCurrentPageNode();
    }
    Trace("CPellionCtrl::OnCreate() End.\n");
    return true;
}

void CPellionCtrl::showEvent(QShowEvent* event)
{
    CreateControlWindow();
    QWidget::showEvent(event);
}

void CPellionCtrl::paintEvent(QPaintEvent*)
{
    // The document is painted by the inner view; the control's own paint only clears the modified flag.
    m_bModified = false;
}

void CPellionCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // An empty geometry is not remembered, so RestorePlacement, which runs after dialogs, goes
    // back to the last usable one.
    if (!geometry().isEmpty())
        m_rcPlacement = geometry();
    // Zooming and centring work inside a margin of 4 on each side: a control of 400 by 300 gives a
    // client area of 392 by 292.
    m_rcClient = QRectF(4, 4, width() - 8, height() - 8);
    if (m_pFrameWindow)
        m_pFrameWindow->setGeometry(rect());
}

void CPellionCtrl::RestorePlacement()
{
    if (m_rcPlacement.isEmpty())
        return;
    setGeometry(m_rcPlacement);
    if (m_pView)
        m_pView->Repaint();
}

void CPellionCtrl::OnDestroyWindow()
{
    CModuleLibraries::ReleaseOnWindowDestroy(m_docs.CountsAsOpenDrawing());
    Trace(" ::OnDestroy()前 CoFreeUnusedLibraries 前...\n");
    m_bWindowCreated = false;
    m_pView = nullptr;
}

// ---- properties -----------------------------------------------------------------------------------------

void CPellionCtrl::DoPropExchange(CPropExchange& px)
{
    // Load, save and reset all run through this one list, so a property added here takes part in
    // all three with the same name and default.
    px.ExchangeVersion(0x00010000);
    // The size passes through a local array, because a widget's width and height cannot be
    // exchanged in place; only a load applies the result.
    int extent[2] = {width(), height()};
    px.Int(QStringLiteral("_ExtentX"), extent[0], width());
    px.Int(QStringLiteral("_ExtentY"), extent[1], height());
    if (px.GetMode() == CPropExchange::Load)
        resize(extent[0], extent[1]);
    // Loading keeps the name only: a persisted file opens when the host sets it again.
    px.String(QStringLiteral("FileName"), m_docs.m_strFileName, QString());
    px.Bool(QStringLiteral("MarginBenchmark"), m_bMarginBenchmark, true);
    px.Bool(QStringLiteral("DlgModalFrame"), m_bDlgModalFrame, false);
    px.Bool(QStringLiteral("ClientEdge"), m_bClientEdge, true);
    px.Bool(QStringLiteral("ClickGetRectFlag"), m_bClickGetRectFlag, false);
}

void CPellionCtrl::LoadProperties(const QVariantMap& bag)
{
    // The exchange takes a map it can change, so the load works on a copy and the host's bag stays
    // as it was.
    QVariantMap copy = bag;
    CPropExchange px(copy, CPropExchange::Load);
    DoPropExchange(px);
}

QVariantMap CPellionCtrl::SaveProperties()
{
    QVariantMap bag;
    CPropExchange px(bag, CPropExchange::Save);
    DoPropExchange(px);
    return bag;
}

void CPellionCtrl::ResetProperties()
{
    QVariantMap unused;
    CPropExchange px(unused, CPropExchange::Reset);
    DoPropExchange(px);
}

void CPellionCtrl::SetDlgModalFrame(bool on)
{
    m_bDlgModalFrame = on;
    ModifiedAndRepaint();
}

void CPellionCtrl::SetClientEdge(bool on)
{
    m_bClientEdge = on;
    ModifiedAndRepaint();
}

void CPellionCtrl::SetMarginBenchmark(bool)
{
    // Kept for hosts that set it; the value never changes.
}

void CPellionCtrl::SetConvertDwgByMargin(bool)
{
    m_bModified = true;
}

void CPellionCtrl::SetClickGetRectFlag(bool on)
{
    m_bClickGetRectFlag = on;
    ModifiedAndRepaint();
}

float CPellionCtrl::GetShowScale() const
{
    return m_nav.RasterActive() ? m_pRaster->Scale() : m_docs.m_baseDoc.m_fScale;
}

void CPellionCtrl::SetShowScale(float scale)
{
    if (!(scale > 0) || !std::isfinite(scale))  // NaN, infinite and non-positive scales are refused
        return;
    ActiveScale() = scale;
    m_bModified = true;
}

// ---- opening --------------------------------------------------------------------------------------------

int CPellionCtrl::OpenDocument(const QString& path, int forMarkup)
{
    if (m_docs.m_pTool)
        m_docs.m_pTool->Reset(*this);
    Trace("m_pView=%p\n", static_cast<void*>(m_pView));
    if (m_pView) {
        m_pView->SetScrollBarsVisible(true);
        m_bNoViewYet = false;
    } else {
        // Without a view the scroll bars and the tree must wait; CreateControlWindow looks at this
        // flag and does that work.
        m_bNoViewYet = true;
    }
    // The toolbar in use is hidden before loading, because the new document's kind may call for
    // another one. The chosen toolbar appears only if a kind came back and toolbars are wanted.
    if (m_bWindowCreated && m_frame->HasCurrentToolbar() && m_bToolbarVisible)
        m_frame->ShowCurrentToolbar(false);
    m_mapping.ClearForOpening();
    const int kind = m_docs.OpenDocument(path, forMarkup);
    if (kind && m_bWindowCreated) {
        m_frame->ChooseToolbarForKind(kind);
        if (m_bToolbarVisible)
            m_frame->ShowCurrentToolbar(true);
    }
    ModifiedAndRepaint();
    // The bars were switched on before the load, so a failed opening has to take them away again.
    if (!m_docs.m_bFileOpened && m_pView)
        m_pView->SetScrollBarsVisible(false);
    if (m_bWindowCreated) {
        m_frame->RebuildTree();
        m_frame->SelectCurrentPageNode();
    }
    return kind;
}

void CPellionCtrl::SetFileName(const QString& name)
{
    Trace("CPellionCtrl::SetFileName() Begin.\n");
    OpenDocument(name, 0);
}

bool CPellionCtrl::SetNewFileName(const QString& name)
{
    Trace("CPellionCtrl::SetNewFileName() Begin.\n");
    // Cleared first, so that the result speaks for this call and not for a document opened
    // earlier.
    m_docs.m_bFileOpened = false;
    m_docs.m_strFileName = name;
    OpenDocument(name, 0);
    ModifiedAndRepaint();
    if (!m_docs.m_bFileOpened)
        m_docs.m_strFileName.clear();
    return m_docs.m_bFileOpened;
}

long CPellionCtrl::LoadOSDFile(const QString& name, const QString&)
{
    m_docs.m_strLastError.clear();
    // A missing file is turned away before OpenDocument runs, so the document on display stays as
    // it is.
    if (!CControlDocuments::FileExists(name)) {
        m_docs.m_strLastError = QStringLiteral("文件名为空或文件不存在！\n");
        return 0;
    }
    OpenDocument(name, 1);
    return m_docs.m_bFileOpened ? 1 : 0;
}

// ---- geometry -------------------------------------------------------------------------------------------

float& CPellionCtrl::ActiveScale()
{
    // Returned by reference so that one statement can store a zoom both here and in m_fZoom. The
    // choice is made on each call, so the reference should not be kept across a change of the
    // active document.
    return m_nav.RasterActive() ? m_pRaster->Scale() : m_docs.m_baseDoc.m_fScale;
}

QPointF CPellionCtrl::ActiveOrigin()
{
    if (m_nav.RasterActive())
        return m_pRaster->Origin();
    return {m_docs.m_baseDoc.m_fOriginX, m_docs.m_baseDoc.m_fOriginY};
}

void CPellionCtrl::SetActiveOrigin(QPointF origin)
{
    if (m_nav.RasterActive()) {
        m_pRaster->Origin() = origin;
        return;
    }
    m_docs.m_baseDoc.m_fOriginX = float(origin.x());
    m_docs.m_baseDoc.m_fOriginY = float(origin.y());
}

QRectF CPellionCtrl::ActivePageRect()
{
    if (m_nav.RasterActive())
        return QRectF(0, 0, m_pRaster->ImageWidth(), m_pRaster->ImageHeight());
    const osd::FloatRect p = m_docs.m_baseDoc.GetPageRect();
    // Normalising gives a width and height that are not negative, whichever way the page's top and
    // bottom run.
    return QRectF(QPointF(p.left, p.top), QPointF(p.right, p.bottom)).normalized();
}

void CPellionCtrl::RecomputeMapping()
{
    m_mapping.Recompute(m_rcClient, ActivePageRect(), m_docs.m_fZoom);
}

int CPellionCtrl::ViewPosition(Qt::Orientation axis) const
{
    // Until a view exists, the control's own stored positions stand in for its scroll bars.
    return m_pView ? m_pView->ScrollPosition(axis) : m_scrollPos[AxisIndex(axis)];
}

void CPellionCtrl::OriginFromScrollPositions()
{
    SetActiveOrigin({m_mapping.OriginX(ViewPosition(Qt::Horizontal)), m_mapping.OriginY(ViewPosition(Qt::Vertical))});
}

void CPellionCtrl::WriteScrollBarsFromOrigin()
{
    // The reverse of OriginFromScrollPositions, for callers that have set the origin freely: the
    // positions follow the origin, and the origin itself is not changed.
    const QPointF origin = ActiveOrigin();
    m_scrollPos[0] = m_mapping.PositionX(float(origin.x()));
    m_scrollPos[1] = m_mapping.PositionY(float(origin.y()));
    // The view's bars take the nearest position, so their next step starts where the page is.
    for (const Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        const bool x = axis == Qt::Horizontal;
        // The position is (origin - base) / step: base 300, step -5 and origin 100 give 40. A step
        // of 0 would divide by zero, so that axis keeps its bar as it is.
        const double step = x ? m_mapping.hStep : m_mapping.vStep;
        const double base = x ? m_mapping.hBase : m_mapping.vBase;
        if (m_pView && step != 0)
            m_pView->SetScrollPosition(axis, osd::rnd(float(((x ? origin.x() : origin.y()) - base) / step)));
    }
}

void CPellionCtrl::SetZoomFull()
{
    m_docs.m_strLastError.clear();
    if (!m_docs.m_bFileOpened) {
        m_docs.m_strLastError = QStringLiteral("文件设置错误！\n");
        return;
    }
    if (m_rcClient.isNull())
        return;
    double w, h;
    if (m_nav.RasterActive()) {
        w = m_pRaster->ImageWidth();
        h = m_pRaster->ImageHeight();
        m_pRaster->SetImageRect(QRect(0, 0, int(w), int(h)));
    } else {
        const osd::FloatRect p = m_docs.m_baseDoc.GetPageRect();
        // The difference may be negative, depending on how the page's edges run, so only its
        // magnitude counts, taken to a whole unit.
        w = std::fabs(std::ceil(double(p.right) - p.left));
        h = std::fabs(std::ceil(double(p.bottom) - p.top));
    }
    // Both values are divisors below; a page without width or height leaves the zoom unchanged and
    // an error text behind.
    if (w <= 0.0001 || h <= 0.0001) {
        m_docs.m_strLastError += QStringLiteral("distx 错误\n");
        return;
    }
    // The smaller ratio lets the whole page fit: a client area of 800 by 600 and a page of 400 by
    // 200 give min(2, 3) = 2.
    const float z = float(std::min(m_rcClient.width() / w, m_rcClient.height() / h));
    m_docs.m_fZoom = ActiveScale() = z;
    RecomputeMapping();
    // Position 50 is the middle of the 0 to 100 range. The bars are set first and the origin is
    // then read back from them through the new mapping; reading it earlier would keep the old page
    // position.
    for (const Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        m_scrollPos[AxisIndex(axis)] = 50;
        if (m_pView)
            m_pView->SetScrollPosition(axis, 50);
    }
    OriginFromScrollPositions();
    if (m_pView)
        m_pView->Repaint();
}

void CPellionCtrl::ZoomAboutCentre(float factor)
{
    const float z = m_docs.m_fZoom;
    // A zoom at or below MinZoom is left alone whatever the factor, and the view is only
    // repainted.
    if (z > MinZoom) {
        const ZoomedOrigin zo = ZoomAbout(m_rcClient.center(), ActiveOrigin(), z, z * factor, false);
        // The zoom that came back with the origin is stored, not z * factor, because the origin
        // belongs to that zoom.
        m_docs.m_fZoom = ActiveScale() = zo.zoom;
        RecomputeMapping();
        SetActiveOrigin(zo.origin);
        WriteScrollBarsFromOrigin();
    }
    if (m_pView)
        m_pView->Repaint();
}

void CPellionCtrl::WheelZoom(int steps)
{
    const float z = m_docs.m_fZoom;
    Trace("inc=%03d,缩放前：scale=%f\n", 1, double(z));
    // The namespace is spelled out because the member of the same name hides the free function.
    const float newZ = pellion::WheelZoom(z, steps);
    Trace("inc=%03d,缩放后：scale=%f\n", 1, double(newZ));
    // If the step leaves the zoom as it was, the origin and bars stay too; the redraw flag and the
    // repaint below still follow.
    if (newZ != z) {
        const ZoomedOrigin zo = ZoomAbout(m_rcClient.center(), ActiveOrigin(), z, newZ, true);
        m_docs.m_fZoom = ActiveScale() = newZ;
        RecomputeMapping();
        SetActiveOrigin(zo.origin);
        WriteScrollBarsFromOrigin();
    }
    if (m_pView) {
        m_pView->SetRedrawFlag();
        m_pView->Repaint();
    }
}

void CPellionCtrl::OnZoomOut()
{
    m_docs.m_cClickState = 'b';
    ZoomAboutCentre(0.5f);
}

void CPellionCtrl::OneToOne()
{
    m_docs.m_cClickState = 'b';
    m_docs.m_fZoom = ActiveScale() = 1.0f;
    RecomputeMapping();
    // A raster keeps its origin here. A base page is centred instead, through position 50 and the
    // mapping just computed.
    if (!m_nav.RasterActive()) {
        for (const Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical})
            if (m_pView)
                m_pView->SetScrollPosition(axis, 50);
        OriginFromScrollPositions();
    }
    if (m_pView)
        m_pView->Repaint();
}

void CPellionCtrl::OneToOneRaster()
{
    // A zoom within 0.01 of 1 ends the call, so repeating the command does not pull a scrolled
    // picture back to the middle.
    if (!RasterOpen() || m_rcClient.isNull() || std::fabs(m_docs.m_fZoom - 1.0f) < 0.01f)
        return;
    m_docs.m_fZoom = m_pRaster->Scale() = 1.0f;
    RecomputeMapping();
    m_scrollPos[0] = m_scrollPos[1] = 50;
    SetActiveOrigin({m_mapping.OriginX(50), m_mapping.OriginY(50)});
    if (m_pView)
        m_pView->Repaint();
}

QPointF CPellionCtrl::WindowToPage(QPointF point)
{
    const QPointF origin = ActiveOrigin();
    const double z = m_docs.m_fZoom;
    if (m_nav.RasterActive())
        return {(point.x() - origin.x()) / z, m_pRaster->ImageHeight() - (point.y() - origin.y()) / z};
    const osd::COsdPage& page = m_docs.m_baseDoc.GetPage(m_docs.m_baseDoc.m_nCurrentPage);
    const double x1 = page.m_fMinX, y1 = page.m_fMinY, y2 = page.m_fMaxY;
    // Undoes the page transform: the offset from the origin is divided by the zoom, and y is
    // turned round because it grows upward on the page. For a page from y 0 to 100, origin y 10
    // and zoom 2, window y 210 gives 100 - 200 / 2 = 0.
    return {(point.x() - origin.x()) / z + x1, y1 + std::fabs(y2 - y1) - (point.y() - origin.y()) / z};
}

void CPellionCtrl::OnScroll(Qt::Orientation axis, int code, int thumb)
{
    int& p = m_scrollPos[AxisIndex(axis)];
    const int next = ScrollTo(p, code, m_lineStep[AxisIndex(axis)], 100, thumb);
    // A negative result stands for no movement, so the origin and both bars stay untouched.
    if (next < 0)
        return;
    p = next;
    ScrollOriginTo(axis, p);
    WriteScrollBarsFromOrigin();
}

void CPellionCtrl::ScrollOriginTo(Qt::Orientation axis, int position)
{
    // The whole origin is read and one coordinate replaced, so scrolling along one axis cannot
    // shift the other.
    QPointF origin = ActiveOrigin();
    if (axis == Qt::Horizontal)
        origin.setX(m_mapping.OriginX(position));
    else
        origin.setY(m_mapping.OriginY(position));
    SetActiveOrigin(origin);
    if (m_pView)
        m_pView->Repaint();
}

bool CPellionCtrl::ZoomToRect(const QRect& band)
{
    if (band.width() < 20 || band.height() < 20)
        return false;
    const double c = m_docs.m_fZoom;
    const QPointF m = QRectF(band).center(), k = m_rcClient.center();
    const QPointF origin = ActiveOrigin();
    // The band's centre as an offset from the origin in unscaled units. It has to be taken with
    // the old zoom and origin, before either is overwritten below.
    const QPointF d((m.x() - origin.x()) / c, (m.y() - origin.y()) / c);
    // The band's size is divided by the old zoom first: a band of 200 by 100 at zoom 2 covers 100
    // by 50 units, so a client area of 800 by 600 gives min(8, 12) = 8 before the limits apply.
    double f = std::min(m_rcClient.width() / (band.width() / c), m_rcClient.height() / (band.height() / c));
    f = std::clamp(f, double(MinZoom), double(MaxZoom));
    if (m_nav.RasterActive()) {
        const double w = m_pRaster->ImageWidth(), h = std::abs(m_pRaster->ImageHeight());
        // Keeps the scaled picture within 4000 by 3000: a picture of 2000 by 1000 is held to
        // min(2, 3) = 2. If the zoom is already within 0.01 of that cap, the call returns false
        // and the origin stays.
        if (w * f > 4000 || h * f > 3000) {
            f = std::min(4000 / w, 3000 / h);
            if (std::fabs(c - f) < 0.01) {
                m_docs.m_fZoom = float(f);
                return false;
            }
        }
    }
    m_docs.m_fZoom = ActiveScale() = float(f);
    RecomputeMapping();
    // Puts the band's centre on the client centre: with the client centre at x 400, an offset of
    // 100 and zoom 3, the origin becomes 400 - 300 = 100.
    SetActiveOrigin(k - d * f);
    WriteScrollBarsFromOrigin();
    if (m_pView)
        m_pView->Repaint();
    return true;
}

// ---- page sink ------------------------------------------------------------------------------------------

void CPellionCtrl::SelectTreeNode()
{
    if (m_bWindowCreated)
        m_frame->SelectCurrentPageNode();
}

void CPellionCtrl::RefreshAfterPageChange(int page)
{
    // The new page may differ in size, so the mapping is computed first and the unchanged scroll
    // positions are then turned into an origin for it. The event goes out last, when a handler
    // already finds the finished state.
    RecomputeMapping();
    OriginFromScrollPositions();
    ModifiedAndRepaint();
    emit PageExchanged(m_docs.m_nDisplayMode, short(page));
}

void CPellionCtrl::ModifiedAndRepaint()
{
    m_bModified = true;
    if (m_pView)
        m_pView->Repaint();
}

void CPellionCtrl::Refresh()
{
    ModifiedAndRepaint();
}

// ---- dimensions and the click rectangle -----------------------------------------------------------------

long CPellionCtrl::GetDimensionCount()
{
    // A result of 0 has two meanings: with an empty last-error text the drawing has no dimensions,
    // otherwise the text tells why there is no count.
    m_docs.m_strLastError.clear();
    if (!m_bWindowCreated || !m_docs.m_bFileOpened) {
        m_docs.m_strLastError = QStringLiteral("文件打开不成功！\n");
        return 0;
    }
    if (m_nav.RasterActive()) {
        m_docs.m_strLastError = QStringLiteral("显示文件不对！\n");
        return 0;
    }
    return m_docs.m_baseDoc.m_nDimensionCount;
}

void CPellionCtrl::ShowDimension(long index, quint32 oleColor, short, bool setColor)
{
    m_docs.m_strLastError.clear();
    // Dimensions count from 1, so 0 and negative indexes count as errors. An index above the
    // count, a raster or another kind of document is passed over below without a text.
    if (!m_bWindowCreated || !m_docs.m_bFileOpened || index <= 0) {
        m_docs.m_strLastError = QStringLiteral("文件设置不成功！/n");
        return;
    }
    if (m_nav.RasterActive() || m_docs.m_nDocKind != osd::KindDrawing || index > m_docs.m_baseDoc.m_nDimensionCount)
        return;
    const osd::COLORREF colour = TranslateOleColor(oleColor);
    COvBaseDoc& doc = m_docs.m_baseDoc;
    // Without a device context this call changes only the highlight state and tells whether the
    // dimension lies on the current page. The drawing is left to the second call below, which
    // needs the view's painter.
    if (!doc.HighlightDimension(nullptr, int(index), colour, setColor) || !m_pView)
        return;
    // At once over the picture the view shows, without drawing the document again.
    m_pView->DrawOverPicture([&](QPainter& painter) {
        canvas::DeviceContext dc(painter);
        doc.HighlightDimension(&dc, int(index), colour, setColor);
    });
}

void CPellionCtrl::RecordClickPoint(QPointF pagePoint)
{
    // A recorded click is what lets GetCurRectPoint report and SetClickRect accept; both also
    // require the ClickGetRect flag.
    m_clickPoint = pagePoint;
    m_bClickPointValid = true;
    m_bRectAllowed = true;
}

bool CPellionCtrl::GetCurRectPoint(float* outXy)
{
    // outXy must have room for six floats, which are set to zero on refusal. Otherwise it takes x,
    // y pairs for the click, the begin corner and the end corner, relative to the reference point:
    // reference (10, 20) and click (15, 50) give 5, 30.
    if (!m_bClickGetRectFlag || !m_bClickPointValid) {
        std::fill(outXy, outXy + 6, 0.0f);
        return false;
    }
    const COvBaseDoc& doc = m_docs.m_baseDoc;
    m_refCorner = QPointF(doc.m_fRefX, doc.m_fRefY);
    const float rx = doc.m_fRefX, ry = doc.m_fRefY;
    const float values[6] = {float(m_clickPoint.x()) - rx, float(m_clickPoint.y()) - ry,
                             doc.m_fRectBegin[0] - rx,     doc.m_fRectBegin[1] - ry,
                             doc.m_fRectEnd[0] - rx,       doc.m_fRectEnd[1] - ry};
    std::copy(values, values + 6, outXy);
    return true;
}

bool CPellionCtrl::SetClickRect(float xb, float yb, float xe, float ye)
{
    m_docs.m_strLastError.clear();
    // The comparisons are negated so that a NaN corner is refused along with an empty or reversed
    // rectangle.
    if (!m_bClickGetRectFlag || !m_bRectAllowed || !(xb < xe) || !(yb < ye)) {
        m_docs.m_strLastError = QStringLiteral("SetClickRect有错误！\n");
        return false;
    }
    COvBaseDoc& doc = m_docs.m_baseDoc;
    // The host's corners are relative to the reference point, while the document keeps page units;
    // GetCurRectPoint subtracts the same point again.
    doc.m_fRectBegin[0] = xb + doc.m_fRefX;
    doc.m_fRectBegin[1] = yb + doc.m_fRefY;
    doc.m_fRectEnd[0] = xe + doc.m_fRefX;
    doc.m_fRectEnd[1] = ye + doc.m_fRefY;
    m_bRectSet = true;
    if (m_pView)
        m_pView->Repaint();
    return true;
}

// ---- click state and flags ------------------------------------------------------------------------------

QString CPellionCtrl::GetClickState()
{
    // Rebuilt from the rectangle mode on each read, so a 'b' left by a zoom command is replaced by
    // 'w' or 'n' before the host sees it.
    m_docs.m_cClickState = m_nRectMode == 1 ? 'w' : 'n';
    return QString(QChar(m_docs.m_cClickState));
}

void CPellionCtrl::SetRectMode(bool on)
{
    m_nRectMode = on ? 1 : 0;
    m_docs.m_cClickState = on ? 'w' : 'n';
    // Flips on each call, even when the mode stays the same.
    m_nPickToggle ^= 1;
}

void CPellionCtrl::SetClickState(const QString& state)
{
    const char c = state.isEmpty() ? '\0' : char(state.at(0).toLatin1());
    m_docs.m_cClickState = c == 'a' || c == 'n' || c == 'w' ? c : 'n';
    if (m_pView)
        m_pView->ClearButtonDown();
    // SetRectMode writes the click state itself, so the 'b' for the zoom request 'a' must come
    // after it. 'a' is thus carried out at once, doubling the zoom, and does not remain as a
    // state.
    SetRectMode(c == 'w');
    if (c == 'a') {
        m_docs.m_cClickState = 'b';
        ZoomAboutCentre(2.0f);
    }
}

bool CPellionCtrl::SetDwgConvertFlag(long flag)
{
    m_docs.m_nDwgConvertFlag = flag ? 1 : 0;
    return true;
}

long CPellionCtrl::SetGetShowErrorMsgFlag(long* flag, long setGet)
{
    m_docs.m_strLastError.clear();
    // With 1 the host's value is stored, with 0 the stored value is handed back through the same
    // pointer; other values touch neither and leave an error text.
    if (setGet == 1) {
        m_nShowErrFlag = *flag;
    } else if (setGet == 0) {
        *flag = m_nShowErrFlag;
    } else {
        m_docs.m_strLastError = QStringLiteral("SetGetShowErrorMsgFlag有错误！\n");
        return 0;
    }
    return 1;
}

// ---- background colour ----------------------------------------------------------------------------------

void CPellionCtrl::SaveBackgroundColour()
{
    CPellionProfile::WriteInt(QStringLiteral("背景色设置"), QStringLiteral("背景色类型"), m_docs.m_nBkColorType);
    CPellionProfile::WriteString(QStringLiteral("背景色设置"), QStringLiteral("用户定义背景色"),
                                 CControlDocuments::ColourText(m_docs.m_crUserColor));
}

bool CPellionCtrl::SetCustomBKColor(short flag, quint32 colour)
{
    const short type = flag ? 1 : 0;
    // The high byte is dropped before the comparison, so colours that differ only there count as
    // unchanged and cause neither a profile write nor a repaint.
    const osd::COLORREF c = colour & 0xFFFFFF;
    if (type == m_docs.m_nBkColorType && c == m_docs.m_crUserColor)
        return true;
    m_docs.m_nBkColorType = type;
    m_docs.m_crUserColor = c;
    SaveBackgroundColour();
    ModifiedAndRepaint();
    return true;
}

bool CPellionCtrl::GetCustomBKColor(short* flag, quint32* colour) const
{
    *flag = m_docs.m_nBkColorType;
    *colour = m_docs.m_crUserColor;
    return true;
}

void CPellionCtrl::ChooseBackgroundColour()
{
    if (!m_pDialogs)
        return;
    const osd::COLORREF c = m_docs.m_crUserColor;
    // The dialog edits local copies, so cancelling it leaves the type and the colour as they were.
    short type = m_docs.m_nBkColorType;
    QString text = CControlDocuments::ColourText(c);
    if (!m_pDialogs->BackgroundColour(this, type, text))
        return;
    const osd::COLORREF chosen = CControlDocuments::ParseColourText(text);
    if (type == m_docs.m_nBkColorType && chosen == c)
        return;
    m_docs.m_nBkColorType = type;
    m_docs.m_crUserColor = chosen;
    SaveBackgroundColour();
    ModifiedAndRepaint();
}

// ---- tool windows ---------------------------------------------------------------------------------------

long CPellionCtrl::SetGetToolWindowState(long toolType, long* state, long setGet)
{
    m_docs.m_strLastError.clear();
    // Read for queries as well, so the caller must point to an initialised value, as
    // GetToolWindowState does.
    const bool on = *state != 0;
    if (setGet == 1 && toolType == 1) {
        // The wish is kept even without a window: OpenDocument consults this flag later, as
        // CreateControlWindow does for the tree's.
        if (on != m_bToolbarVisible) {
            m_bToolbarVisible = on;
            if (m_bWindowCreated && m_frame->HasCurrentToolbar())
                m_frame->ShowCurrentToolbar(on);
        }
        return 1;
    }
    if (setGet == 1 && toolType == 2) {
        if (on != m_bTreeVisible) {
            m_bTreeVisible = on;
            if (m_bWindowCreated)
                m_frame->ShowTree(on);
        }
        return 1;
    }
    if (setGet == 0 && toolType == 1) {
        // The frame's answer replaces the stored flag, so the host learns what is really shown;
        // without a window the last wish is reported.
        if (m_bWindowCreated && m_frame->HasCurrentToolbar())
            m_bToolbarVisible = m_frame->IsCurrentToolbarVisible();
        *state = m_bToolbarVisible ? 1 : 0;
        return 1;
    }
    if (setGet == 0 && toolType == 2) {
        *state = m_bTreeVisible ? 1 : 0;
        return 1;
    }
    m_docs.m_strLastError = QStringLiteral("调用SetGetToolWindowState函数的参数不合法！\n");
    return 0;
}

long CPellionCtrl::SetToolWindowState(long toolType, long state)
{
    Trace("CPellionCtrl::SetToolWindowState() Begin.\n");
    return SetGetToolWindowState(toolType, &state, 1);
}

long CPellionCtrl::GetToolWindowState(long toolType)
{
    Trace("CPellionCtrl::GetToolWindowState() Begin.\n");
    // Stays 0 for an unknown tool type, the same as for a hidden window; only the last-error text
    // tells the two apart.
    long state = 0;
    SetGetToolWindowState(toolType, &state, 0);
    return state;
}

// ---- dialogs --------------------------------------------------------------------------------------------

void CPellionCtrl::AboutBox()
{
    if (m_pDialogs)
        m_pDialogs->About(this);
}

void CPellionCtrl::DefaultFirstPageDialog()
{
    if (m_pDialogs)
        m_pDialogs->DefaultFirstPage(this);
    RestorePlacement();
}

void CPellionCtrl::GoToPageDialog(bool selectTreeNode)
{
    const osd::PageGroup* g = m_nav.CurrentGroup();
    if (m_docs.m_nDocKind != osd::KindProcess || !g || g->PageCount() <= 1)
        return;
    COvBaseDoc& doc = m_docs.m_baseDoc;
    // Operation cards are numbered from 0, because their first page is the part drawing: five
    // pages read 0 to 4 there and 1 to 5 in other groups.
    const bool operation = doc.m_nPageMode == osd::ModeOperationCard;
    const int count = int(g->PageCount());
    const QString range = operation ? QStringLiteral("范围:0-%1页").arg(count - 1) : QStringLiteral("范围:1-%1页").arg(count);
    const int current = doc.m_nCurrentPage - g->first + (operation ? 0 : 1);
    int number = current;
    if (m_pDialogs && m_pDialogs->GoToPage(this, range, operation ? count - 1 : count, doc.m_nPageMode, number)) {
        if (number == current) {
            RestorePlacement();
            return;
        }
        // The reverse of the numbering above: in a group starting at page 10, number 2 leads to
        // page 12 for operation cards and to page 11 otherwise.
        doc.m_nCurrentPage = g->first + number - (operation ? 0 : 1);
        if (selectTreeNode)
            SelectTreeNode();
    }
    RefreshAfterPageChange(doc.m_nCurrentPage);
    ModifiedAndRepaint();
}

void CPellionCtrl::ShowImageProperties()
{
    if (!RasterOpen() || m_pRaster->Path().isEmpty() || !m_pDialogs)
        return;
    const QFileInfo file(m_pRaster->Path());
    // A file that has gone since it was opened is shown with 0 bytes; the other values come from
    // the loaded raster.
    const qint64 bytes = file.exists() ? file.size() : 0;
    CImageProperties p;
    p.path = m_pRaster->Path();
    p.format = m_pRaster->FormatName();
    p.width = QString::number(m_pRaster->ImageWidth());
    p.height = QString::number(m_pRaster->ImageHeight());
    p.depth = ColourDepthText(m_pRaster->BitDepth());
    // The size is given twice: 1536 bytes read as 1.50 KB, followed by the byte count in brackets.
    p.size = QString::asprintf("%.2f KB (", double(bytes) / 1024) + ThousandsText(bytes) + QStringLiteral("字节)");
    m_pDialogs->ImageProperties(this, p);
    RestorePlacement();
}

// ---- stock events ---------------------------------------------------------------------------------------

void CPellionCtrl::RaiseMouse(void (CPellionCtrl::*signal)(short, short, int, int), QMouseEvent* event)
{
    // The frame gets the event before the host does. On a release, buttons() no longer holds the
    // released button, so button() is joined to it below: letting go of the left while the right
    // is held gives 2 | 1 = 3.
    if (m_bWindowCreated)
        m_frame->PreTranslateMouse(event);
    // Qt's left, right and middle buttons carry the values 1, 2 and 4 of the stock events.
    const short button = short((event->buttons() | event->button()).toInt() & 7);
    const short shift = StockShiftState(event->modifiers());
    const QPoint p = event->position().toPoint();
    (this->*signal)(button, shift, p.x(), p.y());
}

void CPellionCtrl::RelayViewMouse(QWidget& view, QMouseEvent* event)
{
    // Double clicks bypass the frame but are still relayed to the host.
    if (m_bWindowCreated && event->type() != QEvent::MouseButtonDblClick)
        m_frame->PreTranslateMouse(event);
    m_stockEvents.Relay(*this, view, *event);
}

void CPellionCtrl::mousePressEvent(QMouseEvent* event)
{
    RaiseMouse(&CPellionCtrl::MouseDown, event);
}

void CPellionCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    RaiseMouse(&CPellionCtrl::MouseUp, event);
    // Click follows MouseUp, and only for a left button let go inside the control; dragging out
    // before the release cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

void CPellionCtrl::mouseMoveEvent(QMouseEvent* event)
{
    RaiseMouse(&CPellionCtrl::MouseMove, event);
}

void CPellionCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of the second press, so MouseDown is raised here too; otherwise
    // the host would get a MouseUp without its press.
    RaiseMouse(&CPellionCtrl::MouseDown, event);
    emit DblClick();
}

void CPellionCtrl::keyReleaseEvent(QKeyEvent* event)
{
    // The signal carries the address of a local variable, so a handler may use it only during the
    // call and must not keep it.
    short code = VirtualKeyCode(event->key(), event->modifiers());
    emit KeyUp(&code, StockShiftState(event->modifiers()));
}

void CPellionCtrl::wheelEvent(QWheelEvent* event)
{
    const QPoint p = event->position().toPoint();
    // The wheel is only counted and traced here; the base class then leaves the event unaccepted,
    // so it can travel on to the parent.
    Trace("Ctrl inc=%d,nControlFlags=%d, zDelta=%d, pt(%d,%d)\n", ++m_nWheelCount,
          event->modifiers() & Qt::ControlModifier ? 8 : 0, event->angleDelta().y(), p.x(), p.y());
    QWidget::wheelEvent(event);
}

void CPellionCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    const int id = ChooseContextMenu();
    if (!id)
        return;
    // exec returns only after the menu has closed, so the menu can belong to this scope and is
    // deleted at its end.
    std::unique_ptr<QMenu> menu(BuildContextMenu(id));
    menu->exec(event->globalPos());
}

// ---- property page --------------------------------------------------------------------------------------

CPellionPropPage::CPellionPropPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("General"));
}

}  // namespace pellion
