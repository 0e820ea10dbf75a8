/*
 * Reads the scrambled library file into lines, cuts them into templates at "begin" and "end", and
 * parses and runs each template once. Attaching works out the module's folders and loads the
 * single process-wide library; detaching empties it so that a later attach reads the file again.
 * The lines are needed only during a load, as each template keeps its own decoded statements.
 */
#include "symbrel/TemplateLibrary.h"

#include "symbrel/LibraryCodec.h"

#include "platform/system/Gbk.h"
#include "platform/system/Paths.h"

#include <QFile>

namespace symbrel {

CSymbolTemplate& TemplateLibrary::GetTemplateAt(int n)
{
    return m_templates.at(n);
}

QByteArray& TemplateLibrary::GetLibraryLine(int n)
{
    return m_lines.at(n);
}

// Lines are appended after the present count, starting at 1; load() resets that count beforehand.
int TemplateLibrary::ReadScrambledLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : library::readLines(file.readAll()))
        GetLibraryLine(++m_nLineCount) = line;
    return m_nLineCount > 0 ? 1 : 0;
}

int TemplateLibrary::LoadTemplateLibrary(const QString& path)
{
    if (!ReadScrambledLines(path))
        return 0;
    m_bWeldingTemplate = false;
    m_nTemplateCount = 0;
    m_pCurrent = nullptr;  // lines before the first "begin" belong to no template
    for (int i = 1; i <= m_nLineCount; ++i) {
        QByteArray bytes = GetLibraryLine(i);
        // A line ending left in place would keep "begin" and "end" from matching.
        if (bytes.endsWith('\r') || bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.isEmpty())
            continue;
        QString line = sys::fromGbk(bytes);
        if (line == QLatin1String("begin")) {
            m_pCurrent = &GetTemplateAt(++m_nTemplateCount);
            m_pCurrent->m_statementLines.count = 0;
        } else if (line == QLatin1String("end")) {
            if (!m_pCurrent)
                continue;
            // RunTemplate gives up on a template that is not marked loaded, so the mark comes
            // first. The header must be parsed before the id is compared with 801.
            m_pCurrent->m_bLoaded = 1;
            m_pCurrent->ParseTemplateHeader();
            m_pCurrent->RunTemplate();
            if (m_pCurrent->m_nId == 801)
                m_bWeldingTemplate = true;
        } else if (m_pCurrent) {
            // "P,G1,T2" becomes "P,G1,T2,", while a "key:value" line without a comma stays
            // unchanged.
            if (line.contains(u','))
                line += u',';  // every field of a statement ends with a comma
            m_pCurrent->m_statementLines.at(++m_pCurrent->m_statementLines.count) = line;
        }
    }
    return m_nTemplateCount > 0 ? 1 : 0;
}

int TemplateLibrary::load(const QString& path)
{
    release();
    m_templates.at(49);  // the array starts with 50 elements
    const int loaded = LoadTemplateLibrary(path);
    m_lines.release();
    m_nLineCount = 0;
    if (!loaded)
        release();
    return loaded;
}

// The current pointer refers into the template array, so it is reset along with it.
void TemplateLibrary::release()
{
    m_pCurrent = nullptr;
    m_templates.release();
    m_lines.release();
    m_nTemplateCount = 0;
    m_nLineCount = 0;
    m_bWeldingTemplate = false;
}

TemplateLibrary& templateLibrary()
{
    static TemplateLibrary instance;
    return instance;
}

namespace {

ModuleFolders& folders()
{
    static ModuleFolders f;
    return f;
}

bool g_attached = false;

}  // namespace

const ModuleFolders& moduleFolders()
{
    return folders();
}

}  // namespace symbrel

// Only a successful load sets the flag, so after a failure the next call tries again.
int AttachSymbrelModule()
{
    using namespace symbrel;
    if (g_attached)
        return 1;
    ModuleFolders& f = folders();
    // The folder is found from the address of this function, which lies in the module itself, and
    // is kept across a detach.
    if (f.moduleDirectory.isEmpty())
        f.moduleDirectory = sys::path::moduleFolder(reinterpret_cast<const void*>(&AttachSymbrelModule)) + u'/';
    f.glyphBaseDirectory = f.moduleDirectory;
    f.libraryFolder = f.moduleDirectory + QStringLiteral("lib/");
    g_attached = templateLibrary().load(f.moduleDirectory + QStringLiteral("Ov0ff32.lib")) == 1;
    return g_attached ? 1 : 0;
}

void DetachSymbrelModule()
{
    symbrel::templateLibrary().release();
    symbrel::g_attached = false;
}
