/*
 * Sets or clears the caps lock modifier on the X server's core keyboard and waits until the server
 * has processed it.
 */
#include "vantrel/app/tests/XkbLocks.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

bool xkbtest::LockCaps(bool on)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || !XkbLockModifiers(display, XkbUseCoreKbd, LockMask, on ? LockMask : 0))
        return false;
    XSync(display, False);
    return true;
}
