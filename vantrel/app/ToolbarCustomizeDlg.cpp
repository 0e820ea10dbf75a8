#include "vantrel/app/ToolbarCustomizeDlg.h"

#include "platform/system/Prompt.h"
#include "vantrel/app/ToolbarCustomizer.h"
#include "vantrel/settings/DialogKit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QVBoxLayout* ButtonColumn(const QList<QPushButton*>& buttons)
{
    auto* column = new QVBoxLayout;
    for (QPushButton* button : buttons)
        column->addWidget(button);
    column->addStretch();
    return column;
}

}  // namespace

CToolbarCustomizeDlg::CToolbarCustomizeDlg(CToolbarCustomizer& toolbars, QWidget* parent)
    : QDialog(parent), m_toolbars(toolbars)
{
    setWindowTitle(QStringLiteral("自定义"));
    auto* tabs = new QTabWidget(this);
    tabs->addTab(ToolbarsPage(), QStringLiteral("工具栏"));
    tabs->addTab(CommandsPage(), QStringLiteral("命令"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    FillToolbars();
    FillCommands();
}

QWidget* CToolbarCustomizeDlg::ToolbarsPage()
{
    auto* page = new QWidget(this);
    m_ui.toolbars = new QListWidget(page);
    m_ui.name = new QLineEdit(page);
    m_ui.create = new QPushButton(QStringLiteral("新建(&N)"), page);
    m_ui.rename = new QPushButton(QStringLiteral("重命名(&E)"), page);
    m_ui.remove = new QPushButton(QStringLiteral("删除(&D)"), page);
    m_ui.reset = new QPushButton(QStringLiteral("重新设置(&R)"), page);
    auto* layout = new QGridLayout(page);
    layout->addWidget(dlgkit::BuddyLabel(QStringLiteral("工具栏(&A):"), m_ui.toolbars), 0, 0);
    layout->addWidget(m_ui.toolbars, 1, 0);
    layout->addLayout(ButtonColumn({m_ui.create, m_ui.rename, m_ui.remove, m_ui.reset}), 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("工具栏名称:"), page), 2, 0);
    layout->addWidget(m_ui.name, 3, 0);
    connect(m_ui.toolbars, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (QToolBar* bar = m_toolbars.Toolbars().value(m_ui.toolbars->row(item)))
            bar->setVisible(item->checkState() == Qt::Checked);
    });
    connect(m_ui.toolbars, &QListWidget::currentRowChanged, this, [this] { UpdateToolbarButtons(); });
    connect(m_ui.create, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_ui.rename, &QPushButton::clicked, this, [this] {
        if (m_toolbars.RenameUserToolbar(CurrentToolbar(), m_ui.name->text()))
            FillToolbars();
    });
    connect(m_ui.remove, &QPushButton::clicked, this, [this] {
        m_toolbars.DeleteUserToolbar(CurrentToolbar());
        FillToolbars();
    });
    connect(m_ui.reset, &QPushButton::clicked, this, [this] {
        m_toolbars.OnToolbarReset(CurrentToolbar());
        FillButtons();
    });
    return page;
}

QWidget* CToolbarCustomizeDlg::CommandsPage()
{
    auto* page = new QWidget(this);
    m_ui.menus = new QListWidget(page);
    m_ui.commands = new QListWidget(page);
    m_ui.target = new QComboBox(page);
    m_ui.buttons = new QListWidget(page);
    m_ui.addButton = new QPushButton(QStringLiteral("添加(&A) >"), page);
    m_ui.removeButton = new QPushButton(QStringLiteral("< 移除(&M)"), page);
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("类别:"), page), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("命令:"), page), 0, 1);
    layout->addWidget(m_ui.target, 0, 3);
    layout->addWidget(m_ui.menus, 1, 0);
    layout->addWidget(m_ui.commands, 1, 1);
    layout->addLayout(ButtonColumn({m_ui.addButton, m_ui.removeButton}), 1, 2);
    layout->addWidget(m_ui.buttons, 1, 3);
    for (const auto& [menu, commands] : m_toolbars.CommandCategories())
        m_ui.menus->addItem(QString(menu).remove(QLatin1Char('&')));
    connect(m_ui.menus, &QListWidget::currentRowChanged, this, [this] { FillCommands(); });
    connect(m_ui.target, &QComboBox::currentIndexChanged, this, [this] { FillButtons(); });
    connect(m_ui.addButton, &QPushButton::clicked, this, [this] { OnAddButton(); });
    connect(m_ui.removeButton, &QPushButton::clicked, this, [this] { OnRemoveButton(); });
    m_ui.menus->setCurrentRow(0);
    return page;
}

