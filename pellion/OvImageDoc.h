#pragma once
// The control's raster image document: the page set of the opened file, drawn at the control's zoom and
// origin, with a page transform of its own for the opinions drawn over it.
#include "pellion/ControlSites.h"
#include "pellion/PageTransform.h"
#include "pellion/PellionExport.h"
#include "pellion/PostilLists.h"
#include "pellion/RasterPageSet.h"
#include "platform/osd/OsdModel.h"

namespace pellion {

class CControlDocuments;

class PELLION_EXPORT COvImageDoc : public CRasterDocument {
public:
    bool Load(const QString& path);
    void Draw(canvas::DeviceContext& dc);

    // CRasterDocument
    bool Open(const QString& path) override;
    bool IsOpen() const override { return m_pages.PageCount() > 0; }
    QString Path() const override { return m_strPath; }
    int PageCount() const override { return m_pages.PageCount(); }
    int CurrentPage() const override { return m_pages.CurrentPage(); }
    bool ShowPage(int page) override { return SelectPage(page); }
    int ImageWidth() const override { return m_nWidth; }
    int ImageHeight() const override { return m_nHeight; }
    int BitDepth() const override { return m_pages.BitsPerPixel(); }
    QString FormatName() const override { return m_strFormat; }
    float& Scale() override { return m_fScale; }
    QPointF& Origin() override { return m_origin; }
    void SetImageRect(const QRect& rect) override { m_imageRect = rect; }

    bool SelectPage(int index);
    const CRasterPageSet& Pages() const { return m_pages; }

    CControlDocuments* m_pCtrl = nullptr;
    CPostilLists m_postil;  // emptied by every load
    CPageTransform m_transform;
    float m_fPageExtent[4] = {0, 0, 0, 0};
    QString m_strFormat;  // "JPG": the last three letters of the extension
    float m_fScale = 0;
    QString m_strPath;
    int m_nWidth = 0, m_nHeight = 0;
    QRect m_drawn;
    QRect m_imageRect;
    QPointF m_origin;
    osd::COLORREF m_crBackground = 0;

private:
    void TakePageSize();

    CRasterPageSet m_pages;
};

}  // namespace pellion
