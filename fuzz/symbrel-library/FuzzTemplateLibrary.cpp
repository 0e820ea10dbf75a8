// Reads arbitrary bytes as a symbol template library: every template found is parsed and run (statement
// interpreter, formulas, text layout, characteristic symbols), then bound with text and run again.
#include "symbrel/TemplateLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    const QString path = dir.filePath("fuzz.lib");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    symbrel::TemplateLibrary library;
    if (!library.load(path))
        return 0;
    for (int i = 1; i <= library.templateCount() && i <= 50; ++i) {
        CSymbolTemplate& t = library.GetTemplateAt(i);
        for (int n = 1; n <= t.m_nParamCount; ++n)
            t.BindTemplateParam(n, QStringLiteral("3M基准A"));
        t.RunTemplate();
    }
    return 0;
}
