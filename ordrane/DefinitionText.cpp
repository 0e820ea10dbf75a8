/*
 * Breaks property text into key and value pairs and maps table group types to kinds. The list form
 * of ParseKeyValueText does the parsing, removing closed blocks and then lines from a working copy
 * until nothing is left; the map form runs it and folds the pairs together.
 */
#include "ordrane/DefinitionText.h"

namespace ordrane {

namespace {

// "key=value" split at the first "=", both sides trimmed; false when there is no "=".
bool splitPair(const QString& item, QString* key, QString* value)
{
    const qsizetype eq = item.indexOf(u'=');
    if (eq < 0)
        return false;
    *key = item.left(eq).trimmed();
    *value = item.mid(eq + 1).trimmed();
    return true;
}

// Takes the first closed "{{...}}" block out of text; false when there is none.
bool takeBlock(QString& text, QString* entry)
{
    const qsizetype open = text.indexOf(QStringLiteral("{{"));
    const qsizetype close = open < 0 ? -1 : text.indexOf(QStringLiteral("}}"), open + 2);
    if (close < 0)
        return false;
    *entry = text.mid(open + 2, qMax<qsizetype>(close - open - 3, 0));
    text.remove(open, close + 2 - open);
    return true;
}

QString takeLine(QString& text)
{
    const qsizetype end = text.indexOf(u'\n');
    const QString line = text.left(end);
    text.remove(0, end + 1);
    return line;
}

}  // namespace

int ParseKeyValueText(const QString& text, KeyValueList& pairs)
{
    pairs.clear();
    if (text.isEmpty())
        return 0;
    QString rest = text;
    // takeLine needs a line break to make progress. This one stays last whatever blocks are
    // removed, so the loop ends.
    if (!rest.endsWith(u'\n'))
        rest += u'\n';
    QString key, value;
    while (!rest.isEmpty()) {
        QString entry;
        // Blocks are taken first wherever they stand, so their pairs precede those of the lines. A
        // block without "=" is dropped, but a line without it becomes a key with an empty value.
        if (takeBlock(rest, &entry)) {
            if (splitPair(entry, &key, &value))
                pairs.append({key, value});
            continue;
        }
        const QString line = takeLine(rest);
        if (splitPair(line, &key, &value))
            pairs.append({key, value});
        else
            pairs.append({line.trimmed(), QString()});
    }
    return 0;
}

int ParseKeyValueText(const QString& text, QMap<QString, QString>& values)
{
    KeyValueList pairs;
    ParseKeyValueText(text, pairs);
    values.clear();
    // The last pair wins for a repeated key, so a line overrides a block.
    for (const auto& [key, value] : std::as_const(pairs))
        values.insert(key, value);
    return 0;
}

unsigned char TableGroupTypeToDefKind(int type)
{
    switch (type) {
    case 0:
    case 5: return 2;
    case 3: return 3;
    case 4: return 4;
    default: return 1;
    }
}

}  // namespace ordrane
