#pragma once
// Draws a drawing's model space into a device context: entities as lines and text in device pixels, in
// the colours of a palette, with line weights where asked. The caller's mapping is set aside for the draw.
#include "platform/canvas/DeviceContext.h"
#include "platform/canvas/RasterFiles.h"
#include "platform/drawkit/Database.h"
#include "platform/drawkit/EntityBudget.h"
#include "platform/drawkit/EntityShapes.h"
#include "platform/drawkit/LineTypes.h"
#include "platform/drawkit/PlotStyleApplier.h"
#include "platform/drawkit/TextCodes.h"
#include "tessmor/Palette.h"

#include <QTransform>
#include <optional>

namespace tessmor {

struct RenderSettings {
    Palette palette;
    bool lineWeights = false;     // draw weights (else every line is one pixel)
    double lineWeightScale = 0;   // device pixels per hundredth of a millimetre
    const drawkit::PlotStyleTable* plotStyles = nullptr;  // print draws with a table: it gives colours and pens
};

class DrawingRenderer {
public:
    // worldToDevice maps drawing coordinates to device pixels.
    DrawingRenderer(const drawkit::Database& db, canvas::DeviceContext& dc, const RenderSettings& settings,
                    const QTransform& worldToDevice);
    // Fills `clearArea` (device pixels) with palette entry 0 first, when given. Nested blocks that expand
    // past the entity budget end the draw with the kit's error (what was drawn stays).
    void drawModelSpace(const std::optional<QRectF>& clearArea);

private:
    // What an entity inside a block takes from the reference that places it ("by block", layer 0).
    struct Inherited {
        QTransform toDevice;
        canvas::ColorRef colour;
        int aci;  // the index colour the colour came from; 0 for a true colour
        int lineWeight;
        QString layer;
        int depth;
        QString plotStyle = {};  // its plot style name in a named table; empty for "Normal"
        QString linetype = QStringLiteral("Continuous");  // what "by block" draws with
        std::shared_ptr<const drawkit::LinePattern> pattern = {};  // the entity's dashes; none for solid lines
        double patternScale = 1;  // the pattern's units to the entity's
    };
    void drawBlock(const drawkit::Block& block, const Inherited& in);
    void drawNested(const drawkit::Block& block, const Inherited& in);
    void drawEntity(const drawkit::Entity& e, const Inherited& in);
    void drawReference(const drawkit::BlockReference& ref, const Inherited& in, const Inherited& own);
    // `marks`: stretches of `text` underlined or overlined.
    // `face`: a face the text's characters take in place of its style's.
    void drawText(const drawkit::TextData& t, const QString& text, const Inherited& own,
                  const std::vector<drawkit::TextMark>& marks = {}, const QString& face = {});
    void drawRuns(const drawkit::TextData& line, const QString& text, const Inherited& own,
                  const std::vector<drawkit::TextRun>& runs, const std::vector<drawkit::TextMark>& marks);
    void drawPolyline(const drawkit::Polyline& p, const Inherited& own);
    struct TextFont {
        double heightPx = 0;     // the text height on the device
        bool mirrored = false;   // the placement turns the text over
        canvas::LogFont previous;  // the font to select back
    };
    bool selectTextFont(const drawkit::TextData& t, const Inherited& own, TextFont& chosen, const QString& face = {});
    drawkit::TextData fitted(const drawkit::TextData& t, const QString& text, const Inherited& own);
    double textWidth(const QString& text, const drawkit::TextData& t, const TextFont& font) const;
    double runWidth(const drawkit::TextData& t, const QString& text, const Inherited& own, const QString& face);
    void drawMText(const drawkit::MText& m, const Inherited& own);
    bool drawGraphicsBlock(const drawkit::Entity& e, const Inherited& in, const Inherited& own);
    void drawShapes(const drawkit::EntityDrawing& drawing, const Inherited& own);
    void fill(const std::vector<std::vector<QPointF>>& rings, const drawkit::Shape& shape, const Inherited& own);
    void drawRaster(const drawkit::Raster& raster, const Inherited& own);
    void stroke(const std::vector<QPointF>& world, const Inherited& own);
    static std::vector<QPointF> mapped(const drawkit::Points& points, const QTransform& toDevice);
    static drawkit::Flattening flatteningFor(const QTransform& toDevice);
    std::vector<QPointF> arcPoints(const drawkit::Point3& centre, double radius, double start, double sweep,
                                   const QTransform& toDevice) const;
    std::vector<QPointF> polylinePoints(const drawkit::Polyline& p, const QTransform& toDevice) const;

    // Properties as drawn: layer visibility, colour and weight after "by layer" and "by block".
    const drawkit::Layer* layerOf(const drawkit::Entity& e, const Inherited& in) const;
    struct Shade {
        canvas::ColorRef colour;
        int aci;
    };
    Shade shadeOf(const drawkit::Entity& e, const drawkit::Layer* layer, const Inherited& in) const;
    Inherited ownOf(const drawkit::Entity& e, const drawkit::Layer* layer, const Inherited& in, const QString& layerName) const;
    // What an entity prints with: its own colour and weight, or the plot style table's pen for them.
    drawkit::PlotPen plotted(const Inherited& own) const;
    canvas::Pen penFor(const Inherited& own) const;
    std::vector<std::pair<QPointF, QPointF>> fillPattern(const std::vector<std::vector<QPointF>>& rings,
                                                         const drawkit::Shape& shape, const Inherited& own) const;
    double pixelsPerMm() const { return m_settings.lineWeightScale * 100; }
    int weightOf(const drawkit::Entity& e, const drawkit::Layer* layer, const Inherited& in) const;
    canvas::ColorRef indexed(int index) const { return m_settings.palette[std::clamp(index, 0, 255)]; }

    const drawkit::Database& m_db;
    canvas::DeviceContext& m_dc;
    const RenderSettings& m_settings;
    QTransform m_worldToDevice;
    std::optional<drawkit::PlotStyleApplier> m_plotStyles;
    std::vector<const drawkit::Block*> m_drawing;  // the blocks being drawn, outermost first
    drawkit::EntityBudget m_budget;
    drawkit::ShapeSettings m_shapeSettings;
    drawkit::ShapeNotes m_notes;
    canvas::RasterFiles m_rasters;
    mutable drawkit::LinePatterns m_patterns;  // made as line types are met
};

}  // namespace tessmor
