/*
 * Gathers the run-time class descriptors of the framework's creatable classes into a vector, built
 * anew on each call.
 */
#include "platform/framework/FrameworkClasses.h"

#include "platform/framework/BomTable.h"
#include "platform/framework/Configs.h"
#include "platform/framework/InforProject.h"

std::vector<const CRuntimeClass*> FrameworkCreatableClasses()
{
    // The list is kept by hand: a new class is returned only once its GetThisClass() is added here
    // and its header is included above. The vector holds plain pointers and frees nothing.
    return {CHlTrailer::GetThisClass(),          CProjectCatalog::GetThisClass(),
            CWaterMarkConfig::GetThisClass(),    CPrintSettingConfig::GetThisClass(),
            CPdfConvertConfig::GetThisClass(),   CCandidatePaperList::GetThisClass(),
            CProportionList::GetThisClass(),     CPredefineDrawingFormList::GetThisClass(),
            CInforDiggerConfig::GetThisClass(),  CInforTableConfig::GetThisClass(),
            CBOMConfig::GetThisClass(),
            CDwgSettingConfig::GetThisClass(),   CDwgOutputConfig::GetThisClass(),
            CPdfSettingConfig::GetThisClass(),   CPltSettingConfig::GetThisClass(),
            CDrawingWindow::GetThisClass(),      CProductStructure::GetThisClass(),
            CProductStructureNode::GetThisClass(), CBOMTable::GetThisClass()};
}
