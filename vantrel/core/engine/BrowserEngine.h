#pragma once
// The browser render engine: draws one drawing window into an off-screen picture on its own thread, so the
// browser view shows a preview without blocking the user-interface thread. Requests (fit, pan, zoom,
// repaint) come from the user-interface thread and prepare a pending view that is committed once the
// render thread is idle; a request that finds a render running cancels it. One engine per process.
#include "platform/framework/DrawingWindow.h"
#include "platform/framework/Progress.h"
#include "platform/framework/ThreadSection.h"
#include "platform/system/Event.h"
#include "vantrel/core/engine/CommandGate.h"

#include <QImage>
#include <QSize>
#include <atomic>
#include <thread>

class CBrowserEngine;
class CInforProject;
class QPainter;

constexpr int WM_BROWSER_RENDERED = 0x400 + 262;

// The window the engine renders for (the browser view). Called on the user-interface thread, except
// PostRendered, which the render thread calls.
class CBrowserTarget {
public:
    virtual ~CBrowserTarget() = default;
    virtual QSize ClientSize() const = 0;
    // Bits per pixel of the window's device.
    virtual int ColourDepth() const = 0;
    // The view's task: its project (null without one) and task type (0 layout print, 1 PDF output).
    virtual CInforProject* Project() const = 0;
    virtual int TaskType() const = 0;
    // Paint again from the engine's state: the picture, the wait text or white.
    virtual void Invalidate() = 0;
    // Queues WM_BROWSER_RENDERED to the window; must not wait for the user-interface thread.
    virtual void PostRendered() = 0;
};

// The view context of the engine's renders: cancelled while the engine's state is 3.
class CMyViewContex : public CViewContex {
public:
    explicit CMyViewContex(const CBrowserEngine* engine) : m_pEngine(engine) {}
    bool IsCanceled() const override;

private:
    const CBrowserEngine* m_pEngine;
};

// The colour mode a render uses (0 black and white, 1 colour, 2 grey): the PDF settings' for a PDF task,
// else the print settings'; the task's configurations, or the user defaults without a project.
int BrowserColourMode(const CInforProject* project, int taskType);

class CBrowserEngine : public CBrowserEngineControl {
public:
    enum State { kStopped = 0, kIdle = 1, kRendering = 2, kCancelling = 3 };
    static constexpr int kCommitWaitMs = 100;

    // What a render draws: a copy of the window, the offset of its corner in pixels and the pixels per
    // millimetre.
    struct View {
        CDrawingWindow window;
        bool hasDrawing = false;
        int x = 1;
        int y = 1;
        double scale = 1.0;
        int colourMode = 0;
    };

    // Starts the render thread; without it the state stays 0 and the engine is never idle.
    CBrowserEngine();
    ~CBrowserEngine() override;
    CBrowserEngine(const CBrowserEngine&) = delete;
    CBrowserEngine& operator=(const CBrowserEngine&) = delete;

    // CBrowserEngineControl
    bool IsIdle() const override { return GetState() == kIdle; }
    // Cancels a render, waits for it and forgets both views.
    void StopRender() override;
    int GetState() const;

    // Binds the engine to a window (stopping first when it changes) and sizes the surface to it; null unbinds.
    void AttachWindow(CBrowserTarget* target);
    CBrowserTarget* Target() const { return m_pTarget; }
    // The surface follows the window's new client size (waiting for a running render first).
    void ResizeSurface(QSize clientSize);
    void CreateSurface(QSize clientSize);
    bool HasSurface() const { return !m_surface.isNull(); }
    QSize ClientSize() const { return m_clientSize; }
    // Surface width: the client width rounded up to a multiple of 4 pixels.
    static int RowWidth(int clientWidth) { return (clientWidth + 3) / 4 * 4; }

    // The pending drawing: a copy with its rotation cleared; null: none.
    void SetDrawing(const CDrawingWindow* window);
    // The drawing last committed becomes the pending drawing again (zoom extents of the current drawing).
    void PendCurrentDrawing();
    // Fits the pending drawing and renders; without one the window becomes white (true).
    bool ZoomExtents();
    bool Pan(int dx, int dy);
    // About a point; the factor is limited to 0.0001 ... 10000, and one within 0.0001 of 1 does nothing.
    bool ZoomAt(int x, int y, double factor);
    // The rectangle between the points fills the surface, its centre in the surface's centre; false for a
    // rectangle less than 3 pixels wide or high.
    bool ZoomWindow(QPoint p1, QPoint p2);
    // Commits the pending view: false without one, or when the running render does not end within 100 ms
    // (the view stays pending).
    bool StartRender();
    // Renders the committed view again.
    void Refresh();
    // The finished picture at (0, 0), under the view lock.
    void CopyToDC(QPainter& painter) const;

    // The last committed view has a drawing; a render has finished since the last request; a render was
    // started and has not ended (the window shows the wait text).
    bool HasDrawing() const { return m_committed.hasDrawing; }
    bool HasPicture() const { return m_bPictureValid.load(); }
    bool IsWaiting() const { return m_bWaiting.load(); }
    SingleThreadSection& ViewLock() const { return m_viewLock; }
    const CMyViewContex& ViewContext() const { return m_viewContext; }
    View PendingView() const;
    View CommittedView() const;

private:
    void RenderLoop();
    void RenderOnce();
    // Under the state lock: a running render is asked to stop.
    void CancelRunning();
    void WaitUntilIdle();
    int SurfaceWidth() const { return RowWidth(m_clientSize.width()); }
    // After the render thread is idle: the committed view with its colour mode, a white surface, the wait
    // text, and the start signal.
    void Commit(const View* pending);
    void FillWhite();
    void ShowBlank();
    int ColourMode() const;

    mutable SingleThreadSection m_stateLock;
    mutable SingleThreadSection m_viewLock;
    int m_nState = kStopped;
    sys::Event m_done{true};
    sys::Event m_start;
    sys::Event m_quit;
    CMyViewContex m_viewContext{this};
    View m_committed;
    View m_pending;
    CBrowserTarget* m_pTarget = nullptr;
    QSize m_clientSize;
    QImage m_surface;
    std::atomic<bool> m_bPictureValid{false};
    std::atomic<bool> m_bWaiting{false};
    std::thread m_thread;
};
