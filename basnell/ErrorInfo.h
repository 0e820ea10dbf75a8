#pragma once
// The family's error vocabulary: 0 for success and negative codes, each with its Chinese message.
#include "basnell/BasnellExport.h"

#include <QString>

// Replaces *text with the message of `code` ("未定义的错误描述信息：<code>" for a code not in the table) and
// returns text. The caller owns the string; a null text is left alone and gives null.
extern "C" BASNELL_EXPORT QString* Basnell_GetErrorInfo(int code, QString* text);
