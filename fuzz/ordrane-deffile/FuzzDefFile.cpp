// DEF and GXK text comes from outside: read the input as a DEF body and, every table of it, as a GXK file,
// build the table definition of each table read (the import's road), then write what was read in every
// form. An input that starts with '<' is a table definition in XML
// instead, filled into a document and written as a DEF file. What one input may make is bounded: more than
// kMostOutput bytes written to one stream, or more memory than the limits below, fails the run.
#include "ordrane/OvDefTable.h"
#include "ordrane/OvFileDef.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kMostOutput = size_t(64) << 20;

// A write-only stream that counts what it is given and stops the run past kMostOutput.
FILE* boundedSink()
{
    static size_t written = 0;
    written = 0;
    cookie_io_functions_t io{};
    io.write = [](void*, const char*, size_t size) -> ssize_t {
        written += size;
        if (written > kMostOutput) {
            std::fprintf(stderr, "fuzz_ordrane-deffile: more than %zu bytes written to one stream\n", kMostOutput);
            std::abort();
        }
        return ssize_t(size);
    };
    return fopencookie(nullptr, "w", io);
}

// A read-only stream over the input (fmemopen refuses an empty buffer).
FILE* streamOf(std::vector<char>& bytes)
{
    return fmemopen(bytes.data(), bytes.size() - 1, "r");
}

// The table definitions an import would build from the document's tables.
void buildTables(COvFileDef& doc)
{
    for (int page = 0; page < doc.m_arPages.size(); ++page) {
        COvDefTable table;
        table.LoadFromDef(&doc, page);
    }
}

void writeAll(COvFileDef& doc)
{
    FILE* sink = boundedSink();
    if (!sink)
        return;
    doc.SaveFile_GXK_InDLL(sink, 'p', 1);
    doc.SaveFile_GXK_InDLL(sink, 'p', 0);
    doc.SaveFile_GXK(sink, 'p', nullptr);
    doc.SaveFile_DEF(sink, 0);
    std::fclose(sink);
}

// The table named 卡 of a table-definition XML file, as a DEF file.
void readTableXml(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    COvDefTable table;
    table.SetName(QStringLiteral("卡"));
    if (table.LoadFromXml(path) != 0)
        return;
    COvFileDef doc;
    if (doc.SetFileInfo(&table) == 0)
        writeAll(doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0 && data[0] == '<') {
        readTableXml(data, size);
        return 0;
    }
    std::vector<char> bytes(data, data + size);
    bytes.push_back('\0');
    if (FILE* in = streamOf(bytes)) {
        COvFileDef doc;
        doc.ReadFile_DEF(in, size > 0 ? -int(data[0] % 5) : 0, 'p');
        std::fclose(in);
        buildTables(doc);
        writeAll(doc);
    }
    if (FILE* in = streamOf(bytes)) {
        COvFileDef doc;
        char line[256];
        while (std::fgets(line, sizeof line, in))
            if (std::strstr(line, "BEGIN:TABLE"))
                doc.ReadFile_GXK(in, 'j');
        std::fclose(in);
        buildTables(doc);
        writeAll(doc);
    }
    return 0;
}
