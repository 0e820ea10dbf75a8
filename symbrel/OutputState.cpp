/*
 * Holds the state shared by an output pass and turns a primitive's colour number into RGB.
 * ResolveColour settles black, the background cases and direct RGB values itself, and sends
 * numbers 1 to 16 through PaletteColour's table.
 */
#include "symbrel/OutputState.h"

#include "platform/canvas/Gdi.h"

#include <array>

namespace symbrel {

OutputState& outputState()
{
    static OutputState state;
    return state;
}

uint32_t PaletteColour(int k, char colourSwitch)
{
    // Palette entries of the sixteen template colours (and 17, black again).
    static constexpr std::array<int, 18> kEntry = {0, 0, 1, 2, 3, 4, 5, 6, 12, 7, 13, 14, 15, 16, 17, 18, 19, 0};
    if (colourSwitch == 'y' || k < 1 || k > 17)
        return 0;
    return canvas::defaultPaletteEntry(kEntry[size_t(k)]).value_or(0);
}

uint32_t ResolveColour(CSymbolPrimitive& p, int colourMode)
{
    static const SymbolColourContext kNone;
    const SymbolColourContext& c = p.m_pColourContext ? *p.m_pColourContext : kNone;
    if (colourMode == 0 || c.colourSwitch == 'y' || p.m_nColour < 0)
        return 0;
    if (p.m_nColour == 0)
        return (c.backgroundA == 0 || c.backgroundA == 1) ? 0xFFFFFF : 0;
    if (p.m_nColour <= 16) {
        int k = p.m_nColour;
        // A colour equal to the first background is swapped: 5 on 5 becomes 1, and 1 on 1 becomes
        // 16.
        if (uint32_t(k) == c.backgroundA)
            k = c.backgroundA == 1 ? 16 : 1;
        return PaletteColour(k, c.colourSwitch);
    }
    // Written back to the primitive, so the change outlives this call: 0x0000FF on the same
    // background becomes 0xFFFF00.
    if (uint32_t(p.m_nColour) == c.backgroundB)
        p.m_nColour = int32_t(~uint32_t(p.m_nColour) & 0xFFFFFF);
    return uint32_t(p.m_nColour);
}

}  // namespace symbrel
