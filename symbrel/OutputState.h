#pragma once
// The module-wide state of an output pass: the colour context every primitive resolves its colour in,
// the one colour of the Ex calls, and the colour rules themselves.
#include "symbrel/Primitives.h"
#include "symbrel/SymbrelExport.h"

#include <cstdint>

namespace symbrel {

struct OutputState {
    SymbolColourContext colours;  // 'n', 0, 0 until the first placement
    int32_t oneColourFlag = 0;    // every primitive takes the one colour before output
    uint32_t oneColour = 0;
};

// One per process; hosts call the library from one thread at a time.
SYMBREL_EXPORT OutputState& outputState();

// The RGB of palette index k (1..17) through the default palette; black when the switch is 'y' or k is
// out of range.
SYMBREL_EXPORT uint32_t PaletteColour(int k, char colourSwitch);

// The colour a primitive draws in (0x00BBGGRR). Colour mode 0 is black. A colour above 16 equal to the
// second background is replaced in the primitive by its complement, so it stays visible.
SYMBREL_EXPORT uint32_t ResolveColour(CSymbolPrimitive& p, int colourMode);

}  // namespace symbrel
