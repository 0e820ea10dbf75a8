#pragma once
// The events of a task's automation object: its export runs, its print jobs and written files, its
// closing and its views' activation. A task has one only while the automation server runs.
#include "vantrel/layout/export/ExportStepQueue.h"
#include "vantrel/print/PrintRun.h"

class CTaskEvents : public CExportEvents, public CPrintRunEvents {
public:
    virtual void BeginClose() = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
};
