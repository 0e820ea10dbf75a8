/*
 * Tells drawing and raster paths apart by their ending and holds one heap object per added
 * drawing, found again by a linear search on the path.
 */
#include "pellion/PictureCache.h"

#include <QApplication>
#include <QStringList>

namespace pellion {

namespace {

bool EndsWithOneOf(const QString& path, const QStringList& endings)
{
    // A path such as plan.jpeg yields JPEG without the dot and matches nothing.
    return endings.contains(path.right(4).toUpper());
}

}  // namespace

bool IsPictureFile(const QString& path)
{
    return EndsWithOneOf(path, {".OVG", ".DWG", ".IGS", ".CHA"});
}

bool IsRasterFile(const QString& path)
{
    return EndsWithOneOf(path, {".BMP", ".GIF", ".JPG", ".TIF", ".PCX", ".J2K", ".JP2"});
}

COvGraphObject* CPictureCache::FindPicture(const QString& path)
{
    for (const auto& p : m_pictures)
        if (p->Path().compare(path, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

COvGraphObject* CPictureCache::AddPicture(const QString& path)
{
    if (!IsPictureFile(path))
        return nullptr;
    // Growth moves only the unique_ptrs, so pointers handed out earlier stay valid until
    // RemoveAll.
    m_pictures.push_back(std::make_unique<COvGraphObject>(path, 0, nullptr, 0, 0, -1, -1, 0.0f));
    return m_pictures.back().get();
}

}  // namespace pellion
