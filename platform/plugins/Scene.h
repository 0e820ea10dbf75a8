#pragma once
// What the format readers turn a drawing into: polylines and texts in the file's own coordinates (y
// upwards), with colours and widths resolved. Frames are found in it, texts are read from it for
// information extraction, and one painter draws it for every format.
#include "platform/drawkit/TextCodes.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QtGui/qrgb.h>
#include <cmath>
#include <memory>

namespace drawkit {
struct LinePattern;
}

namespace plugins {

constexpr double kChordAngle = M_PI / 36;  // the largest angle of arc one chord stands for
constexpr double kInchMm = 25.4;            // millimetres in an inch

// A circle, arc or ellipse: the arc of the unit circle from `start` through `sweep` (radians,
// counter-clockwise, sweep > 0) placed by `map` into drawing units. Kept as a curve so vector devices draw
// it as one; whatever needs points takes its chords (outline).
struct SceneCurve {
    QTransform map;
    double start = 0;
    double sweep = 0;
};

// How the block references a path was drawn through turned it: the path's own axes are the drawing's
// after a mirror that negates x (when `mirrored`) and then `quarters` quarter turns counter-clockwise.
// Upright for what no reference turned, or turned by an angle other than a quarter.
struct SceneTurn {
    int quarters = 0;  // 0 to 3
    bool mirrored = false;
    bool operator==(const SceneTurn&) const = default;
};

struct ScenePath {
    QPolygonF points;                 // empty for a curve
    // Shared and never changed once made (a change makes a new one): most paths have none, and a path is
    // kept by the screen for as long as its drawing is shown.
    std::shared_ptr<const SceneCurve> curve;
    bool closed = false;
    bool filled = false;
    bool blank = false;       // filled with the paper's colour (it covers what lies under it)
    QList<QPolygonF> rings;   // a filled path's further rings: the area inside an odd number of rings is filled
    QRgb colour = qRgb(0, 0, 0);
    int aci = 0;       // the index colour the colour came from, after by layer and by block; 0 for a true colour
    double width = 0;  // drawing units; 0 the thinnest line the device draws
    QString layer;     // the drawing's layer, where the format has layers
    QString plotStyle;  // the plot style name a named table picks by; empty for "Normal"
    // A stroke's line type, shared as the curve is; none for a solid line. Its lengths times `patternScale`
    // are drawing units.
    std::shared_ptr<const drawkit::LinePattern> linePattern;
    double patternScale = 1;
    SceneTurn turn;
    QRectF bounds;     // set when the path is added to a scene
};

// The points of a path: a curve's chords of at most 5 degrees of its arc, else its own points.
QPolygonF outline(const ScenePath& path);

struct SceneText {
    QString text;            // plain characters; lines separated by '\n'
    QPointF position;        // insertion point (what information extraction tests)
    QPointF baseline;        // the first line's anchor on its baseline (its left end unless `justify` says)
    double height = 2.5;     // character height, drawing units
    double lineStep = 0;     // from one line's baseline to the next, drawing units; 0: 1.6 of the font's size
    double justify = 0;      // the share of each line's width before `baseline`: 0 left, 0.5 centred, 1 right
    double wrapWidth = 0;    // a multi-line text's reference width, drawing units: its lines wrap to it
    double fitSpan = 0;      // a fitted single-line text is stretched to this width, drawing units
    bool fitScalesHeight = false;  // its height stretches with it (aligned); else its width alone (fit)
    double wrapRise = 0;     // how far `baseline` rises for each line wrapping adds, in line steps
    double rotation = 0;     // radians, counter-clockwise
    double widthFactor = 1;
    bool mirrored = false;   // its characters run against `rotation`, as in a mirror
    std::vector<drawkit::TextMark> marks;  // stretches of `text` underlined or overlined
    std::vector<drawkit::TextRun> runs;    // stretches of `text` in styles of their own (none: all in its own)
    bool visible = true;
    QRgb colour = qRgb(0, 0, 0);
    int aci = 0;        // as ScenePath's
    QString plotStyle;  // as ScenePath's
};

// A picture (a drawing's image) placed by `map` (its pixels to drawing units), shown inside `clip` only.
struct SceneImage {
    QImage picture;
    QTransform map;
    QPolygonF clip;  // drawing units
    QRectF bounds;   // set when the image is added to a scene
};

}  // namespace plugins

// A large scene grows by moving its items' bytes, not by copying each item.
Q_DECLARE_TYPEINFO(plugins::ScenePath, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(plugins::SceneText, Q_RELOCATABLE_TYPE);

namespace plugins {

class Scene {
public:
    void add(ScenePath path);
    void add(SceneText text);
    void add(SceneImage image);
    const QList<ScenePath>& paths() const { return m_paths; }
    const QList<SceneText>& texts() const { return m_texts; }
    const QList<SceneImage>& images() const { return m_images; }
    // Everything drawn (texts by their insertion points); empty for an empty scene.
    QRectF bounds() const { return m_bounds; }
    qsizetype size() const { return m_paths.size() + m_texts.size() + m_images.size(); }
    // What building the scene noticed that the user should hear of (each once).
    void warn(const QString& warning);
    const QStringList& warnings() const { return m_warnings; }
    // The same scene with every coordinate and length multiplied by `factor`.
    Scene scaled(double factor) const;

private:
    void include(const QPointF& p);
    QList<ScenePath> m_paths;
    QList<SceneText> m_texts;
    QList<SceneImage> m_images;
    QStringList m_warnings;
    QRectF m_bounds;
    bool m_hasBounds = false;
};

// Adds `source` placed by `map` to `target`, cut to `clip` (target coordinates): lines are cut at its edges,
// texts kept when their insertion point lies inside, pictures shown only inside it.
void addClipped(Scene& target, const Scene& source, const QTransform& map, const QRectF& clip);

// Colour of an indexed drawing colour (1 to 255); 7 is black, as it prints on white paper.
QRgb indexedColour(int index);

}  // namespace plugins
