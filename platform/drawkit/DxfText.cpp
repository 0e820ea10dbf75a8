/*
 * Converts between the bytes of DXF value lines and QString, and turns reals into text. codecFor
 * picks the codec that decode and encode are then given; \U+XXXX escapes are expanded on reading
 * and produced only for GBK on writing.
 */
#include "platform/drawkit/DxfText.h"

#include "platform/system/Gbk.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace drawkit::dxf {

TextCodec codecFor(int version, const QString& codePage)
{
    if (version >= 27)
        return TextCodec::Utf8;
    if (codePage.startsWith(QLatin1String("ANSI_125"), Qt::CaseInsensitive)
        || codePage.compare(QLatin1String("ISO8859-1"), Qt::CaseInsensitive) == 0)
        return TextCodec::Latin1;
    return TextCodec::Gbk;  // ANSI_936, and the Chinese systems' code page when the file names none
}

QString decode(std::string_view bytes, TextCodec codec)
{
    const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
    // Plain ASCII reads the same in every codec: numbers and names skip the code page converter.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // An ASCII line holding a backslash goes on, since it may contain an escape.
    if (ascii && bytes.find('\\') == std::string_view::npos)
        return QString::fromLatin1(view);
    QString text = ascii                     ? QString::fromLatin1(view)
                 : codec == TextCodec::Utf8  ? QString::fromUtf8(view)
                 : codec == TextCodec::Gbk   ? sys::fromGbk(view)
                                             : QString::fromLatin1(view);
    // An escape is seven units long, so \U+4E2D shrinks to one. Resuming at at + 1 passes over bad
    // digits and keeps a decoded backslash (\U+005C) from starting another escape.
    for (qsizetype at = text.indexOf(QLatin1String("\\U+")); at >= 0 && at + 7 <= text.size();
         at = text.indexOf(QLatin1String("\\U+"), at + 1)) {
        bool ok = false;
        const uint code = text.mid(at + 3, 4).toUInt(&ok, 16);
        if (ok)
            text.replace(at, 7, QChar(char16_t(code)));
    }
    return text;
}

std::string encode(const QString& text, TextCodec codec)
{
    QString clean = text;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (codec == TextCodec::Utf8)
        return clean.toStdString();
    if (codec == TextCodec::Latin1)
        return clean.toLatin1().toStdString();
    QByteArray bytes = sys::toGbk(clean);
    // A round trip shows whether the code page holds the whole text; if not, each UTF-16 unit is
    // tested alone.
    if (sys::fromGbk(bytes) == clean)
        return bytes.toStdString();
    std::string out;
    for (QChar c : clean) {
        const QByteArray one = sys::toGbk(QStringView(&c, 1));
        if (sys::fromGbk(one) == QString(c)) {
            out += one.toStdString();
            continue;
        }
        char buf[12];
        std::snprintf(buf, sizeof buf, "\\U+%04X", unsigned(c.unicode()));
        out += buf;
    }
    return out;
}

std::string formatReal(double value)
{
    // NaN and infinities become 0.
    if (!std::isfinite(value))
        value = 0;
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, end);
    // The shortest form of 5 is "5", written as "5.0"; "1e+30" stays.
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

}  // namespace drawkit::dxf
