#pragma once
// Paints a scene through a map from drawing units to the device, for screen, print, preview and PDF
// alike. Colour modes follow the output settings (black and white, colour, grey); line widths are scaled
// by the line-width factor and never drawn thinner than one device dot.
#include "platform/framework/ViewPort.h"
#include "platform/plugins/Scene.h"

#include <QTransform>

class QPainter;

namespace plugins {

class ScenePainter {
public:
    ScenePainter(QPainter& painter, const QTransform& toDevice, const CPaintOptions& options);
    // Paints what lies in `region` (drawing units); false when the view context cancelled the painting.
    bool paint(const Scene& scene, const QRectF& region);

private:
    QColor colourOf(QRgb colour) const;
    void paintPath(const ScenePath& path);
    void paintText(const SceneText& text);
    bool cancelled(qsizetype counter) const;

    QPainter& m_painter;
    QTransform m_toDevice;
    CPaintOptions m_options;
    double m_deviceScale;  // device units per drawing unit
    bool m_curves;         // circles, arcs and ellipses drawn as curves rather than chords
};

// The map that fits `source` (drawing units, y upwards) centred into `target` (device, y downwards).
QTransform fitInto(const QRectF& source, const QRectF& target);

}  // namespace plugins
