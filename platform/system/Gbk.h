#pragma once
// The Chinese code page that the Windows system wrote its files in. Qt's ICU-backed decoder knows it by
// name ("GBK"); QStringConverter::encodingForName does not, so every module goes through these helpers.
#include <QByteArray>
#include <QString>

namespace sys {

QString fromGbk(QByteArrayView bytes);
QByteArray toGbk(QStringView text);

// Length of the text in GBK bytes: what a Windows buffer or field limit measured.
qsizetype gbkLength(QStringView text);

// The longest prefix whose GBK form has at most maxBytes bytes, never splitting a character.
QString gbkLeft(QStringView text, qsizetype maxBytes);

// Text of a file written by the Windows system: UTF-8 when a UTF-8 BOM says so, otherwise GBK.
QString decodeGbkFile(QByteArrayView bytes, bool* wasUtf8Bom = nullptr);

// A path a host program hands over as bytes: UTF-8 when it is valid UTF-8, otherwise GBK (the code page its
// ANSI paths are in). False, with `path` cleared, when the bytes are neither: such a path names no file the
// host meant, so it is refused rather than turned into replacement characters.
bool hostPath(const char* bytes, QString& path);

}  // namespace sys
