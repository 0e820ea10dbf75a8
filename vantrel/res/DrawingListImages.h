#pragma once
// The drawing list's item images by their slot (lists' roots, pages, groups, frame sizes, drawings, a drawing
// not for print, the product structure's assemblies and parts), drawn for the bundle at 16 pixels.
#include <QIcon>

class CDrawingListImages {
public:
    // The image of a slot; a null icon for a slot without one.
    static QIcon For(int slot);
};
