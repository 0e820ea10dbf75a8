#pragma once
// A document's pictures of placed drawing files, each loaded once and kept until the document's reset.
#include "pellion/GraphObject.h"
#include "pellion/PellionExport.h"

#include <memory>
#include <vector>

namespace pellion {

class PELLION_EXPORT CPictureCache {
public:
    // The first picture of that path, compared without case; null when there is none.
    COvGraphObject* FindPicture(const QString& path);
    // Loads a picture of an OVG, DWG, IGS or CHA file; null for other files.
    COvGraphObject* AddPicture(const QString& path);
    void RemoveAll() { m_pictures.clear(); }
    int Count() const { return int(m_pictures.size()); }

private:
    std::vector<std::unique_ptr<COvGraphObject>> m_pictures;
};

// Last four characters, upper-cased, are ".OVG", ".DWG", ".IGS" or ".CHA".
PELLION_EXPORT bool IsPictureFile(const QString& path);
// Last four characters, upper-cased, are ".BMP", ".GIF", ".JPG", ".TIF", ".PCX", ".J2K" or ".JP2".
PELLION_EXPORT bool IsRasterFile(const QString& path);

}  // namespace pellion
