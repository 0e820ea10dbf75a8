#pragma once
// Base64 text of whole files, in the family's own form: the standard alphabet, no line breaks and no "="
// padding. A file whose length is not a multiple of 3 is coded as if zero bytes completed it, so it decodes
// one or two zero bytes longer; "=" in text from other coders decodes as zero bytes.
#include "basnell/BasnellExport.h"

#include <QString>
#include <atomic>

class BASNELL_EXPORT COvCode {
public:
    COvCode() = default;
    COvCode(const COvCode&) = default;
    COvCode& operator=(const COvCode&) = default;
    virtual ~COvCode();

    // 0 done; -5 when the file cannot be read (text then holds what was coded before the failure).
    int a_EncodeFileByBase64(const QString& filePath, QString& text);
    // Creates the file's folder when missing. 0 done; -5 when the file cannot be written, in which case a
    // file that was there before is left as it was.
    int a_DecodeFileByBase64(const QString& filePath, const QString& text);

private:
    void Base64Encode(const unsigned char* bytes, unsigned char* chars);
    void Base64Decode(const unsigned char* chars, unsigned char* bytes);
};

namespace basnell {

// a_DecodeFileByBase64's work. A cancel flag, when given, is looked at before every piece: once it is set
// the decode stops and answers -5, leaving the file as it was.
int decodeFileByBase64(const QString& filePath, const QString& text, const std::atomic<bool>* cancel);

}  // namespace basnell
