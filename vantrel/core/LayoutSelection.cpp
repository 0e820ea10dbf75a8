// The layout's selection and hit testing: windows of one drawing count as one, and the view's own user
// actions are echoed to the drawing list and the panes.
#include "platform/framework/DrawingDoc.h"
#include "vantrel/core/LayoutDrawings.h"

#include <QScopedValueRollback>

namespace {

constexpr int kPageList = 1323;
constexpr int kFrameSizeList = 1321;

// Callers test the result for null before using it; OnButtonUp relies on that for a click that
// hits no window.
HlSmartPtr<CDrawingWindow> Open(const CInforDbObjectID& id)
{
    return HlSmartPtr<CDrawingWindow>(id.SafeOpenObject(0));  // another class throws
}

bool Touches(const QRect& r, int minX, int minY, int maxX, int maxY)
{
    // For left 10 and width 5 this gives 15, where QRect::right() would give 14. The comparisons
    // include equality, so a band that merely meets an edge touches the window.
    const int right = r.left() + r.width(), bottom = r.top() + r.height();  // edges as stored, outside
    return right >= minX && maxY >= r.top() && maxX >= r.left() && bottom >= minY;
}

// Equality counts here too: a band that exactly matches the window's rectangle contains it.
bool Inside(const QRect& r, int minX, int minY, int maxX, int maxY)
{
    const int right = r.left() + r.width(), bottom = r.top() + r.height();
    return maxX >= right && r.left() >= minX && r.top() >= minY && maxY >= bottom;
}

// 1 when every view port counts, -1 when some do, 0 when none does or the file has none.
int OverViewPorts(const CDrawingDoc* document, const std::function<bool(const CViewPort*)>& counts)
{
    if (!document || document->GetViewPorts().isEmpty())
        return 0;
    int counted = 0;
    for (const HlSmartPtr<CViewPort>& viewPort : document->GetViewPorts())
        counted += counts(viewPort.get()) ? 1 : 0;
    if (counted == 0)
        return 0;
    // Two counted view ports out of three give -1, the mixed state.
    return counted == document->GetViewPorts().size() ? 1 : -1;
}

}  // namespace

bool CLayoutDrawings::IsSameDrawing(const CDrawingWindow& a, const CDrawingWindow& b)
{
    // Drawings are compared by view port identity. Windows without a view port never match, not
    // even each other.
    return a.GetViewPort() && a.GetViewPort().get() == b.GetViewPort().get();
}

// The first match in list order decides the result: 1 for the window's own id, 2 for a laid-out
// window of the same drawing, 0 for neither. Callers tell 1 from 2, so the result must not be
// reduced to a bool.
int CLayoutDrawings::IsReferenced(const CDrawingWindow& window) const
{
    for (const CInforDbObjectID& id : m_layout.m_layoutList) {
        if (id == window.ObjectId())
            return 1;
        if (const HlSmartPtr<CDrawingWindow> laidOut = Open(id); laidOut && IsSameDrawing(*laidOut, window))
            return 2;
    }
    return 0;
}

// Appends to the list without clearing it and returns the number appended here. The window's own
// id is included when it is laid out.
int CLayoutDrawings::GetSameDrawings(const CDrawingWindow& window, QList<CInforDbObjectID>& out) const
{
    int count = 0;
    for (const CInforDbObjectID& id : m_layout.m_layoutList) {
        const HlSmartPtr<CDrawingWindow> laidOut = Open(id);
        if (id == window.ObjectId() || (laidOut && IsSameDrawing(*laidOut, window))) {
            out.append(id);
            ++count;
        }
    }
    return count;
}

// Uses the same codes as IsReferenced, on the selection list: 1 for the window itself, 2 when
// another window of its drawing is met first.
int CLayoutDrawings::IsSelected(const CDrawingWindow& window) const
{
    for (const CInforDbObjectID& id : m_layout.m_selectionList) {
        if (id == window.ObjectId())
            return 1;
        const HlSmartPtr<CDrawingWindow> selected = Open(id);
        if (!selected)
            return 0;
        if (IsSameDrawing(*selected, window))
            return 2;
    }
    return 0;
}

// Gives the three-way result of OverViewPorts: a view port counts as soon as one selected window
// shows it.
int CLayoutDrawings::IsSelected(const CDrawingDoc* document) const
{
    return OverViewPorts(document, [this](const CViewPort* viewPort) {
        for (const CInforDbObjectID& id : m_layout.m_selectionList)
            if (const HlSmartPtr<CDrawingWindow> window = Open(id); window && window->IsReferenced(viewPort))
                return true;
        return false;
    });
}

int CLayoutDrawings::IsEnablePrint(const CDrawingDoc* document) const
{
    return OverViewPorts(document, [this](const CViewPort* viewPort) {
        // One printable window is enough for a view port to count, so other copies of it with
        // printing off do not matter.
        for (const CInforDbObjectID& id : m_layout.m_layoutList)
            if (const HlSmartPtr<CDrawingWindow> window = Open(id); window && window->IsReferenced(viewPort) && window->EnablePrint() == 1)
                return true;
        return false;
    });
}

