/*
 * Stands in for a picture by drawing an empty frame, and stores the scale, flag and margins for
 * the accessors without using them in Draw.
 */
#include "pellion/GraphObject.h"

#include "platform/canvas/DeviceContext.h"

namespace pellion {

// Keeps the path alone; the other arguments are ignored.
COvGraphObject::COvGraphObject(const QString& path, int, canvas::DeviceContext*, int, int, int, int, float)
    : m_strPath(path)
{
}

int COvGraphObject::Draw(canvas::DeviceContext* dc, int x, int y, int width, int height, int)
{
    // Without a device context nothing is drawn and 0 is returned.
    if (!dc)
        return 0;
    // A frame in the background's complement, so it shows on black and on white pages alike.
    const canvas::Pen old = dc->selectPen(canvas::Pen::plain(canvas::PS_SOLID, 1, ~m_crBackground & 0xFFFFFF));
    // The null brush leaves the page visible inside the frame.
    const canvas::Brush oldBrush = dc->selectBrush(canvas::Brush::null());
    dc->rectangle(QRectF(x, y, width, height));
    dc->selectBrush(oldBrush);
    dc->selectPen(old);
    return 1;
}

int COvGraphObject::SetDimScale(float scale, int flag)
{
    m_fDimScale = scale;
    m_nDimScaleFlag = flag;
    return 1;
}

int COvGraphObject::SetMargin(int m1, int m2, int m3, int m4)
{
    m_nMargins[0] = m1;
    m_nMargins[1] = m2;
    m_nMargins[2] = m3;
    m_nMargins[3] = m4;
    return 1;
}

}  // namespace pellion
