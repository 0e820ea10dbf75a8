#include "DrawingView.h"

#include "platform/framework/ResourceString.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/VantrelDoc.h"

#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

void CViewTree::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space)
        return;  // check boxes change only with the mouse
    QTreeWidget::keyPressEvent(event);
}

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

void CViewTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_bUserAction = true;
    QTreeWidget::mouseDoubleClickEvent(event);
    m_bUserAction = false;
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
        // The root's short text on the button, the prompt as its tip.
        QAction* action = toolBar->addAction(CDrawingTree::RootText(kind.id));
        action->setToolTip(CResourceString(kind.stringId, kind.text).Text().section('\n', 0, 0));
        action->setObjectName(QString::number(kind.id));
        connect(action, &QAction::triggered, this, [this, id = kind.id] { showKind(id); });
    }
    m_tree = new CViewTree(body);
    m_tree->setObjectName(QStringLiteral("2"));
    m_tree->setHeaderHidden(true);
    layout->addWidget(toolBar);
    layout->addWidget(m_tree);
    setWidget(body);
    setFocusProxy(m_tree);
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { onItemChanged(item); });
    FillDrawingTree(nullptr, 1);
}

void CDrawingView::showKind(int kind)
{
    if (kind == m_model.GetKind())
        return;
    m_model.SetKind(kind);
    FillDrawingTree(m_model.Task(), 1);
}

void CDrawingView::FillDrawingTree(CVantrelDoc* task, int force)
{
    if (!force && task == m_model.Task() && m_tree->topLevelItemCount() > 0)
        return;
    m_model.Fill(task);
    m_bFilling = true;
    m_tree->clear();
    addItems(nullptr, m_model.Root());
    m_tree->expandAll();
    m_bFilling = false;
}

void CDrawingView::addItems(QTreeWidgetItem* parent, const CDrawingTreeItem& item)
{
    auto* widgetItem = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    widgetItem->setText(0, item.text);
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

void CDrawingView::syncMarks()
{
    m_bFilling = true;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        (*it)->setCheckState(0, modelItem(*it)->checked ? Qt::Checked : Qt::Unchecked);
    m_bFilling = false;
}

void CDrawingView::onItemChanged(QTreeWidgetItem* item)
{
    if (m_bFilling)
        return;
    CDrawingTreeItem* changed = modelItem(item);
    const bool check = item->checkState(0) == Qt::Checked;
    if (changed->checked != check) {
        m_model.Select(changed);
        m_model.CheckTreeItem(*changed, check, m_tree->UserAction() || m_bUserAction);
    }
    syncMarks();
}

void CDrawingView::CheckDrawingItem(int check, const CInforDbObjectID& window)
{
    m_model.CheckDrawing(check != 0, window);
    syncMarks();
}

void CDrawingView::EnableTree(bool enable) { m_tree->setEnabled(enable); }

void CDrawingView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space)
        return;
    if (event->key() != Qt::Key_Escape) {
        QDockWidget::keyPressEvent(event);
        return;
    }
    if (CVantrelDoc* task = m_model.Task(); task && task->GetQuenmarView())
        task->GetQuenmarView()->UnselectAll();
    m_bUserAction = true;
    m_model.CheckTreeItem(m_model.Root(), false, true);
    m_bUserAction = false;
    syncMarks();
}
