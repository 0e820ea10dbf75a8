// The placement transform and the mapping of single template coordinates to device coordinates.
#include "symbrel/Numeric.h"
#include "symbrel/SymbolTemplate.h"

void CSymbolTemplate::BuildPlacementTransform(symbrel::PlacementTransform& t, float x, float y, float k) const
{
    t.m.fill(0);
    t.scale = m_fScale;
    t.angle = m_nPlacementAngle;
    // The template's minimum corner lies at the origin after its run, so only the point and the turn count.
    float m0 = 0, m1 = 0, m3 = 0, m4 = 0;
    switch (t.angle) {
    case 0: m0 = k, m4 = k; break;
    case 90: m1 = -k, m3 = k; break;
    case 180: m0 = -k, m4 = -k; break;
    case 270: m1 = k, m3 = -k; break;
    default: return;
    }
    t.m[0] = m0, t.m[1] = m1, t.m[2] = x;
    t.m[3] = m3, t.m[4] = m4, t.m[5] = y;
}

int CSymbolTemplate::ToDeviceX(float x) const
{
    return RoundToInt(x * m_fScale + m_fOffsetX);
}

int CSymbolTemplate::ToDeviceY(float y) const
{
    return RoundToInt(y * m_fScale + m_fOffsetY);
}
