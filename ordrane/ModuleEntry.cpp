// Load and unload of libordrane.so: the module check, the host's path and the run log's start and exit
// entries. Only the shared library holds this file, so tests that link the library's code directly start
// no log beside their own executable.
#include "ordrane/ModuleState.h"
#include "ordrane/OvCappDpTrace.h"
#include "platform/system/ModuleCheck.h"

namespace {

// The COM, OLE and XML parser checks of the Windows system have nothing to check here, and Linux
// executables carry no version resource: the version texts stay empty.
struct LibraryEntry {
    LibraryEntry()
    {
        using namespace ordrane;
        sys::moduleCheck(QStringLiteral("libordrane.so?libbasnell.so:8,8,7,0:886,1,914,930"));
        g_strAppPath = hostExecutablePath();
        COvCappDpTrace::LogStart(QStringLiteral("应用程序启动：%1，文件版本：%2，产品版本：%3")
                                     .arg(g_strAppPath, g_strAppFileVersion, g_strAppProductVersion));
    }
    ~LibraryEntry()
    {
        sys::moduleCheck(QStringLiteral("-libordrane.so"));
        COvCappDpTrace::LogClose();
    }
};

const LibraryEntry g_entry;

}  // namespace
