#include "basnell/OvCode.h"

#include "basnell/OvFile.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Paths.h"

#include <QFile>
#include <array>

namespace {

// Files are coded in pieces so that large objects never sit in memory twice.
constexpr qint64 kBytesPerPiece = 300000;
constexpr qsizetype kCharsPerPiece = 400000;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A character's 6-bit value; a byte outside the alphabet is used as it stands, "=" counts 0.
unsigned char valueOf(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    switch (c) {
    case '+': return 62;
    case '/': return 63;
    case '=': return 0;
    default: return c;
    }
}

void decodeQuad(const unsigned char* chars, unsigned char* bytes)
{
    const unsigned char v[4] = {valueOf(chars[0]), valueOf(chars[1]), valueOf(chars[2]), valueOf(chars[3])};
    bytes[0] = static_cast<unsigned char>((v[0] << 2) | (v[1] >> 4));
    bytes[1] = static_cast<unsigned char>((v[1] << 4) | (v[2] >> 2));
    bytes[2] = static_cast<unsigned char>((v[2] << 6) | v[3]);
}

}  // namespace

COvCode::~COvCode() = default;

void COvCode::Base64Encode(const unsigned char* bytes, unsigned char* chars)
{
    chars[0] = kAlphabet[bytes[0] >> 2];
    chars[1] = kAlphabet[((bytes[0] & 0x03) << 4) | (bytes[1] >> 4)];
    chars[2] = kAlphabet[((bytes[1] & 0x0F) << 2) | (bytes[2] >> 6)];
    chars[3] = kAlphabet[bytes[2] & 0x3F];
}

void COvCode::Base64Decode(const unsigned char* chars, unsigned char* bytes)
{
    decodeQuad(chars, bytes);
}

int COvCode::a_EncodeFileByBase64(const QString& filePath, QString& text)
{
    text.clear();
    QFile file(sys::path::normalized(filePath));
    if (!file.open(QIODevice::ReadOnly))
        return -5;
    for (;;) {
        QByteArray piece = file.read(kBytesPerPiece);
        if (piece.isEmpty())
            return file.error() == QFileDevice::NoError ? 0 : -5;
        const qsizetype full = piece.size();
        piece.append((3 - full % 3) % 3, '\0');
        QByteArray chars(piece.size() / 3 * 4, Qt::Uninitialized);
        for (qsizetype i = 0, o = 0; i < piece.size(); i += 3, o += 4)
            Base64Encode(reinterpret_cast<const unsigned char*>(piece.constData() + i),
                         reinterpret_cast<unsigned char*>(chars.data() + o));
        text += QLatin1String(chars);
        if (full < kBytesPerPiece)
            return 0;
    }
}

int COvCode::a_DecodeFileByBase64(const QString& filePath, const QString& text)
{
    return basnell::decodeFileByBase64(filePath, text, nullptr);
}

int basnell::decodeFileByBase64(const QString& filePath, const QString& text, const std::atomic<bool>* cancel)
{
    const QString path = sys::path::normalized(filePath);
    COvFile::CreateDir(sys::path::split(path).folder);
    const bool written = sys::writeFileAtomically(path, [&](QIODevice& out) {
        for (qsizetype from = 0; from < text.size(); from += kCharsPerPiece) {
            if (cancel && cancel->load())
                return false;
            QByteArray chars = text.mid(from, kCharsPerPiece).toLatin1();
            chars.append((4 - chars.size() % 4) % 4, '\0');
            QByteArray bytes(chars.size() / 4 * 3, Qt::Uninitialized);
            for (qsizetype i = 0, o = 0; i < chars.size(); i += 4, o += 3)
                decodeQuad(reinterpret_cast<const unsigned char*>(chars.constData() + i),
                           reinterpret_cast<unsigned char*>(bytes.data() + o));
            if (out.write(bytes) != bytes.size())
                return false;
        }
        return true;
    });
    return written ? 0 : -5;
}
