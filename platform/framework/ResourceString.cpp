/*
 * Picks the installed resource text or the default when the string is constructed, so replacing
 * the lookup later leaves existing strings unchanged.
 */
#include "platform/framework/ResourceString.h"

#include <QRegularExpression>

namespace {
CResourceString::Lookup& lookupSlot()
{
    static CResourceString::Lookup lookup;
    return lookup;
}
}  // namespace

CResourceString::CResourceString(int id, const QString& defaultText)
{
    const auto& lookup = lookupSlot();
    if (lookup) {
        if (std::optional<QString> text = lookup(id)) {
            m_text = *text;
            return;
        }
    }
    m_text = defaultText;
}

void CResourceString::SetResourceLookup(Lookup lookup)
{
    lookupSlot() = std::move(lookup);
}

QString FormatText(QString text, const QStringList& args)
{
    static const QRegularExpression placeholder(QStringLiteral("%[sd]"));
    qsizetype from = 0;
    for (const QString& arg : args) {
        const QRegularExpressionMatch m = placeholder.match(text, from);
        if (!m.hasMatch())
            break;
        text.replace(m.capturedStart(), m.capturedLength(), arg);
        // Continues after the inserted text, so placeholders inside an argument stay: "%s of %d"
        // with "a%d" and "3" gives "a%d of 3".
        from = m.capturedStart() + arg.size();
    }
    return text;
}
