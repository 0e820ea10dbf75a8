#pragma once
// The window manager (command 166): the task windows by title, several selectable, to activate one, save
// the selected or close them through the frame's close of a task (a changed one is asked about first).
#include <QDialog>
#include <QList>
#include <QPointer>

class CChildFrame;
class QListWidget;
class QListWidgetItem;
class QMdiArea;
class QPushButton;

class CWindowsManagerDlg : public QDialog {
public:
    explicit CWindowsManagerDlg(QMdiArea& area, QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QPushButton* ActivateButton() const { return m_activate; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* CloseButton() const { return m_close; }

private:
    void FillList();
    void UpdateButtons();
    void OnActivate();
    void OnSave();
    void OnCloseWindows();
    // The task window an entry stands for; null once the window has gone.
    CChildFrame* WindowOf(const QListWidgetItem* item) const;

    QMdiArea& m_area;
    QListWidget* m_list = nullptr;
    QPushButton* m_activate = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
    QList<QPointer<CChildFrame>> m_windows;  // one per entry, in order
};
