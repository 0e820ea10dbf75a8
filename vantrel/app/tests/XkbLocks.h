#pragma once
// Switching the X server's caps lock, alone in its file: the X11 headers clash with Qt's names.
namespace xkbtest {

// Locks or unlocks caps lock on the application's X display; false without one.
bool LockCaps(bool on);

}  // namespace xkbtest
