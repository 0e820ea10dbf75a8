#pragma once
// The host program's window: the browse control in the middle, a file menu that opens drawings and markup
// files, and a markup bar with the control's markup commands. Drawings are opened through LoadOSDFile, so
// every drawing can be marked up; the first markup file loaded is the user's own, later ones are shown as
// other reviewers'. Markup not saved is asked about before another drawing is opened and before closing.
#include <QMainWindow>
#include <QString>
#include <vector>

class QAction;
class QIcon;
class QTimer;
class QToolBar;

namespace pellion {
class CPellionCtrl;
}

class CHostWindow : public QMainWindow {
    Q_OBJECT
public:
    // `user` names the reviewer the user's own markup file is loaded for.
    explicit CHostWindow(const QString& user, QWidget* parent = nullptr);

    pellion::CPellionCtrl& Control() { return *m_control; }
    QToolBar* MarkupBar() const { return m_markupBar; }

    // Each answers whether it did what was asked; a refusal has been told to the user.
    bool OpenDrawing(const QString& path);
    bool OpenMarkup(const QString& path);
    bool NewMarkup(const QString& path);
    // Saves every changed markup file.
    bool SaveMarkup();
    // Asks whether changed markup is to be saved: false when the user cancels or a save fails.
    bool MayDiscardMarkup();

    // The menu commands: each asks for its file first.
    void OnOpenDrawing();
    void OnOpenMarkup();
    void OnNewMarkup();

    // Enabled and checked states of the markup commands, from the control.
    void UpdateCommandStates();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenusAndBars();
    void BuildViewMenu();
    // A command of the window's own, named `name`, running `slot`.
    template <typename Slot>
    QAction* AddHostCommand(const QString& name, const QIcon& icon, const QString& text, Slot slot);
    // A command the control runs, named by its id.
    QAction* AddControlCommand(int id, const QString& text);
    QStringList ChangedMarkupFiles();
    // Tell the user; both answer false. Refused adds the control's reason.
    bool Tell(const QString& text);
    bool Refused(const QString& what);
    void ShowTitle();

    pellion::CPellionCtrl* m_control;
    QString m_user;
    QString m_drawing;
    QToolBar* m_markupBar = nullptr;
    std::vector<QAction*> m_controlCommands;    // their states come from the control
    std::vector<QAction*> m_markupFileCommands;  // enabled while a drawing is open
    QTimer* m_stateTimer;
};
