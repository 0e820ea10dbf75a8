#pragma once
// Texts and codes of table definitions shared by the database, XML and DEF forms.
#include <QList>
#include <QMap>
#include <QString>
#include <utility>

namespace ordrane {

using KeyValueList = QList<std::pair<QString, QString>>;

// Reads the extension-field format: blocks "{{key=value;}}" (the character before "}}" is dropped) and lines
// "key=value", keys and values trimmed; a line without "=" is a (trimmed) key with an empty value, a block without
// "=" is dropped. All blocks are read before the lines; a later key replaces an earlier one. An unclosed
// "{{" is read as plain lines. Always 0.
int ParseKeyValueText(const QString& text, QMap<QString, QString>& values);
// The same entries in reading order, none dropped: two equal keys stay two entries (group heads rely on it).
int ParseKeyValueText(const QString& text, KeyValueList& pairs);

// The DEF file kind of a table group's type: 0 and 5 give 2, 1 and 2 give 1, 3 gives 3, 4 gives 4, any
// other 1.
unsigned char TableGroupTypeToDefKind(int type);

}  // namespace ordrane
