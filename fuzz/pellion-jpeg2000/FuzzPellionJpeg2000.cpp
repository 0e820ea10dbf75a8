// Reads arbitrary bytes as JPEG-2000 through the control's raster image: as they are, and behind the
// codestream marker and the JP2 signature box, so that both decoders see them.
#include "pellion/RasterImage.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& input : {bytes, QByteArray::fromHex("ff4fff51") + bytes,
                                    QByteArray::fromHex("0000000c6a5020200d0a870a") + bytes}) {
        pellion::COvImageJAS image;
        if (!image.Decode(input, pellion::COvImageJAS::TypeJp2))
            continue;
        const pellion::DibPage page = image.Page();
        (void)page.ToImage(QRect(0, 0, page.Width(), page.Height()));
    }
    return 0;
}
