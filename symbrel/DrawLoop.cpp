// Placing a laid-out template on the host's device: scale and rectangle from the requested height and
// angle, the placement transform, the background behind the symbol and the output of every primitive.
#include "symbrel/Numeric.h"
#include "symbrel/OutputState.h"
#include "symbrel/SymbolObject.h"
#include "symbrel/SymbolTemplate.h"

#include "platform/canvas/DeviceContext.h"

#include <cmath>

int CSymbolTemplate::Show(canvas::DeviceContext* dc, int x, int y, int height, int angle, int draw)
{
    return place(dc, x, y, height, angle, draw, true);
}

int CSymbolTemplate::Show(canvas::DeviceContext* dc, float x, float y, float height, int angle, int draw)
{
    return place(dc, x, y, height, angle, draw, false);
}

int CSymbolTemplate::place(canvas::DeviceContext* dc, double x, double y, double height, int angle, int draw,
                           bool whole)
{
    m_fInsertX = float(x), m_fInsertY = float(y);
    if (!m_bLoaded)
        return 0;
    RunTemplate();
    angle = symbrel::placementAngle(angle);
    // The integer form works in whole device units, as its arguments are.
    const auto fix = [whole](double v) { return whole ? double(symbrel::truncToInt(v)) : v; };

    if (m_nId == 701) {  // the fraction is taller than asked and stays centred on the asked height
        const double changed = fix(height * m_fHeightFactor);
        const double shift = fix(height / 2) - fix(changed / 2);
        switch (angle) {
        case 0: y += shift; break;
        case 90: x -= shift; break;
        case 180: y -= shift; break;
        default: x += shift; break;
        }
        height = changed;
    }
    const double extent = double(m_fMaxY) - double(m_fMinY);
    const double scale = height / extent;
    if (!(extent > 0) || !std::isfinite(scale))
        return 0;  // a template without height cannot be scaled to one
    m_fScale = float(scale);
    m_nPlacementAngle = angle;
    m_fOffsetX = float(x), m_fOffsetY = float(y);

    // The symbol's rectangle: the reference point is its top-left, top-right, bottom-right or bottom-left
    // corner at 0, 90, 180 and 270 degrees.
    const double w = (double(m_fMaxX) - double(m_fMinX)) * scale;
    double left = x, top = y, right = fix(x + w), bottom = y + height;
    switch (angle) {
    case 90: left = x - height, top = y, right = x, bottom = fix(y + w); break;
    case 180: left = fix(x - w), top = y - height, right = x, bottom = y; break;
    case 270: left = x, top = fix(y - w), right = x + height, bottom = y; break;
    default: break;
    }
    BuildPlacementTransform(m_transform, float(x), float(y), m_fScale);

    symbrel::OutputState& out = symbrel::outputState();
    out.colours = {m_cColourSwitch, m_nBackground1, m_nBackground2};
    out.oneColourFlag = m_bOneColour;
    out.oneColour = m_nOneColour;

    if (m_nId == 701) {
        const double grow = std::ceil(scale);
        if (angle == 0 || angle == 180)
            top -= grow, bottom += grow;
        else
            left -= grow, right += grow;
    }
    if (draw && dc && m_nBackground2 != kNoBackground) {
        const double l = RoundToInt(float(left - 1)), t = RoundToInt(float(top - 1));
        const double r = RoundToInt(float(right + 1)), b = RoundToInt(float(bottom + 1));
        dc->fillPolygon({{l, t}, {r, t}, {r, b}, {l, b}}, canvas::Brush::solid(m_nBackground2));
    }
    OutputPrimitives(dc, m_transform, m_nColourMode, draw);
    return 1;
}

void CSymbolTemplate::OutputPrimitives(canvas::DeviceContext* dc, const symbrel::PlacementTransform& t,
                                       int colourMode, int draw)
{
    if (!draw)
        m_outLines.count = m_outCircles.count = m_outWords.count = m_outStrings.count = m_outFillRegions.count = 0;
    const symbrel::OutputState& out = symbrel::outputState();
    // A primitive's own result does not matter: a skipped one still hands in its record.
    const auto output = [&](CSymbolPrimitive& p) {
        p.m_pColourContext = &out.colours;
        if (out.oneColourFlag)
            p.m_nColour = int32_t(out.oneColour);
        p.Output(dc, t, colourMode, draw);
        return !draw;
    };
    for (int i = 1; i <= m_textPrimitives.count; ++i) {
        CSymbolText& p = m_textPrimitives.at(i);
        if (output(p)) {
            for (int g = 1; g <= p.m_nGlyphCount; ++g)
                m_outWords.append() = p.m_words[g];
            m_outStrings.append() = p.m_string;
        }
    }
    for (int i = 1; i <= m_linePrimitives.count; ++i)
        if (CSymbolLine& p = m_linePrimitives.at(i); output(p))
            m_outLines.append() = p.m_out;
    for (int i = 1; i <= m_arcPrimitives.count; ++i)
        if (CSymbolArc& p = m_arcPrimitives.at(i); output(p))
            m_outCircles.append() = p.m_out;
    for (int i = 1; i <= m_fillPrimitives.count; ++i)
        if (CSymbolFillRegion& p = m_fillPrimitives.at(i); output(p))
            m_outFillRegions.append() = p.m_out;
}
