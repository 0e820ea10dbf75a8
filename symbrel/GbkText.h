#pragma once
// Texts are Unicode inside the library, but layouts count and code characters as the GBK bytes they
// were on Windows: one byte below 0x80, two bytes for a Chinese character.
#include <QString>
#include <cstdint>

namespace symbrel {

struct GbkChar {
    int bytes = 1;      // 1 or 2
    uint16_t code = 0;  // the byte, or lead byte * 256 + trail byte
};

GbkChar gbkChar(QChar ch);

// The platform codec's measures with a fast path for ASCII text, which most template text is.
qsizetype gbkSize(QStringView text);
QByteArray gbkBytes(QStringView text);
QString gbkCut(QStringView text, qsizetype maxBytes);
// The first character of the text GBK cannot hold (the symbol texts are stored in GBK), or an empty string.
QString firstOutsideGbk(QStringView text);

// '(', ')' and '.' take half a cell in layouts and in drawn texts.
inline bool isNarrow(QChar ch) { return ch == u'(' || ch == u')' || ch == u'.'; }

// The character "◆", which layouts count as one half cell.
inline bool isDiamond(QChar ch) { return ch.unicode() == 0x25C6; }

// A Latin-1 sign GBK holds in two bytes ("×", "°", "±", ...): its glyph is one cell wide, so it takes one
// cell's advance, not two.
inline bool isOneCellSign(QChar ch) { return ch.unicode() >= 0x80 && ch.unicode() <= 0xFF; }

}  // namespace symbrel
