// Reads arbitrary bytes as a document holding object blocks, from its start and from an offset the input
// chooses, and as a Base64 block in memory. Inputs whose size is a multiple of 8 are also packed as an object in
// each form and must read back: unchanged in the raw form, followed only by zero filler in the hex and Base64
// forms.
#include "basnell/OlePacking.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

QByteArray readAndRemove(const QString& path)
{
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QFile::remove(path);
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

void readDocument(const QString& document, int offset)
{
    QString out;
    if (GenerateOleFile(document.toUtf8().constData(), &out, offset) == 2)
        QFile::remove(out);
}

void checkRoundTrip(const QTemporaryDir& dir, const QByteArray& object, int (*pack)(const char*, const char*),
                    bool exact)
{
    const QString document = dir.filePath("packed.gxk");
    const QString objectFile = dir.filePath("object.ole");
    writeFile(document, "text\r\n");
    writeFile(objectFile, object);
    if (pack(document.toUtf8().constData(), objectFile.toUtf8().constData()) != 1)
        std::abort();
    QString out;
    if (GenerateOleFile(document.toUtf8().constData(), &out, 0) != 2)
        std::abort();
    const QByteArray back = readAndRemove(out);
    const bool filler = back.startsWith(object)
                        && back.sliced(object.size()) == QByteArray(back.size() - object.size(), '\0');
    if (exact ? back != object : !filler)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString document = dir.filePath("fuzzed.gxk");
    writeFile(document, input);
    readDocument(document, 0);
    readDocument(document, size > 0 ? int(data[0]) * int(size) / 256 : -1);

    auto text = std::make_unique<char[]>(size + 1);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';
    QString out;
    if (GenerateOleFile_Base64(text.get(), &out) == 2)
        QFile::remove(out);

    // Packing syncs whole files to disk: one input in eight is enough to check it, the rest go to the reader.
    if (size % 8 == 0) {
        checkRoundTrip(dir, input, ZipSaveOleFile, true);
        checkRoundTrip(dir, input, ZipSaveOleFile_LowerthanSP23, false);
        checkRoundTrip(dir, input, ZipSaveOleFile_Base64, false);
    }
    return 0;
}
