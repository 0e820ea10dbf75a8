/*
 * Shows one of four drawing lists as a checkable Qt tree and turns clicks, keys and menu choices
 * into commands on the task. CDrawingTree holds the items, marks and selection; the widget rows
 * mirror it, each storing the address of its model item. A mouse click on a check box arrives as
 * itemChanged, goes to the model, which propagates it, and syncMarks then writes the marks back to
 * the rows. m_bFilling mutes itemChanged while code writes rows, and a changed list kind or task
 * goes through FillDrawingTree, which rebuilds model and rows together.
 */
#include "DrawingView.h"

#include "platform/framework/ResourceString.h"
#include "platform/framework/ProductStructure.h"
#include "vantrel/core/InforDisplay.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/panes/CadOpen.h"
#include "vantrel/panes/RemoveFileDlgs.h"
#include "vantrel/res/DrawingListImages.h"

#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

void CViewTree::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space)
        return;  // check boxes change only with the mouse
    QTreeWidget::keyPressEvent(event);
}

// The base handlers can toggle a box and emit itemChanged before they return, so the flag is
// raised around the call; onItemChanged reads it through UserAction() to tell a mouse mark from
// one made by code.
void CViewTree::mousePressEvent(QMouseEvent* event)
{
    m_bUserAction = true;
    QTreeWidget::mousePressEvent(event);
    m_bUserAction = false;
}

void CViewTree::mouseReleaseEvent(QMouseEvent* event)
{
    m_bUserAction = true;
    QTreeWidget::mouseReleaseEvent(event);
    m_bUserAction = false;
}

// The position is tested before the base class handles the event, while the row is still laid out
// as it was clicked. Empty space counts as beside the boxes, so a double-click there also runs the
// handler, which then uses the model's selected item.
void CViewTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!onCheckBox(event->position().toPoint()) && m_doubleClicked)
        m_doubleClicked();
    m_bUserAction = true;
    QTreeWidget::mouseDoubleClickEvent(event);
    m_bUserAction = false;
}

bool CViewTree::onCheckBox(const QPoint& position)
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    // The view's general option knows nothing of this row's check box; without the feature bit the
    // style would not lay out an indicator, and the hit test would have no rectangle to use.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this).contains(position);
}

CDrawingView::CDrawingView(QWidget* parent) : QDockWidget(CResourceString(40066, "图纸列表"), parent)
{
    setObjectName(QStringLiteral("171"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto* toolBar = new QToolBar(body);
    toolBar->setObjectName(QStringLiteral("1333"));
    const struct {
        int id;
        int stringId;
        const char* text;
    } kinds[] = {{CDrawingTree::kPageList, 1323, "按页面分类的图纸清单"},
                 {CDrawingTree::kFrameSizeList, 1321, "按幅面分类的图纸清单"},
                 {CDrawingTree::kProductTree, 33093, "图纸清单"},
                 {CDrawingTree::kFileList, 1324, "图纸文件清单"}};
    for (const auto& kind : kinds) {
        // The root's short text on the button, the prompt as its tip; the kind shown is the tree's root, the
        // buttons are never checked.
        QAction* action = toolBar->addAction(CDrawingTree::RootText(kind.id));
        // Keeps what stands before the first line break: "a\nb" gives the tip "a".
        action->setToolTip(CResourceString(kind.stringId, kind.text).Text().section('\n', 0, 0));
        action->setObjectName(QString::number(kind.id));
        // The id is copied into the lambda because kinds is a local array that is gone when the
        // button is pressed.
        connect(action, &QAction::triggered, this, [this, id = kind.id] { showKind(id); });
    }
    toolBar->setMinimumWidth(toolBar->sizeHint().width());  // every kind's button shows, none behind "››"
    m_tree = new CViewTree(body);
    m_tree->setObjectName(QStringLiteral("2"));
    m_tree->setHeaderHidden(true);
    layout->addWidget(toolBar);
    layout->addWidget(m_tree);
    setWidget(body);
    setFocusProxy(m_tree);
    // Selection and display are wired separately: a change of the current row, by keyboard too,
    // moves the model's selected item, while the property, table and preview panes are refreshed
    // on a mouse press. Clearing the tree can report a null row, which the second handler maps to
    // no selection.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { onItemChanged(item); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { m_model.Select(item ? modelItem(item) : nullptr); });
    connect(m_tree, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item) { OnItemSelected(modelItem(item)); });
    m_tree->SetDoubleClicked([this] {
        if (m_model.Selected())
            ShowItemDrawing(*m_model.Selected());
    });
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { showContextMenu(p); });
    FillDrawingTree(nullptr, 1);
}