CInforDbObjectID CLayoutDrawings::HitTest(const QPoint& point) const
{
    // Where windows overlap, the one earlier in the layout list is hit. Windows with printing off
    // are passed over, and an empty id means that nothing was hit.
    for (const CInforDbObjectID& id : m_layout.m_layoutList) {
        const HlSmartPtr<CDrawingWindow> window = Open(id);
        if (window && window->EnablePrint() == 1 && window->GetLogRectOnScreen().contains(point))
            return id;  // QRect::contains leaves the right and bottom edges out, as PtInRect does
    }
    return {};
}

void CLayoutDrawings::Add2Selection(const CDrawingWindow* window, int redraw)
{
    if (!window)
        return;
    QList<CInforDbObjectID> candidates;
    // With a result of 1 just this window is a candidate; otherwise all laid-out windows of its
    // drawing are. Either way only ids from the layout list can enter the selection.
    if (IsReferenced(*window) == 1)
        candidates = {window->ObjectId()};
    else
        GetSameDrawings(*window, candidates);
    bool added = false;
    for (const CInforDbObjectID& id : candidates) {
        const HlSmartPtr<CDrawingWindow> candidate = Open(id);
        // The test runs again after each append. If copies A and B are candidates and A has just
        // been added, B now reports 2 and is skipped, so one window stands for the drawing.
        if (candidate && IsSelected(*candidate) == 0) {
            m_layout.m_selectionList.append(id);
            added = true;
        }
    }
    if (added && redraw)
        RepaintSelection();
}

void CLayoutDrawings::RemoveFromSelection(const CDrawingWindow* window, int redraw)
{
    if (!window)
        return;
    qsizetype removed = 0;
    if (IsReferenced(*window) == 1) {
        if (IsSelected(*window) != 0)
            removed = m_layout.m_selectionList.removeAll(window->ObjectId());
    } else {
        QList<CInforDbObjectID> same;
        GetSameDrawings(*window, same);
        // Only copies whose own id is found give 1 here; those that merely share a drawing with a
        // selected window give 2 and are passed over.
        for (const CInforDbObjectID& id : same)
            if (const HlSmartPtr<CDrawingWindow> copy = Open(id); copy && IsSelected(*copy) == 1)
                removed += m_layout.m_selectionList.removeAll(id);
    }
    if (removed && redraw)
        RepaintSelection();
}

void CLayoutDrawings::Echo(int check, const CInforDbObjectID& window) const
{
    if (m_echo)
        m_echo->CheckDrawingItem(check, window);
}

void CLayoutDrawings::EchoAll(int check) const
{
    // The bulk check goes out only while the list shows one of these two kinds; Echo for a single
    // window has no such condition.
    if (m_echo && (m_echo->GetListKind() == kPageList || m_echo->GetListKind() == kFrameSizeList))
        m_echo->CheckAllItems(check);
}

void CLayoutDrawings::OnSelectDrawing(const CDrawingWindow* window, int exclusive, int redraw)
{
    // Selecting the window that is already the whole selection does nothing, so there is no
    // repaint, echo or notification.
    if (!window || (m_layout.m_selectionList.size() == 1 && IsSelected(*window) == 1))
        return;
    if (exclusive) {
        m_layout.m_selectionList.clear();
        if (redraw)
            RepaintSelection();
        if (m_bUserAction && redraw)
            EchoAll(0);
    }
    Add2Selection(window, redraw);
    // The drawing list and SelectionChanged hear of the selection only when a user action in the
    // view set m_bUserAction beforehand. The flag is cleared at the end, so a later call from
    // program code is not echoed.
    if (m_bUserAction && redraw) {
        Echo(1, window->ObjectId());
        SelectionChanged();
    }
    m_bUserAction = false;
}

void CLayoutDrawings::OnUnselectDrawing(const CDrawingWindow* window, int redraw)
{
    RemoveFromSelection(window, redraw);
    if (window && m_bUserAction && redraw)
        Echo(0, window->ObjectId());
    // Here the notification depends on redraw alone; the user action flag governs just the echo.
    if (redraw)
        SelectionChanged();
    m_bUserAction = false;
}

void CLayoutDrawings::SelectAll(int redraw)
{
    // Takes the layout list as it stands, so unlike Add2Selection it can select several windows of
    // one drawing, and also windows with printing off.
    m_layout.m_selectionList = m_layout.m_layoutList;
    if (redraw) {
        RepaintSelection();
        SelectionChanged();
        if (m_bUserAction)
            EchoAll(1);
    }
    m_bUserAction = false;
}

