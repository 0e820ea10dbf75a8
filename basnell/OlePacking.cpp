#include "basnell/OlePacking.h"

#include "basnell/OleBlockReader.h"
#include "basnell/OvCode.h"
#include "basnell/OvFile.h"
#include "platform/system/Paths.h"

#include <QFile>
#include <climits>
#include <functional>

namespace {

constexpr qint64 kPieceBytes = 64 * 1024;  // a multiple of the 16 bytes of a hex line
const QByteArray kBegin = "BEGIN:OLE\r\n";
const QByteArray kEnd = "END:OLE\r\n";

QString pathOf(const char* utf8)
{
    return sys::path::normalized(QString::fromUtf8(utf8));
}

bool writeAll(QIODevice& out, const QByteArray& bytes)
{
    return out.write(bytes) == bytes.size();
}

// Appends one block to an existing document. The document is opened unbuffered so that a failed block can be
// cut off again: the document then keeps exactly its old content.
bool appendBlock(const char* documentPath, const QByteArray& versionLine,
                 const std::function<bool(QIODevice&)>& writePayload)
{
    QFile document(pathOf(documentPath));
    if (!document.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return false;
    const qint64 oldSize = document.size();
    if (writeAll(document, kBegin + versionLine) && writePayload(document))
        return true;
    document.resize(oldSize);
    return false;
}

// Opens the object file for packing; false for a missing, unreadable or too large one (its length is a
// decimal int in the raw form).
bool openObject(const char* objectFilePath, QFile& object)
{
    if (!objectFilePath)
        return false;
    object.setFileName(pathOf(objectFilePath));
    return object.open(QIODevice::ReadOnly) && object.size() <= INT_MAX;
}

// The object file is consumed by a successful packing only.
int packed(bool ok, QFile& object)
{
    if (!ok)
        return 0;
    object.close();
    COvFile::DeleteFileA(object.fileName());
    return 1;
}

bool copyRaw(QFile& object, QIODevice& out)
{
    qint64 left = object.size();
    while (left > 0) {
        const QByteArray piece = object.read(std::min(left, kPieceBytes));
        if (piece.isEmpty() || !writeAll(out, piece))
            return false;
        left -= piece.size();
    }
    return true;
}

// Lines of 16 bytes as 32 lower-case hex digits; the last line is padded with zero bytes.
bool copyHex(QFile& object, QIODevice& out)
{
    for (;;) {
        QByteArray piece = object.read(kPieceBytes);
        if (piece.isEmpty())
            return object.atEnd();
        piece.append((16 - piece.size() % 16) % 16, '\0');
        QByteArray lines;
        lines.reserve(piece.size() / 16 * 34);
        for (qsizetype i = 0; i < piece.size(); i += 16)
            lines += piece.sliced(i, 16).toHex() + "\r\n";
        if (!writeAll(out, lines))
            return false;
    }
}

}  // namespace

int ZipSaveOleFile(const char* documentPath, const char* objectFilePath)
{
    QFile object;
    if (!documentPath || !openObject(objectFilePath, object))
        return 0;
    const QByteArray lengthLine = "OleLength:" + QByteArray::number(object.size()) + "\r\n";
    return packed(appendBlock(documentPath, "ZipVersion:0;ReadVersion:2\r\n" + lengthLine,
                              [&](QIODevice& out) {
                                  return copyRaw(object, out) && writeAll(out, "\r\n" + kEnd);
                              }),
                  object);
}

int ZipSaveOleFile_LowerthanSP23(const char* documentPath, const char* objectFilePath)
{
    QFile object;
    if (!documentPath || !openObject(objectFilePath, object))
        return 0;
    return packed(appendBlock(documentPath, "ZipVersion:0;ReadVersion:1\r\n",
                              [&](QIODevice& out) { return copyHex(object, out) && writeAll(out, kEnd); }),
                  object);
}

int ZipSaveOleFile_Base64(const char* documentPath, const char* objectFilePath)
{
    QFile object;
    QString text;
    if (!documentPath || !openObject(objectFilePath, object)
        || COvCode().a_EncodeFileByBase64(object.fileName(), text) != 0)
        return 0;
    return packed(appendBlock(documentPath, "ZipVersion:1;ReadVersion:3\r\n",
                              [&](QIODevice& out) { return writeAll(out, text.toLatin1() + "\r\n" + kEnd); }),
                  object);
}

int GenerateOleFile(const char* documentPath, QString* objectFilePath, int offset)
{
    if (!documentPath || !objectFilePath)
        return 0;
    return basnell::OleBlockReader(QString::fromUtf8(documentPath)).generate(offset, *objectFilePath);
}

int GenerateOleFile_Base64(char* blockText, QString* objectFilePath)
{
    if (!objectFilePath)
        return -2;
    return basnell::decodeBase64Block(blockText, *objectFilePath);
}
