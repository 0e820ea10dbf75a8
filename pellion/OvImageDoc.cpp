/*
 * Loads a raster file into a page set, keeps the current page's size beside it, and paints that
 * page at the stored scale and origin. Loading and page selection refresh the size, from which
 * Draw derives the extent, the transform and the target rectangle.
 */
#include "pellion/PostilTool.h"
#include "pellion/OvImageDoc.h"

#include "pellion/ControlDocuments.h"
#include "pellion/Trace.h"
#include "platform/canvas/DeviceContext.h"

#include <cmath>

namespace pellion {

void COvImageDoc::TakePageSize()
{
    const DibPage page = m_pages.Current();
    m_nWidth = page.Width();
    m_nHeight = page.header ? page.header->height : 0;
}

bool COvImageDoc::Load(const QString& path)
{
    m_postil.Clear();
    m_pages.Close();
    if (!m_pages.Load(path))
        return false;
    TakePageSize();
    return true;
}

bool COvImageDoc::Open(const QString& path)
{
    if (!Load(path))
        return false;
    m_crBackground = 0xC0C0C0;
    m_strPath = path;
    return true;
}

bool COvImageDoc::SelectPage(int index)
{
    // The size is read again even when the page set refuses the index, so it matches whatever page
    // is then current.
    const bool taken = m_pages.SelectPage(index);
    TakePageSize();
    return taken;
}

void COvImageDoc::Draw(canvas::DeviceContext& dc)
{
    const float s = m_fScale;
    m_fPageExtent[0] = m_fPageExtent[1] = 0;
    m_fPageExtent[2] = float(m_nWidth);
    m_fPageExtent[3] = float(m_nHeight);
    Trace("COvBaseDoc::OnDraw：    scale=%f\n", double(s));
    // Page y grows upward: with height 100, scale 2 and origin y 10, page y 100 lands on 10 and y
    // 0 on 210.
    m_transform = CPageTransform::ForPage(float(m_origin.x()), float(m_origin.y()), s, 0, m_fPageExtent[3]);
    m_drawn = QRect(QPoint(int(m_origin.x()), int(m_origin.y())),
                    QPoint(osd::rnd(float(m_nWidth * s + m_origin.x())), osd::rnd(float(m_nHeight * s + m_origin.y()))));
    m_pages.Draw(dc, m_drawn.left(), m_drawn.top(), m_drawn.right(), m_drawn.bottom());
    if (m_pCtrl && m_pCtrl->m_bShowMarkup && m_pCtrl->m_pTool)
        m_pCtrl->m_pTool->DrawOpinions(dc, m_transform);
}

}  // namespace pellion
