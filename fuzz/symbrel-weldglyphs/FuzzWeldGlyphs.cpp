// Reads arbitrary bytes as the welding glyph library and lays welding symbols out from it.
#include "symbrel/SymbolTemplate.h"
#include "symbrel/WeldGlyphs.h"
#include "symbrel/WorkTable.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // QGuiApplication keeps referring to argc and argv for as long as it lives, so both are static
    // like the application itself, which is created on the first call and kept for later ones.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        // The platform plugin is chosen while the application is constructed, so the variable has
        // to be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    static QTemporaryDir dir;
    const QString path = dir.filePath("ov013s.lib");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    // Closing flushes the buffered bytes, so the library opened below by the same path reads the
    // complete input.
    f.close();
    symbrel::setWeldGlyphLibraryPath(path);

    symbrel::WeldGlyphLibrary glyphs;
    if (!glyphs.open(path))
        return 0;
    CSymbolTemplate t;
    t.m_weld.sizeFactor = t.m_weld.lineWidthFactor = 1;
    // The numbers run from 0 through WeldGlyphCount + 1, so one above the count is asked for too,
    // and k & 1 alternates between 0 and 1.
    for (int k = 0; k <= symbrel::WeldGlyphCount + 1; ++k)
        t.ReadWeldGlyph(glyphs, glyphs.offset(k), 10, 10, k & 1, 1);

    // Every glyph number the layout can ask for, on both sides, with texts.
    static const char* const codes[] = {"\x80\xF0\x95\x97\xA1\xA3\x83\x84\xAA", "\x81\x80\x9C\x9C\xA4\xA2\x80\x82",
                                        "\x84\xC5\x23\x42\x80\x80\x86\x86\xAA", "\x85\x86\x9A\x9A\xA3\xA3\x80\x80",
                                        "\x80\x40\x24\x24\x80\x80\x80\x80"};
    symbrel::SymbolWorkTable& table = symbrel::symbolWorkTable();
    for (const char* code : codes) {
        table.setBytes(0, code);
        for (int e = 1; e <= 11; ++e)
            table.setText(e, QStringLiteral("12焊"));
        // One template serves all the codes, so what the glyph loop or the previous code left in
        // it is emptied before the next layout.
        t.m_linePrimitives.count = t.m_arcPrimitives.count = t.m_textPrimitives.count = 0;
        t.m_glyphs.clear();
        t.LayoutWeldingSymbol(1, 11, 2);
        t.Show(nullptr, 0.5f, 0.5f, 50.0f, 0, 0);
    }
    (void)app;
    return 0;
}
