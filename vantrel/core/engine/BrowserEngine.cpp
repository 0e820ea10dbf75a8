/*
 * Draws a drawing window into an off-screen image on a render thread, so that the user-interface
 * thread can go on working. Zoom and pan requests build a view in m_pending; StartRender cancels
 * the running render, waits for m_done and has Commit copy the view to m_committed and signal
 * m_start. RenderOnce then draws from its own copy and posts to the target. m_stateLock covers the
 * state that carries a cancel to the render thread. The surface may be replaced or refilled only
 * while no render runs, which is what the waits on m_done are for.
 */
#include "vantrel/core/engine/BrowserEngine.h"

#include "platform/framework/Configs.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/UserPreference.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>

namespace {

constexpr double kMinZoomFactor = 0.0001;
constexpr double kMaxZoomFactor = 10000;
constexpr double kZoomTolerance = 0.0001;

// 8, 16, 24 or 32 bits per pixel after the window's depth; a grey surface stands for the 8-bit one, as
// the painter cannot draw into a palette.
QImage::Format SurfaceFormat(int depth)
{
    if (depth <= 8)
        return QImage::Format_Grayscale8;
    if (depth <= 16)
        return QImage::Format_RGB16;
    if (depth <= 24)
        return QImage::Format_RGB888;
    return QImage::Format_RGB32;
}

template <class T>
int ConfigColourMode(const CInforDbObjectID& id, const T& fallback)
{
    const HlSmartPtr<T> config(id.SafeOpenObject(0));
    return config ? config->m_nColorMode : fallback.m_nColorMode;
}

}  // namespace

// Lets code that draws with this context notice a cancel. It takes m_stateLock through GetState,
// so RenderOnce must not hold that lock while drawing, or CancelRunning could not get in.
bool CMyViewContex::IsCanceled() const
{
    return m_pEngine && m_pEngine->GetState() == CBrowserEngine::kCancelling;
}

// Task type 1 selects the PDF configuration, any other the print one. Without a project the task
// type comes from the preferences and the argument is ignored.
int BrowserColourMode(const CInforProject* project, int taskType)
{
    const auto& pdf = MainUserPreference::m_cPdfConvertConfig;
    const auto& print = MainUserPreference::m_cPrintSettingConfig;
    if (!project)
        return MainUserPreference::m_nTaskType == 1 ? pdf.m_nColorMode : print.m_nColorMode;
    return taskType == 1 ? ConfigColourMode<CPdfConvertConfig>(project->PdfConvertConfig(), pdf)
                         : ConfigColourMode<CPrintSettingConfig>(project->PrintSettingConfig(), print);
}

// ---- the render thread ----------------------------------------------------------------------------------

CBrowserEngine::CBrowserEngine()
{
    try {
        m_thread = std::thread([this] { RenderLoop(); });
    } catch (const std::system_error&) {
        return;  // state 0: never idle
    }
    SingleThreadGuard guard(m_stateLock);
    m_nState = kIdle;
}

CBrowserEngine::~CBrowserEngine()
{
    if (m_thread.joinable()) {
        CancelRunning();  // a long render does not hold up the exit
        m_quit.set();
        m_thread.join();
    }
    SingleThreadGuard guard(m_stateLock);
    m_nState = kStopped;
}

int CBrowserEngine::GetState() const
{
    SingleThreadGuard guard(m_stateLock);
    return m_nState;
}

void CBrowserEngine::RenderLoop()
{
    m_done.set();
    const std::array<sys::Event*, 2> events{&m_start, &m_quit};
    while (sys::Event::waitAny(events) == 0) {
        m_done.reset();
        RenderOnce();
        m_done.set();
    }
}

// A render that throws is dropped like a cancelled one; the wait ends and the view is told, so it paints
// white instead of the wait text.
void CBrowserEngine::RenderOnce()
{
    View view;
    {
        SingleThreadGuard guard(m_stateLock);
        if (m_nState == kIdle)
            m_nState = kRendering;
        if (m_nState == kCancelling) {
            m_nState = kIdle;
            m_bWaiting = false;
            return;  // dropped before drawing: nothing to post
        }
        // The copy lets the drawing run without the lock while m_committed is read or changed.
        view = m_committed;
    }
    bool drew = false;
    try {
        if (view.hasDrawing) {
            // The painter is destroyed at the end of this block, so it has let go of the surface
            // before the target is told.
            QPainter painter(&m_surface);
            view.window.Draw(&painter, view.x, view.y, view.scale, 1.0, 1.0, view.colourMode, 0, &m_viewContext);
        }
        drew = true;
    } catch (...) {
    }
    m_bPictureValid = drew;
    m_bWaiting = false;
    // Posted while the state still shows the render: the target changes only after waiting for its end.
    if (m_pTarget)
        m_pTarget->PostRendered();
    SingleThreadGuard guard(m_stateLock);
    m_nState = kIdle;
}

