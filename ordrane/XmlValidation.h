#pragma once
// XML Schema validation of a file, with the explanation in the system's words. The schema is read into
// memory and applied directly: no work file is written and the file under test is never changed.
#include "platform/xml/XmlDocument.h"

#include <QString>

namespace ordrane {

inline constexpr int kFileMissing = -101;
inline constexpr int kNotValidInfoFile = -520;

// "错误所在位置: 行L, 列C \r\n错误(code)信息: reason"; empty without an error.
QString GetParseErrorText(const xml::Error* error);

// 0 valid; -101 the XML or the schema file is missing; -520 the file does not parse, the schema is not a
// usable schema or the file breaks it. errorText is emptied first and explains every failure, naming the
// file at fault (the schema when it is the schema) with the line and column. Backslashes in the paths are
// separators. Internal entities are substituted (within the XML road's bound) before validating.
int ValidateXmlFile(const QString& xmlFile, const QString& schemaFile, QString& errorText);

}  // namespace ordrane
