#pragma once
// Test tool: item archives in both forms, with each item's compound storage built by libgsf.
#include "pellion/Archive.h"
#include "pellion/CntrItem.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <vector>

namespace pelliontest {

// A compound file holding one stream "Contents" with the given bytes.
inline QByteArray compoundWithContents(const QByteArray& contents)
{
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* storage = gsf_outfile_msole_new(memory);
    GsfOutput* stream = gsf_outfile_new_child(storage, "Contents", FALSE);
    gsf_output_write(stream, size_t(contents.size()), reinterpret_cast<const guint8*>(contents.constData()));
    gsf_output_close(stream);
    g_object_unref(stream);
    gsf_output_close(GSF_OUTPUT(storage));
    g_object_unref(storage);
    const QByteArray bytes(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
                           qsizetype(gsf_output_size(memory)));
    g_object_unref(memory);
    return bytes;
}

// The new form (marker 1.0, count, items) or the old one (count, items).
inline QByteArray itemArchive(const std::vector<pellion::COvcappCntrItem*>& items, bool newForm)
{
    pellion::CArchive ar;
    if (newForm)
        ar.WriteFloat(1.0f);
    ar.WriteDword(quint32(items.size()));
    for (pellion::COvcappCntrItem* item : items) {
        ar.WriteClassTag(pellion::COvcappCntrItem::ClassName);
        item->Serialize(ar);
    }
    return ar.Data();
}

}  // namespace pelliontest
