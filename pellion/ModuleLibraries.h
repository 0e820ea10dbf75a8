#pragma once
// Handles of the outside libraries the control loads at run time, shared by every control of the process.
#include "pellion/PellionExport.h"

#include <QString>

namespace pellion {

class PELLION_EXPORT CModuleLibraries {
public:
    enum Library { Florvex, Glyvent, Quarvel, Ovcappdll, Listrane, Ascorin, Count };

    // Loads a library from the control's folder on first use; null when it is not there.
    static void* Load(Library library, const QString& fileName);
    static bool IsLoaded(Library library) { return m_handles[library] != nullptr; }
    static void* Handle(Library library) { return m_handles[library]; }
    static void Release(Library library);

    // The release order of a control window's destruction; `countedDrawing` gives back the window's open
    // drawing, and the text-display library goes when no drawing is open any more.
    static void ReleaseOnWindowDestroy(bool countedDrawing);

private:
    static void* m_handles[Count];
};

}  // namespace pellion
