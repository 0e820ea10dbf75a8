#include "vantrel/app/ToolbarCustomizer.h"

#include "platform/framework/AppProfile.h"
#include "platform/framework/ResourceString.h"
#include "platform/system/Registry.h"
#include "vantrel/core/VantrelDoc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>
#include <QWidgetAction>

namespace {

constexpr int kCustomizeCommand = 160;
const QString kSeparator = QStringLiteral("-");

QString ProfileKey() { return AppProfileKey() + QStringLiteral("\\Toolbars"); }
const QString kLayoutValue = QStringLiteral("Layout");

// A bar item's id: its command's, or its control's for the controls a bar holds (the zoom box).
QString ItemId(const QAction* action)
{
    if (action->isSeparator())
        return kSeparator;
    if (!action->objectName().isEmpty())
        return action->objectName();
    const auto* control = qobject_cast<const QWidgetAction*>(action);
    return control && control->defaultWidget() ? control->defaultWidget()->objectName() : QString();
}

QStringList ItemIds(const QList<QAction*>& actions)
{
    QStringList ids;
    for (const QAction* action : actions)
        ids << ItemId(action);
    return ids;
}

// Menu entries remade whenever their menu changes (the recent tasks, the report menu's BOM items) are no
// commands a bar can keep.
bool IsRemadeEntry(int id)
{
    return (id >= 57616 && id <= 57619) || (id >= CVantrelDoc::kBomOperationFirst && id <= CVantrelDoc::kBomOperationLast);
}

// A numbered item that is no control (the zoom box) and is not remade with its menu.
bool IsBarCommand(const QAction* action)
{
    bool number = false;
    const int id = action->objectName().toInt(&number);
    return number && !IsRemadeEntry(id);
}

// A menu's entry that is a command, not a sub-menu.
bool IsMenuCommand(const QAction* action) { return IsBarCommand(action) && !action->menu(); }

// The stored user toolbars: every entry an id in the user range with a name, else none is taken.
std::optional<QList<std::pair<int, QString>>> ReadUserToolbars(const QJsonValue& value)
{
    QList<std::pair<int, QString>> bars;
    for (const QJsonValue& entry : value.toArray()) {
        const int id = entry[QStringLiteral("id")].toInt();
        const QString name = entry[QStringLiteral("name")].toString().trimmed();
        if (id < CToolbarCustomizer::kFirstUserToolbar || id >= CToolbarCustomizer::kFirstUserToolbar + CToolbarCustomizer::kMaxUserToolbars
            || name.isEmpty() || std::any_of(bars.cbegin(), bars.cend(), [id](const auto& bar) { return bar.first == id; }))
            return std::nullopt;
        bars.append({id, name});
    }
    return bars;
}

}  // namespace

CToolbarCustomizer::CToolbarCustomizer(QMainWindow& frame, const QList<QToolBar*>& builtIn)
    : QObject(&frame), m_frame(frame), m_builtIn(builtIn)
{
    m_customize = new QAction(CResourceString(159, "自定义..."), &frame);
    m_customize->setObjectName(QString::number(kCustomizeCommand));
    for (const auto& [menu, commands] : MenuCommands())
        for (QAction* command : commands)
            m_catalogue.insert(command->objectName(), command);
    for (QToolBar* bar : m_builtIn) {
        m_defaults.insert(bar, ItemIds(bar->actions()));
        for (QAction* item : bar->actions())
            if (!item->isSeparator())
                m_catalogue.insert(ItemId(item), item);
    }
    m_builtIn.front()->addAction(m_customize);
}

QList<std::pair<QString, QList<QAction*>>> CToolbarCustomizer::MenuCommands() const
{
    QList<std::pair<QString, QList<QAction*>>> menus;
    for (QAction* title : m_frame.menuBar()->actions()) {
        if (!title->menu())
            continue;
        QList<QAction*> commands;
        for (QAction* action : title->menu()->actions())
            if (IsMenuCommand(action))
                commands << action;
        menus.append({title->text(), commands});
    }
    return menus;
}

// A command listed once: the toolbar-only ones go under the first built-in bar that holds them.
QList<std::pair<QString, QList<QAction*>>> CToolbarCustomizer::CommandCategories() const
{
    QList<std::pair<QString, QList<QAction*>>> categories = MenuCommands();
    QSet<const QAction*> listed;
    for (const auto& [menu, commands] : categories)
        listed.unite(QSet<const QAction*>(commands.cbegin(), commands.cend()));
    for (const QToolBar* bar : m_builtIn) {
        QList<QAction*> own;
        for (const QString& id : m_defaults.value(bar))
            if (QAction* item = m_catalogue.value(id); item && IsBarCommand(item) && !listed.contains(item)) {
                own << item;
                listed.insert(item);
            }
        if (!own.isEmpty())
            categories.append({bar->windowTitle(), own});
    }
    return categories;
}

QToolBar* CToolbarCustomizer::MakeUserToolbar(int id, const QString& name)
{
    auto* bar = new QToolBar(name, &m_frame);
    bar->setObjectName(QString::number(id));
    m_frame.addToolBar(bar);
    bar->show();  // the frame is shown already: a bar added now is not shown with it
    m_user.append(bar);
    OnToolbarCreateNew(bar);
    return bar;
}

