/*
 * Draws what a document places on one page at one level: inserted pictures and rasters in
 * DrawObjects, embedded items in DrawItems. Each call walks the document's whole list, keeps the
 * entries whose level matches and whose view the page has, and converts their page coordinates
 * through the page transform. DWG drawings are kept by object number and other pictures by file
 * name, so Reset has to run when the document's objects are replaced. Rasters are loaded anew for
 * each drawing.
 */
#include "pellion/ObjectLayer.h"

#include "pellion/ControlDocuments.h"
#include "pellion/RasterPageSet.h"
#include "platform/canvas/DeviceContext.h"

#include <QPainter>
#include <cmath>

namespace pellion {

// The corners are converted as given and not put in order, so left may exceed right or top exceed
// bottom; DrawItems swaps the edges itself where it needs them ordered.
osd::IntRect DeviceRect(const CPageTransform& t, double x1, double y1, double x2, double y2)
{
    const QPoint a = t.Device(x1, y1), b = t.Device(x2, y2);
    return {a.x(), a.y(), b.x(), b.y()};
}

// The number alone is the key: an entry already there is returned with the file it was made for,
// even if the object now names another. The reference stays valid while others are added, as
// std::map does not move its elements.
CInsertObject& CObjectLayer::ObjectDrawing(int n)
{
    return m_drawings.try_emplace(n, m_doc.GetObject(n).m_strFile).first->second;
}

void CObjectLayer::Reset()
{
    m_pictures.RemoveAll();
    m_drawings.clear();
}

bool CObjectLayer::OnPage(const osd::CInsertObject& o, int page, int level)
{
    return !o.m_bArchive && o.m_nLevel == level && m_doc.PageHasView(o.m_nView, page);
}

void CObjectLayer::DrawObjects(canvas::DeviceContext& dc, int page, const CPageTransform& t, int level)
{
    for (int n = 1; n <= m_doc.m_nObjectCount; ++n)
        if (const osd::CInsertObject& o = m_doc.GetObject(n); OnPage(o, page, level) && IsPictureFile(o.m_strFile))
            DrawPicture(dc, n, t);
    // Rasters get a second pass, so within a level they are drawn after the pictures whatever the
    // object numbers.
    for (int n = 1; n <= m_doc.m_nObjectCount; ++n)
        if (const osd::CInsertObject& o = m_doc.GetObject(n); OnPage(o, page, level) && IsRasterFile(o.m_strFile))
            DrawRaster(dc, o, t);
}

void CObjectLayer::DrawPicture(canvas::DeviceContext& dc, int n, const CPageTransform& t)
{
    const osd::CInsertObject o = m_doc.GetObject(n);
    const QPoint p = t.Device(o.m_fX, o.m_fY);
    if (o.m_strFile.right(4).toUpper() == ".DWG") {
        if (CControlDocuments::FileExists(o.m_strFile))
            ObjectDrawing(n).Draw(dc, DeviceRect(t, o.m_fX, o.m_fY, o.m_fX + o.m_fWidth, o.m_fY - o.m_fHeight),
                                  m_doc.m_crBackground);
        return;
    }
    COvGraphObject* picture = m_pictures.FindPicture(o.m_strFile);
    if (!picture)
        picture = m_pictures.AddPicture(o.m_strFile);
    if (!picture)
        return;
    picture->SetMargin(o.m_nMargins[0], o.m_nMargins[2], o.m_nMargins[1], o.m_nMargins[3]);
    picture->SetBKColor(m_doc.m_crBackground);
    const float s = o.m_fDimScale;
    // A scale smaller than 0.1 in size is replaced by 0.1 and passed with 0 instead of 1. At page
    // scale 2, 0.5 gives (1.0, 1) and 0.05 gives (0.2, 0).
    if (std::fabs(s) >= 0.1f)
        picture->SetDimScale(s * t.scale, 1);
    else
        picture->SetDimScale(0.1f * t.scale, 0);
    picture->Draw(&dc, p.x(), p.y(), int(o.m_fWidth * t.scale), int(o.m_fHeight * t.scale), 0);
}

void CObjectLayer::DrawRaster(canvas::DeviceContext& dc, const osd::CInsertObject& o, const CPageTransform& t)
{
    CRasterPageSet raster;
    if (!raster.Load(o.m_strFile))
        return;
    const QPoint p = t.Device(o.m_fX, o.m_fY);
    raster.Draw(dc, p.x(), p.y(), int(o.m_fWidth * t.scale + float(p.x())), int(float(p.y()) + o.m_fHeight * t.scale));
}

void CObjectLayer::DrawItems(canvas::DeviceContext& dc, int page, const CPageTransform& t, int level)
{
    for (const auto& item : m_doc.m_items) {
        if (item->m_nLevel != level || !m_doc.PageHasView(item->m_nView, page))
            continue;
        const float* r = item->m_fPlace;
        osd::IntRect placed = DeviceRect(t, r[0], r[1], r[2], r[3]);
        if (placed.left > placed.right)
            std::swap(placed.left, placed.right);
        if (placed.top > placed.bottom)
            std::swap(placed.top, placed.bottom);
        if (item->m_bMoved)
            DrawMovedItem(dc, *item, placed, t);
        else
            item->DrawItem(dc, placed);
    }
}

void CObjectLayer::DrawMovedItem(canvas::DeviceContext& dc, COvcappCntrItem& item, const osd::IntRect& placed,
                                 const CPageTransform& t)
{
    QPainter& painter = dc.painter();
    const QRegion saved = painter.hasClipping() ? painter.clipRegion() : QRegion(painter.viewport());
    // One pixel wider on each side than the placement: corners (10, 20) and (110, 70) give pixels
    // 9 to 111 across and 19 to 71 down, as a QRect made of two points includes both.
    const QRect grown = QRect(QPoint(placed.left, placed.top), QPoint(placed.right, placed.bottom)).adjusted(-1, -1, 1, 1);
    const bool clip = !item.m_bDwgItem;
    if (clip)
        painter.setClipRect(grown, Qt::IntersectClip);
    const float* c = item.m_fCurrent;
    // A version 6 DWG item is drawn at its placement even though it was moved; the others go to
    // their current box, whose edges are passed on unordered.
    item.DrawItem(dc, item.IsVersion(6) && item.m_bDwgItem ? placed : DeviceRect(t, c[0], c[1], c[2], c[3]));
    // Later drawing leaves the item's placement area alone.
    if (clip)
        painter.setClipRegion(saved.subtracted(grown));
}

}  // namespace pellion
