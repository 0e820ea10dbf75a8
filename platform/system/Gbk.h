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

}  // namespace sys
