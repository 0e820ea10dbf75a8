#pragma once
// The desktop's general font for the menus and tool tips, as they took the icon-title font; applied at
// start-up and again when the desktop's settings change.
#include <QApplication>
#include <QFontDatabase>
#include <QToolTip>

inline QFont DesktopGeneralFont() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont); }

inline void ApplyDesktopFonts()
{
    const QFont font = DesktopGeneralFont();
    QApplication::setFont(font, "QMenu");
    QApplication::setFont(font, "QMenuBar");
    QToolTip::setFont(font);
}
