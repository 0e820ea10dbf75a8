#pragma once
// The customize dialog (command 160): the toolbars with visibility boxes, making, renaming and deleting user
// toolbars and resetting built-in ones; the commands by menu or built-in bar to add to a toolbar, and the
// toolbar's buttons to remove. Every change applies at once.
#include <QDialog>

class CToolbarCustomizer;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolBar;

class CToolbarCustomizeDlg : public QDialog {
public:
    explicit CToolbarCustomizeDlg(CToolbarCustomizer& toolbars, QWidget* parent = nullptr);

    struct Controls {
        QListWidget* toolbars = nullptr;  // checked while shown
        QLineEdit* name = nullptr;        // the name a new or renamed toolbar takes
        QPushButton* create = nullptr;
        QPushButton* rename = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* reset = nullptr;
        QListWidget* menus = nullptr;     // the categories: menus, then built-in bars
        QListWidget* commands = nullptr;  // of the current category
        QComboBox* target = nullptr;      // the toolbar the command page works on
        QListWidget* buttons = nullptr;   // of that toolbar
        QPushButton* addButton = nullptr;
        QPushButton* removeButton = nullptr;
    };
    const Controls& Ui() const { return m_ui; }

private:
    QWidget* ToolbarsPage();
    QWidget* CommandsPage();
    void FillToolbars();
    void FillCommands();
    void FillButtons();
    void UpdateToolbarButtons();
    QToolBar* CurrentToolbar() const;
    QToolBar* TargetToolbar() const;
    void OnNew();
    void OnAddButton();
    void OnRemoveButton();

    CToolbarCustomizer& m_toolbars;
    Controls m_ui;
};
