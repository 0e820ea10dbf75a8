#pragma once
// The browser view ("浏览", the second tab of every task): one drawing window of the task as a picture that
// the browser render engine draws on its own thread, with real-time pan, zoom window, zoom extents and
// wheel zoom. The view paints only white, the engine's finished picture (or its wait text) and the rubber
// band, which inverts the picture under it.
#include "platform/system/ThreadWake.h"
#include "vantrel/core/DocView.h"
#include "vantrel/core/engine/BrowserEngine.h"

#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class CDrawingWindow;
class CVantrelDoc;
class QAction;
class QMenu;

// What the browser view needs of the main frame.
class CBrowserViewHost {
public:
    virtual ~CBrowserViewHost() = default;
    // The process's render engine.
    virtual CBrowserEngine& BrowserEngine() = 0;
    // A view became active or inactive (the task views' activation message).
    virtual void OnViewActivate(bool activate, QWidget* view) = 0;
};

// One of its document's views while it lives.
class CBrowserView : public QWidget, public CDocView, private CBrowserTarget {
public:
    enum {
        ID_PAN = 199,
        ID_ZOOM_WINDOW = 196,
        ID_ZOOM_EXTENTS = 198,
        ID_EXIT_MODE = 32994,
        IDR_CONTEXT_MENU = 340,
        IDC_PAN = 328,
        IDC_ZOOM_WINDOW = 329,
    };
    enum Mode { kNoMode = 0, kPan = 1, kZoomWindow = 2 };

    CBrowserView(CVantrelDoc& document, CBrowserViewHost& host, QWidget* parent = nullptr);
    ~CBrowserView() override;

    // The engine shows the window fitted into the view (none: the view becomes white, the current drawing
    // stays for zoom extents, pan and wheel zoom). Returns 1.
    int ShowDrawing(const CDrawingWindow* window);
    // A shown band goes; the anchor stays.
    void SetMode(int mode);
    int GetMode() const { return m_nMode; }
    bool HasAnchor() const { return m_bAnchorSet; }
    bool IsBandShown() const { return m_bBandShown; }
    void OnActivateView(bool activate);
    // The engine renders for this view.
    bool IsAttached() const { return m_engine.Target() == this; }
    bool IsBrowserView() const override { return true; }
    // Commands 199, 196, 198 and 32994 (the frame shows them on the browse toolbar) and their states.
    QAction* Command(int id) const { return m_commands.value(id); }
    const QList<QAction*>& Commands() const { return m_commandList; }
    void UpdateCommandStates();
    // Menu 340 with the four commands.
    QMenu* ContextMenu();
    // WM_BROWSER_RENDERED: the request that waited, if any, starts; the picture is shown.
    void OnRenderFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // CBrowserTarget
    QSize ClientSize() const override { return size(); }
    int ColourDepth() const override { return depth(); }
    CInforProject* Project() const override;
    int TaskType() const override;
    void Invalidate() override;
    void PostRendered() override;

    void CreateCommands();
    void ZoomExtentsOfCurrent();
    void LeaveMode();
    // The anchor is cleared (and its band with it); the pan or zoom window from the anchor to the point.
    void Complete(QPoint point);
    void PaintWaitText(QPainter& painter) const;
    void PaintRubberBand(QPainter& painter) const;

    CVantrelDoc& m_document;
    CBrowserViewHost& m_host;
    CBrowserEngine& m_engine;
    int m_nMode = kNoMode;
    bool m_bAnchorSet = false;
    QPoint m_anchor;
    QPoint m_last;
    bool m_bRepaintNeeded = false;
    bool m_bBandShown = false;
    bool m_bPainting = false;
    sys::ThreadWake m_rendered{[this] { OnRenderFinished(); }};  // WM_BROWSER_RENDERED
    QHash<int, QAction*> m_commands;
    QList<QAction*> m_commandList;
};

// The browse toolbar's buttons for the browser views' commands: one set, made with the frame, so every bar
// can hold them whichever task is shown. They act on the followed view and show its commands' states;
// without one they are disabled.
class CBrowseCommandButtons : public QObject {
public:
    explicit CBrowseCommandButtons(QWidget* parent);
    const QList<QAction*>& Buttons() const { return m_buttons; }
    void Follow(CBrowserView* view);

private:
    void ShowStates();

    QPointer<CBrowserView> m_view;
    QList<QAction*> m_buttons;
    QList<QMetaObject::Connection> m_links;
};
