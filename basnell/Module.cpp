#include "basnell/Module.h"

#include "platform/system/ModuleCheck.h"
#include "platform/system/Paths.h"

namespace basnell {

QString libraryPath()
{
    return sys::path::modulePath(reinterpret_cast<const void*>(&libraryPath));
}

QString libraryFolder()
{
    return sys::path::moduleFolder(reinterpret_cast<const void*>(&libraryPath));
}

namespace {

// The family's libraries announce themselves to the module check at load and, name prefixed with "-", at unload.
struct LibraryEntry {
    LibraryEntry() { sys::moduleCheck(fileName()); }
    ~LibraryEntry() { sys::moduleCheck(QLatin1Char('-') + fileName()); }
    static QString fileName() { return sys::path::fileName(libraryPath()); }
};

const LibraryEntry g_entry;

}  // namespace
}  // namespace basnell
