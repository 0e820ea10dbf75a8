#pragma once
// The 256-entry colour index palettes of drawings, for light and dark backgrounds.
#include "platform/canvas/Gdi.h"

#include <array>

namespace tessmor {

using Palette = std::array<canvas::ColorRef, 256>;

// Entry 0 white and 7 black, for a light background.
const Palette& lightBackgroundPalette();
// Entry 0 black and 7 white, for a dark background.
const Palette& darkBackgroundPalette();
// The screen's palette: the light one when any byte of the background is 0x80 or more, else the dark one;
// entry 0 is the background.
Palette screenPalette(canvas::ColorRef background);

}  // namespace tessmor
