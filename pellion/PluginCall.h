#pragma once
// Calls into the converter libraries: the current directory is the control's folder while a library is
// loaded and called, and is restored on every path; a call that throws frees its library.
#include "pellion/ModuleLibraries.h"

#include <QDir>
#include <QString>
#include <dlfcn.h>
#include <optional>

namespace pellion {

// Makes the control's folder current and restores the previous current directory when it goes.
class CModuleFolderScope {
public:
    CModuleFolderScope();
    ~CModuleFolderScope();
    CModuleFolderScope(const CModuleFolderScope&) = delete;
    CModuleFolderScope& operator=(const CModuleFolderScope&) = delete;

private:
    QString m_strSaved;
};

struct PluginOutcome {
    enum Kind { Called, NotLoaded, NoExport, Threw };
    Kind kind = NotLoaded;
    int result = 0;
};

// Loads the library (once per process), finds the export and calls it with `args` inside a guard.
template <typename Function, typename... Args>
PluginOutcome CallPlugin(CModuleLibraries::Library library, const char* fileName, const char* exportName,
                         Args&&... args)
{
    CModuleFolderScope folder;
    void* handle = CModuleLibraries::Load(library, QString::fromLatin1(fileName));
    if (!handle)
        return {PluginOutcome::NotLoaded};
    auto* function = reinterpret_cast<Function*>(dlsym(handle, exportName));
    if (!function) {
        CModuleLibraries::Release(library);
        return {PluginOutcome::NoExport};
    }
    try {
        return {PluginOutcome::Called, function(std::forward<Args>(args)...)};
    } catch (...) {
        CModuleLibraries::Release(library);
        return {PluginOutcome::Threw};
    }
}

}  // namespace pellion
