#pragma once
// What the entities the kit keeps as read (UnknownEntity) draw, as shapes in the entity's own coordinates:
// outlines to stroke, rings to fill even-odd, areas to blank, and texts. Every road that draws a drawing
// (the program's scene, Tessmor) places and paints these with its own pens; none builds them itself.
#include "platform/drawkit/Curves.h"
#include "platform/drawkit/Database.h"

#include <QSizeF>
#include <optional>

namespace drawkit {

// A circle or ellipse arc an outline stands for, so devices that draw curves can draw it as one:
// centre + major·cos t + minor·sin t for t from `start` through `sweep`.
struct EllipseArc {
    QPointF centre, major, minor;
    double start = 0, sweep = 0;
};

struct Shape {
    enum class Paint { Stroke, Fill, Blank };  // Blank fills with the paper's colour (wipeouts)
    Paint paint = Paint::Stroke;
    std::vector<Points> outlines;  // a stroke's polylines (one point: a dot); a fill's rings
    bool closed = false;           // a stroke's outlines close back to their start
    std::optional<std::uint32_t> rgb;  // a colour of the shape's own (a gradient's), 0xRRGGBB
    std::optional<EllipseArc> curve;   // set for a single-outline stroke that is an ellipse's arc
};

// An image's picture: the raster file found for it, the pixel grid it fills (bottom-left corner, one pixel's
// step along a row and up a column, the grid's size in pixels) and its clip boundary. A road that cannot read
// the file draws the boundary as the image's frame instead.
struct Raster {
    QString file;
    QPointF origin, u, v;
    QSizeF pixels;
    Points clip;
};

struct EntityDrawing {
    std::vector<Shape> shapes;
    std::vector<MText> texts;  // placed as multi-line texts are; colour and layer are the entity's
    std::vector<Raster> rasters;
    std::vector<BlockReference> references;  // blocks placed as INSERTs place them (a multileader's block)
};

struct ShapeSettings {
    Flattening flattening;
    Box3 extents;         // the drawing's: where construction lines and rays end, what point sizes are relative to
    bool patterns = true; // hatch patterns as lines; else a hatch is its filled area (all measuring needs)
};

// What drawing noticed that the user should hear of, each once per draw.
struct ShapeNotes {
    bool patternTooDense = false;  // a hatch pattern past its bounds was filled solid
};

// The warning a road gives once for a note.
QString patternTooDenseWarning();

EntityDrawing drawingOf(const UnknownEntity& e, const Database& db, const ShapeSettings& settings, ShapeNotes& notes);
// A dimension drawn from its definition points, for one whose graphics block is missing.
EntityDrawing drawingOf(const Dimension& d, const Database& db);

// The block that holds an entity's graphics (a dimension's, an arc length dimension's), empty for none.
QString graphicsBlockOf(const Entity& e);

}  // namespace drawkit
