/*
 * Removes the layout's windows from the project, which must outlive the model.
 */
#include "vantrel/layout/LayoutModel.h"

#include "vantrel/core/VantrelProject.h"

CLayoutModel::~CLayoutModel()
{
    for (const CInforDbObjectID& id : m_layoutList)
        m_project.RemoveInforObject(id);
}
