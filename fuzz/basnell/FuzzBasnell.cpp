// Runs Basnell's text parsers and in-place buffer functions over arbitrary bytes. The input is
// "text NUL separator1 NUL separator2"; each buffer function gets its own exact-size copy of the text, so
// the sanitizer sees any write before or past it. Base64 text is decoded into a file.
#include "basnell/CappStr.h"
#include "basnell/OvCode.h"

#include <QTemporaryDir>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// The copy lives only until the call returns, so a pointer into it that the call stores elsewhere
// must not be followed afterwards.
void onCopy(const std::string& text, const std::function<void(char*)>& call)
{
    auto buffer = std::make_unique<char[]>(text.size() + 1);
    // The text was cut at its first NUL, so the extra byte copied here is its only terminator.
    std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
    call(buffer.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t a = input.find('\0');
    const std::string text = input.substr(0, a);
    const size_t b = a == std::string::npos ? a : input.find('\0', a + 1);
    // A missing NUL selects the default, while a separator that is present but empty stays empty.
    // For "ab NUL , NUL ;" a is 2 and b is 4, so one character is taken from index 3. Without a
    // second NUL the count is huge and substr stops at the end.
    const std::string sep1 = a == std::string::npos ? std::string("::") : input.substr(a + 1, b - a - 1);
    const std::string sep2 = b == std::string::npos ? std::string(";") : input.substr(b + 1);
    const QString qText = QString::fromStdString(text);
    const QString qSep = QString::fromStdString(sep1);

    QString s1, s2;
    QStringList list, values;
    QMap<QString, QString> map;
    // Runs from -1 to 3 with the input size: 5 bytes give -1, 9 bytes give 3.
    int count = int(size % 5) - 1;
    int page = 0;
    CCappStr::GetTwoStr(qText, s1, s2);
    CCappStr::GetStrList(qText, count, list, qSep);
    CCappStr::IsNumeric(qText);
    CCappStr::stoi(qText);
    CCappStr::stof(qText);
    CCappStr::GetPageNo(qText, page);
    CCappStr::IsNewInfoBegin(qText);
    CCappStr::ReadLine(s1, qText, int(size % 7) - 1);
    CCappStr::GetArrayFromString(qText, qSep, list);
    CCappStr::GetKeyValueFromString(qText, qSep, map);
    CCappStr::GetKeyValueFromString(qText, qSep, list, values);

    CCappStr str;
    char* out[3] = {};
    // The function gets the address of the lambda's own pointer, so moving it leaves the one that
    // frees the buffer unchanged.
    onCopy(text, [&](char* p) { str.HugeStr_TrimLeft(&p, sep1.c_str()); });
    onCopy(text, [&](char* p) { str.HugeStr_TrimRight(&p, sep1.c_str()); });
    onCopy(text, [&](char* p) { str.HugeStr_TrimEnter(&p); });
    onCopy(text, [&](char* p) { str.HugeStr_SeprateTwo(p, sep1.c_str(), &out[0], &out[1]); });
    onCopy(text, [&](char* p) { str.HugeStr_SeprateTwo_AddFlag(p, sep1.c_str(), &out[0], &out[1]); });
    onCopy(text, [&](char* p) { str.HugeStr_SeprateThree(p, sep1.c_str(), sep2.c_str(), &out[0], &out[1], &out[2]); });
    onCopy(text, [&](char* p) {
        str.HugeStr_SeprateThree_AddFlag(p, sep1.c_str(), sep2.c_str(), &out[0], &out[1], &out[2]);
    });

    static QTemporaryDir dir;
    // Latin-1 turns each byte into one character, where the UTF-8 conversion above would replace
    // invalid sequences.
    COvCode().a_DecodeFileByBase64(dir.filePath(QStringLiteral("decoded.bin")), QString::fromLatin1(text));
    return 0;
}
