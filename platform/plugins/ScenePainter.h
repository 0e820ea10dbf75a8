#pragma once
// Paints a scene through a map from drawing units to the device, for screen, print, preview and PDF
// alike. Colour modes follow the output settings (black and white, colour, grey); line widths are scaled
// by the line-width factor and never drawn thinner than one device dot. Output with a plot style table takes
// colours, widths (millimetres on paper), line ends, line types and fill patterns from the table.
#include "platform/drawkit/PlotStyleApplier.h"
#include "platform/framework/ViewPort.h"
#include "platform/plugins/Scene.h"

#include <QPen>
#include <QTransform>
#include <optional>

class QFontMetricsF;
class QPainter;

namespace plugins {

class ScenePainter {
public:
    // `plotStyles`, when given, outlives the painter.
    ScenePainter(QPainter& painter, const QTransform& toDevice, const CPaintOptions& options,
                 const drawkit::PlotStyleTable* plotStyles = nullptr);
    // Paints what lies in `region` (drawing units); false when the view context cancelled the painting.
    bool paint(const Scene& scene, const QRectF& region);

private:
    QColor colourOf(QRgb colour) const;
    QPen penOf(const ScenePath& path) const;
    QRgb textColourOf(const SceneText& text, int aci = -1) const;  // aci > 0: a run's own index colour
    void paintPath(const ScenePath& path);
    bool paintDashed(const ScenePath& path);
    void paintFill(const ScenePath& path, const QPolygonF& device, QPen pen);
    std::vector<std::pair<QPointF, QPointF>> fillPattern(const ScenePath& path, const QPolygonF& device) const;
    void paintText(const SceneText& text);
    void paintRuns(const SceneText& text, const QString& line, const std::vector<drawkit::TextRun>& runs, QPointF at);
    void paintStack(const QStringList& parts, QChar stack, double width);
    void paintMarks(const std::vector<drawkit::TextMark>& marks, const QString& line, QPointF at,
                    const QFontMetricsF& metrics);
    void paintImage(const SceneImage& image);
    bool cancelled(qsizetype counter) const;

    QPainter& m_painter;
    QTransform m_toDevice;
    CPaintOptions m_options;
    double m_deviceScale;  // device units per drawing unit
    bool m_curves;         // circles, arcs and ellipses drawn as curves rather than chords
    std::optional<drawkit::PlotStyleApplier> m_plotStyles;
};

// The map that fits `source` (drawing units, y upwards) centred into `target` (device, y downwards).
QTransform fitInto(const QRectF& source, const QRectF& target);

}  // namespace plugins
