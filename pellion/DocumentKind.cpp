/*
 * Finds a file's document kind by looking up the end of its path in a fixed table; the file itself
 * is never opened.
 */
#include "pellion/DocumentKind.h"

#include "platform/osd/OsdDocument.h"

namespace pellion {

QString PathExtension(const QString& path)
{
    // A path shorter than four characters comes back whole.
    return path.right(4).toUpper();
}

KindByExtension KindOfPath(const QString& path)
{
    struct Row {
        const char* extension;
        int kind;
    };
    static const Row table[] = {
        {".GXK", osd::KindProcess}, {".OVT", osd::KindProcess}, {".OVG", osd::KindDrawing},
        {".CHA", osd::KindDrawing}, {".PRJ", osd::KindList},    {".OSD", osd::KindList},
        {".BOM", osd::KindList},    {".IGS", osd::KindDrawing}, {".DWG", osd::KindDrawing},
        {".DXF", osd::KindDrawing}, {".ASC", osd::KindDrawing}, {".BMP", osd::KindRaster},
        {".JPG", osd::KindRaster},  {".GIF", osd::KindRaster},  {".PCX", osd::KindRaster},
        {".TIF", osd::KindRaster},  {".ICO", osd::KindRaster},  {".J2K", osd::KindRaster},
        {".JP2", osd::KindRaster},  {".PNG", osd::KindRaster},  {".XML", osd::KindProcessXml},
    };
    const QString ext = PathExtension(path);
    // "a.dwg" becomes ".DWG" and matches; "a.jpeg" becomes "JPEG", without the dot, and falls
    // through to kind 0.
    for (const Row& r : table)
        if (ext == QLatin1String(r.extension))
            return {r.kind, r.kind == osd::KindRaster};
    return {};
}

}  // namespace pellion
