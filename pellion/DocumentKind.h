#pragma once
// The kind of a file by its extension, as the control's opening road chooses it.
#include "pellion/PellionExport.h"

#include <QString>

namespace pellion {

struct KindByExtension {
    int kind = 0;        // osd::DocKind; 0 when the extension is not one the control opens
    bool raster = false;
};

// The last four characters of the path, upper-cased (".DWG").
PELLION_EXPORT QString PathExtension(const QString& path);
PELLION_EXPORT KindByExtension KindOfPath(const QString& path);

}  // namespace pellion