// ---- requests -------------------------------------------------------------------------------------------

void CBrowserEngine::CancelRunning()
{
    // Only a running render is marked; a mark set while idle would drop the next one instead.
    SingleThreadGuard guard(m_stateLock);
    if (m_nState == kRendering)
        m_nState = kCancelling;
}

// The done event is signalled whenever the render thread does not render; without the thread nothing runs.
void CBrowserEngine::WaitUntilIdle()
{
    if (m_thread.joinable())
        m_done.wait();
}

void CBrowserEngine::StopRender()
{
    CancelRunning();
    WaitUntilIdle();
    // Both views are emptied after the wait, so neither Refresh nor PendCurrentDrawing can bring
    // back the old drawing.
    m_pending.hasDrawing = false;
    SingleThreadGuard guard(m_stateLock);
    m_committed.hasDrawing = false;
    if (m_bWaiting.exchange(false) && m_pTarget)
        m_pTarget->Invalidate();
}

void CBrowserEngine::AttachWindow(CBrowserTarget* target)
{
    if (target != m_pTarget) {
        // The render thread uses m_pTarget and m_viewContext, so it has to be at rest before they
        // change.
        StopRender();
        m_pTarget = target;
        m_viewContext.m_pProject = target ? target->Project() : nullptr;
        m_viewContext.m_pReport = nullptr;
    }
    if (!target) {
        m_clientSize = {};
        return;
    }
    const QSize size = target->ClientSize();
    if (size == m_clientSize && HasSurface())
        return;
    HasSurface() ? ResizeSurface(size) : CreateSurface(size);
}

void CBrowserEngine::ResizeSurface(QSize clientSize)
{
    CancelRunning();
    m_bPictureValid = false;
    // RenderOnce paints straight into m_surface, so the image must not be exchanged before this
    // wait ends.
    WaitUntilIdle();
    CreateSurface(clientSize);
}

void CBrowserEngine::CreateSurface(QSize clientSize)
{
    SingleThreadGuard guard(m_viewLock);
    m_clientSize = clientSize;
    const int depth = m_pTarget ? m_pTarget->ColourDepth() : 32;
    m_surface = clientSize.isEmpty() ? QImage()
                                     : QImage(RowWidth(clientSize.width()), clientSize.height(), SurfaceFormat(depth));
    // FillWhite takes m_viewLock again, so the lock has to admit the thread that already holds it.
    FillWhite();
}

void CBrowserEngine::FillWhite()
{
    SingleThreadGuard guard(m_viewLock);
    if (!m_surface.isNull())
        m_surface.fill(Qt::white);
}

// Only stores the drawing; it appears once a later request such as ZoomExtents renders it. A null
// window clears the flag and leaves the rest of the pending view alone.
void CBrowserEngine::SetDrawing(const CDrawingWindow* window)
{
    SingleThreadGuard guard(m_viewLock);
    m_pending.hasDrawing = window != nullptr;
    if (!window)
        return;
    m_pending.window = *window;
    m_pending.window.SetRotated(0, 0);
}

// StartRender clears the pending drawing once it is committed, so it has to be put back before
// ZoomExtents can fit it again.
void CBrowserEngine::PendCurrentDrawing()
{
    SingleThreadGuard guard(m_viewLock);
    m_pending.window = m_committed.window;
    m_pending.hasDrawing = m_committed.hasDrawing;
}

void CBrowserEngine::ShowBlank()
{
    m_bPictureValid = false;
    CancelRunning();
    m_bWaiting = false;
    if (m_pTarget)
        m_pTarget->Invalidate();
}

bool CBrowserEngine::ZoomExtents()
{
    if (!m_pending.hasDrawing) {
        ShowBlank();
        return true;
    }
    {
        SingleThreadGuard guard(m_viewLock);
        const double w = SurfaceWidth();
        const double h = m_clientSize.height();
        if (w < 2 || h < 2)
            return false;
        const QMSize size = m_pending.window.GetSize(1);
        if (size.cx <= 0 || size.cy <= 0)
            return false;  // nothing to fit
        // A surface of 1003 by 503 and a drawing of 400 by 100 give min(2.5, 5) = 2.5, with x = 1
        // and y = 126.
        m_pending.scale = std::min((w - 3) / size.cx, (h - 3) / size.cy);
        m_pending.x = int((w - 1 - size.cx * m_pending.scale) * 0.5);
        m_pending.y = int((h - 1 - size.cy * m_pending.scale) * 0.5);
    }
    return StartRender();
}

