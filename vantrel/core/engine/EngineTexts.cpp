#include "vantrel/core/engine/EngineTexts.h"

#include "platform/framework/SharedGlobals.h"

#include <QRegularExpression>

namespace engine {

QString FormatText(QString text, const QStringList& args)
{
    static const QRegularExpression placeholder(QStringLiteral("%[sd]"));
    qsizetype from = 0;
    for (const QString& arg : args) {
        const QRegularExpressionMatch m = placeholder.match(text, from);
        if (!m.hasMatch())
            break;
        text.replace(m.capturedStart(), m.capturedLength(), arg);
        from = m.capturedStart() + arg.size();
    }
    return text;
}

QString PathAndCodeText(const QString& path, int code, const QString& defaultText)
{
    return path + QStringLiteral(":   ") + CSharedGlobals::ErrorWarningText(code, defaultText);
}

}  // namespace engine
