#include "pellion/DwgExtents.h"

namespace pellion {

bool ReadDwgExtents(const QString&, DwgExtents&, QString* error)
{
    // Tessmor is not part of this build yet: say so instead of showing an empty page.
    if (error)
        *error = QStringLiteral("DWG/DXF drawings need the Tessmor library, which this build does not include.");
    return false;
}

}  // namespace pellion
