#include "pellion/DwgExtents.h"

#include "tessmor/Tessmor.h"

namespace pellion {

DwgExtents ReadDwgExtents(const QString& path)
{
    // The handle lives for this measurement only: the document keeps none between paints.
    DWG_POINT min{0, 0}, max{0, 0};
    DWGOperate* handle = InitDWG();
    OpenDWG(handle, path.toUtf8().constData());
    GetExtentsRect(handle, &min, &max);
    DestroyDWG(handle);
    return {min.x, min.y, max.x, max.y};
}

}  // namespace pellion
