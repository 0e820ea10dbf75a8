#pragma once
// State shared by every control of the process (touched only from the controls' thread).
#include "pellion/PellionExport.h"
#include "platform/osd/OsdModel.h"

#include <QString>

namespace pellion {

class PELLION_EXPORT CPellionApp {
public:
    // Open OVG (4.x and later) and DWG drawing documents of all controls.
    static int m_nOpenDrawingCount;
    // Background colour of the last opened document, read by the entity colour rule.
    static osd::COLORREF m_crCurrentBackground;
    // The library's own file and its folder (with the trailing '/'), where the converters are found.
    static QString m_strModulePath;
    static QString m_strModuleFolder;

    // Records the module's path and folder (each control does at construction).
    static void RecordModulePath();
};

}  // namespace pellion
