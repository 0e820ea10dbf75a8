/*
 * Extracts an embedded object from a document into a file of its own. generate opens the document,
 * findBlock finds the block and stops just behind its version line, and the two version numbers
 * choose the reader. The raw and hex readers go on from that position, while the base64 reader
 * returns to the start of the block and loads the rest of the document. They remove their file on
 * failure and set the result path on success alone. Results are 2 for an extracted object, 1 for a
 * companion file, 0 for neither, and -1 or -2 for failures and cancelling.
 */
#include "basnell/OleBlockReader.h"

#include "basnell/CappStr.h"
#include "platform/system/AtomicFile.h"
#include "basnell/OvCode.h"
#include "basnell/OvFile.h"
#include "platform/system/Paths.h"
#include "platform/system/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <new>

namespace basnell {
namespace {

constexpr qint64 kPieceBytes = 64 * 1024;
constexpr int kValuesPerLine = 16;
const QString kObjectSuffix = QStringLiteral(".ser");

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A hex number as sscanf's %x reads it: white space, an optional "0x", then hex digits. -1 without digits.
long long hexNumber(QByteArrayView text)
{
    text = text.trimmed();
    if (text.startsWith("0x") || text.startsWith("0X"))
        text = text.sliced(2);
    // Stays -1 until a digit is seen, which tells a missing number from a zero.
    long long value = -1;
    for (char c : text) {
        const int d = hexDigit(c);
        if (d < 0)
            break;
        // Keeps the low 32 bits, so a long run of digits cannot overflow and the low byte stays
        // right. "1F" goes from 1 to 31.
        value = ((value < 0 ? 0 : value) << 4 | d) & 0xFFFFFFFF;
    }
    return value;
}

// Sixteen bytes of a hex line; values the line does not give stay zero. Comma lines (read version 0) hold
// hex numbers of any width, of which the low byte counts; others hold pairs of hex digits.
std::array<char, kValuesPerLine> hexLineBytes(const QByteArray& line, int readVersion)
{
    std::array<char, kValuesPerLine> bytes{};
    if (readVersion == 0 && line.contains(',')) {
        const QList<QByteArray> values = line.split(',');
        // A value without digits ends the line early: "41,142,,43" gives 0x41, 0x42 (the low byte
        // of 0x142) and then zeros.
        for (int i = 0; i < kValuesPerLine && i < values.size(); ++i) {
            const long long v = hexNumber(values[i]);
            if (v < 0)
                break;
            bytes[i] = char(v & 0xFF);
        }
    } else {
        // Two characters make a byte and an odd last one is ignored. "4142G0" gives 0x41 and 0x42
        // and stops at the "G".
        for (int i = 0; i < kValuesPerLine && 2 * i + 1 < line.size(); ++i) {
            const int high = hexDigit(line[2 * i]);
            const int low = hexDigit(line[2 * i + 1]);
            if (high < 0 || low < 0)
                break;
            bytes[i] = char(high << 4 | low);
        }
    }
    return bytes;
}

int numberAfter(const QByteArray& line, qsizetype colon)
{
    return colon < 0 ? 0 : CCappStr::stoi(QString::fromLatin1(line.mid(colon + 1)));
}

}  // namespace

// m_document is built from m_documentPath, so the path must be declared before it in the class.
// The clean absolute path is what companionFile later compares and cuts at "/". The cancel flag
// may be null; it is not owned and must outlive the reader.
OleBlockReader::OleBlockReader(const QString& documentPath, const std::atomic<bool>* cancel)
    : m_documentPath(QDir::cleanPath(QFileInfo(sys::path::normalized(documentPath)).absoluteFilePath())),
      m_document(m_documentPath), m_cancel(cancel)
{
}

bool OleBlockReader::cancelled() const
{
    return m_cancel && m_cancel->load();
}

QByteArray OleBlockReader::readLine()
{
    QByteArray line = m_document.readLine();
    // Even a blank line arrives with its line feed, so an empty read means the end or an error.
    // The null array returned here is what callers test for.
    if (line.isEmpty())
        return {};
    line.chop(line.endsWith("\r\n") ? 2 : line.endsWith('\n') ? 1 : 0);
    return line.isNull() ? QByteArray("") : line;  // an empty line is not the end
}

int OleBlockReader::generate(int offset, QString& objectFile)
{
    objectFile.clear();
    const std::optional<Header> header = offset >= 0 && m_document.open(QIODevice::ReadOnly)
                                             ? findBlock(offset)
                                             : std::nullopt;
    // Must come before the header test: findBlock also returns nothing when cancelled, and that
    // would otherwise pass for a document without a block and yield its companion file.
    if (cancelled())
        return -2;
    if (!header)
        return companionFile(objectFile);
    // Tested before the general zip case, because this is the one form with a zip number that can
    // be decoded.
    if (header->zip == 1 && header->read == 3)
        return readBase64(*header, objectFile);
    if (header->zip >= 1)
        return -2;  // LZH-compressed: the codec is not available here
    if (header->read == 2)
        return readRaw(objectFile);
    if (header->read == 0 || header->read == 1)
        return readHex(header->read, objectFile);
    return -2;  // a form nobody writes: its lines would decode to nothing but zeros
}

std::optional<OleBlockReader::Header> OleBlockReader::findBlock(int offset)
{
    if (offset > 0 && (offset > m_document.size() || !m_document.seek(offset)))
        return std::nullopt;
    for (;;) {
        // Remembered before the line is read, so that readBase64 can return to "BEGIN:OLE" itself.
        const qint64 at = m_document.pos();
        const QByteArray line = readLine();
        if (line.isNull() || cancelled() || line.toUpper() == "ENDOFTEXT")
            return std::nullopt;
        if (line != "BEGIN:OLE")
            continue;
        const QByteArray version = readLine();
        // Both numbers start at 0, so a version line that names neither selects the hex reader.
        // The line is consumed whatever it holds.
        Header header{at, 0, 0};
        // In "ZipVersion:1;ReadVersion:3" the first colon leads to 1, where stoi stops at the ";",
        // and the last colon leads to 3.
        if (version.contains("ZipVersion"))
            header.zip = numberAfter(version, version.indexOf(':'));
        if (version.contains("ReadVersion"))
            header.read = numberAfter(version, version.lastIndexOf(':'));
        return header;
    }
}

int OleBlockReader::companionFile(QString& objectFile) const
{
    const QString companion = m_documentPath + kObjectSuffix;
    // A prefix comparison, so folders below the temporary one count as well.
    const QString folder = m_documentPath.left(m_documentPath.lastIndexOf(u'/') + 1);
    // A document in the temporary folder is one of our own objects: its ".ser" is no companion.
    if (!QFileInfo::exists(companion) || folder.startsWith(COvFile::GetTempPathA()))
        return 0;
    objectFile = companion;
    return 1;
}

QString OleBlockReader::createObjectFile(QFile& file) const
{
    return sys::createExclusiveFile(COvFile::GetTempPathA(), sys::path::fileName(m_documentPath), kObjectSuffix, file);
}

int OleBlockReader::readBase64(const Header& header, QString& objectFile)
{
    // Made before the block is read: a temporary folder that takes no file costs no reading.
    QFile file;
    QString path = createObjectFile(file);
    if (path.isEmpty())
        return -1;
    // The decoder is given the path, not this handle; the file only had to be created to claim its
    // name.
    file.close();
    QByteArray block;
    try {
        // decodeBase64Block looks for the version marker itself, and findBlock has already read
        // past it.
        m_document.seek(header.begin);
        block = m_document.readAll();
    } catch (const std::bad_alloc&) {
        QFile::remove(path);
        sys::prompts().messageBox(QStringLiteral("内存不足!"), QString(), sys::MB_OK);
        return -2;
    }
    m_document.close();
    // The block is cut in place, so it must be a writable buffer that lives through the call. The
    // path is not empty, so removing the file on failure is left to this function.
    if (decodeBase64Block(block.data(), path, m_cancel) != 2 || cancelled()) {
        QFile::remove(path);
        return -2;
    }
    objectFile = path;
    return 2;
}

int OleBlockReader::readRaw(QString& objectFile)
{
    const QByteArray lengthLine = readLine();
    const qsizetype at = lengthLine.indexOf("OleLength:");
    if (at < 0)
        return -2;
    // 10 is the length of "OleLength:". A negative length counts as 0 and gives an empty object
    // file.
    const qint64 length = std::max(0, CCappStr::stoi(QString::fromLatin1(lengthLine.mid(at + 10))));
    // Checked before the object file is created, so a block cut short leaves nothing to remove.
    if (length > m_document.size() - m_document.pos())
        return -2;  // the block was cut short
    QFile file;
    const QString path = createObjectFile(file);
    if (path.isEmpty())
        return -1;
    for (qint64 left = length; left > 0;) {
        // 150000 bytes are copied as 65536, 65536 and 18928, and cancelling is noticed between
        // pieces. A read may return less than asked, so the rest shrinks by what really came.
        const QByteArray piece = m_document.read(std::min(left, kPieceBytes));
        if (piece.isEmpty() || cancelled() || file.write(piece) != piece.size()) {
            QFile::remove(path);
            return -2;
        }
        left -= piece.size();
    }
    // QFile buffers its writes, so a full disk may show up only here.
    if (!file.flush()) {
        QFile::remove(path);
        return -2;
    }
    objectFile = path;
    return 2;
}

int OleBlockReader::readHex(int readVersion, QString& objectFile)
{
    QFile file;
    const QString path = createObjectFile(file);
    if (path.isEmpty())
        return -1;
    for (QByteArray line = readLine(); !line.isNull() && line != "END:OLE"; line = readLine()) {
        const std::array<char, kValuesPerLine> bytes = hexLineBytes(line, readVersion);
        // Each line writes 16 bytes, however few it gives, so the file size is a multiple of 16:
        // an object of 20 bytes on two lines comes out as 32.
        if (cancelled() || file.write(bytes.data(), kValuesPerLine) != kValuesPerLine) {
            QFile::remove(path);
            return -2;
        }
    }
    if (!file.flush()) {
        QFile::remove(path);
        return -2;
    }
    objectFile = path;
    return 2;
}

int decodeBase64Block(char* blockText, QString& objectFile, const std::atomic<bool>* cancel)
{
    CCappStr str;
    char* before = nullptr;
    char* text = nullptr;
    char* after = nullptr;
    // Cuts at the first "END:OLE", which drops any later blocks, then at the marker in front of
    // it. The pointers lead into blockText, which is changed for good.
    str.HugeStr_SeprateThree(blockText, "ZipVersion:1;ReadVersion:3", "END:OLE", &before, &text, &after);
    if (!text || !after)
        return -2;  // no marker, or a block cut short before its end
    // Takes off the line break left behind the marker and the one in front of "END:OLE".
    str.HugeStr_TrimEnter(&text);
    // An empty path asks for a new file here, and only such a file is removed on failure; one
    // named by the caller stays the caller's to delete.
    const bool made = objectFile.isEmpty();
    if (made) {
        // Scoped to this block, so the handle is closed before the decoder gets the path.
        QFile file;
        objectFile = sys::createExclusiveFile(COvFile::GetTempPathA(), QStringLiteral("OVC"), QStringLiteral(".ovg.ser"),
                                         file);
        if (objectFile.isEmpty())
            return -2;
    }
    if (decodeFileByBase64(objectFile, QString::fromLatin1(text), cancel) != 0) {
        if (made) {
            QFile::remove(objectFile);
            objectFile.clear();
        }
        return -2;
    }
    return 2;
}

}  // namespace basnell