void CDrawingView::showKind(int kind)
{
    if (kind == m_model.GetKind())
        return;
    m_model.SetKind(kind);
    // Forced, because the task is the same one and an unforced call would return with the old
    // kind's rows still showing.
    FillDrawingTree(m_model.Task(), 1);
}

void CDrawingView::FillDrawingTree(CVantrelDoc* task, int force)
{
    if (!force && task == m_model.Task() && m_tree->topLevelItemCount() > 0)
        return;
    // Rows hold raw addresses of model items, so a refill of the model must be followed by clear()
    // and addItems() before any row's item is read. The listener is called last, once rows and
    // marks agree again.
    m_model.Fill(task);
    m_bFilling = true;
    m_tree->clear();
    addItems(nullptr, m_model.Root());
    m_tree->expandAll();
    m_bFilling = false;
    if (m_marksChanged)
        m_marksChanged();
}

// Adds the row for the item, then recurses into its children, so rows come out in model order. The
// caller must have set m_bFilling: a row is already in the tree when its text, icon and mark are
// set, and each of these can emit itemChanged.
void CDrawingView::addItems(QTreeWidgetItem* parent, const CDrawingTreeItem& item)
{
    auto* widgetItem = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    widgetItem->setText(0, item.text);
    widgetItem->setIcon(0, CDrawingListImages::For(item.image));
    widgetItem->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(&item)));
    widgetItem->setFlags(widgetItem->flags() | Qt::ItemIsUserCheckable);
    widgetItem->setCheckState(0, item.checked ? Qt::Checked : Qt::Unchecked);
    for (const auto& child : item.children)
        addItems(widgetItem, *child);
}

CDrawingTreeItem* CDrawingView::modelItem(const QTreeWidgetItem* item)
{
    return reinterpret_cast<CDrawingTreeItem*>(item->data(0, Qt::UserRole).value<quintptr>());
}

// Copies marks from model to rows, never the other way. Without m_bFilling, each setCheckState
// that alters a box would re-enter onItemChanged, which itself calls this method.
void CDrawingView::syncMarks()
{
    m_bFilling = true;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        (*it)->setCheckState(0, modelItem(*it)->checked ? Qt::Checked : Qt::Unchecked);
    m_bFilling = false;
    if (m_marksChanged)
        m_marksChanged();
}

// The highlighted item and the model's selected one are the same, whether or not the item was current.
void CDrawingView::selectItem(QTreeWidgetItem* item)
{
    m_tree->setCurrentItem(item);
    m_model.Select(modelItem(item));
}

void CDrawingView::onItemChanged(QTreeWidgetItem* item)
{
    if (m_bFilling)
        return;
    CDrawingTreeItem* changed = modelItem(item);
    const bool check = item->checkState(0) == Qt::Checked;
    // itemChanged does not say what was changed, so the box is compared with the model's mark and
    // an unchanged one skips the command. One click can alter several marks: with two of a group's
    // three drawings checked, checking the third also checks the group, and syncMarks brings that
    // to the group's row.
    if (changed->checked != check) {
        selectItem(item);  // the checked item is the one the list's commands act on
        m_model.CheckTreeItem(*changed, check, m_tree->UserAction() || m_bUserAction);
    }
    syncMarks();
}

// Goes straight to the model's CheckDrawing instead of through a row's box, so the selection that
// came from the layout view is not sent to the task again.
void CDrawingView::CheckDrawingItem(int check, const CInforDbObjectID& window)
{
    m_model.CheckDrawing(check != 0, window);
    syncMarks();
}

void CDrawingView::CheckAllItems(int check)
{
    CDrawingTree::SetCheck(m_model.Root(), check != 0);
    syncMarks();
}

void CDrawingView::EnableTree(bool enable) { m_tree->setEnabled(enable); }

void CDrawingView::SetHost(CDrawingListHost* host)
{
    m_host = host;
    // The callback reads m_host when it runs, not now, so a later SetHost takes effect and a null
    // host turns zooming into a no-op. The pane does not own the host; it must stay valid until
    // replaced.
    m_commands.SetZoomTo([this](const QPoint& point, int redraw) {
        if (m_host)
            m_host->ZoomTo(point, redraw);
    });
}

QList<CInforDbObjectID> CDrawingView::GetCheckedDrawings() const
{
    QList<CInforDbObjectID> drawings;
    if (m_model.Task())
        m_model.CollectDrawings(drawings, kFilterPrinting);
    return drawings;
}

void CDrawingView::ShowItemDrawing(const CDrawingTreeItem& item)
{
    if (m_model.Task())
        m_commands.ShowItemDrawing(item);
}

