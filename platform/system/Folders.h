#pragma once
// Special folders, following the XDG base directories (tests point them at a sandbox).
#include <QString>

namespace sys::folders {

QString localAppData();  // $XDG_DATA_HOME, else ~/.local/share
QString config();        // $XDG_CONFIG_HOME, else ~/.config
QString state();         // $XDG_STATE_HOME, else ~/.local/state
QString documents();     // $XDG_DOCUMENTS_DIR, else ~/Documents
QString temp();          // $TMPDIR, else /tmp

// Creates the folder with every missing folder above it; true when it exists afterwards.
bool ensure(const QString& folder);

}  // namespace sys::folders
