// The view's command table, its keyboard context menu (214) and its cursor rule.
#include "pellion/PostilTool.h"
#include "pellion/PellionCtrl.h"
#include "pellion/PellionView.h"
#include "pellion/Trace.h"

#include <QContextMenuEvent>
#include <exception>

namespace pellion {

namespace {

// The spans ID_FIRST to ID_LAST and ID_MARKUP_FIRST to ID_MARKUP_LAST are tested as ranges, so a
// new id placed inside one is routed with it.
enum : int {
    ID_TECHNICAL = 32769, ID_ZOOM_OUT = 32771, ID_ZOOM_STATE = 32772, ID_ZOOM_FULL = 32773,
    ID_PICK_STATE = 32774, ID_PROCESS_CARDS = 32775, ID_OPERATION_CARDS = 32776, ID_FIRST = 32777,
    ID_LAST = 32780, ID_WINDOW_ZOOM = 32781, ID_COVER = 32782, ID_RASTER_ONE_TO_ONE = 32783,
    ID_HIDE_FRAME = 32784, ID_IMAGE_PROPERTIES = 32787, ID_ABOUT = 32788, ID_GOTO_PAGE = 32789,
    ID_DEFAULT_FIRST_PAGE = 32790, ID_DWG_CONVERT = 32825, ID_MARKUP_FIRST = 32880, ID_MARKUP_LAST = 32896,
    ID_ZOOM_STATE_MARK = 32941, ID_FILTER_ITEM = 65535,
};

// Commands whose action and update rule are the control's own.
bool IsControlCommand(int id)
{
    switch (id) {
    case ID_TECHNICAL:
    case ID_ZOOM_OUT:
    case ID_ZOOM_STATE:
    case ID_ZOOM_FULL:
    case ID_PICK_STATE:
    case ID_PROCESS_CARDS:
    case ID_OPERATION_CARDS:
    case ID_COVER:
    case ID_RASTER_ONE_TO_ONE:
    case ID_HIDE_FRAME:
    case ID_DEFAULT_FIRST_PAGE:
    case ID_DWG_CONVERT: return true;
    default: return id >= ID_FIRST && id <= ID_LAST;
    }
}

Qt::CursorShape HandleCursor(int handle)
{
    // Handles n and n + 4 share a shape, as in 2 and 6. Handle 0 and numbers above 8 get the
    // all-directions cursor; UpdateCursor keeps negative numbers away.
    switch (handle) {
    case 1:
    case 5: return Qt::SizeFDiagCursor;
    case 2:
    case 6: return Qt::SizeVerCursor;
    case 3:
    case 7: return Qt::SizeBDiagCursor;
    case 4:
    case 8: return Qt::SizeHorCursor;
    default: return Qt::SizeAllCursor;
    }
}

}  // namespace

// Routes a command in three stages: the markup range goes to the postil tool, a few ids are
// handled here, and the rest reach the control if IsControlCommand knows them. Other ids are
// dropped silently.
void CPellionView::OnCommand(int id)
{
    CPostilTool* tool = m_control.Documents().m_pTool;
    if (id >= ID_MARKUP_FIRST && id <= ID_MARKUP_LAST) {
        // A failing markup operation must not take the view down: the page is shown again as it is.
        try {
            if (tool)
                tool->OnCommand(id);
        } catch (const std::exception& e) {
            Trace("markup command %d: %s\n", id, e.what());
        }
        // Also reached without a tool and after a caught exception, so a half-finished operation
        // does not leave an outdated picture on screen.
        Repaint();
        return;
    }
    switch (id) {
    case ID_WINDOW_ZOOM: m_control.SetClickState(QStringLiteral("a")); break;
    case ID_ABOUT:
        m_control.AboutBox();
        m_control.RestorePlacement();
        break;
    case ID_GOTO_PAGE: m_control.GoToPageDialog(false); break;
    case ID_ZOOM_STATE_MARK: m_bZoomStateMark = !m_bZoomStateMark; break;
    // ID_PICK_STATE must be caught here: IsControlCommand accepts it, so the default branch would
    // pass it on to the control.
    case ID_PICK_STATE:
    case ID_IMAGE_PROPERTIES: break;
    default:
        if (IsControlCommand(id))
            m_control.OnCommand(id);
        break;
    }
}

CmdState CPellionView::UpdateCommand(int id)
{
    // The view owns this flag, so it answers for it here; the control is asked about its own, the
    // page dialog's and the markup commands. Any other id gets a default CmdState.
    if (id == ID_ZOOM_STATE_MARK)
        return {true, m_bZoomStateMark};
    if (id == ID_GOTO_PAGE || IsControlCommand(id) || (id >= ID_MARKUP_FIRST && id <= ID_MARKUP_LAST))
        return m_control.UpdateCommand(id);
    return {};
}

// The view is the menu's parent, but contextMenuEvent deletes the menu sooner. The object names
// hold the numeric ids, so that an entry can be looked up by id.
QMenu* CPellionView::BuildContextMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("214"));
    QAction* zoom = menu->addAction(QStringLiteral("放大状态"));
    zoom->setObjectName(QString::number(ID_ZOOM_STATE_MARK));
    zoom->setCheckable(true);
    // The check mark is read once, while building, so a menu kept for later could show an old
    // state.
    zoom->setChecked(UpdateCommand(ID_ZOOM_STATE_MARK).checked);
    connect(zoom, &QAction::triggered, this, [this] { OnCommand(ID_ZOOM_STATE_MARK); });
    // Nothing handles the filter entry of this menu.
    QAction* filter = menu->addAction(QStringLiteral("过滤圈阅意见"));
    filter->setObjectName(QString::number(ID_FILTER_ITEM));
    filter->setEnabled(false);
    return menu;
}

void CPellionView::contextMenuEvent(QContextMenuEvent* event)
{
    // Right clicks are the control's; only the keyboard's menu key opens the view's own menu.
    if (event->reason() != QContextMenuEvent::Keyboard)
        return event->ignore();
    Trace("CPellionView::OnContextMenu\n");
    const int kind = m_control.Documents().m_nDocKind;
    if (kind < osd::KindProcess || kind > osd::KindList)
        return;
    // exec returns only when the menu has closed, and the menu is deleted after that.
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    menu->exec(event->globalPos());
}

// The rectangle mode outranks the markup handles: mode 1 has its own cursor, any other nonzero
// mode drops the view's cursor, and only mode 0 looks for a handle under the point.
void CPellionView::UpdateCursor(QPointF point)
{
    m_control.SetCursorLocation(CPellionCtrl::CursorOverView);
    const int rectMode = m_control.RectMode();
    if (rectMode == 1) {
        setCursor(RectModeCursor);
        return;
    }
    if (rectMode != 0) {
        unsetCursor();
        return;
    }
    const CPostilTool* tool = m_control.Documents().m_pTool;
    // The tool works in page coordinates, hence the conversion. Having no tool counts as -1, no
    // handle, and gives the arrow.
    const int handle = tool ? tool->HandleUnderCursor(m_control.ClientToPage(point)) : -1;
    setCursor(handle >= 0 ? HandleCursor(handle) : Qt::ArrowCursor);
}

}  // namespace pellion