QToolBar* CToolbarCustomizer::CreateUserToolbar(const QString& name, QString* error)
{
    const auto fail = [&](const QString& reason) -> QToolBar* {
        if (error)
            *error = reason;
        return nullptr;
    };
    if (name.trimmed().isEmpty())
        return fail(QStringLiteral("工具栏名称不能为空。"));
    if (m_user.size() >= kMaxUserToolbars)
        return fail(QStringLiteral("最多只能创建 %1 个自定义工具栏。").arg(kMaxUserToolbars));
    int id = kFirstUserToolbar;
    while (m_frame.findChild<QToolBar*>(QString::number(id), Qt::FindDirectChildrenOnly))
        ++id;
    return MakeUserToolbar(id, name.trimmed());
}

void CToolbarCustomizer::OnToolbarCreateNew(QToolBar* bar) { bar->addAction(m_customize); }

bool CToolbarCustomizer::RenameUserToolbar(QToolBar* bar, const QString& name)
{
    if (!IsUserToolbar(bar) || name.trimmed().isEmpty())
        return false;
    bar->setWindowTitle(name.trimmed());
    return true;
}

void CToolbarCustomizer::DeleteUserToolbar(QToolBar* bar)
{
    if (!m_user.removeOne(bar))
        return;
    m_frame.removeToolBar(bar);
    bar->deleteLater();
}

void CToolbarCustomizer::OnToolbarReset(QToolBar* bar)
{
    if (m_defaults.contains(bar))
        SetButtons(bar, m_defaults.value(bar));
}

QList<QAction*> CToolbarCustomizer::Buttons(const QToolBar* bar) const
{
    QList<QAction*> buttons = bar->actions();
    buttons.removeAll(m_customize);
    return buttons;
}

void CToolbarCustomizer::AddButton(QToolBar* bar, QAction* command)
{
    if (!bar->actions().contains(command))
        bar->insertAction(HasCustomizeButton(bar) ? m_customize : nullptr, command);
}

void CToolbarCustomizer::RemoveButton(QToolBar* bar, QAction* button)
{
    if (button == m_customize)
        return;
    bar->removeAction(button);
    if (button->isSeparator() && button->parent() == bar)
        button->deleteLater();  // the bar made it; a command stays with its menu
}

// Items a bar no longer shows stay alive with their owners: a control comes back when the bar is reset.
void CToolbarCustomizer::SetButtons(QToolBar* bar, const QStringList& ids)
{
    for (QAction* item : bar->actions())
        RemoveButton(bar, item);
    bar->removeAction(m_customize);
    for (const QString& id : ids) {
        if (id == kSeparator)
            bar->addSeparator();
        else if (QAction* item = m_catalogue.value(id))
            bar->addAction(item);
    }
    if (HasCustomizeButton(bar))
        bar->addAction(m_customize);
}

void CToolbarCustomizer::AddToPopupMenu(QMenu* menu) const
{
    menu->addSeparator();
    menu->addAction(m_customize);
}

void CToolbarCustomizer::SaveState() const
{
    QJsonArray user;
    for (const QToolBar* bar : m_user)
        user.append(QJsonObject{{QStringLiteral("id"), bar->objectName().toInt()}, {QStringLiteral("name"), bar->windowTitle()}});
    QJsonObject buttons;
    for (const QToolBar* bar : Toolbars())
        buttons.insert(bar->objectName(), QJsonArray::fromStringList(ItemIds(Buttons(bar))));
    const QJsonObject layout{{QStringLiteral("user"), user},
                             {QStringLiteral("buttons"), buttons},
                             {QStringLiteral("places"), QString::fromLatin1(m_frame.saveState().toBase64())}};
    sys::Registry::writeString(sys::RegRoot::CurrentUser, ProfileKey(), kLayoutValue,
                               QString::fromUtf8(QJsonDocument(layout).toJson(QJsonDocument::Compact)));
}

void CToolbarCustomizer::RestoreState()
{
    const std::optional<QString> stored = sys::Registry::readString(sys::RegRoot::CurrentUser, ProfileKey(), kLayoutValue);
    const QJsonObject layout = QJsonDocument::fromJson(stored.value_or(QString()).toUtf8()).object();
    const std::optional<QList<std::pair<int, QString>>> user = ReadUserToolbars(layout.value(QStringLiteral("user")));
    if (layout.isEmpty() || !user || user->size() > kMaxUserToolbars)
        return;
    for (const auto& [id, name] : *user)
        MakeUserToolbar(id, name);
    const QJsonObject buttons = layout.value(QStringLiteral("buttons")).toObject();
    for (QToolBar* bar : Toolbars())
        if (buttons.value(bar->objectName()).isArray())
            SetButtons(bar, buttons.value(bar->objectName()).toVariant().toStringList());
    m_frame.restoreState(QByteArray::fromBase64(layout.value(QStringLiteral("places")).toString().toLatin1()));
}
