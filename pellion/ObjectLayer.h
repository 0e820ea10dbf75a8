#pragma once
// The objects and embedded items a document places on its pages, drawn level by level: DWG objects through
// Tessmor with a handle of their own, other pictures from the document's picture cache, raster images, and
// the embedded items with the moved rule.
#include "pellion/CntrItem.h"
#include "pellion/InsertObject.h"
#include "pellion/OvBaseDoc.h"
#include "pellion/PictureCache.h"

#include <map>

namespace pellion {

class PELLION_EXPORT CObjectLayer : public CLevelLayer {
public:
    explicit CObjectLayer(COvBaseDoc& doc) : m_doc(doc) {}

    void DrawObjects(canvas::DeviceContext& dc, int page, const CPageTransform& t, int level) override;
    void DrawItems(canvas::DeviceContext& dc, int page, const CPageTransform& t, int level) override;
    void DrawMovedItem(canvas::DeviceContext& dc, COvcappCntrItem& item, const osd::IntRect& placed,
                       const CPageTransform& t);

    // The drawing side of object n (its DWG handle), made on first use.
    CInsertObject& ObjectDrawing(int n);
    CPictureCache& Pictures() { return m_pictures; }
    // Frees the pictures and the objects' drawings (the document's reset).
    void Reset();

private:
    void DrawPicture(canvas::DeviceContext& dc, int n, const CPageTransform& t);
    void DrawRaster(canvas::DeviceContext& dc, const osd::CInsertObject& o, const CPageTransform& t);
    bool OnPage(const osd::CInsertObject& o, int page, int level);

    COvBaseDoc& m_doc;
    CPictureCache m_pictures;
    std::map<int, CInsertObject> m_drawings;
};

// The device rectangle of two page points, each made whole.
PELLION_EXPORT osd::IntRect DeviceRect(const CPageTransform& t, double x1, double y1, double x2, double y2);

}  // namespace pellion
