/*
 * Stores the weld code and its texts as bytes, with a separate length for each entry. Writers cap
 * an entry at 59 bytes and keep its length at the byte count minus one, so -1 marks an empty
 * entry. Text is converted to GBK on the way in and back on the way out. The single table is
 * shared by its users, so an entry keeps its value until it is rewritten or cleared.
 */
#include "symbrel/WorkTable.h"

#include "symbrel/GbkText.h"

#include "platform/system/Gbk.h"

#include <algorithm>

namespace symbrel {

namespace {

constexpr qsizetype kMaxBytes = SymbolWorkTable::EntryBytes - 1;

}  // namespace

void SymbolWorkTable::setBytes(int entry, QByteArrayView value)
{
    QByteArray& b = bytes[size_t(entry)];
    b = value.first(std::min(value.size(), kMaxBytes)).toByteArray();
    // The length stops at the first zero byte although the bytes behind it stay stored: "6", 0,
    // "x" gives length 0, one character.
    const qsizetype end = b.indexOf('\0');
    length[size_t(entry)] = int32_t((end < 0 ? b.size() : end) - 1);
}

void SymbolWorkTable::setText(int entry, QStringView text)
{
    setBytes(entry, gbkBytes(gbkCut(text, kMaxBytes)));
}

void SymbolWorkTable::appendByte(int entry, char byte)
{
    QByteArray& b = bytes[size_t(entry)];
    if (b.size() < kMaxBytes) {
        b.append(byte);
        length[size_t(entry)] = int32_t(b.size() - 1);
    }
}

void SymbolWorkTable::clear(int entry)
{
    bytes[size_t(entry)].clear();
    length[size_t(entry)] = -1;
}

QString SymbolWorkTable::text(int entry) const
{
    const QByteArray& b = bytes[size_t(entry)];
    return sys::fromGbk(QByteArrayView(b).first(std::clamp<qsizetype>(length[size_t(entry)] + 1, 0, b.size())));
}

uint8_t SymbolWorkTable::codeByte(int i) const
{
    // Goes by the stored size, not the length, so code bytes after a zero byte remain readable.
    const QByteArray& code = bytes[0];
    return i >= 0 && i < code.size() ? uint8_t(code[i]) : 0;
}

SymbolWorkTable& symbolWorkTable()
{
    static SymbolWorkTable table;
    return table;
}

QByteArray weldCodeBytes(QStringView code)
{
    QByteArray bytes;
    bytes.reserve(code.size());
    for (const QChar ch : code)
        bytes.append(char(ch.unicode() <= 0xFF ? ch.unicode() : 0x80));
    return bytes;
}

QString weldCodeText(QByteArrayView bytes)
{
    QString code;
    code.reserve(bytes.size());
    for (const char b : bytes)
        code.append(QChar(uint8_t(b)));
    return code;
}

}  // namespace symbrel
