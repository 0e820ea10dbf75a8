#pragma once
// The template library file: one scrambled GBK line per stored line, LF-terminated. Every byte is
// combined by exclusive-or with each character of the library key in turn. The key is chosen so that
// no byte of GBK text scrambles to LF, CR or NUL; the packer refuses lines that would.
#include "symbrel/SymbrelExport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace symbrel::library {

constexpr int MaxLineBytes = 279;  // the reader takes longer physical lines as several
constexpr int MaxLines = 30000;    // the line array addresses no more

SYMBREL_EXPORT QByteArray key();
SYMBREL_EXPORT QByteArray scramble(QByteArrayView line);  // its own inverse

// The lines as the library reader takes them, in text mode (CR LF read as LF): at most 279 bytes each (up
// to a NUL), one trailing CR or LF removed, unscrambled; a blank line is kept as a single LF.
SYMBREL_EXPORT QList<QByteArray> readLines(QByteArrayView file);

// UTF-8 source text (LF or CR LF line ends) to a library file; blank lines are not stored. Refuses lines
// that are not GBK text, that pass 279 GBK bytes or that would scramble to a line end, with the line's
// number in *error.
SYMBREL_EXPORT std::optional<QByteArray> pack(QByteArrayView source, QString* error = nullptr);

// A library file back to UTF-8 source text, one LF-terminated line per stored line.
SYMBREL_EXPORT QByteArray unpack(QByteArrayView file);

}  // namespace symbrel::library
