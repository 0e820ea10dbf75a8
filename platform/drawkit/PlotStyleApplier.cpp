/*
 * Works out what an entity prints with by laying a plot style over its own colour and width. It
 * starts from the object's values, finds the style by index colour or by name as the table's kind
 * demands, and lets the style replace them. The table is held by reference and must outlive the
 * applier.
 */
#include "platform/drawkit/PlotStyleApplier.h"

#include "platform/drawkit/PlotPatterns.h"

#include <cmath>

namespace drawkit {
namespace {

int channel(std::uint32_t rgb, int shift) { return int((rgb >> shift) & 0xFF); }

std::uint32_t pack(int r, int g, int b) { return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b); }

// Luminance by the television weights, as plotters print colours in grey.
std::uint32_t grey(std::uint32_t rgb)
{
    const int y = int(std::lround(0.299 * channel(rgb, 16) + 0.587 * channel(rgb, 8) + 0.114 * channel(rgb, 0)));
    return pack(y, y, y);
}

// Screening puts down `percent` of the ink: each channel moves towards white.
std::uint32_t screened(std::uint32_t rgb, int percent)
{
    // At 50 per cent a channel of 55 has 200 of ink, keeps 100 and becomes 155.
    auto towardsWhite = [&](int c) { return 255 - int(std::lround((255 - c) * percent / 100.0)); };
    return pack(towardsWhite(channel(rgb, 16)), towardsWhite(channel(rgb, 8)), towardsWhite(channel(rgb, 0)));
}

}  // namespace

const PlotStyle* PlotStyleApplier::styleFor(int aci, const QString& styleName) const
{
    if (m_table.kind == PlotStyleTable::Kind::ColourDependent)
        return m_table.forColour(aci);
    const PlotStyle* named = m_table.byName(styleName.isEmpty() ? QStringLiteral("Normal") : styleName);
    // An unknown name prints as "Normal"; null is left only for a table without that style.
    return named ? named : m_table.byName(QStringLiteral("Normal"));
}

PlotPen PlotStyleApplier::pen(int aci, const QString& styleName, std::uint32_t objectRgb, double objectWidthMm) const
{
    PlotPen pen;
    pen.rgb = objectRgb & 0xFFFFFF;
    pen.widthMm = objectWidthMm;
    const PlotStyle* style = styleFor(aci, styleName);
    if (!style)
        return pen;
    // The colour is settled first, because grey and screening both work on the result.
    if (!style->objectColour)
        pen.rgb = style->rgb;
    if (style->colourPolicy & PlotStyle::Grayscale)
        pen.rgb = grey(pen.rgb);
    if (style->screen < 100)
        pen.rgb = screened(pen.rgb, style->screen);
    // A weight of 0 means the style sets none, so the object's width stands.
    if (const double weight = m_table.lineWeightMm(*style); weight > 0)
        pen.widthMm = weight;
    pen.lineType = style->lineType;
    pen.endStyle = style->endStyle;
    pen.joinStyle = style->joinStyle;
    if (style->lineType != PlotStyle::kObjectLineType)
        pen.dashesMm = plotLineDashesMm(style->lineType);
    pen.fillLinesMm = plotFillLinesMm(style->fillStyle);
    return pen;
}

}  // namespace drawkit
