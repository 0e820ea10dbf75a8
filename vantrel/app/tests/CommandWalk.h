#pragma once
// What a person can trigger in the main window: the commands of its menus and bars, and the items of the
// context menus of the layout view, the browser, the drawing list and a BOM tab. Real message boxes and
// file dialogs run their own loops (the Qt prompt service), except that nothing is handed to the desktop.
#include "platform/prompts/QtPromptService.h"
#include "vantrel/app/MainFrame.h"
#include "vantrel/app/VantrelView.h"
#include "vantrel/layout/view/QuenmarView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <functional>

namespace apptest {

class WalkPrompts : public CQtPromptService {
public:
    WalkPrompts() : CQtPromptService(QStringLiteral("HarluneVantrel")) {}
    bool openWithDesktop(const QString&) override { return true; }
};

// The frame's commands on its menus and bars, each once; not the exit and close commands, which end
// what the walk works in.
inline QList<QAction*> FrameCommands(CMainFrame& frame)
{
    QList<QAction*> commands;
    const auto take = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions)
            if (!action->menu() && !action->isSeparator() && !commands.contains(action)
                && !QStringList{"57665", "57602", ""}.contains(action->objectName()))
                commands << action;
    };
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        emit menu->aboutToShow();  // menus fill and enable their items as they show
        take(menu->actions());
        for (QAction* action : menu->actions())
            if (action->menu())
                walk(action->menu());
    };
    for (QAction* top : frame.menuBar()->actions())
        if (top->menu())
            walk(top->menu());
    for (QToolBar* bar : frame.findChildren<QToolBar*>())
        take(bar->actions());
    return commands;
}

// The widgets whose context menus the walk opens, found again each time (tasks come and go).
enum class MenuPlace { Layout, Browser, DrawingList, BomTab };

inline QWidget* MenuWidget(CMainFrame& frame, MenuPlace place)
{
    CChildFrame* task = frame.ActiveChildFrame();
    switch (place) {
    case MenuPlace::Layout:
        return task ? task->View()->LayoutView()->viewport() : nullptr;
    case MenuPlace::Browser:
        return frame.GetBrowserView();
    case MenuPlace::DrawingList:
        if (auto* tree = frame.GetDrawingView()->findChild<QTreeView*>())
            return tree->viewport();
        return nullptr;
    case MenuPlace::BomTab:
        if (!task)
            return nullptr;
        return task->View()->count() > 2 ? task->View()->widget(2) : nullptr;  // the first BOM tab
    }
    return nullptr;
}

// The item of that name in the menu or its sub-menus.
inline QAction* MenuItem(QMenu& menu, const QString& name)
{
    for (QAction* action : menu.actions()) {
        if (action->objectName() == name)
            return action;
        if (action->menu())
            if (QAction* inner = MenuItem(*action->menu(), name))
                return inner;
    }
    return nullptr;
}

inline QStringList MenuItemNames(QMenu& menu)
{
    QStringList names;
    for (QAction* action : menu.actions()) {
        if (action->menu())
            names << MenuItemNames(*action->menu());
        else if (!action->isSeparator() && !action->objectName().isEmpty())
            names << action->objectName();
    }
    return names;
}

// Opens the widget's context menu at its middle, as the right button does; `onMenu` runs while it shows
// (inside its loop when the menu runs one) and the menu is closed after it.
inline void WithContextMenu(QWidget& widget, const std::function<void(QMenu&)>& onMenu)
{
    bool handled = false;
    const auto look = [&] {
        if (handled)
            return;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            handled = true;
            QPointer<QMenu> held(menu);
            onMenu(*menu);
            if (held)
                held->close();
        }
    };
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, look);
    timer.start();
    const QPoint middle = widget.rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, middle, widget.mapToGlobal(middle));
    QApplication::sendEvent(&widget, &event);
    look();  // a menu shown with popup() is up now
    QDeadlineTimer deadline(2000);
    while (!handled && !deadline.hasExpired() && QApplication::activePopupWidget())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace apptest
