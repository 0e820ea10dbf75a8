#include "vantrel/settings/ListCellEditing.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

void EnableRowButtons(const QTableWidget& list, QPushButton& up, QPushButton& down, QPushButton& remove)
{
    const QModelIndexList rows = list.selectionModel()->selectedRows();
    const bool one = rows.size() == 1;
    up.setEnabled(one && rows[0].row() != 0);
    down.setEnabled(one && (rows[0].row() == 0 || rows[0].row() != list.rowCount() - 1));
    remove.setEnabled(!rows.isEmpty());
}

void SelectListRow(QTableWidget& list, int row, int focusColumn)
{
    list.clearSelection();
    list.selectRow(row);
    list.setCurrentCell(row, focusColumn);
    list.setFocus();
}

CListCellEditing::CListCellEditing(QTableWidget& list, QWidget& dialog, Owner& owner, int firstMarked)
    : QObject(&dialog), m_list(list), m_dialog(dialog), m_owner(owner), m_nEditItem(firstMarked)
{
    connect(&list, &QTableWidget::cellClicked, this, &CListCellEditing::OnClick);
    connect(&list, &QTableWidget::cellDoubleClicked, this, &CListCellEditing::EditAt);
    dialog.installEventFilter(this);
    for (QWidget* child : dialog.findChildren<QWidget*>())
        child->installEventFilter(this);
}

void CListCellEditing::Place(QWidget& editor, int row, int column)
{
    editor.setParent(m_list.viewport());
    editor.installEventFilter(this);
    editor.setGeometry(m_list.visualRect(m_list.model()->index(row, column)));
    editor.show();
    editor.setFocus();
}

void CListCellEditing::OnClick(int row, int column)
{
    m_owner.CommitEditors();
    m_owner.OnListClicked();
    m_nEditSubItem = column;
    if (row != m_nEditItem) {
        m_nEditItem = row;
        return;
    }
    if (row >= 0)
        m_owner.EditCell(row, column);
}

void CListCellEditing::EditAt(int row, int column)
{
    m_nEditItem = row;
    m_nEditSubItem = column;
    if (row >= 0)
        m_owner.EditCell(row, column);
}

bool CListCellEditing::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab && event->type() == QEvent::KeyPress && m_owner.OnTabKey())
        return true;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down;
    if (!enter && !arrow)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        if (enter)
            m_owner.CommitEditors();
        else
            m_owner.OnArrowKey(key);
    }
    event->accept();
    return true;
}
