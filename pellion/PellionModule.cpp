#include "pellion/PellionModule.h"

namespace pellion {

int CPellionApp::m_nOpenDrawingCount = 0;
osd::COLORREF CPellionApp::m_crCurrentBackground = 0xFFFFFF;

}  // namespace pellion
