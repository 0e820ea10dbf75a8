// The main frame's side of its panes: the drawing list's host, its rebuilds and the search command, and the
// forwarders to the node property and information-table panes.
#include "vantrel/app/MainFrame.h"

#include "platform/framework/Configs.h"
#include "platform/framework/TitleTable.h"
#include "vantrel/app/DesktopFonts.h"
#include "vantrel/app/VantrelView.h"
#include "vantrel/core/InforDisplay.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/LayoutEditing.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/layout/view/QuenmarView.h"
#include "vantrel/panes/CadOpen.h"
#include "vantrel/panes/DrawingPrintCopyNumDlg.h"
#include "vantrel/panes/InforProperViewBar.h"
#include "vantrel/panes/InforTableViewBar.h"
#include "vantrel/panes/OutputWnd.h"
#include "vantrel/panes/PropertiesWnd.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>

// Asks the file menu's own command instead of testing the task again, so the answer is the enabled
// state that UpdateCommandStates last set. An action that is not found counts as disabled.
bool CMainFrame::DrawingListHostOfFrame::CanAddDrawing() const
{
    const QAction* add = frame->findChild<QAction*>(QStringLiteral("1002"));
    return add && add->isEnabled();
}

void CMainFrame::DrawingListHostOfFrame::OnAddDrawing()
{
    if (QAction* add = frame->findChild<QAction*>(QStringLiteral("1002")))
        add->trigger();
}

// The layout is the page at index 0 of the task's view, and it does not count as active while
// there is a preview. OnPropertyChanged relies on this test too.
bool CMainFrame::DrawingListHostOfFrame::IsLayoutViewActive() const
{
    const CChildFrame* child = frame->ActiveChildFrame();
    return child && child->View()->currentIndex() == 0 && !child->View()->Preview();
}

void CMainFrame::DrawingListHostOfFrame::ZoomTo(const QPoint& point, int redraw)
{
    if (CQuenmarView* view = frame->GetQuenmarView())
        view->ZoomTo(point, redraw);
}

// A plain click on a laid-out window: the window in the visible node property and information-table panes.
bool CMainFrame::ShowDrawingPanes(const CInforDbObjectID& id)
{
    // Without an active task, or with an id whose window cannot be opened, both panes stay as they
    // were and the result is false. Otherwise the result tells whether the property pane was
    // visible, so filling the information tables alone still gives false.
    CVantrelDoc* task = ActiveTask();
    const HlSmartPtr<CDrawingWindow> window(id.SafeOpenObject(0));
    if (!task || !window)
        return false;
    // held is passed in beside the project and must stay alive as long as config is used, since
    // the returned reference may point into the object it keeps open.
    HlSmartPtr<CInforDiggerConfig> held;
    const CInforDiggerConfig& config = TaskExtractionConfig(task->Project(), held);
    const bool properties = IsInforPropertiesBarVisible();
    if (properties) {
        InitInforPropertiesBar(task);
        const QStringList title = TitleProperties(*window, config), general = GeneralProperties(*window);
        SetTitleProperties(&title);
        SetGeneralProperties(&general);
    }
    if (IsInforTableViewBarVisible()) {
        // The tables' configuration goes in first, with mode 1, and the window's records after it;
        // ShowInforTables keeps the same order for its modes.
        InitInforTableView(task, 1);
        UpdateInforTableView(window.get(), BrowsedTables(window.get(), config), -1);
    }
    return properties;
}

void CMainFrame::BlankPropertyGroups()
{
    SetGeneralProperties(nullptr);
    SetTitleProperties(nullptr);
}

void CMainFrame::ConnectPanes()
{
    m_properties->Grid()->SetPropertyChanged([this](const tagDRAWINGPROPSTRUCT& record) { OnPropertyChanged(record); });
    // The host's methods use frame without a null check, so it must be set before the drawing list
    // gets the host.
    m_drawingListHost.frame = this;
    m_drawingList->SetHost(&m_drawingListHost);
    m_searchCommand = new QAction(QStringLiteral("查找图纸"), this);
    m_searchCommand->setObjectName(QStringLiteral("32963"));
    m_searchCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addAction(m_searchCommand);
    connect(m_searchCommand, &QAction::triggered, this, [this] { OnSearchDrawing(); });
    m_drawingList->SetMarksChanged([this] { OnSearchDrawingMenu(); });
    OnSearchDrawingMenu();
}

