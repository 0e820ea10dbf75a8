// Reads arbitrary bytes as a DXF drawing; what reads is measured, written and read again.
#include "platform/drawkit/DxfReader.h"
#include "platform/drawkit/DxfWriter.h"
#include "platform/drawkit/Errors.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        auto db = drawkit::dxf::read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        (void)db->extents();
        auto again = drawkit::dxf::read(drawkit::dxf::write(*db, 25));
        drawkit::IdMapping map;
        db->insertAsBlock(QStringLiteral("FUZZ"), *again, map);
    } catch (const drawkit::Error&) {
    }
    return 0;
}
