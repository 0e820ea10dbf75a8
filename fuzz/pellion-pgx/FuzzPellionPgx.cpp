// Reads arbitrary bytes as a PGX file through the control's raster image (every PGX starts with "PG", so
// the bytes are tried as they are and behind that mark) and reads back what it made.
#include "pellion/RasterImage.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& input : {bytes, QByteArray("PG ") + bytes}) {
        pellion::COvImageJAS image;
        if (!image.Decode(input, pellion::COvImageJAS::TypePgx))
            continue;
        const pellion::DibPage page = image.Page();
        (void)page.ToImage(QRect(0, 0, page.Width(), page.Height()));
    }
    return 0;
}
