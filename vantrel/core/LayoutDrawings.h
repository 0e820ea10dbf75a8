#pragma once
// The layout view's handling of its drawings, kept apart from the widget: windows entering the layout
// (the layout's own copies in the task store), leaving it alone or with the task's windows of the same
// drawings, copy numbers, the sweep of drawing files nothing shows any more, and the selection queries
// the task document asks. Works on the layout model the view holds, with the view's export-step queue:
// while a run is active the layout commands are refused and re-arrangements wait for its end.
#include "platform/framework/InforObject.h"
#include "vantrel/core/RemoveDrawingFlags.h"
#include "vantrel/layout/LayoutModel.h"
#include "vantrel/layout/export/LayoutExportHost.h"

#include <functional>

class CDiggerContex;
class CDrawingDoc;
class CDrawingWindow;
class CReport;
class CViewPort;

// A laid-out drawing's window opened for reading (mode 0) or writing (1); null when another holds it.
HlSmartPtr<CDrawingWindow> OpenWindow(const CInforDbObjectID& id, int mode = 0);

// What a selection change of the layout tells the drawing list pane and the drawing panes. The main frame
// implements it over its panes; without one nothing is told.
class CLayoutSelectionEcho {
public:
    virtual ~CLayoutSelectionEcho() = default;
    // The drawing list's mark of a laid-out window (marks only: the list does not select back).
    virtual void CheckDrawingItem(int check, const CInforDbObjectID& window) = 0;
    // Every mark of the tree; asked only while the list shows pages (1323) or frame sizes (1321).
    virtual void CheckAllItems(int check) = 0;
    virtual int GetListKind() const = 0;
    // A plain click shows the window in the properties and information-table panes; true when the
    // properties pane was filled.
    virtual bool ShowDrawingPanes(const CInforDbObjectID& window) = 0;
    // The properties pane's general and title groups show nothing.
    virtual void BlankPropertyGroups() = 0;
};

class CLayoutDrawings {
public:
    // Runs the remove dialog ("是否移除图纸？") on the process-wide RemoveDrawingFlags; true for "是",
    // which keeps the choices the user made.
    using RemoveConfirmation = std::function<bool()>;

    // Removes the task's own windows (the task document's RemoveDrawing over a list of ids).
    using TaskRemoval = std::function<int(const QList<CInforDbObjectID>&, CDiggerContex*)>;

    // `title` gives the task's title to the export queue; `events` are the task's automation events.
    explicit CLayoutDrawings(CLayoutModel& layout, std::function<QString()> title = {},
                             CExportEvents* events = nullptr)
        : m_layout(layout), m_exportHost(layout, std::move(title)), m_export(m_exportHost, events) {}
    void SetTaskRemoval(TaskRemoval removal) { m_taskRemoval = std::move(removal); }
    void SetRemoveConfirmation(RemoveConfirmation confirmation) { m_confirm = std::move(confirmation); }
    // Told when code changed the selection (the task document redisplays the properties).
    void SetSelectionChanged(std::function<void()> changed) { m_selectionChanged = std::move(changed); }
    void SetSelectionEcho(CLayoutSelectionEcho* echo) { m_echo = echo; }
    // The window under the mouse; null id for none.
    void SetHoverWindow(const CInforDbObjectID& window) { m_hover = window; }
    const CInforDbObjectID& HoverWindow() const { return m_hover; }

    CLayoutModel& Model() { return m_layout; }
    const QList<CInforDbObjectID>& LayoutList() const { return m_layout.m_layoutList; }
    const QList<CInforDbObjectID>& SelectionList() const { return m_layout.m_selectionList; }
    CExportStepQueue& ExportQueue() { return m_export; }
    CExportHost& ExportHost() { return m_exportHost; }

    // Arranges the sheets again; 1 when every window found a paper. During the task's export run the
    // steps hold the sheets: the arrangement is made once after the run (without a report), and 1 given.
    int ReArrange(CReport* report);

    // Some laid-out window shows the view port.
    bool IsReferenced(const CViewPort* viewPort) const;
    // The layout list's first window of the drawing: 1 when it is this window object, 2 when another
    // window showing its view port comes first, 0 when none is laid out.
    int IsReferenced(const CDrawingWindow& window) const;
    // The window object itself is laid out.
    bool IsLaidOut(const CInforDbObjectID& window) const { return m_layout.m_layoutList.contains(window); }
    // The copy number: laid-out windows that show the window's view port.
    int GetSameDrawingNum(const CDrawingWindow& window) const;
    // Appends the laid-out windows showing the window's view port, in layout order; how many.
    int GetSameDrawings(const CDrawingWindow& window, QList<CInforDbObjectID>& out) const;
    static bool IsSameDrawing(const CDrawingWindow& a, const CDrawingWindow& b);

