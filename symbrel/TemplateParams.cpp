// Parameter strings between the host's form and the library's own form.
#include "symbrel/GbkText.h"
#include "symbrel/SymbolObject.h"
#include "symbrel/TemplateParams.h"

#include <algorithm>

namespace {

constexpr int kWeldCodeBytes = 9;
constexpr QChar kHostSeparator(0x1E);
constexpr QChar kUnsetCode(0x80);

// Parameters 1 to the count in use, within the slots that exist.
int paramsInUse(const SET_TEMPLATE_INFO& info)
{
    return std::clamp(int(info.count), 0, SET_TEMPLATE_INFO::Slots - 1);
}

void replaceSeparators(SET_TEMPLATE_INFO& info, QChar from, QChar to)
{
    for (int n = 1; n <= paramsInUse(info); ++n)
        info.params[size_t(n)].replace(from, to);
}

int hexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// Up to nine numbers of at most two hexadecimal digits each, blanks before each allowed, as far as they
// read; the code bytes not read stay unset, and a zero byte ends the code.
QString readWeldCode(const QString& digits)
{
    std::array<int, kWeldCodeBytes> bytes;
    bytes.fill(kUnsetCode.unicode());
    qsizetype pos = 0;
    for (int& byte : bytes) {
        while (pos < digits.size() && digits[pos].isSpace())
            ++pos;
        int value = 0, read = 0;
        for (int d; read < 2 && pos < digits.size() && (d = hexDigit(digits[pos])) >= 0; ++read, ++pos)
            value = value * 16 + d;
        if (read == 0)
            break;
        byte = value;
    }
    QString code;
    for (const int byte : bytes) {
        if (byte == 0)
            break;
        code += QChar(byte);
    }
    return code;
}

}  // namespace

void SET_TEMPLATE_INFO::operator=(const SET_TEMPLATE_INFO& other)
{
    id = other.id;
    count = other.count;
    std::copy(other.params.begin() + 1, other.params.end(), params.begin() + 1);
}

void SET_TEMPLATE_INFO::init()
{
    id = count = 0;
    std::fill(params.begin() + 1, params.end(), QString());
}

void EncodeTemplateSeparators(SET_TEMPLATE_INFO& info)
{
    replaceSeparators(info, u'$', kHostSeparator);
}

void DecodeTemplateSeparators(SET_TEMPLATE_INFO& info)
{
    replaceSeparators(info, kHostSeparator, u'$');
}

void DecodeWeldCode(SET_TEMPLATE_INFO& info)
{
    if (info.id == symbrel::WeldingTemplateId) {
        QString& code = info.params[1];
        if (symbrel::gbkSize(code) > kWeldCodeBytes)
            code = readWeldCode(code);
        if (info.count == 6) {  // the older welding form had six parameters
            info.count = 12;
            std::fill(info.params.begin() + 7, info.params.begin() + 13, QString());
        }
    }
    DecodeTemplateSeparators(info);
}

QString symbrel::weldCodeDigits(const QString& code)
{
    QString digits;
    for (int i = 0; i < kWeldCodeBytes; ++i)
        digits += QString::asprintf("%02X", i < code.size() ? unsigned(uint8_t(code[i].toLatin1())) : 0u);
    return digits;
}