void CDrawingView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space)
        return;
    if (event->key() != Qt::Key_Escape) {
        QDockWidget::keyPressEvent(event);
        return;
    }
    // The layout view is unselected first; then the root is unchecked, which clears its
    // descendants' marks too. The literal true makes this a user's mark, so the model also
    // unselects the drawings in the task.
    if (CVantrelDoc* task = m_model.Task(); task && task->GetQuenmarView())
        task->GetQuenmarView()->UnselectAll(1);
    m_bUserAction = true;
    m_model.CheckTreeItem(m_model.Root(), false, true);
    m_bUserAction = false;
    syncMarks();
}

bool CDrawingView::DialogPrompts::AskRemove() { return CRemoveFileDlg(m_parent).exec() == QDialog::Accepted; }

bool CDrawingView::DialogPrompts::AskRemoveNoPrinting()
{
    return CRemoveFileNoPrinting(m_parent).exec() == QDialog::Accepted;
}

void CDrawingView::showContextMenu(const QPoint& position)
{
    // A right-click on a row selects it before the menu is built, since the enabled states and the
    // commands depend on the selected item. On empty space the earlier selection stays.
    if (QTreeWidgetItem* item = m_tree->itemAt(position))
        selectItem(item);
    using Command = void (CDrawingListCommands::*)();
    struct Entry {
        int id;
        const char* text;
        Command command;  // none: the pane's own (1002, 33112)
    };
    const Entry add{1002, "添加图纸(&A)", nullptr}, openWithCad{33112, "用HarCAD打开(&E)", nullptr},
        addToLayout{33111, "添加到排版打印(&T)", &CDrawingListCommands::OnAddToLayout},
        find{32917, "查找(&F)", &CDrawingListCommands::OnFindDrawing};
    std::vector<Entry> entries{add};
    switch (m_model.GetKind()) {
    // The frame-size list gets "add to layout" and falls through to the page list's entries, so it
    // shows nine commands where the page list shows eight.
    case CDrawingTree::kFrameSizeList: entries.push_back(addToLayout); [[fallthrough]];
    case CDrawingTree::kPageList:
        entries.insert(entries.end(), {{349, "移除图纸(&R)", &CDrawingListCommands::OnRemoveDrawing}, openWithCad,
                                       {1326, "不打印(&D)", &CDrawingListCommands::OnDisablePrint},
                                       {1327, "允许打印(&E)", &CDrawingListCommands::OnEnablePrint},
                                       {1328, "仅不打印(&O)", &CDrawingListCommands::OnOnlyDisablePrint},
                                       {1329, "仅允许打印(&P)", &CDrawingListCommands::OnOnlyEnablePrint}, find});
        break;
    case CDrawingTree::kFileList:
        entries.insert(entries.end(), {addToLayout, {33113, "从排版打印中移除(&M)", &CDrawingListCommands::OnRemoveFromLayout},
                                       {33114, "从任务中移除(&R)", &CDrawingListCommands::OnRemoveFromTask}, openWithCad,
                                       find});
        break;
    default:
        entries.insert(entries.end(),
                       {addToLayout, {33137, "移除(&R)", &CDrawingListCommands::OnRemoveNodeDrawing}, openWithCad});
        break;
    }
    QMenu menu(this);
    for (const Entry& entry : entries) {
        QAction* action = menu.addAction(QString::fromUtf8(entry.text));
        action->setObjectName(QString::number(entry.id));
        if (entry.id == 1002) {
            action->setEnabled(m_host && m_host->CanAddDrawing());
            // m_host needs no test here: the action is disabled when there is no host.
            connect(action, &QAction::triggered, this, [this] { m_host->OnAddDrawing(); });
            continue;
        }
        if (entry.id == 33112) {
            connect(action, &QAction::triggered, this, [this] { OnOpenWithCad(); });
            continue;
        }
        // These commands can change what the list holds, so the tree is rebuilt afterwards. The
        // rebuild replaces the rows and drops the selection, so nothing after it may use an item
        // taken earlier.
        connect(action, &QAction::triggered, this, [this, command = entry.command] {
            (m_commands.*command)();
            FillDrawingTree(m_model.Task(), 1);
        });
        if (entry.id == 33111)
            action->setEnabled(m_commands.HasDrawingsOutsideLayout() != 0);
        else if (entry.id == 32917)
            action->setEnabled(m_host && m_host->IsLayoutViewActive() && m_commands.CanFindDrawing());
        else if (entry.id == 33137)
            action->setEnabled(m_commands.CanRemoveNodeDrawing());
    }
    if (m_model.GetKind() == CDrawingTree::kProductTree)
        addBomPopup(menu);
    // Both the requested position and itemAt work in viewport coordinates, hence the mapping from
    // the viewport. exec blocks until the menu closes, which lets the menu live on the stack.
    menu.exec(m_tree->viewport()->mapToGlobal(position));
}

