#pragma once
// In-place editing of a report list: a click on a row other than the marked one only marks it, a click on
// the marked row edits the clicked cell, a double click edits at once. Enter commits the editors and never
// closes the dialog; Up and Down are handed to the owner and never reach the list or the buttons; Tab goes
// to the owner first, which may take it.
#include <QObject>

class QPushButton;
class QTableWidget;
class QVBoxLayout;
class QWidget;

// Up, Down and Delete of a list editor follow its selected rows: one row moves (row 0 always enables Down),
// several rows only delete.
void EnableRowButtons(const QTableWidget& list, QPushButton& up, QPushButton& down, QPushButton& remove);
// Selects and focuses that row alone and gives the list the focus.
void SelectListRow(QTableWidget& list, int row, int focusColumn);

// A list editor's report list: whole rows selected, several at once, rows 20 pixels high, no header column,
// cells never edited by the list itself.
QTableWidget* MakeEditedList(int columns, int id);
// A list editor's buttons "添加", "上移", "下移", "删除", "重置" (ids firstId to firstId + 4) in a column;
// the moving and deleting ones start disabled.
struct ListEditButtons {
    QPushButton* add;
    QPushButton* up;
    QPushButton* down;
    QPushButton* remove;
    QPushButton* reset;
};
QVBoxLayout* MakeListEditButtons(int firstId, ListEditButtons& buttons);

// What a list editor's buttons do.
class ListEditActions {
public:
    virtual ~ListEditActions() = default;
    virtual void OnAdd() = 0;
    virtual void Move(int by) = 0;  // -1 up, 1 down
    virtual void OnDelete() = 0;
    virtual void OnReset() = 0;
};
// Wires the buttons to the actions and the list's selection to EnableRowButtons, for the life of context.
void ConnectListEditButtons(QObject* context, QTableWidget& list, const ListEditButtons& buttons,
                            ListEditActions& actions);

// The list a list editor edits: a copy of the stored list, which only Store (the editor's OK) writes back,
// so that Cancel keeps nothing of the edit.
template <class List>
class CEditedCopy {
public:
    explicit CEditedCopy(List& stored) : m_stored(stored), m_working(stored) {}
    List& Working() { return m_working; }
    void Store() const { m_stored = m_working; }

private:
    List& m_stored;
    List m_working;
};

class CListCellEditing : public QObject {
public:
    class Owner {
    public:
        virtual ~Owner() = default;
        // Every visible editor writes its value back and hides.
        virtual void CommitEditors() = 0;
        // Called after the editors were committed by a click, before the cell is looked at.
        virtual void OnListClicked() {}
        virtual void EditCell(int row, int column) = 0;
        virtual void OnArrowKey(int key) = 0;  // Qt::Key_Up or Qt::Key_Down
        // True when the owner took the Tab key.
        virtual bool OnTabKey() { return false; }
    };

    // firstMarked: the row marked before any click (-1 none).
    CListCellEditing(QTableWidget& list, QWidget& dialog, Owner& owner, int firstMarked);

    int EditItem() const { return m_nEditItem; }
    int EditSubItem() const { return m_nEditSubItem; }
    // Shows an editor over the cell, with the focus.
    void Place(QWidget& editor, int row, int column);
    // Makes the cell the one under edit and opens its editor.
    void EditAt(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnClick(int row, int column);

    QTableWidget& m_list;
    QWidget& m_dialog;
    Owner& m_owner;
    int m_nEditItem;
    int m_nEditSubItem = 0;
};