    // Selection and hit testing (LayoutSelection.cpp). Points are the view's logical coordinates.
    // 1: the window is selected; 2: a window of its drawing is; 0: neither.
    int IsSelected(const CDrawingWindow& window) const;
    // Over the file's view ports: 1 each has a selected window, -1 some, 0 none (or no view port).
    int IsSelected(const CDrawingDoc* document) const;
    // As IsSelected for a file, counting laid-out windows with their print flag set.
    int IsEnablePrint(const CDrawingDoc* document) const;
    // The first printable laid-out window whose rectangle holds the point (right and bottom edges out).
    CInforDbObjectID HitTest(const QPoint& point) const;
    // The same-drawing rule: a drawing enters the selection with one window; redraw repaints the grips.
    void Add2Selection(const CDrawingWindow* window, int redraw);
    void RemoveFromSelection(const CDrawingWindow* window, int redraw);
    void OnSelectDrawing(const CDrawingWindow* window, int exclusive, int redraw);
    void OnUnselectDrawing(const CDrawingWindow* window, int redraw);
    void SelectAll(int redraw);
    void UnselectAll(int redraw = 0);
    void OnSelectAll();
    void OnUnselectAll();
    // The band from start to end: leftwards every printable window it touches, else those inside; add or
    // remove. 1 when some window qualified.
    int DoRectSelect(const QPoint& start, const QPoint& end, int add);

    // The layout view's user actions: set before its own handlers change the selection (the changes are
    // then echoed to the drawing list); each handler leaves it clear.
    void SetUserAction() { m_bUserAction = true; }
    bool IsUserAction() const { return m_bUserAction; }
    // The left button released: a band (when one was shown) or a click at `end`, with Ctrl and Shift.
    void OnButtonUp(const QPoint& start, const QPoint& end, bool band, bool control, bool shift);
    // Esc, Delete and Ctrl+A; false for other keys.
    bool OnKeyDown(int key, bool control);
    // The mouse moved without a button: the hover window follows; true when it changed.
    bool OnHover(const QPoint& point);

    // A copy of the window enters the layout; 1, or 0 (code 4 reported into the context) when it cannot.
    int AddDrawingWindow(const CDrawingWindow& window, int reArrange, CDiggerContex* context);
    // Takes the given laid-out windows out of the layout and the store; with remove-from-task also the
    // task's own windows of the same drawings. 0 while a removal of the layout or the export run runs.
    int RemoveDrawing(const QList<CInforDbObjectID>& ids, int removeFromTask, int reArrange, CDiggerContex* context);
    // The task document removes a drawing file or a window: the laid-out windows of it leave the layout.
    int OnRemoveDrawingDoc(const CDrawingDoc* document, int reArrange);
    int OnRemoveDrawing(const CDrawingWindow* window, int reArrange);

    // The remove command (and the Delete key): after the dialog (unless asked not to), the selection, or
    // else the window under the mouse, leaves the layout, with the task's own windows of the same drawings
    // when the remove-from-task choice is set; then the sweep and a new arrangement.
    void OnRemoveSelectedDrawing();
    // The selection leaves the layout and the store; -1 for an empty selection, 0 when not confirmed or
    // refused during the export run, 1 done.
    int MoveAwaySelectedDrawing(int);

    // The copy-number dialog's start values: the selected window's copy number, or mixed ("*") for several.
    void PrepareCopyNum(long& number, int& mixed) const;
    // Brings every selected drawing to the copy number; -1 for a number below 1 (refused, nothing
    // changes), else 1 when the layout changed (swept, arranged, selection cleared) and 0 when not (also
    // when refused during the export run).
    int SetCopyNum(long number);

    // Removes the task's drawing files none of whose view ports is shown by the layout or the product
    // structure; true when some view port was shown by neither.
    static bool SweepUnreferencedViewPorts(CVantrelProject& project, const CLayoutDrawings* layout);

private:
    int MoveAwayDrawing(QList<CInforDbObjectID> ids, int reArrange);
    void RemoveLaidOut(const CInforDbObjectID& id);
    bool AddCopy(const CDrawingWindow& window);
    bool Confirmed() const;
    void FinishRemoval();
    void SelectionChanged() const;
    void RepaintSelection() { m_layout.Observer().SelectionChanged(); }
    void Echo(int check, const CInforDbObjectID& window) const;
    void EchoAll(int check) const;
    void ClickWindow(const CDrawingWindow& window, bool control, bool shift, bool& panesFilled);
    CVantrelProject& Project() const { return m_layout.Project(); }

    CLayoutModel& m_layout;
    CLayoutExportHost m_exportHost;
    CExportStepQueue m_export;
    TaskRemoval m_taskRemoval;
    RemoveConfirmation m_confirm;
    std::function<void()> m_selectionChanged;
    CLayoutSelectionEcho* m_echo = nullptr;
    CInforDbObjectID m_hover;
    bool m_bUserAction = false;
};