void CToolbarCustomizeDlg::FillToolbars()
{
    const QSignalBlocker blocker(m_ui.toolbars);
    const int row = m_ui.toolbars->currentRow();
    const QString target = m_ui.target->currentText();
    m_ui.toolbars->clear();
    m_ui.target->clear();
    for (QToolBar* bar : m_toolbars.Toolbars()) {
        auto* item = new QListWidgetItem(bar->windowTitle(), m_ui.toolbars);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(bar->isVisible() ? Qt::Checked : Qt::Unchecked);
        m_ui.target->addItem(bar->windowTitle());
    }
    m_ui.toolbars->setCurrentRow(std::min(std::max(row, 0), m_ui.toolbars->count() - 1));
    m_ui.target->setCurrentIndex(std::max(m_ui.target->findText(target), 0));
    UpdateToolbarButtons();
}

// Only user toolbars are renamed and deleted, only built-in ones reset.
void CToolbarCustomizeDlg::UpdateToolbarButtons()
{
    QToolBar* bar = CurrentToolbar();
    const bool user = bar && m_toolbars.IsUserToolbar(bar);
    m_ui.rename->setEnabled(user);
    m_ui.remove->setEnabled(user);
    m_ui.reset->setEnabled(bar && !user);
}

void CToolbarCustomizeDlg::FillCommands()
{
    m_ui.commands->clear();
    for (QAction* command : m_toolbars.CommandCategories().value(m_ui.menus->currentRow()).second) {
        new QListWidgetItem(command->icon(), command->text().remove(QLatin1Char('&')), m_ui.commands);
    }
    m_ui.commands->setCurrentRow(0);
}

void CToolbarCustomizeDlg::FillButtons()
{
    m_ui.buttons->clear();
    if (QToolBar* bar = TargetToolbar())
        for (QAction* button : m_toolbars.Buttons(bar))
            new QListWidgetItem(button->isSeparator() ? QStringLiteral("----") : button->text().remove(QLatin1Char('&')), m_ui.buttons);
}

QToolBar* CToolbarCustomizeDlg::CurrentToolbar() const { return m_toolbars.Toolbars().value(m_ui.toolbars->currentRow()); }

QToolBar* CToolbarCustomizeDlg::TargetToolbar() const { return m_toolbars.Toolbars().value(m_ui.target->currentIndex()); }

void CToolbarCustomizeDlg::OnNew()
{
    QString error;
    if (!m_toolbars.CreateUserToolbar(m_ui.name->text(), &error)) {
        sys::prompts().messageBox(error, QString(), sys::MB_OK | sys::MB_ICONWARNING);
        return;
    }
    FillToolbars();
    m_ui.toolbars->setCurrentRow(m_ui.toolbars->count() - 1);
}

void CToolbarCustomizeDlg::OnAddButton()
{
    const QList<QAction*> commands = m_toolbars.CommandCategories().value(m_ui.menus->currentRow()).second;
    QAction* command = commands.value(m_ui.commands->currentRow());
    if (QToolBar* bar = TargetToolbar(); bar && command) {
        m_toolbars.AddButton(bar, command);
        FillButtons();
    }
}

void CToolbarCustomizeDlg::OnRemoveButton()
{
    QToolBar* bar = TargetToolbar();
    QAction* button = bar ? m_toolbars.Buttons(bar).value(m_ui.buttons->currentRow()) : nullptr;
    if (button) {
        m_toolbars.RemoveButton(bar, button);
        FillButtons();
    }
}