// Checked drawings come first, whatever their print state. If there are some, the dialog decides:
// cancel stops, choice 1 keeps them, another choice empties the list so that the selected item and
// its descendants are used. With nothing checked the dialog is skipped.
void CDrawingView::OnOpenWithCad()
{
    CVantrelDoc* task = m_model.Task();
    if (!task || !task->GetQuenmarView())
        return;
    QList<CInforDbObjectID> drawings;
    m_model.CollectDrawings(drawings, kFilterAll);
    if (!drawings.isEmpty()) {
        CTipsCadOpenDlg tips(this);
        if (tips.exec() != QDialog::Accepted)
            return;
        if (tips.m_nChoice != 1)
            drawings.clear();  // the selected item's drawings instead
    }
    if (drawings.isEmpty() && m_model.Selected())
        drawings = m_model.ItemDrawings(*m_model.Selected(), true);
    if (!drawings.isEmpty())
        OpenDrawingFilesInCad(DrawingFilesOf(task->Project(), drawings), this);
}

void CDrawingView::OnItemSelected(const CDrawingTreeItem* item)
{
    CVantrelDoc* task = m_model.Task();
    if (!task || !m_host)
        return;
    // Product rows use table view mode 2, the others mode 1; both bars are set up before any
    // content is sent to them.
    const bool product = item && (item->kind == NodeKind::ProductRoot || item->IsNode());
    m_host->InitInforPropertiesBar(task);
    m_host->InitInforTableView(task, product ? 2 : 1);
    HlSmartPtr<CInforDiggerConfig> held;
    const CInforDiggerConfig& config = TaskExtractionConfig(task->Project(), held);
    const bool extracts = task->Project().m_bDigInformation;
    if (item && (item->IsDrawing() || item->kind == NodeKind::File)) {
        // Without descendants, and of several drawings just the first is shown. If there is none
        // or it cannot be opened, control falls through to the blanking calls at the end.
        const QList<CInforDbObjectID> drawings = m_model.ItemDrawings(*item, false);
        if (const HlSmartPtr<CDrawingWindow> window(drawings.isEmpty() ? nullptr : drawings.first().SafeOpenObject(0)); window) {
            if (extracts)
                showInformation(GeneralProperties(*window), TitleProperties(*window, config), BrowsedTables(window.get(), config));
            m_host->PreviewDrawing(window.get());
            return;
        }
    } else if (item && item->IsNode()) {
        if (const HlSmartPtr<CProductStructureNode> node = item->object.SafeOpenObject(0)) {
            // A node without an archive still shows its own properties; the null archive gives the
            // table and preview calls the same argument as the blank case.
            const HlSmartPtr<CDrawingWindow> archive = node->GetDesignArchive();
            if (extracts)
                showInformation(GeneralProperties(*node), TitleProperties(*node), BrowsedTables(archive.get(), config));
            m_host->PreviewDrawing(archive.get());
            return;
        }
    }
    m_host->SetGeneralProperties(nullptr);
    m_host->SetTitleProperties(nullptr);
    m_host->UpdateInforTableView(nullptr, BrowsedTables(nullptr, config), -1);
    m_host->PreviewDrawing(nullptr);
}

// Expects a host and a task, both checked by OnItemSelected. Each bar is filled only while it is
// enabled.
void CDrawingView::showInformation(const QStringList& general, const QStringList& title,
                                   const QList<const CInforTable*>& tables)
{
    if (m_host->IsInforPropertiesBarEnable()) {
        m_host->SetGeneralProperties(&general);
        m_host->SetTitleProperties(&title);
    }
    if (m_host->IsInforTableViewBarEnable())
        m_host->UpdateInforTableView(&m_model.Task()->Project(), tables, -1);
}

// "清单/汇总->": one item per BOM definition of the task (none without a task).
void CDrawingView::addBomPopup(QMenu& menu)
{
    CVantrelDoc* task = m_model.Task();
    if (!task)
        return;
    QMenu* popup = menu.addMenu(QStringLiteral("清单/汇总->"));
    const QStringList names = task->BomOperationNames();
    for (int i = 0; i < names.size(); ++i) {
        QAction* action = popup->addAction(names[i]);
        // The id carries the position in the names list, so the third name gets kBomOperationFirst
        // + 2; reordering or filtering names here would run a different definition.
        const int id = CVantrelDoc::kBomOperationFirst + i;
        action->setObjectName(QString::number(id));
        connect(action, &QAction::triggered, this, [this, id] { m_commands.OnBomOperation(id); });
    }
}
