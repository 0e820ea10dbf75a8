#pragma once
// Where the library itself lies: configuration files are looked up beside it.
#include <QString>

namespace basnell {

QString libraryPath();    // the loaded libbasnell.so
QString libraryFolder();  // its folder, without a trailing separator

}  // namespace basnell
