// Evaluates arbitrary text as formula statements: each input line is one statement on a shared table,
// followed by both queries over the table.
#include "symbrel/Formula.h"

#include <QString>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    symbrel::FormulaInterpreter f;
    QString message;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& line : text.split(u'\n'))
        f.evaluateStatement(line, message);
    f.evaluateStatement(QStringLiteral("*"), message);
    f.evaluateStatement(QStringLiteral("/"), message);
    return 0;
}
