#pragma once
// State shared by every control of the process (touched only from the controls' thread).
#include "pellion/PellionExport.h"
#include "platform/osd/OsdModel.h"

namespace pellion {

class PELLION_EXPORT CPellionApp {
public:
    // Open OVG (4.x and later) and DWG drawing documents of all controls.
    static int m_nOpenDrawingCount;
    // Background colour of the last opened document, read by the entity colour rule.
    static osd::COLORREF m_crCurrentBackground;
};

}  // namespace pellion
