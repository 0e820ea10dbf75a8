// Arbitrary bytes as a plot file: parsed in both orientations, then searched for frames.
#include "platform/framework/Configs.h"
#include "platform/plugins/FrameFinder.h"
#include "platform/plugins/HpglParser.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static const plugins::FrameFinder finder(CPredefineDrawingFormList(), CProportionList(), 25);
    for (const bool rotate : {false, true}) {
        const plugins::HpglResult result = plugins::parseHpgl(bytes, {rotate ? 1016.0 / 25.4 : 40.0, rotate});
        (void)finder.find(result.scene);
    }
    return 0;
}
