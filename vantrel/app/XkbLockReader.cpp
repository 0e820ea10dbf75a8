// The Xkb side of the lock indicators, alone in its file: the X11 headers define names (None, KeyPress,
// Bool) that clash with Qt's.
#include "vantrel/app/LockIndicators.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace {

bool IndicatorOn(Display* display, const char* name)
{
    const Atom atom = XInternAtom(display, name, True);  // a name the server never had is no indicator
    Bool on = False;
    return atom != None && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
}

}  // namespace

CLockStates CXkbLockReader::Read() const
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return {};
    return {IndicatorOn(display, "Caps Lock"), IndicatorOn(display, "Num Lock"), IndicatorOn(display, "Scroll Lock")};
}
