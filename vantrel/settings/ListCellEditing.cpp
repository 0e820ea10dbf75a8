/*
 * Gives list editors their table, their column of buttons and editors laid over cells. Selection
 * changes decide which buttons are enabled, button clicks go to ListEditActions, and cell clicks
 * and keys pass through CListCellEditing to its Owner, which opens and commits the editors. The
 * marked row is kept apart from the table's selection, and it alone decides whether a single click
 * opens an editor.
 */
#include "vantrel/settings/ListCellEditing.h"

#include "vantrel/settings/DialogKit.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

void EnableRowButtons(const QTableWidget& list, QPushButton& up, QPushButton& down, QPushButton& remove)
{
    const QModelIndexList rows = list.selectionModel()->selectedRows();
    const bool one = rows.size() == 1;
    up.setEnabled(one && rows[0].row() != 0);
    // With a single row in the list Up is off but Down is on, so Move(1) can arrive with no row
    // below.
    down.setEnabled(one && (rows[0].row() == 0 || rows[0].row() != list.rowCount() - 1));
    remove.setEnabled(!rows.isEmpty());
}

// Emits no cellClicked, so the row is selected but not marked: the next click on it may still only
// mark it.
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
    // Reaches only the children that exist now, which is why Place installs the filter on each
    // editor itself.
    for (QWidget* child : dialog.findChildren<QWidget*>())
        child->installEventFilter(this);
}

void CListCellEditing::Place(QWidget& editor, int row, int column)
{
    // visualRect gives viewport coordinates, so the editor must be a child of the viewport;
    // changing the parent hides a widget, hence the show below.
    editor.setParent(m_list.viewport());
    editor.installEventFilter(this);
    editor.setGeometry(m_list.visualRect(m_list.model()->index(row, column)));
    editor.show();
    editor.setFocus();
}

void CListCellEditing::OnClick(int row, int column)
{
    // Runs before the marked cell changes, so the owner can still ask EditItem and EditSubItem
    // where the open editor's value belongs.
    m_owner.CommitEditors();
    m_owner.OnListClicked();
    m_nEditSubItem = column;
    // With row 2 marked, a first click on row 5 only marks it and a second click there opens the
    // editor.
    if (row != m_nEditItem) {
        m_nEditItem = row;
        return;
    }
    if (row >= 0)
        m_owner.EditCell(row, column);
}

// Commits nothing itself: the click that begins a double click has done so through OnClick, while
// a direct caller gets no commit.
void CListCellEditing::EditAt(int row, int column)
{
    m_nEditItem = row;
    m_nEditSubItem = column;
    if (row >= 0)
        m_owner.EditCell(row, column);
}

QTableWidget* MakeEditedList(int columns, int id)
{
    auto* list = dlgkit::Named(new QTableWidget(0, columns), id);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(20);
    return list;
}

QVBoxLayout* MakeListEditButtons(int firstId, ListEditButtons& buttons)
{
    buttons.add = dlgkit::Button(QStringLiteral("添加(&A)"), firstId);
    buttons.up = dlgkit::Button(QStringLiteral("上移(&U)"), firstId + 1);
    buttons.down = dlgkit::Button(QStringLiteral("下移(&O)"), firstId + 2);
    buttons.remove = dlgkit::Button(QStringLiteral("删除(&D)"), firstId + 3);
    buttons.reset = dlgkit::Button(QStringLiteral("重置(&R)"), firstId + 4);
    auto* column = new QVBoxLayout;
    for (QPushButton* b : {buttons.add, buttons.up, buttons.down, buttons.remove, buttons.reset})
        column->addWidget(b);
    column->addStretch();
    // Nothing is selected yet, and EnableRowButtons runs only when the selection changes.
    for (QPushButton* b : {buttons.up, buttons.down, buttons.remove})
        b->setEnabled(false);
    return column;
}

// The list and the actions are captured by reference and the button pointers by copy, so all of
// them must live as long as the connections.
void ConnectListEditButtons(QObject* context, QTableWidget& list, const ListEditButtons& b, ListEditActions& actions)
{
    // Keyboard selection counts as much as a click.
    QObject::connect(list.selectionModel(), &QItemSelectionModel::selectionChanged, context,
                     [&list, b] { EnableRowButtons(list, *b.up, *b.down, *b.remove); });
    QObject::connect(b.add, &QPushButton::clicked, context, [&actions] { actions.OnAdd(); });
    QObject::connect(b.up, &QPushButton::clicked, context, [&actions] { actions.Move(-1); });
    QObject::connect(b.down, &QPushButton::clicked, context, [&actions] { actions.Move(1); });
    QObject::connect(b.remove, &QPushButton::clicked, context, [&actions] { actions.OnDelete(); });
    QObject::connect(b.reset, &QPushButton::clicked, context, [&actions] { actions.OnReset(); });
}

bool CListCellEditing::eventFilter(QObject* watched, QEvent* event)
{
    // Accepting a ShortcutOverride makes Qt deliver the key as a KeyPress instead of firing a
    // shortcut. The owner is called on the KeyPress only, so it acts once for a key.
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