// The task must already have its layout, which is dereferenced at once. The commands keep
// references to the layout, the task and the view and run after this call has returned, so these
// objects must live as long as the view can run a command. Capturing the local reference layout
// binds to the drawings themselves, not to the local name.
void CMainFrame::ConnectLayoutCommands(CQuenmarView& view, CVantrelDoc& task)
{
    CLayoutDrawings& layout = *task.GetQuenmarView();
    view.SetCommand(CQuenmarView::ID_ADD_DRAWING, [&task] { task.OnAddDrawing(); });
    view.SetCommand(CQuenmarView::ID_DISABLE_PRINT, [this] { m_drawingList->Commands().OnDisablePrint(); });
    view.SetCommand(CQuenmarView::ID_FORM_BACK, [&layout, &task] {
        CLayoutEditing(layout, [&task] { task.UpdatePropDisplay(); }).OnFormBacktoOriginal();
    });
    view.SetCommand(CQuenmarView::ID_COPY_NUM, [&layout, &view] { RunCopyNumberCommand(layout, &view); });
    view.SetCommand(CQuenmarView::ID_BROWSE, [this, &task] { OnBrowse(task); });
    // The selection's drawings, as many as there are (none starts the program alone).
    view.SetCommand(CQuenmarView::ID_OPEN_WITH_CAD, [&layout, &task, &view] {
        OpenDrawingFilesInCad(DrawingFilesOf(task.Project(), layout.SelectionList()), &view);
    });
}

// A change reaches the drawings only with the layout view active; one made while a table view or a
// preview is shown is dropped.
void CMainFrame::OnPropertyChanged(const tagDRAWINGPROPSTRUCT& record)
{
    CVantrelDoc* task = ActiveTask();
    if (!task || !task->GetQuenmarView() || !m_drawingListHost.IsLayoutViewActive())
        return;
    CLayoutEditing(*task->GetQuenmarView(), [task] { task->UpdatePropDisplay(); }).OnPropertyChanged(record);
}

void CMainFrame::OnUpdateDrawingViewTree(CVantrelDoc* document, int force)
{
    // A task still being made or already closed never enters the list.
    if (document && std::none_of(m_tasks.begin(), m_tasks.end(), [&](const auto& t) { return t.get() == document; }))
        return;
    // Null gets here as well: the check above turns away just a non-null document that is missing
    // from m_tasks.
    m_drawingList->FillDrawingTree(document, force);
}

void CMainFrame::OnSearchDrawing()
{
    if (ActiveTask())
        m_drawingList->Commands().ZoomToFirstLaidOut(m_drawingList->GetCheckedDrawings());
}

bool CMainFrame::OnSearchDrawingMenu()
{
    const bool enable = ActiveTask() && !m_drawingList->GetCheckedDrawings().isEmpty();
    m_searchCommand->setEnabled(enable);
    return enable;
}

// ---- node property and information-table panes ---------------------------------------------------------

bool CMainFrame::IsInforPropertiesBarEnable() const { return m_nodeProperties && m_nodeProperties->isEnabled(); }

bool CMainFrame::IsInforPropertiesBarVisible() const
{
    // isVisibleTo asks whether the pane would show if the frame did, so a hidden frame does not
    // make the answer false as it would with isVisible.
    return m_nodeProperties && m_nodeProperties->isVisibleTo(this);
}

void CMainFrame::InitInforPropertiesBar(CVantrelDoc* task)
{
    if (!m_nodeProperties || !task)
        return;
    const HlSmartPtr<CProportionList> scales(task->Project().ProportionList().SafeOpenObject(0));
    const HlSmartPtr<CPrintSettingConfig> print(task->Project().PrintSettingConfig().SafeOpenObject(0));
    m_nodeProperties->InitScaleOptions(task, scales.get(), print ? print->m_nScaleNotation : 0);
    HlSmartPtr<CInforDiggerConfig> held;
    if (const CInforTableConfig* title = TitleTableConfig(&TaskExtractionConfig(task->Project(), held)))
        m_nodeProperties->InitTitleProperties(&title->m_fields, task);
}

void CMainFrame::SetGeneralProperties(const QStringList* record)
{
    if (m_nodeProperties)
        m_nodeProperties->SetGeneralProperties(record);
}

void CMainFrame::SetTitleProperties(const QStringList* record)
{
    if (m_nodeProperties)
        m_nodeProperties->SetTitleProperties(record);
}

bool CMainFrame::IsInforTableViewBarEnable() const { return m_informationTables && m_informationTables->isEnabled(); }

bool CMainFrame::IsInforTableViewBarVisible() const
{
    return m_informationTables && m_informationTables->isVisibleTo(this);
}

