// Reads arbitrary bytes as an archive of embedded items, in the new form and in the old one, and extracts
// each item's drawing stream from its compound storage.
#include "pellion/Archive.h"
#include "pellion/CntrItem.h"
#include "pellion/OvBaseDoc.h"
#include "platform/system/Prompt.h"

#include <QFile>
#include <cstdint>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static sys::ScriptedPromptService quiet;
    sys::setPrompts(&quiet);
    quiet.asked.clear();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // GXK from version 6 reads the new form, OVT before version 3 the old one.
    for (const auto& [type, version] : {std::pair{"GXK", 6.0f}, std::pair{"OVT", 2.0f}}) {
        pellion::COvBaseDoc doc;
        doc.m_strDrawingType = QString::fromLatin1(type);
        doc.m_fSourceVersion = version;
        pellion::CArchive ar(bytes);
        doc.ReadEmbeddedItems(ar);
        for (const auto& item : doc.m_items) {
            QFile sink("/dev/null");
            if (sink.open(QIODevice::WriteOnly))
                (void)item->ExtractDwg(sink);
        }
    }
    return 0;
}
