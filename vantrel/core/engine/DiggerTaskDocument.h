#pragma once
// What the extraction batch needs of a task document. The task document implements it; the engine only
// carries the pointer (in a task's context and as the batch client) and never calls it on a worker.
#include <QString>

class CDrawingDoc;
class CReport;

class CDiggerTaskDocument {
public:
    virtual ~CDiggerTaskDocument() = default;
    virtual QString GetTitle() const = 0;
    virtual int GetDrawingFileCount() const = 0;
    virtual int GetDrawingWindowCount() const = 0;
    // Takes the loaded drawing document (no reference yet) into the task.
    virtual void AddDrawingDoc(CDrawingDoc* document, int flag) = 0;
    // Takes a drawing file of its opened task file, read again (no reference yet), at that place of the
    // files it posted. A document that posts none ignores it.
    virtual void DrawingReadBack(unsigned /*file*/, CDrawingDoc* /*document*/) {}
    // The batch has ended (also when cancelled): no more of its drawings come.
    virtual void BatchEnded() {}
    // End of a batch: re-arrange the sheets (problems go to the report), update the views, rebuild the list.
    virtual void ReArrange(CReport* report) = 0;
    virtual void UpdateAllViews() = 0;
    virtual void ActivateLayoutFrame() = 0;
    virtual void FillDrawingTree() = 0;
};