bool CBrowserEngine::Pan(int dx, int dy)
{
    {
        SingleThreadGuard guard(m_viewLock);
        // The committed view is the base, so a pan that could not be committed is not added to the
        // next one.
        m_pending = m_committed;
        m_pending.x += dx;
        m_pending.y += dy;
    }
    return StartRender();
}

bool CBrowserEngine::ZoomAt(int x, int y, double factor)
{
    const double f = std::clamp(factor, kMinZoomFactor, kMaxZoomFactor);
    if (std::abs(f - 1) < kZoomTolerance)
        return false;
    {
        SingleThreadGuard guard(m_viewLock);
        m_pending = m_committed;
        // Keeps the point at x, y in place: with x = 100, an offset of 40 and f = 2 the offset
        // becomes -20, and what lay 60 from it now lies 120 from it, at 100 again.
        m_pending.x = int((m_pending.x - x) * f + x);
        m_pending.y = int((m_pending.y - y) * f + y);
        m_pending.scale *= f;
    }
    return StartRender();
}

bool CBrowserEngine::ZoomWindow(QPoint p1, QPoint p2)
{
    const int left = std::min(p1.x(), p2.x());
    const int right = std::max(p1.x(), p2.x());
    const int top = std::min(p1.y(), p2.y());
    const int bottom = std::max(p1.y(), p2.y());
    if (right - left < 3 || bottom - top < 3)
        return false;
    {
        SingleThreadGuard guard(m_viewLock);
        const double w = SurfaceWidth();
        const double h = m_clientSize.height();
        m_pending = m_committed;
        // On an 800 by 600 surface a box of 200 by 100 gives min(6, 4) = 4, so all of it fits; its
        // centre moves to the middle of the surface.
        const double k = std::min(h / (bottom - top), w / (right - left));
        m_pending.scale *= k;
        m_pending.x = int(w / 2 + k * (m_pending.x - (left + right) / 2.0));
        m_pending.y = int(h / 2 + k * (m_pending.y - (top + bottom) / 2.0));
    }
    return StartRender();
}

bool CBrowserEngine::StartRender()
{
    if (!m_pending.hasDrawing || !HasSurface())
        return false;
    CancelRunning();
    m_bPictureValid = false;
    // Unlike WaitUntilIdle this wait has a limit. When it runs out, the pending view keeps its
    // drawing and the old render stays cancelled.
    if (!m_done.wait(kCommitWaitMs))
        return false;
    Commit(&m_pending);
    m_pending.hasDrawing = false;
    return true;
}

void CBrowserEngine::Refresh()
{
    m_bPictureValid = false;
    if (!HasSurface() || !m_done.wait(kCommitWaitMs))
        return;
    // Null keeps the committed view and takes only the colour mode anew.
    Commit(nullptr);
}

int CBrowserEngine::ColourMode() const
{
    return BrowserColourMode(m_viewContext.m_pProject, m_pTarget ? m_pTarget->TaskType() : MainUserPreference::m_nTaskType);
}

// The colour mode is chosen here, on the user-interface thread, so the render thread never opens the task's
// configurations while the user edits them.
void CBrowserEngine::Commit(const View* pending)
{
    const int colourMode = ColourMode();
    {
        SingleThreadGuard guard(m_stateLock);
        if (pending)
            m_committed = *pending;
        m_committed.colourMode = colourMode;
    }
    FillWhite();
    if (!m_committed.hasDrawing) {
        if (m_pTarget)
            m_pTarget->Invalidate();
        return;
    }
    // Set before m_start is signalled, or it could overwrite the false with which RenderOnce ends
    // the wait.
    m_bWaiting = true;
    if (m_pTarget)
        m_pTarget->Invalidate();
    // Reset here and not left to the render thread, so a request made before that thread wakes
    // cannot take the previous signal for the end of this render.
    m_done.reset();
    {
        // Rendering from the signal on, so a request before the thread wakes cancels this render.
        SingleThreadGuard guard(m_stateLock);
        m_nState = kRendering;
    }
    m_start.set();
}

void CBrowserEngine::CopyToDC(QPainter& painter) const
{
    SingleThreadGuard guard(m_viewLock);
    if (!m_surface.isNull())
        painter.drawImage(0, 0, m_surface);
}

CBrowserEngine::View CBrowserEngine::PendingView() const
{
    SingleThreadGuard guard(m_viewLock);
    return m_pending;
}

CBrowserEngine::View CBrowserEngine::CommittedView() const
{
    SingleThreadGuard guard(m_stateLock);
    return m_committed;
}
