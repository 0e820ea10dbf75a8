#pragma once
// Text in DXF files: files before AC1021 hold the drawing's code page (\U+XXXX escapes for the rest),
// later ones UTF-8. Numbers are written and read without regard to the process locale.
#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

namespace drawkit::dxf {

enum class TextCodec { Utf8, Gbk, Latin1 };

// The codec a file uses, from its $ACADVER version number and its $DWGCODEPAGE (empty when absent).
TextCodec codecFor(int version, const QString& codePage);

QString decode(std::string_view bytes, TextCodec codec);
// One value line: line ends become blanks (a value cannot span lines). In GBK, characters the code page
// lacks are written as \U+XXXX.
std::string encode(const QString& text, TextCodec codec);
std::string formatReal(double value);

}  // namespace drawkit::dxf
