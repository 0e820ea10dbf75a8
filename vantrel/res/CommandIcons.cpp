#include "vantrel/res/CommandIcons.h"

#include "vantrel/res/ResourceBundle.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <utility>

namespace {

struct CommandIcon {
    int command;
    const char* theme;  // the freedesktop name, or none
    const char* own;    // the bundle's drawing
};

constexpr CommandIcon kIcons[] = {
    {57600, "document-new", "task-new"},
    {1004, "document-open", "task-open"},
    {156, "process-stop", "task-cancel"},
    {1012, nullptr, "report"},
    {1017, nullptr, "watermark"},
    {33066, "view-sort-ascending", "sort"},
    {33079, nullptr, "layout-mode"},
    {350, nullptr, "align"},
    {160, nullptr, "customize"},
    {129, nullptr, "preview-cancel"},
    {199, nullptr, "pan"},
    {196, nullptr, "zoom-window"},
    {198, "zoom-fit-best", "zoom-extents"},
    {32994, nullptr, "zoom-exit"},
};

// Menu commands that run what a tool bar button runs, and that button: they show its image.
constexpr std::pair<int, int> kMenuTwins[] = {{57601, 1004}, {32871, 1017}, {33085, 1012}};

}  // namespace

QIcon CCommandIcons::For(int command)
{
    for (const auto& [menuCommand, button] : kMenuTwins)
        if (menuCommand == command)
            command = button;
    for (const CommandIcon& icon : kIcons) {
        if (icon.command != command)
            continue;
        const QIcon own(CResourceBundle::IconPath(QString::fromLatin1(icon.own)));
        return icon.theme ? QIcon::fromTheme(QString::fromLatin1(icon.theme), own) : own;
    }
    return {};
}

void CCommandIcons::Apply(QToolBar& bar)
{
    for (QAction* action : bar.actions()) {
        // A menu button is a widget of its own, named by its command: the action's image does not reach it.
        auto* control = qobject_cast<QWidgetAction*>(action);
        auto* button = control ? qobject_cast<QToolButton*>(control->defaultWidget()) : nullptr;
        const QIcon icon = For((button ? button->objectName() : action->objectName()).toInt());
        if (icon.isNull())
            continue;
        action->setIcon(icon);
        if (button)
            button->setIcon(icon);
    }
}

void CCommandIcons::Apply(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        if (action->menu())
            Apply(*action->menu());
        else if (const QIcon icon = For(action->objectName().toInt()); !icon.isNull())
            action->setIcon(icon);
    }
}
