// Load and unload of the shared library: the kit starts with Tessmor's host services, and the INI file
// beside the library is prepared.
#include "platform/drawkit/HostServices.h"
#include "platform/system/Paths.h"
#include "tessmor/AppService.h"
#include "tessmor/Module.h"

namespace {

__attribute__((constructor)) void tessmorLoad()
{
    drawkit::start(tessmor::appService());
    tessmor::setIniPath(tessmor::iniPathFor(sys::path::modulePath(reinterpret_cast<const void*>(&tessmorLoad))));
    tessmor::prepareIniFile(tessmor::iniPath());
}

__attribute__((destructor)) void tessmorUnload() { drawkit::stop(); }

}  // namespace
