#pragma once
// The drawing list pane ("171"): the list kinds on its toolbar (1323, 1321, 33093, 1324) and the tree of
// the active task with check boxes that only the mouse changes.
#include "vantrel/panes/DrawingListCommands.h"
#include "vantrel/panes/DrawingListHost.h"
#include "vantrel/panes/DrawingTree.h"

#include <functional>

#include <QDockWidget>
#include <QTreeWidget>

class QMenu;
class QTreeWidgetItem;

// The tree control ("2"): Space is swallowed; a mouse click on a check box is the user's action.
class CViewTree : public QTreeWidget {
public:
    explicit CViewTree(QWidget* parent) : QTreeWidget(parent) {}
    bool UserAction() const { return m_bUserAction; }
    // A double-click beside the check boxes.
    void SetDoubleClicked(std::function<void()> handler) { m_doubleClicked = std::move(handler); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool onCheckBox(const QPoint& position);

    bool m_bUserAction = false;
    std::function<void()> m_doubleClicked;
};

class CDrawingView : public QDockWidget {
public:
    explicit CDrawingView(QWidget* parent = nullptr);

    // Rebuilds for the task (none: the root of the list kind only); without force only when the task differs.
    void FillDrawingTree(CVantrelDoc* task, int force);
    // Marks only (the layout view's selection).
    void CheckDrawingItem(int check, const CInforDbObjectID& window);
    // Marks only: every item of the tree (the layout view's select and unselect all).
    void CheckAllItems(int check);
    void EnableTree(bool enable);
    // The main window's add command and the active layout view; none in a pane of its own.
    void SetHost(CDrawingListHost* host);
    // Told once the marks were set again (a rebuild, a user's mark, the layout's selection).
    void SetMarksChanged(std::function<void()> changed) { m_marksChanged = std::move(changed); }
    // The checked drawings that are in the layout (the main window's search).
    QList<CInforDbObjectID> GetCheckedDrawings() const;
    // Scrolls the layout view to the item's drawing (a double-click).
    void ShowItemDrawing(const CDrawingTreeItem& item);
    // Command 33112: the checked drawings (or, by the tip dialog's choice, the selected item's) in the CAD
    // program.
    void OnOpenWithCad();
    // The node property and information-table panes show the item's drawing or node (none: blank).
    void OnItemSelected(const CDrawingTreeItem* item);
    CDrawingTree& Model() { return m_model; }
    CDrawingListCommands& Commands() { return m_commands; }
    CViewTree* Tree() const { return m_tree; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showKind(int kind);
    void addItems(QTreeWidgetItem* parent, const CDrawingTreeItem& item);
    void syncMarks();
    void selectItem(QTreeWidgetItem* item);
    void onItemChanged(QTreeWidgetItem* item);
    static CDrawingTreeItem* modelItem(const QTreeWidgetItem* item);
    void showContextMenu(const QPoint& position);
    void addBomPopup(QMenu& menu);
    void showInformation(const QStringList& general, const QStringList& title, const QList<const CInforTable*>& tables);

    // The remove confirmations as the dialogs 1319 and 391.
    class DialogPrompts : public CRemovePrompts {
    public:
        explicit DialogPrompts(QWidget* parent) : m_parent(parent) {}
        bool AskRemove() override;
        bool AskRemoveNoPrinting() override;

    private:
        QWidget* m_parent;
    };

    CDrawingTree m_model;
    DialogPrompts m_prompts{this};
    CDrawingListCommands m_commands{m_model, m_prompts};
    CDrawingListHost* m_host = nullptr;
    std::function<void()> m_marksChanged;
    CViewTree* m_tree;
    bool m_bUserAction = false;  // set while Escape clears the marks
    bool m_bFilling = false;
};
