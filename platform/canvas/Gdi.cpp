#include "platform/canvas/Gdi.h"

#include <array>

namespace canvas {

std::optional<ColorRef> defaultPaletteEntry(int index)
{
    // The ten low and ten high static colours of the system palette, in palette order.
    static constexpr std::array<ColorRef, 20> kEntries = {
        rgb(0, 0, 0),       rgb(0x80, 0, 0),    rgb(0, 0x80, 0),       rgb(0x80, 0x80, 0),
        rgb(0, 0, 0x80),    rgb(0x80, 0, 0x80), rgb(0, 0x80, 0x80),    rgb(0xC0, 0xC0, 0xC0),
        rgb(0xC0, 0xDC, 0xC0), rgb(0xA6, 0xCA, 0xF0), rgb(0xFF, 0xFB, 0xF0), rgb(0xA0, 0xA0, 0xA4),
        rgb(0x80, 0x80, 0x80), rgb(0xFF, 0, 0),  rgb(0, 0xFF, 0),       rgb(0xFF, 0xFF, 0),
        rgb(0, 0, 0xFF),    rgb(0xFF, 0, 0xFF), rgb(0, 0xFF, 0xFF),    rgb(0xFF, 0xFF, 0xFF)};
    if (index < 0 || index >= int(kEntries.size()))
        return std::nullopt;
    return kEntries[size_t(index)];
}

}  // namespace canvas
