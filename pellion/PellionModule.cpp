/*
 * Defines the state shared by the controls and finds the library's path from the address of a
 * function inside it.
 */
#include "pellion/PellionModule.h"

#include "platform/system/Paths.h"

namespace pellion {

int CPellionApp::m_nOpenDrawingCount = 0;
osd::COLORREF CPellionApp::m_crCurrentBackground = 0xFFFFFF;
QString CPellionApp::m_strModulePath;
QString CPellionApp::m_strModuleFolder;

void CPellionApp::RecordModulePath()
{
    m_strModulePath = sys::path::modulePath(reinterpret_cast<const void*>(&CPellionApp::RecordModulePath));
    // Without a '/', lastIndexOf() gives -1 and the folder is empty.
    m_strModuleFolder = m_strModulePath.left(m_strModulePath.lastIndexOf('/') + 1);
}

}  // namespace pellion
