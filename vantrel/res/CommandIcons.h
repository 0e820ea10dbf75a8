#pragma once
// The tool-bar commands' images (and those of the menu commands that run what a button runs): the desktop theme's icon where a standard name fits, with the bundle's own
// drawing as its fallback, and the bundle's drawing where none fits.
#include <QIcon>

class QMenu;
class QToolBar;

class CCommandIcons {
public:
    // The image of a command id; a null icon for a command without one.
    static QIcon For(int command);
    // Gives every button of `bar` that names a command with an image that image (menu buttons too).
    static void Apply(QToolBar& bar);
    // Gives every command of `menu` and its sub-menus that has an image (its tool bar twin's) that image.
    static void Apply(QMenu& menu);
};
