#pragma once
// The layout view's handling of its drawings, kept apart from the widget: windows entering the layout
// (the layout's own copies in the task store), leaving it alone or with the task's windows of the same
// drawings, copy numbers, the sweep of drawing files nothing shows any more, and the selection queries
// the task document asks. Works on the layout model the view holds, with the view's export-step queue:
// while a run is active the layout commands are refused and re-arrangements wait for its end.
#include "vantrel/core/RemoveDrawingFlags.h"
#include "vantrel/layout/LayoutModel.h"
#include "vantrel/layout/export/LayoutExportHost.h"

#include <functional>

class CDiggerContex;
class CDrawingDoc;
class CDrawingWindow;
class CReport;
class CViewPort;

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
    // The window under the mouse; null id for none.
    void SetHoverWindow(const CInforDbObjectID& window) { m_hover = window; }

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
    // The window object itself is laid out.
    bool IsLaidOut(const CInforDbObjectID& window) const { return m_layout.m_layoutList.contains(window); }
    // The copy number: laid-out windows that show the window's view port.
    int GetSameDrawingNum(const CDrawingWindow& window) const;
    bool IsSelected(const CDrawingWindow& window) const;
    void SelectDrawing(const CInforDbObjectID& window);
    void RemoveFromSelection(const CInforDbObjectID& window);
    void UnselectAll() { m_layout.m_selectionList.clear(); }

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
    CVantrelProject& Project() const { return m_layout.Project(); }

    CLayoutModel& m_layout;
    CLayoutExportHost m_exportHost;
    CExportStepQueue m_export;
    TaskRemoval m_taskRemoval;
    RemoveConfirmation m_confirm;
    std::function<void()> m_selectionChanged;
    CInforDbObjectID m_hover;
    bool m_bUserAction = false;
};
