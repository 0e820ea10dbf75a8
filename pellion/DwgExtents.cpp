/*
 * Wraps Tessmor's C-style calls: a drawing is opened into an owning handle, measured or drawn
 * through it, and destroyed with it.
 */
#include "pellion/DwgExtents.h"

#include "tessmor/Tessmor.h"

namespace pellion {

void DwgHandleRelease::operator()(DWGOperate* handle) const
{
    // unique_ptr does not call this for a null handle.
    DestroyDWG(handle);
}

DwgHandle OpenDwgHandle(const QString& path)
{
    DwgHandle handle(InitDWG());
    OpenDWG(handle.get(), path.toUtf8().constData());
    return handle;
}

DwgExtents ReadDwgExtents(DWGOperate* handle)
{
    // Zeros are preset, so they remain the result if the call writes nothing.
    DWG_POINT min{0, 0}, max{0, 0};
    GetExtentsRect(handle, &min, &max);
    return {min.x, min.y, max.x, max.y};
}

DwgExtents ReadDwgExtents(const QString& path)
{
    // The handle lives for this measurement only: the document keeps none between paints.
    return ReadDwgExtents(OpenDwgHandle(path).get());
}

void DrawDwgHandle(DWGOperate* handle, canvas::DeviceContext& dc, const osd::IntRect& rect, std::uint32_t background,
                   bool print, bool rotate90)
{
    const TessmorRect r{rect.left, rect.top, rect.right, rect.bottom};
    DrawDWG(handle, &dc, &r, rotate90, background, print ? 1 : 0, "");
}

}  // namespace pellion
