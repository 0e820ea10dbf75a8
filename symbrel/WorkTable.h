#pragma once
// The module's scratch table of the welding symbol: entry 0 holds the weld code bytes, entries 1 to 11
// the dimension texts a..k as GBK bytes. The chooser and the welding dialog write it, the welding
// layout reads it. One thread at a time, like every module state.
#include "symbrel/SymbrelExport.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace symbrel {

struct SYMBREL_EXPORT SymbolWorkTable {
    static constexpr int Entries = 14;
    static constexpr int EntryBytes = 60;  // with the terminating zero

    // At most 59 bytes; longer values are cut (texts at a character boundary).
    void setBytes(int entry, QByteArrayView bytes);
    void setText(int entry, QStringView text);
    // Appends one byte while the entry has room.
    void appendByte(int entry, char byte);
    void clear(int entry);

    bool isEmpty(int entry) const { return length[size_t(entry)] == -1; }
    QString text(int entry) const;
    // Byte i of the weld code, 0 past its end.
    uint8_t codeByte(int i) const;

    std::array<QByteArray, Entries> bytes;
    std::array<int32_t, Entries> length{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // minus one
};

SYMBREL_EXPORT SymbolWorkTable& symbolWorkTable();

// The library's form of the weld code (one character per code byte, U+0000 to U+00FF) as its bytes, and
// back.
// Characters above U+00FF cannot be code bytes and read as 0x80, unset.
SYMBREL_EXPORT QByteArray weldCodeBytes(QStringView code);
SYMBREL_EXPORT QString weldCodeText(QByteArrayView bytes);

}  // namespace symbrel
