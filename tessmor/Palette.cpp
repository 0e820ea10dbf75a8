/*
 * Builds the colour tables by formula: ten fixed basics, 240 hue entries and six greys. The light
 * and dark tables differ only in entries 0 and 7. They are built on first use and shared by
 * reference, while a screen palette is a copy with its own entry 0.
 */
#include "tessmor/Palette.h"

#include <cmath>

namespace tessmor {
namespace {

using canvas::rgb;

// Indexes 10..249: 24 hues 15 degrees apart, each in five brightnesses, full and half saturated.
canvas::ColorRef hueEntry(int index)
{
    static constexpr double kTop[] = {255, 165, 127, 76, 38};
    const double hue = (index / 10 - 1) * 15.0;
    // The last digit gives brightness in pairs, and an odd index lifts the bottom to half the top.
    // Index 31: hue 30, top 255, bottom 127.5, so red 255, green 191, blue 127.
    const double top = kTop[index % 10 / 2];
    const double bottom = index % 2 ? top * 0.5 : 0.0;
    auto channel = [&](double h) {  // h: distance in degrees from the channel's own hue
        h = std::fmod(std::abs(h), 360.0);
        // Takes the shorter way round the circle: hue 345 is 15 degrees from red, not 345.
        h = std::min(h, 360.0 - h);
        const double f = h <= 60 ? 1.0 : h >= 120 ? 0.0 : (120 - h) / 60;
        return int(std::floor(bottom + (top - bottom) * f));
    };
    return rgb(channel(hue), channel(hue - 120), channel(hue - 240));
}

Palette makePalette(canvas::ColorRef zero, canvas::ColorRef seven)
{
    Palette p{};
    const canvas::ColorRef basics[] = {zero, rgb(255, 0, 0), rgb(255, 255, 0), rgb(0, 255, 0), rgb(0, 255, 255),
                                       rgb(0, 0, 255), rgb(255, 0, 255), seven, rgb(128, 128, 128), rgb(192, 192, 192)};
    for (int i = 0; i < 10; ++i)
        p[i] = basics[i];
    for (int i = 10; i < 250; ++i)
        p[i] = hueEntry(i);
    const int greys[] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i)
        p[250 + i] = rgb(greys[i], greys[i], greys[i]);
    return p;
}

}  // namespace

const Palette& lightBackgroundPalette()
{
    static const Palette p = makePalette(rgb(255, 255, 255), rgb(0, 0, 0));
    return p;
}

const Palette& darkBackgroundPalette()
{
    static const Palette p = makePalette(rgb(0, 0, 0), rgb(255, 255, 255));
    return p;
}

Palette screenPalette(canvas::ColorRef background)
{
    const bool light = canvas::redOf(background) >= 0x80 || canvas::greenOf(background) >= 0x80
                       || canvas::blueOf(background) >= 0x80;
    Palette p = light ? lightBackgroundPalette() : darkBackgroundPalette();
    p[0] = background & 0xFFFFFF;
    return p;
}

}  // namespace tessmor
