// Arbitrary bytes as an enhanced metafile, then searched for frames.
#include "platform/framework/Configs.h"
#include "platform/plugins/AcceptError.h"
#include "platform/plugins/EmfReader.h"
#include "platform/plugins/FrameFinder.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first input and kept for later ones, so its setup cost is paid once.
    static const plugins::FrameFinder finder(CPredefineDrawingFormList(), CProportionList(), 25);
    try {
        // Input refused with AcceptError skips the search and ends the run normally; another
        // exception type would escape.
        const plugins::EmfResult result =
            plugins::readEmf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        (void)finder.find(result.scene);
    } catch (const plugins::AcceptError&) {
    }
    return 0;
}
