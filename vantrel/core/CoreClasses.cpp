#include "vantrel/core/CoreClasses.h"

#include "platform/framework/DrawingWindow.h"
#include "vantrel/core/VantrelProjectCatalog.h"

void RegisterCoreClasses()
{
    // Drawing windows are creatable but not among the framework's own known classes.
    CRuntimeClass::Register(CDrawingWindow::GetThisClass());
    CRuntimeClass::Register(CVantrelProjectCatalog::GetThisClass());
}
