#include "pellion/ModuleLibraries.h"

#include "pellion/PellionModule.h"

#include <dlfcn.h>

namespace pellion {

void* CModuleLibraries::m_handles[Count] = {};

void* CModuleLibraries::Load(Library library, const QString& fileName)
{
    if (!m_handles[library])
        m_handles[library] = dlopen((CPellionApp::m_strModuleFolder + fileName).toLocal8Bit().constData(), RTLD_NOW);
    return m_handles[library];
}

void CModuleLibraries::Release(Library library)
{
    if (!m_handles[library])
        return;
    dlclose(m_handles[library]);
    m_handles[library] = nullptr;
}

void CModuleLibraries::ReleaseOnWindowDestroy(bool countedDrawing)
{
    Release(Florvex);
    // The count is given back whether or not the text-display library was ever loaded, so it never only grows.
    if (countedDrawing && CPellionApp::m_nOpenDrawingCount > 0)
        --CPellionApp::m_nOpenDrawingCount;
    if (CPellionApp::m_nOpenDrawingCount == 0)
        Release(Glyvent);
    for (const Library l : {Quarvel, Ovcappdll, Listrane, Ascorin})
        Release(l);
}

}  // namespace pellion
