/*
 * Opens libcups at run time and fills a table of its functions, all or nothing; Get keeps the
 * outcome, failure included, so a failed load is not tried again.
 */
#include "vantrel/print/cups/CupsLibrary.h"

#include <dlfcn.h>
#include <optional>

namespace {

constexpr char kCupsLibrary[] = "libcups.so.2";

std::optional<CupsLibrary> Load()
{
    void* handle = dlopen(kCupsLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return std::nullopt;
    CupsLibrary library;
    bool complete = true;
// Casts each symbol to its declared pointer type; after one is missing, the remaining look-ups are
// skipped.
#define VANTREL_CUPS_RESOLVE(name) \
    complete = complete && (library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name)));
    VANTREL_CUPS_CALLS(VANTREL_CUPS_RESOLVE)
#undef VANTREL_CUPS_RESOLVE
    if (complete)
        return library;  // stays loaded: its connections and caches live until the process ends
    dlclose(handle);
    return std::nullopt;
}

}  // namespace

const CupsLibrary* CupsLibrary::Get()
{
    static const std::optional<CupsLibrary> library = Load();
    return library ? &*library : nullptr;
}
