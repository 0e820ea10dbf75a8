#pragma once
// What the main frame needs of a task document, so the frame's commands do not depend on the document's
// insides: its batch side (CDiggerTaskDocument), its path, and adding a drawing file to the open batch.
#include "vantrel/core/engine/DiggerTaskDocument.h"

class CTaskDocument : public CDiggerTaskDocument {
public:
    // The task file; empty for a task never saved.
    virtual QString GetPathName() const = 0;
    // Posts the file to the batch the caller has opened (CMainFrame::BegPostTasks).
    virtual void AddDrawing(const QString& path) = 0;
};

// Where a task document posts its files: the main frame's engine.
class CTaskHost {
public:
    virtual ~CTaskHost() = default;
    virtual void PostDrawingFile(CDiggerTaskDocument* document, const QString& path) = 0;
};
