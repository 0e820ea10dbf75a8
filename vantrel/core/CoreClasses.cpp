#include "vantrel/core/CoreClasses.h"

#include "platform/framework/BomTable.h"
#include "platform/framework/DrawingWindow.h"
#include "vantrel/core/VantrelProjectCatalog.h"

void RegisterCoreClasses()
{
    // Creatable classes of the framework that task files hold but the framework does not make known itself.
    CRuntimeClass::Register(CDrawingWindow::GetThisClass());
    CRuntimeClass::Register(CProductStructure::GetThisClass());
    CRuntimeClass::Register(CProductStructureNode::GetThisClass());
    CRuntimeClass::Register(CBOMTable::GetThisClass());
    CRuntimeClass::Register(CVantrelProjectCatalog::GetThisClass());
}
