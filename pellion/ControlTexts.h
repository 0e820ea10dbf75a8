#pragma once
// Texts the control builds for its dialogs.
#include "pellion/PellionExport.h"

#include <QString>

namespace pellion {

// The decimal text with a comma before every group of three digits from the right.
PELLION_EXPORT QString ThousandsText(qint64 value);
// "增强色(16 位)", "真彩色(24 位)", "真彩色(32 位)", else the number of colours and " 色".
PELLION_EXPORT QString ColourDepthText(int bits);

}  // namespace pellion
