#pragma once
// The frame's toolbars as the user arranges them: the built-in bars (standard, drawing browse, BOM) and up
// to ten user toolbars, each bar's buttons taken from the commands of the menus, the customize command (160)
// at the end of the standard bar and of every user bar and in the toolbar and pane context menu, and the
// whole arrangement (user bars, every bar's buttons, the places of bars and panes) kept in the application
// profile. A stored arrangement that cannot be read is ignored.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

class CToolbarCustomizer : public QObject {
public:
    static constexpr int kMaxUserToolbars = 10;
    static constexpr int kFirstUserToolbar = 59432;

    // The built-in bars hold their default buttons now; the first gets the customize button.
    CToolbarCustomizer(QMainWindow& frame, const QList<QToolBar*>& builtIn);

    QAction* CustomizeCommand() const { return m_customize; }
    // The built-in bars, then the user toolbars in the order they were made.
    QList<QToolBar*> Toolbars() const { return m_builtIn + m_user; }
    bool IsUserToolbar(const QToolBar* bar) const { return m_user.contains(bar); }
    // Every command a bar can hold: the menus' by menu title, then the built-in bars' own by bar title.
    QList<std::pair<QString, QList<QAction*>>> CommandCategories() const;

    // A new user toolbar; null (with the reason in `error`) for an empty name or an eleventh bar.
    QToolBar* CreateUserToolbar(const QString& name, QString* error = nullptr);
    bool RenameUserToolbar(QToolBar* bar, const QString& name);
    void DeleteUserToolbar(QToolBar* bar);
    // A built-in bar gets its default buttons back.
    void OnToolbarReset(QToolBar* bar);
    void AddButton(QToolBar* bar, QAction* command);
    void RemoveButton(QToolBar* bar, QAction* button);
    // The buttons a bar shows, the customize button left out.
    QList<QAction*> Buttons(const QToolBar* bar) const;

    void SaveState() const;
    void RestoreState();
    // The toolbar and pane context menu gains the customize command.
    void AddToPopupMenu(QMenu* menu) const;

private:
    QList<std::pair<QString, QList<QAction*>>> MenuCommands() const;
    void OnToolbarCreateNew(QToolBar* bar);
    void SetButtons(QToolBar* bar, const QStringList& ids);
    QToolBar* MakeUserToolbar(int id, const QString& name);
    bool HasCustomizeButton(const QToolBar* bar) const { return bar == m_builtIn.front() || IsUserToolbar(bar); }

    QMainWindow& m_frame;
    QList<QToolBar*> m_builtIn;
    QList<QToolBar*> m_user;
    QHash<const QToolBar*, QStringList> m_defaults;  // the built-in bars' buttons as made
    QHash<QString, QPointer<QAction>> m_catalogue;  // every command a bar may show, by id
    QAction* m_customize = nullptr;
};
