#pragma once
// Finds the standard drawing frames of a scene: axis-aligned rectangles (closed polylines or four lines,
// also inside block references) whose size is a paper form of the form list, or one of its lengthened
// forms (the long side of the base form by a multiple of its short side, "A3×3"), at a scale of the
// proportion list. A rectangle may be the outer border or the inner frame (margins: a binding edge on
// the left and 10 mm, 5 mm from A3 down, on the other sides; or 20 mm, 10 mm from A2 down, all round).
// Frames inside a larger frame are parts of its drawing, not frames of their own. A frame drawn by a
// turned or mirrored block reference keeps that turn: its margins and title block lie on its own sides.
#include "platform/framework/Configs.h"
#include "platform/plugins/Scene.h"

#include <optional>

namespace plugins {

struct FoundFrame {
    QRectF outer;  // drawing units; top() is the smaller y
    QRectF inner;
    QString formName;
    double paperUnits = 1, drawingUnits = 1;
    QSizeF paperSize;  // millimetres, as drawn
    SceneTurn turn;    // how the frame's block reference turned it: its own axes, where its title block is read
};

// An axis-aligned rectangle of a scene and the turn of the path its lower side came from.
struct FoundRectangle {
    QRectF rect;
    SceneTurn turn;
};

struct PaperForm {
    QString name;
    double shortSide = 0, longSide = 0;  // millimetres
};

class FrameFinder {
public:
    FrameFinder(const CPredefineDrawingFormList& forms, const CProportionList& scales, double bindingEdge);
    // Only paths on these layers (case ignored) can be frames; an empty list allows every layer.
    void SetFrameLayers(const QStringList& layers) { m_frameLayers = layers; }

    // Frames in reading order: top to bottom, then left to right.
    QList<FoundFrame> find(const Scene& scene) const;
    // The form of a paper size at 1:1, or "WxH" when it is none.
    QString formNameOf(const QSizeF& paperMm) const;
    // A whole page taken as a frame at 1:1 (its inner frame the standard one with a binding edge).
    FoundFrame pageFrame(const QSizeF& paperMm) const;

private:
    struct Margins {
        double left, right, top, bottom;  // millimetres, landscape or portrait as drawn
    };
    // The form and scale of a rectangle taken as the outer border, or as the inner frame.
    std::optional<FoundFrame> matchOuter(const FoundRectangle& found) const;
    std::optional<FoundFrame> matchInner(const FoundRectangle& found) const;
    // The margins of a form on the drawing's sides, for a frame turned by `turn`.
    QList<Margins> marginsOf(const PaperForm& form, SceneTurn turn) const;
    static Margins turned(const Margins& own, SceneTurn turn);
    QRectF innerFrameOf(const FoundFrame& frame, const QList<FoundRectangle>& candidates) const;
    QRectF standardInnerFrame(const FoundFrame& frame) const;

    QList<PaperForm> m_forms;
    QList<CDrawingProportion> m_scales;
    double m_bindingEdge;
    QStringList m_frameLayers;
};

// Axis-aligned rectangles whose four sides are segments of the scene's paths (of those on the given
// layers, when any are given).
QList<FoundRectangle> findRectangles(const Scene& scene, const QStringList& layers = {});

}  // namespace plugins
