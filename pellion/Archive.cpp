/*
 * Turns bytes into values for a loading CArchive and appends values as bytes for a storing one.
 * Fixed-size reads go through Take and counted ones through ReadBytes; both set the same failed
 * flag, after which later reads give zeros or empty results, so a caller can read a whole record
 * and then ask Ok(). Class tags on both sides number their entries through m_loaded, so they must
 * be read in the order they were written.
 */
#include "pellion/Archive.h"

#include "platform/system/Gbk.h"

#include <QtEndian>
#include <cstring>

namespace pellion {

namespace {
constexpr quint16 NullTag = 0, NewClassTag = 0xFFFF, ClassTag = 0x8000, BigObjectTag = 0x7FFF;
constexpr quint32 BigClassTag = 0x80000000;
constexpr quint16 UnicodeMarker = 0xFFFE;
}  // namespace

CArchive::CArchive(QByteArray bytes) : m_data(std::move(bytes)), m_bStoring(false) {}

bool CArchive::Take(void* out, qint64 count)
{
    // Subtracting from the size keeps a huge count from overflowing the test. On failure the
    // position stays put and out is zeroed.
    if (m_bFailed || count < 0 || m_data.size() - m_nPos < count) {
        m_bFailed = true;
        std::memset(out, 0, size_t(std::max<qint64>(count, 0)));
        return false;
    }
    std::memcpy(out, m_data.constData() + m_nPos, size_t(count));
    m_nPos += count;
    return true;
}

float CArchive::ReadFloat()
{
    const quint32 bits = ReadDword();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

quint16 CArchive::ReadWord()
{
    quint16 v = 0;
    Take(&v, sizeof v);
    return qFromLittleEndian(v);
}

quint32 CArchive::ReadDword()
{
    quint32 v = 0;
    Take(&v, sizeof v);
    return qFromLittleEndian(v);
}

QByteArray CArchive::ReadBytes(qint64 count)
{
    if (m_bFailed || count < 0 || m_data.size() - m_nPos < count) {
        m_bFailed = true;
        return {};
    }
    const QByteArray bytes = m_data.mid(m_nPos, count);
    m_nPos += count;
    return bytes;
}

quint32 CArchive::ReadLength()
{
    quint8 b = 0;
    Take(&b, 1);
    if (b < 0xFF)
        return b;
    // Lengths widen from a byte to a word to a double word: 300 is stored as FF 2C 01, and a word
    // of FFFF sends the reader on to four more bytes.
    const quint16 w = ReadWord();
    if (w < 0xFFFE)
        return w;
    return w == 0xFFFF ? ReadDword() : 0xFFFFFFFE;  // 0xFFFE marks UTF-16 text, told by the caller
}

QString CArchive::ReadString()
{
    quint32 n = ReadLength();
    if (n == 0xFFFFFFFE) {
        // The marker is followed by a second length that counts 16-bit units, hence the doubling,
        // done in 64 bits so it cannot wrap.
        n = ReadLength();
        const QByteArray utf16 = ReadBytes(qint64(n) * 2);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2);
    }
    return sys::fromGbk(ReadBytes(n));
}

QString CArchive::ReadClassTag()
{
    const quint16 tag = ReadWord();
    quint32 index = 0;
    if (tag == NewClassTag) {
        ReadWord();  // schema
        const quint16 length = ReadWord();
        const QString name = QString::fromLatin1(ReadBytes(length));
        if (!Ok())
            return {};
        // After the first new class the list is empty, name, empty: the class has index 1 and its
        // object 2. The next object of that class arrives as 0x8001 and takes index 3.
        m_loaded << name << QString();  // the class, then the object that follows
        return name;
    }
    if (tag == BigObjectTag) {
        const quint32 big = ReadDword();
        if (!(big & BigClassTag))
            return {};  // a reference to an object read before: not a new object
        index = big & ~BigClassTag;
    } else if (tag & ClassTag) {
        index = tag & ~ClassTag;
    } else {
        return {};  // no object, or a reference to one read before
    }
    // Object slots hold empty strings, so an index that lands on an object fails just as zero or
    // one past the end does.
    if (index == NullTag || index >= quint32(m_loaded.size()) || m_loaded[qsizetype(index)].isEmpty()) {
        m_bFailed = true;
        return {};
    }
    m_loaded << QString();
    return m_loaded[qsizetype(index)];
}

void CArchive::WriteFloat(float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, sizeof v);
    WriteDword(bits);
}

void CArchive::WriteWord(quint16 v)
{
    v = qToLittleEndian(v);
    m_data.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void CArchive::WriteDword(quint32 v)
{
    v = qToLittleEndian(v);
    m_data.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void CArchive::WriteString(const QString& text)
{
    const QByteArray bytes = sys::toGbk(text);
    const auto n = quint32(bytes.size());
    if (n < 0xFF) {
        m_data.append(char(n));
    } else if (n < 0xFFFE) {
        // The word form stops below 0xFFFE because ReadLength takes that word as the UTF-16
        // marker.
        m_data.append(char(0xFF));
        WriteWord(quint16(n));
    } else {
        m_data.append(char(0xFF));
        WriteWord(0xFFFF);
        WriteDword(n);
    }
    m_data += bytes;
}

void CArchive::WriteClassTag(const QString& className)
{
    const qsizetype known = m_loaded.indexOf(className);
    if (known > 0) {
        WriteWord(quint16(ClassTag | known));
    } else {
        WriteWord(NewClassTag);
        WriteWord(1);  // schema
        WriteWord(quint16(className.size()));
        m_data += className.toLatin1();
        m_loaded << className;
    }
    m_loaded << QString();
}

}  // namespace pellion
