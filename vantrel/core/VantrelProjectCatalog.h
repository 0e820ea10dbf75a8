#pragma once
// The task's catalog: the stored object that carries the task-level state of CVantrelProject (task type,
// extraction flag, drawing lists, product structure, BOM tables) and the layout view's layout list into
// the task file and back.
#include "platform/framework/InforProject.h"

class CVantrelProjectCatalog : public CProjectCatalog {
    HL_DECLARE_DYNAMIC(CVantrelProjectCatalog)
public:
    // Writes the state of the catalog's store; 0 when the store is no task store or a node cannot be made.
    int SaveToXML(xml::TextWriter& out, int depth) const override;
    // Replaces the lists of the context's project with the file's; element order does not matter.
    int LoadFromXML(const xml::FlatNode& node, CDiggerContex* context, void* extra) override;
    using CProjectCatalog::LoadFromXML;
};
