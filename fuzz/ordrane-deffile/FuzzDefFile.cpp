// DEF and GXK text comes from outside: read the input as a DEF body and, every table of it, as a GXK file,
// then write what was read in every form.
#include "ordrane/OvFileDef.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A read-only stream over the input (fmemopen refuses an empty buffer).
FILE* streamOf(std::vector<char>& bytes)
{
    return fmemopen(bytes.data(), bytes.size() - 1, "r");
}

void writeAll(COvFileDef& doc)
{
    FILE* sink = std::fopen("/dev/null", "w");
    if (!sink)
        return;
    doc.SaveFile_GXK_InDLL(sink, 'p', 1);
    doc.SaveFile_GXK_InDLL(sink, 'p', 0);
    doc.SaveFile_GXK(sink, 'p', nullptr);
    doc.SaveFile_DEF(sink, 0);
    std::fclose(sink);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> bytes(data, data + size);
    bytes.push_back('\0');
    if (FILE* in = streamOf(bytes)) {
        COvFileDef doc;
        doc.ReadFile_DEF(in, size > 0 ? -int(data[0] % 5) : 0, 'p');
        std::fclose(in);
        writeAll(doc);
    }
    if (FILE* in = streamOf(bytes)) {
        COvFileDef doc;
        char line[256];
        while (std::fgets(line, sizeof line, in))
            if (std::strstr(line, "BEGIN:TABLE"))
                doc.ReadFile_GXK(in, 'j');
        std::fclose(in);
        writeAll(doc);
    }
    return 0;
}
