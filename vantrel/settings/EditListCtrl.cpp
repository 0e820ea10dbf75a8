/*
 * Turns mouse events on the field list into edits. A press goes through Hit, which records the row
 * and column under the pointer; the column then decides between toggling an option through the
 * owner, marking the cell and going on to OpenEditor. m_nHitItem and m_nHitSubItem hold the last
 * hit, while m_nEditItem and m_nEditSubItem serve both as the marked cell and as the cell EndEdit
 * writes to, so an open box must be ended before they move. Scrolling and loss of focus end the
 * edit too.
 */
#include "vantrel/settings/EditListCtrl.h"

#include "vantrel/settings/DialogKit.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace {

constexpr int kNameColumn = 1, kLastTextColumn = 4, kLastOptionColumn = 8;

}  // namespace

CEditListCtrl::CEditListCtrl(Owner* owner) : m_owner(owner)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

int& CEditListCtrl::InsertCounter()
{
    static int inserted = 0;
    return inserted;
}

int& CCurEditListCtrl::InsertCounter()
{
    static int inserted = 0;
    return inserted;
}

QString CEditListCtrl::CellText(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

// On a miss the previous hit position stays as it was, so callers must test the result before
// using it.
bool CEditListCtrl::Hit(const QPoint& point)
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return false;
    m_nHitItem = index.row();
    m_nHitSubItem = index.column();
    return true;
}

void CEditListCtrl::BeginEdit()
{
    m_edit = dlgkit::Named(new QLineEdit(viewport()), IDC_EDIT);
    m_edit->setGeometry(visualRect(model()->index(m_nHitItem, m_nHitSubItem)));
    m_edit->setText(CellText(m_nHitItem, m_nHitSubItem));
    m_edit->installEventFilter(this);
    m_edit->show();
    m_edit->setFocus();
    m_edit->selectAll();
}

void CEditListCtrl::EndEdit()
{
    // Without an open box there is nothing to write, which makes repeated calls harmless.
    if (!m_edit || m_nEditItem < 0 || m_nEditSubItem < 0)
        return;
    // Clearing m_edit and removing the filter first keeps the focus loss caused by hiding the box
    // from entering EndEdit again.
    QLineEdit* edit = std::exchange(m_edit, nullptr);
    edit->removeEventFilter(this);
    if (!item(m_nEditItem, m_nEditSubItem))
        setItem(m_nEditItem, m_nEditSubItem, new QTableWidgetItem);
    item(m_nEditItem, m_nEditSubItem)->setText(edit->text());
    edit->hide();
    // EndEdit can run inside the box's own FocusOut event, so the box must outlive this call.
    edit->deleteLater();
}

// Column 1 opens the owner's chooser; columns 2 to 4 the edit box, except on the last row.
void CEditListCtrl::OpenEditor()
{
    if (m_nHitSubItem == kNameColumn) {
        m_owner->ShowSysFieldCombo();
        m_bEditing = true;
    } else if (!IsLastRow(m_nHitItem)) {
        // Writes the old box's text while the edit position still names its cell.
        EndEdit();
        m_nEditItem = m_nHitItem;
        m_nEditSubItem = m_nHitSubItem;
        BeginEdit();
        m_bEditing = true;
    }
    m_nEditItem = m_nHitItem;
    m_nEditSubItem = m_nHitSubItem;
}

void CEditListCtrl::mousePressEvent(QMouseEvent* event)
{
    QTableWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (!Hit(event->position().toPoint())) {
        setFocus();
        return;
    }
    if (!m_owner || m_nHitSubItem < kNameColumn || m_nHitSubItem > kLastOptionColumn)
        return;
    if (m_nHitSubItem > kLastTextColumn) {
        m_owner->ToggleFieldOption(m_nHitItem, m_nHitSubItem);
        return;
    }
    // With text in row 2, column 3, the first press stores (2, 3) and returns; the next press
    // there matches and opens the editor.
    const bool marked = m_nHitItem == m_nEditItem && m_nHitSubItem == m_nEditSubItem;
    if (!CellText(m_nHitItem, m_nHitSubItem).isEmpty() && !marked) {
        m_nEditItem = m_nHitItem;  // a first click on a filled cell only marks it
        m_nEditSubItem = m_nHitSubItem;
        return;
    }
    OpenEditor();
}

void CEditListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Commits first, so that a box opened again on the same cell starts from the text just typed.
    EndEdit();
    if (!Hit(event->position().toPoint()))
        return;
    if (m_owner && m_nHitSubItem >= kNameColumn && m_nHitSubItem <= kLastTextColumn)
        OpenEditor();
}

void CEditListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || IsLastRow(index.row()))
        return;
    // InsertRow and DeleteRow work on the current row, so the clicked row has to become current
    // before the menu runs.
    setCurrentCell(index.row(), 0);
    QMenu menu(this);
    menu.setObjectName(QString::number(IDR_MENU));
    menu.setTitle(QStringLiteral("配置选项卡列表控制"));
    QAction* insert = menu.addAction(QStringLiteral("插入新子项"), this, [this] { InsertRow(); });
    insert->setObjectName(QString::number(ID_INSERT));
    QAction* remove = menu.addAction(QStringLiteral("删除"), this, [this] { DeleteRow(); });
    remove->setObjectName(QString::number(ID_DELETE));
    menu.exec(event->globalPos());
    setFocus();
}

void CEditListCtrl::InsertRow()
{
    const int row = currentRow();
    if (row < 0 || !m_owner)
        return;
    // The count is raised before use, so the first name is "属性名1"; deleting rows never lowers it.
    const QString name = QStringLiteral("属性名%1").arg(++InsertCounter());
    insertRow(row);
    setItem(row, 0, new QTableWidgetItem(name));
    m_owner->InsertField(row, name);
}

void CEditListCtrl::DeleteRow()
{
    const int row = currentRow();
    if (row < 0 || !m_owner)
        return;
    removeRow(row);
    m_owner->DeleteField(row);
}

void CEditListCtrl::scrollContentsBy(int dx, int dy)
{
    EndEdit();
    m_bEditing = false;
    QTableWidget::scrollContentsBy(dx, dy);
}

bool CEditListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        EndEdit();
        m_bEditing = false;
    }
    return QTableWidget::eventFilter(watched, event);
}