// Without a task the pane is still initialised, with an empty table list and a null owner.
void CMainFrame::InitInforTableView(CVantrelDoc* task, int mode)
{
    if (!m_informationTables)
        return;
    QList<CInforTable> tables;
    if (task) {
        HlSmartPtr<CInforDiggerConfig> held;
        for (const CInforTableConfig* config : BrowsedTableConfigs(TaskExtractionConfig(task->Project(), held)))
            tables.append(CInforTable::FromConfig(*config));
    }
    m_informationTables->InitInforTableView(tables, task ? &task->Project() : nullptr, mode, -1);
}

void CMainFrame::UpdateInforTableView(const void* owner, const QList<const CInforTable*>& tables, int selection)
{
    if (m_informationTables)
        m_informationTables->UpdateInforTableView(owner, tables, selection);
}

// A table view's tables (mode 0: a BOM view's subtotal, 2: a product-structure node's): names and columns,
// then the records.
void CMainFrame::ShowInforTables(int mode, const QList<CInforTable>& tables)
{
    CVantrelDoc* task = ActiveTask();
    const void* owner = task ? &task->Project() : nullptr;
    // These point into the caller's list and copy nothing, so that list must stay unchanged until
    // UpdateInforTableView has returned.
    QList<const CInforTable*> shown;
    for (const CInforTable& table : tables)
        shown.append(&table);
    if (m_informationTables) {
        m_informationTables->InitInforTableView(tables, owner, mode, -1);
        m_informationTables->UpdateInforTableView(owner, shown, -1);
    }
}

void CMainFrame::ShowNodeProperties(const CProductStructureNode& node)
{
    // Tests for enabled, where ShowDrawingPanes tests for visible, so a hidden but enabled pane is
    // filled too. Without an active task InitInforPropertiesBar returns at once, yet the node's
    // values are still set.
    if (!IsInforPropertiesBarEnable())
        return;
    InitInforPropertiesBar(ActiveTask());
    const QStringList general = GeneralProperties(node);
    const QStringList title = TitleProperties(node);
    SetGeneralProperties(&general);
    SetTitleProperties(&title);
}

namespace {

// The pane itself when it takes the focus, else its first widget in the focus chain that does.
QWidget* FocusTarget(QWidget* pane)
{
    // Qt::TabFocus is a bit that StrongFocus contains and ClickFocus does not, so a pane that
    // takes the focus by click alone is passed over in favour of a widget inside it.
    if (pane->focusPolicy() & Qt::TabFocus)
        return pane;
    // The focus chain is a ring through the whole window: coming back to the pane ends the loop,
    // and isAncestorOf skips the widgets outside it.
    for (QWidget* w = pane->nextInFocusChain(); w && w != pane; w = w->nextInFocusChain())
        if (pane->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            return w;
    return pane;
}

}  // namespace

// The ring of panes is built anew on each call: the active task's view first, if there is one,
// then the visible docks that are direct children of the frame and have a widget.
void CMainFrame::MoveFocusToPane(int step)
{
    QList<QWidget*> panes;
    if (CChildFrame* frame = ActiveChildFrame())
        panes.append(frame->View());
    for (QDockWidget* dock : findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        if (dock->isVisible() && dock->widget())
            panes.append(dock->widget());
    if (panes.isEmpty())
        return;
    const QWidget* focus = QApplication::focusWidget();
    const auto holdsFocus = [&](const QWidget* pane) { return focus && (pane == focus || pane->isAncestorOf(focus)); };
    const qsizetype current = std::find_if(panes.cbegin(), panes.cend(), holdsFocus) - panes.cbegin();
    const qsizetype count = panes.size();
    // When no pane holds the focus, current equals count, and step 1 starts at the first pane, -1
    // at the last. Otherwise the index wraps: of 3 panes, index 2 with step 1 gives (2 + 1 + 3) %
    // 3 = 0, and index 0 with step -1 gives (0 - 1 + 3) % 3 = 2. Without the added count the
    // second would be -1, as % keeps the minus sign.
    const qsizetype next = current == count ? (step > 0 ? 0 : count - 1) : (current + step + count) % count;
    FocusTarget(panes[next])->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationFontChange)
        OnSettingChange();
}

void CMainFrame::OnSettingChange()
{
    // The desktop fonts are applied before the output list asks for the general one. The update of
    // the viewport only schedules a repaint; it does not draw at once.
    ApplyDesktopFonts();
    m_output->List()->setFont(DesktopGeneralFont());
    m_output->List()->viewport()->update();
}
