#pragma once
// Geometry of sheet packing: windows placed on a strip of fixed width and open length, origin at the strip's
// top-left corner, y growing along the strip. Every mode lays the windows out in bands stacked down the
// strip, one vertical gap apart, with no window crossing a band's edge: a band is what the layout cuts into
// rows and sheets, so the strip can always be cut between two bands.
#include <vector>

// One window as it stands: its extent across the strip (w) and along it (h); canTurn lets the packer lay
// it a quarter turn round.
struct PackItem {
    double w = 0, h = 0;
    bool canTurn = true;
};

// Where a window went: its top-left corner and whether it was turned.
struct PackPlace {
    double x = 0, y = 0;
    bool turned = false;
};

struct PackSettings {
    double stripWidth = 0;
    double horzGap = 0, vertGap = 0;
    // In order mode a window longer than this stands in a band of its own.
    double lengthLimit = 0;
    // A window wider than the strip either way is laid so that it needs the least shrinking.
    bool autoShrink = false;
};

enum PackMode : int {
    kPackSavingPaper = 0,  // dense: each band is filled in two dimensions, best fit first; several ways of
                           // opening and filling bands (one layer among them) are tried, the shortest kept
    kPackEasyCutting = 1,  // one layer per band: every window can be cut free with straight cuts
    kPackInOrder = 2       // list order, left to right, a new band when the width is used up
};

// One place per item, in item order. Deterministic: equal inputs give equal layouts. Negative gaps count as 0;
// a window of no height with no vertical gap stands in a band of its own.
std::vector<PackPlace> PackStrip(const std::vector<PackItem>& items, int mode, const PackSettings& settings);
