#pragma once
// The field list of the table layout pages: a report list whose cells are edited in place. A first click
// on a filled cell only marks it, a second click (or a double click, or a click on an empty cell) edits it:
// column 1 through the owner's field-name chooser, columns 2 to 4 in an edit box (never on the last, empty
// row); columns 5 to 8 ask the owner to toggle an option. The context menu (378) inserts a row named
// "属性名N" or deletes one. Without an owner nothing is edited and the menu's commands do nothing.
// CCurEditListCtrl is the current-settings page's twin; it numbers inserted rows on its own.
#include <QTableWidget>

class QLineEdit;

class CEditListCtrl : public QTableWidget {
public:
    enum { IDC_EDIT = 337, IDR_MENU = 378, ID_INSERT = 379, ID_DELETE = 380 };

    class Owner {
    public:
        virtual ~Owner() = default;
        // Shows the field-name chooser over column 1 of the list's hit row.
        virtual void ShowSysFieldCombo() = 0;
        virtual void ToggleFieldOption(int row, int column) = 0;
        // A row was inserted into the list at that index with that name; or deleted from it.
        virtual void InsertField(int row, const QString& name) = 0;
        virtual void DeleteField(int row) = 0;
    };

    // owner: the page that edits the rows; null for a list that edits nothing.
    explicit CEditListCtrl(Owner* owner);

    // The edit box over the hit cell; EndEdit writes its text into the edited cell and closes it.
    void BeginEdit();
    void EndEdit();
    // An editor opened by a click is still open; the owner lets Enter end it and then clears the flag.
    bool IsEditing() const { return m_bEditing; }
    void ClearEditing() { m_bEditing = false; }
    int HitItem() const { return m_nHitItem; }
    // The context menu's commands on the current row (the selection mark).
    void InsertRow();
    void DeleteRow();

protected:
    // The class's count of inserted rows, for the whole run.
    virtual int& InsertCounter();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Hit(const QPoint& point);
    bool IsLastRow(int row) const { return row + 1 >= rowCount(); }
    void OpenEditor();
    QString CellText(int row, int column) const;

    Owner* m_owner;
    QLineEdit* m_edit = nullptr;
    bool m_bEditing = false;
    int m_nHitItem = -1, m_nHitSubItem = -1;
    int m_nEditItem = -1, m_nEditSubItem = -1;
};

class CCurEditListCtrl : public CEditListCtrl {
public:
    using CEditListCtrl::CEditListCtrl;

protected:
    int& InsertCounter() override;
};
