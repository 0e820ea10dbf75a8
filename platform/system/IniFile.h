#pragma once
// Private-profile (INI) files with the Windows semantics the libraries rely on: section and key names
// compare without regard to case, the first match wins, a missing file or key gives the default, values
// are trimmed (and lose one pair of enclosing quotes), files are GBK (UTF-8 when a BOM says so) and keep
// their CR LF line ends. Writes replace the file atomically.
#include <QString>
#include <QStringList>
#include <optional>

namespace sys::ini {

// The value, or `def` when the file, section or key is missing. A positive bufferSize cuts the value to
// bufferSize-1 GBK bytes without splitting a character, as a Windows buffer of that size did.
QString getString(const QString& file, const QString& section, const QString& key, const QString& def,
                  int bufferSize = 0);

// Optional sign and decimal digits after leading blanks; `def` when no digit follows.
int getInt(const QString& file, const QString& section, const QString& key, int def);

// Creates the file and the section when missing. False when the file cannot be written, or is there but
// cannot be read (no regular file, larger than 16 MB): it is left as it is.
bool writeString(const QString& file, const QString& section, const QString& key, const QString& value);
bool deleteKey(const QString& file, const QString& section, const QString& key);
bool deleteSection(const QString& file, const QString& section);

QStringList sectionNames(const QString& file);
QStringList keyNames(const QString& file, const QString& section);

// All "key=value" lines of a section as written (first section of that name), trimmed.
QStringList sectionLines(const QString& file, const QString& section);

}  // namespace sys::ini
