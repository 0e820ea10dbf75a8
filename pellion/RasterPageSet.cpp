/*
 * Opens an image file, keeps a header-and-rows view of each readable page, and paints the visible
 * part of the current one. Load sends JPEG-2000 and PGX extensions to COvImageJAS and everything
 * else to FreeImage. The views in m_pages own nothing: they point into the bitmaps held by
 * m_single, m_locked, m_converted or m_jpeg2000, so those must outlive them, and Close releases
 * both together. Draw maps the destination to device units, cuts it to the clip box and asks the
 * page for just the matching source pixels.
 */
#include "pellion/RasterPageSet.h"

#include "platform/canvas/DeviceContext.h"

#include <FreeImage.h>
#include <QFile>
#include <cmath>

namespace pellion {

// PageOf reads a FreeImage header through a DibHeader pointer, which needs the two layouts to
// agree.
static_assert(sizeof(BITMAPINFOHEADER) == sizeof(DibHeader));

namespace {

void InitialiseFreeImage()
{
    // The static's initialiser runs on the first call only, so every load may call this function.
    static const bool once = [] {
        FreeImage_Initialise(FALSE);
        return true;
    }();
    (void)once;
}

// A bitmap of more than 8 bits per sample (16-bit grey, 48- and 64-bit colour, other sample types) as a
// standard bitmap of 8 bits per sample, which the page drawing reads; nullptr when FreeImage cannot convert it.
FIBITMAP* EightBitsPerSample(FIBITMAP* bitmap)
{
    switch (FreeImage_GetImageType(bitmap)) {
    case FIT_UINT16: return FreeImage_ConvertTo8Bits(bitmap);  // the high byte of each sample
    case FIT_RGB16: return FreeImage_ConvertTo24Bits(bitmap);
    case FIT_RGBA16: return FreeImage_ConvertTo32Bits(bitmap);
    // TRUE stretches the samples linearly from the image's own range to 0..255. Like the other
    // conversions, this gives a new bitmap that the caller must unload.
    default: return FreeImage_ConvertToStandardType(bitmap, TRUE);
    }
}

bool IsStandard(FIBITMAP* bitmap)
{
    return FreeImage_GetImageType(bitmap) == FIT_BITMAP;
}

DibPage PageOf(FIBITMAP* bitmap)
{
    BITMAPINFO* info = bitmap ? FreeImage_GetInfo(bitmap) : nullptr;
    if (!info)
        return {};
    // Both pointers lead into the FreeImage bitmap, which has to stay loaded as long as the page
    // is used.
    return {reinterpret_cast<const DibHeader*>(&info->bmiHeader), FreeImage_GetBits(bitmap)};
}

}  // namespace

void CRasterPageSet::Close()
{
    if (m_multi) {
        // Locked pages belong to the multi-page file and must be given back before it is closed;
        // FALSE marks them as unchanged.
        for (const auto& [index, page] : m_locked)
            FreeImage_UnlockPage(static_cast<FIMULTIBITMAP*>(m_multi), static_cast<FIBITMAP*>(page), FALSE);
        FreeImage_CloseMultiBitmap(static_cast<FIMULTIBITMAP*>(m_multi), 0);
    } else if (m_single) {
        FreeImage_Unload(static_cast<FIBITMAP*>(m_single));
    }
    // Converted pages are separate bitmaps that closing the file does not free.
    for (void* page : m_converted)
        FreeImage_Unload(static_cast<FIBITMAP*>(page));
    m_multi = m_single = nullptr;
    m_locked.clear();
    m_converted.clear();
    m_pages.clear();
    m_nCurrent = 0;
    m_jpeg2000.reset();
}

bool CRasterPageSet::Load(const QString& path)
{
    // The old pages go first, so a failed load leaves the set empty.
    Close();
    if (!QFile(path).open(QIODevice::ReadOnly))
        return false;
    // The extension alone chooses this branch, and a failed decode is not tried again with
    // FreeImage.
    if (const int type = COvImageJAS::TypeOfPath(path)) {
        auto image = std::make_unique<COvImageJAS>(96);
        const bool ok = image->Load(path, type);
        if (ok) {
            m_jpeg2000 = std::move(image);
            m_pages.push_back(m_jpeg2000->Page());
        }
        return ok;
    }
    return LoadWithFreeImage(path);
}

bool CRasterPageSet::LoadWithFreeImage(const QString& path)
{
    InitialiseFreeImage();
    const QByteArray name = QFile::encodeName(path);
    // The content is asked first; the file name decides only when the content is not recognised.
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(name.constData(), 0);
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFIFFromFilename(name.constData());
    if (format == FIF_UNKNOWN)
        return false;
    FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(format, name.constData(), FALSE, FALSE, FALSE, 0);
    if (multi && FreeImage_GetPageCount(multi) > 1) {
        m_multi = multi;
        // No page is current until SelectPage(0) succeeds. If no page could be read, the index
        // stays at -1 and Current() returns an empty page.
        m_nCurrent = -1;
        const int count = FreeImage_GetPageCount(multi);
        for (int d = 0; d < count; ++d) {
            FIBITMAP* page = FreeImage_LockPage(multi, d);
            // Pages that cannot be locked or converted are left out, so an index in m_pages can
            // differ from the page number in the file: if page 1 of 0..2 fails, page 2 gets index
            // 1.
            if (!page)
                continue;
            // Recorded before any conversion, so that Close unlocks the page even when converting
            // it fails.
            m_locked[d] = page;
            if (!IsStandard(page)) {
                page = EightBitsPerSample(page);
                if (!page)
                    continue;
                m_converted.push_back(page);
            }
            const DibPage p = PageOf(page);
            if (p.header)
                m_pages.push_back(p);
        }
        SelectPage(0);
        return true;
    }
    // A file with one page is closed here and loaded again as a plain bitmap.
    if (multi)
        FreeImage_CloseMultiBitmap(multi, 0);
    FIBITMAP* single = FreeImage_Load(format, name.constData(), 0);
    if (single && !IsStandard(single)) {
        FIBITMAP* converted = EightBitsPerSample(single);
        // The source is no longer needed once converted. If the conversion failed, single becomes
        // null and the load returns false.
        FreeImage_Unload(single);
        single = converted;
    }
    m_single = single;
    const DibPage p = PageOf(single);
    if (p.header)
        m_pages.push_back(p);
    return single != nullptr;
}

bool CRasterPageSet::SelectPage(int index)
{
    // An index out of range leaves the current page as it was.
    if (m_pages.empty() || index < 0 || index >= int(m_pages.size()))
        return false;
    m_nCurrent = index;
    return true;
}

DibPage CRasterPageSet::Current() const
{
    return m_nCurrent >= 0 && m_nCurrent < int(m_pages.size()) ? m_pages[size_t(m_nCurrent)] : DibPage();
}

int CRasterPageSet::BitsPerPixel() const
{
    const DibPage p = Current();
    return p.header ? p.header->bitCount : 0;
}

void CRasterPageSet::Draw(canvas::DeviceContext& dc, int left, int top, int right, int bottom, const QRect* clip)
{
    const DibPage page = Current();
    const int iw = page.Width(), ih = page.Height();
    // Normalising orders the corners, so a destination given right to left or bottom to top still
    // has a positive size and the picture is not mirrored.
    const QRectF d = QRectF(dc.lpToDp(QPointF(left, top)), dc.lpToDp(QPointF(right, bottom))).normalized();
    const double dw = d.width(), dh = d.height();
    // A page or destination without extent draws nothing.
    if (iw <= 0 || ih <= 0 || dw <= 0 || dh <= 0)
        return;
    QPainter& painter = dc.painter();
    // Without a painter clip the whole device surface is the limit.
    QRectF box = painter.hasClipping() ? painter.clipBoundingRect() : QRectF(0, 0, painter.device()->width(), painter.device()->height());
    if (clip)
        box = box.intersected(QRectF(*clip));
    const QPointF o = d.topLeft();
    // v is the visible part, measured from the destination's top-left corner.
    const QRectF v = QRectF(0, 0, dw, dh).intersected(box.translated(-o));
    if (v.isEmpty())
        return;
    // Device positions become page pixels: a page 200 wide drawn 100 wide and visible from 25
    // starts at pixel 50. The remainder keeps the start inside the page.
    const int sx = int(iw * v.left() / dw) % iw, sy = int(ih * v.top() / dh) % ih;
    const int sw = int(iw * v.width() / dw), sh = int(ih * v.height() / dh);
    // The tolerance absorbs rounding in the mapping: over 1000 pixels it allows a difference of
    // 0.02.
    m_bLastUnscaled = std::fabs(dw / iw - 1) <= 0.00002 && std::fabs(dh / ih - 1) <= 0.00002;
    // Under strong magnification the size can round down to 0: 4 visible units of a page 100 wide
    // drawn 1000 wide are 0.4 pixels. At least one pixel is taken.
    const QImage part = page.ToImage(QRect(sx, sy, std::max(sw, 1), std::max(sh, 1)));
    if (part.isNull())
        return;
    if (m_bLastUnscaled)
        painter.drawImage(QPointF(o.x() + v.left(), o.y() + v.top()), part);
    else
        painter.drawImage(QRectF(o.x() + v.left(), o.y() + v.top(), v.width(), v.height()), part);
}

}  // namespace pellion
