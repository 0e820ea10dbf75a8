// Reads arbitrary bytes as a symbol template library: every template found is parsed and run (statement
// interpreter, formulas, text layout, characteristic symbols), then bound with text, run again, collected
// into its output records and drawn on a small picture at a quarter turn.
#include "symbrel/TemplateLibrary.h"

#include "platform/canvas/DeviceContext.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdint>
#include <sanitizer/lsan_interface.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    static QTemporaryDir dir;
    static QImage picture(128, 128, QImage::Format_RGB32);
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
        t.Show(nullptr, 0.5f, 0.5f, 50.0f, 0, 0);
        // Fontconfig keeps the fonts it opens for the process and frees nothing at exit: its allocations
        // made while drawing text are not counted as leaks.
        __lsan_disable();
        {
            QPainter painter(&picture);
            canvas::DeviceContext dc(painter);
            t.Show(&dc, 100, 10, 60, 90, 1);
        }
        __lsan_enable();
    }
    (void)app;
    return 0;
}
