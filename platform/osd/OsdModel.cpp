/*
 * Computes what the view needs from single elements: rounded device values, pen widths, colours
 * that stay visible, decoded text and page lookups.
 */
#include "platform/osd/OsdModel.h"

#include "platform/osd/Numbers.h"
#include "platform/system/Gbk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace osd {

int rnd(float v)
{
    // 2.5 gives 2, 2.6 gives 3 and -2.5 gives -3.
    return toInt(std::ceil(v - 0.5f));
}

int COsdEntity::PenWidth(float scale, char mode) const
{
    if (mode == 'N')
        return m_nThin ? 1 : 2;
    if (mode == 'S')
        return 1;
    // The stored width is in 1/256 units: 512 at scale 1.5 gives 3 pixels.
    return rnd(float(m_nPenWidth) * scale / 256.0f);
}

namespace {
int channel(COLORREF c, int i) { return int((c >> (8 * i)) & 0xFF); }
}  // namespace

COLORREF COsdEntity::DisplayColour(char mode, COLORREF background) const
{
    const COLORREF b = background;
    if (mode == 'y') {
        if (b == 0)
            return 0xFFFFFF;
        if (b == 0xFFFFFF)
            return 0;
        return m_crColor;
    }
    if (mode != 'n')
        return m_crColor;
    // d is the distance of the entity from the background, contrast that of the background from
    // its inverse. On mid grey 0x808080 the inverse is nearly the same grey, so each channel is
    // shifted instead: (128 + 127) % 255 = 0 gives black.
    int d = 0, contrast = 0;
    for (int i = 0; i < 3; ++i) {
        d += std::abs(channel(m_crColor, i) - channel(b, i));
        contrast += std::abs((255 - channel(b, i)) - channel(b, i));
    }
    if (d >= 64)
        return m_crColor;
    if (contrast >= 128)
        return b ^ 0xFFFFFF;
    COLORREF shifted = 0;
    for (int i = 0; i < 3; ++i)
        shifted |= COLORREF((channel(b, i) + 127) % 255) << (8 * i);
    return shifted;
}

QString COsdText::Content() const
{
    return sys::fromGbk(m_content);
}

bool COsdPage::HasView(int view) const
{
    // Slot 0 is a filler; views start at 1.
    for (int i = 1; i <= m_nViewCount && i < int(m_views.size()); ++i)
        if (m_views[size_t(i)] == view)
            return true;
    return false;
}

void COsdPage::Normalise()
{
    if (m_fMinX > m_fMaxX)
        std::swap(m_fMinX, m_fMaxX);
    if (m_fMinY > m_fMaxY)
        std::swap(m_fMinY, m_fMaxY);
}

}  // namespace osd
