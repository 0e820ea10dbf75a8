/*
 * Lists the visible task windows of the MDI area by title and lets the user activate one, or save
 * or close several at once. FillList builds the list widget and m_windows in step, so an entry's
 * row is also the index of its window, and WindowOf depends on that match. Saving and closing stay
 * in the dialog and end in FillList, because titles and windows may have changed by then;
 * activating and OK end the dialog. Selection changes go through UpdateButtons, which decides what
 * can be pressed.
 */
#include "vantrel/app/WindowsManagerDlg.h"

#include "vantrel/app/VantrelView.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/settings/DialogKit.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

CWindowsManagerDlg::CWindowsManagerDlg(QMdiArea& area, QWidget* parent) : QDialog(parent), m_area(area)
{
    setWindowTitle(QStringLiteral("窗口"));
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumSize(dlgkit::DluX(160), dlgkit::DluY(100));
    m_activate = new QPushButton(QStringLiteral("激活(&A)"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    m_save = new QPushButton(QStringLiteral("保存(&S)"), this);
    m_close = new QPushButton(QStringLiteral("关闭窗口(&C)"), this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_activate, ok, m_save, m_close})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    m_activate->setDefault(true);
    connect(m_activate, &QPushButton::clicked, this, [this] { OnActivate(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnActivate(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(m_close, &QPushButton::clicked, this, [this] { OnCloseWindows(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // Comes last because filling selects entries and calls UpdateButtons, which uses the buttons
    // created above.
    FillList();
}

void CWindowsManagerDlg::FillList()
{
    // Both lists are emptied together; clearing only one would make rows point to the wrong
    // windows.
    m_list->clear();
    m_windows.clear();
    for (QMdiSubWindow* window : m_area.subWindowList()) {
        auto* frame = dynamic_cast<CChildFrame*>(window);
        if (!frame || frame->isHidden())
            continue;  // a closed task's window goes only after its close has returned
        // Appended only after the filter, so skipped windows leave no gap: with A, a hidden B and
        // C, rows 0 and 1 are A and C.
        m_windows.append(frame);
        auto* item = new QListWidgetItem(frame->Document().GetTitle(), m_list);
        item->setSelected(window == m_area.activeSubWindow());
    }
    UpdateButtons();
}

// Activating takes exactly one window; saving and closing one or more.
void CWindowsManagerDlg::UpdateButtons()
{
    const qsizetype selected = m_list->selectedItems().size();
    m_activate->setEnabled(selected == 1);
    m_save->setEnabled(selected > 0);
    m_close->setEnabled(selected > 0);
}

CChildFrame* CWindowsManagerDlg::WindowOf(const QListWidgetItem* item) const
{
    // An item outside the list has row -1, for which value() gives a null pointer instead of
    // failing.
    return m_windows.value(m_list->row(item));
}

void CWindowsManagerDlg::OnActivate()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // A double click gets here without the button's enabled state, so the count is checked again.
    if (selected.size() != 1)
        return;
    if (CChildFrame* frame = WindowOf(selected.front()))
        m_area.setActiveSubWindow(frame);
    accept();
}

void CWindowsManagerDlg::OnSave()
{
    for (QListWidgetItem* item : m_list->selectedItems())
        if (CChildFrame* frame = WindowOf(item))
            frame->Document().OnFileSave();
    FillList();  // a first save gives an untitled task its file's name
}

// Each selected window is closed on its own: one kept by Cancel keeps only itself.
void CWindowsManagerDlg::OnCloseWindows()
{
    // Guarded pointers are collected before the first close, since closing may ask the user and
    // run events in which a window is deleted; such an entry turns null and is skipped.
    QList<QPointer<CChildFrame>> windows;
    for (QListWidgetItem* item : m_list->selectedItems())
        windows.append(WindowOf(item));
    for (const QPointer<CChildFrame>& frame : windows)
        if (frame)
            frame->close();
    FillList();
}
