// Reads arbitrary bytes as an OPS markup file, counting and loading, then writes what was loaded and reads
// that back: the second read must give the same number of opinions.
#include "pellion/OpsFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    pellion::CPostilFileInfo file;
    file.m_nFileId = 0;
    file.m_nMayMarkup = 1;
    int counted = 0;
    pellion::COpsFile::Read(bytes, file, nullptr, &counted);
    pellion::CPostilLists lists;
    lists.m_files.push_back(file);
    int loaded = 0;
    pellion::COpsFile::Read(bytes, file, &lists, &loaded);
    if (loaded != counted)
        std::abort();
    const QByteArray written = pellion::COpsFile::Compose(lists, file);
    int again = 0;
    if (!pellion::COpsFile::Read(written, file, nullptr, &again) || again != lists.OpinionCount())
        std::abort();
    return 0;
}
