#pragma once
// The pages of a raster image file: one image, the pages of a multi-page file (read with FreeImage), or one
// JPEG-2000 image, each kept as a device-independent bitmap and drawn from its rows.
#include "pellion/PellionExport.h"
#include "pellion/RasterImage.h"

#include <QRect>
#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace canvas {
class DeviceContext;
}

namespace pellion {

class PELLION_EXPORT CRasterPageSet {
public:
    CRasterPageSet() = default;
    ~CRasterPageSet() { Close(); }
    CRasterPageSet(const CRasterPageSet&) = delete;
    CRasterPageSet& operator=(const CRasterPageSet&) = delete;

    bool Load(const QString& path);
    void Close();
    bool SelectPage(int index);

    int PageCount() const { return int(m_pages.size()); }
    int CurrentPage() const { return m_nCurrent; }
    DibPage Current() const;
    int Width() const { return Current().Width(); }
    int Height() const { return Current().Height(); }
    int BitsPerPixel() const;
    QRect PageRect() const { return QRect(0, 0, Width(), Height()); }
    const COvImageJAS* Jpeg2000() const { return m_jpeg2000.get(); }

    // Draws the current page into the destination (logical units), only where it meets the clip box.
    void Draw(canvas::DeviceContext& dc, int left, int top, int right, int bottom, const QRect* clip = nullptr);
    // Whether the last draw copied the page unscaled (its scale within 0.00002 of 1).
    bool LastDrawUnscaled() const { return m_bLastUnscaled; }

private:
    bool LoadWithFreeImage(const QString& path);

    void* m_single = nullptr;  // FIBITMAP*
    void* m_multi = nullptr;   // FIMULTIBITMAP*
    std::map<int, void*> m_locked;
    std::vector<void*> m_converted;  // FIBITMAP*: pages of the multi-page file made 8 bits per sample
    std::vector<DibPage> m_pages;
    int m_nCurrent = 0;
    std::unique_ptr<COvImageJAS> m_jpeg2000;
    bool m_bLastUnscaled = false;
};

}  // namespace pellion