void CLayoutDrawings::UnselectAll(int redraw)
{
    if (!m_layout.m_selectionList.isEmpty()) {
        m_layout.m_selectionList.clear();
        if (redraw) {
            RepaintSelection();
            SelectionChanged();
        }
    }
    // This lies outside the test for an empty selection, so a user's command clears the list's
    // checks even when nothing was selected.
    if (m_bUserAction && redraw)
        EchoAll(0);
    m_bUserAction = false;
}

void CLayoutDrawings::OnSelectAll()
{
    m_bUserAction = true;
    SelectAll(1);
}

void CLayoutDrawings::OnUnselectAll()
{
    m_bUserAction = true;
    UnselectAll(1);
}

// The drag direction picks the rule: from x 100 to x 40 a window only has to touch the band, while
// from 40 to 100 it must lie inside. The result is 1 when some window met the rule, even if its
// selection state stayed the same.
int CLayoutDrawings::DoRectSelect(const QPoint& start, const QPoint& end, int add)
{
    const int minX = std::min(start.x(), end.x()), maxX = std::max(start.x(), end.x());
    const int minY = std::min(start.y(), end.y()), maxY = std::max(start.y(), end.y());
    const bool crossing = end.x() < start.x();
    int result = 0;
    // The loop runs over its own copy, so changes to the layout list during repainting or echoing
    // cannot disturb it.
    const QList<CInforDbObjectID> layoutList = m_layout.m_layoutList;
    for (const CInforDbObjectID& id : layoutList) {
        const HlSmartPtr<CDrawingWindow> window = Open(id);
        if (!window || window->EnablePrint() != 1)
            continue;
        const QRect r = window->GetLogRectOnScreen();
        if (!Touches(r, minX, minY, maxX, maxY) || (!crossing && !Inside(r, minX, minY, maxX, maxY)))
            continue;
        result = 1;
        const int selected = IsSelected(*window);
        // Echo is called directly for each window whose state is changed, so the band does not
        // depend on m_bUserAction.
        if (add && selected == 0) {
            Add2Selection(window.get(), 1);
            Echo(1, id);
        } else if (!add && selected != 0) {
            RemoveFromSelection(window.get(), 1);
            Echo(0, id);
        }
    }
    if (result)
        SelectionChanged();
    return result;
}

void CLayoutDrawings::ClickWindow(const CDrawingWindow& window, bool control, bool shift, bool& panesFilled)
{
    m_bUserAction = true;
    // Control wins when both modifiers are held.
    if (control) {
        if (m_layout.m_selectionList.size() == 1 && IsSelected(window) == 1)
            return;
        Add2Selection(&window, 1);
        Echo(1, window.ObjectId());
        SelectionChanged();
    } else if (shift) {
        RemoveFromSelection(&window, 1);
        Echo(0, window.ObjectId());
        SelectionChanged();
    } else {
        OnSelectDrawing(&window, 1, 1);
        // Only a plain click can set panesFilled, which keeps OnButtonUp from blanking the
        // property groups. The panes are requested even when OnSelectDrawing returned early
        // because the window was already the sole selection.
        panesFilled = m_echo && m_echo->ShowDrawingPanes(window.ObjectId());
    }
}

void CLayoutDrawings::OnButtonUp(const QPoint& start, const QPoint& end, bool band, bool control, bool shift)
{
    // The rollback sets the flag to false now and puts back the value it had on entry when the
    // method returns, whichever path was taken.
    const QScopedValueRollback<bool> clearAtEnd(m_bUserAction, false);
    bool panesFilled = false;
    if (band) {
        // A band without modifiers replaces the selection, so the old one is cleared first. With
        // control the band adds to it, and with shift alone it removes.
        if (!control && !shift) {
            m_bUserAction = true;
            UnselectAll(1);
        }
        DoRectSelect(start, end, control || !shift ? 1 : 0);
    } else if (const HlSmartPtr<CDrawingWindow> window = Open(HitTest(end))) {
        ClickWindow(*window, control, shift, panesFilled);
    }
    // Also reached by a click on empty space, which leaves the selection alone but blanks the
    // property groups.
    if (!panesFilled && m_echo)
        m_echo->BlankPropertyGroups();
}

bool CLayoutDrawings::OnKeyDown(int key, bool control)
{
    // These are Windows virtual-key codes. Qt::Key_Escape and Qt::Key_Delete have other values, so
    // Qt keys must be converted before they are passed in.
    constexpr int kEscape = 27, kDelete = 46, kLetterA = 65;
    const QScopedValueRollback<bool> clearAtEnd(m_bUserAction, false);
    if (key == kEscape) {
        OnUnselectAll();
    } else if (key == kDelete) {
        OnRemoveSelectedDrawing();
    } else if (key == kLetterA && control) {
        OnSelectAll();
    } else {
        return false;
    }
    return true;
}

// Returns true only when the window under the pointer changes. Leaving a window for empty space
// counts, because the empty id differs from the stored one.
bool CLayoutDrawings::OnHover(const QPoint& point)
{
    const CInforDbObjectID hit = HitTest(point);
    if (hit == m_hover)
        return false;
    m_hover = hit;
    return true;
}
