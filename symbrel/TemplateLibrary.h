#pragma once
// The template library: every template of the library file, read once and kept for the process.
// Slot 0 of the template array is a valid template that nothing loads.
#include "symbrel/SlotList.h"
#include "symbrel/SymbolTemplate.h"
#include "symbrel/SymbrelExport.h"

#include <QByteArray>
#include <QString>

namespace symbrel {

class SYMBREL_EXPORT TemplateLibrary {
public:
    // Any index yields a template: its absolute value, 0 above 30000, the array grown as needed.
    CSymbolTemplate& GetTemplateAt(int n);
    // The unscrambled lines of the file, only while loading.
    QByteArray& GetLibraryLine(int n);

    // 1 when at least one line was read.
    int ReadScrambledLines(const QString& path);
    // 1 when at least one template was built; each is parsed and run once.
    int LoadTemplateLibrary(const QString& path);

    // The module's start-up steps: a fresh array, the library read, the line array dropped, and on
    // failure no template kept. 1 when templates were loaded.
    int load(const QString& path);
    void release();

    int templateCount() const { return m_nTemplateCount; }
    int lineCount() const { return m_nLineCount; }
    bool weldingTemplatePresent() const { return m_bWeldingTemplate; }
    // The template being loaded, then the one the latest symbol calculation selected.
    CSymbolTemplate* currentTemplate() const { return m_pCurrent; }
    void setCurrentTemplate(CSymbolTemplate* t) { m_pCurrent = t; }

private:
    SlotList<CSymbolTemplate, 30000, 10> m_templates;
    SlotList<QByteArray, 30000, 100> m_lines;
    int m_nTemplateCount = 0;
    int m_nLineCount = 0;
    bool m_bWeldingTemplate = false;
    CSymbolTemplate* m_pCurrent = nullptr;
};

// The library every symbol of the process draws from.
SYMBREL_EXPORT TemplateLibrary& templateLibrary();

// Folders the module works with: its own, "lib/" below it (tolerance tables) and the base of the
// welding glyph library. Set at start-up.
struct ModuleFolders {
    QString moduleDirectory;     // ends with '/'
    QString libraryFolder;       // moduleDirectory + "lib/"
    QString glyphBaseDirectory;  // moduleDirectory
};
SYMBREL_EXPORT const ModuleFolders& moduleFolders();

}  // namespace symbrel

// Module start-up in place of the load-time entry: reads Ov0ff32.lib beside libsymbrel.so once per
// process. 0 when the library is missing or holds no template; every symbol call then fails.
extern "C" SYMBREL_EXPORT int AttachSymbrelModule();
// Drops every template (the module's unload).
extern "C" SYMBREL_EXPORT void DetachSymbrelModule();
