#pragma once
// The main frame's half of the extraction engine: batches opened by the task documents, the handlers of the
// engine's messages (the loaded drawings go to their tasks, the batch ends with a summary in the output pane)
// and the cancel command. User-interface thread only.
#include "vantrel/core/engine/DiggerMessages.h"

#include <QHash>
#include <QString>

class CDiggerTask;
class CDiggerTaskDocument;
class CParallelDiggerManager;

// The main frame's windows and the automation objects, as the batch drives them.
class CBatchFrameView {
public:
    virtual ~CBatchFrameView() = default;
    // The document is one of the application's open task documents.
    virtual bool IsOpenTaskDocument(const CDiggerTaskDocument* document) const = 0;
    virtual bool IsActiveTaskDocument(const CDiggerTaskDocument* document) const = 0;
    // The batch progress dialog: made once (placed at the frame's lower right), then shown and hidden.
    virtual void CreateBatchProgress() = 0;
    virtual void ShowBatchProgress() = 0;
    virtual void HideBatchProgress() = 0;
    // Fired on every live automation application object.
    virtual void FireBeginExecuteTask(const QString& title) = 0;
    virtual void FireEndExecuteTask(const QString& title) = 0;
};

class CBatchPosting : public CDiggerMessageHandler {
public:
    CBatchPosting(CParallelDiggerManager& engine, CBatchFrameView& view) : m_engine(engine), m_view(view) {}

    // Opens a batch (nested calls only count); 0, or -1 when the engine still runs an earlier batch (the
    // batch counts as open all the same: close it with EndPostTasks).
    int BegPostTasks(bool start, CDiggerTaskDocument* client);
    // The new id; -1 when the engine refused the task (no done message comes for it).
    qint64 PostDiggerTask(const CDiggerTask& task);
    void EndPostTasks(CDiggerTaskDocument* client);

    void OnTaskDone(CDiggerTask& task) override;
    void OnTasksDone(CDiggerTaskDocument* client) override;
    void OnTasksCanseled(CDiggerTaskDocument* client) override;
    // Command 156, the batch progress dialog's Cancel.
    void OnCancelTasks();

    int NestingLevel() const { return m_nLevel; }
    // Files of the document posted and not yet delivered: a closing task cancels only a batch holding some.
    bool HoldsFilesOf(const CDiggerTaskDocument* document) const { return m_outstanding.value(document) > 0; }

private:
    void WriteSummary(const CDiggerTaskDocument& document) const;

    CParallelDiggerManager& m_engine;
    CBatchFrameView& m_view;
    int m_nLevel = 0;
    bool m_bProgressCreated = false;
    CDiggerTaskDocument* m_pClient = nullptr;
    int m_nPosted = 0;
    bool m_bReadBack = false;  // the batch reads an opened task's drawings again
    QHash<const CDiggerTaskDocument*, int> m_outstanding;  // posted and not yet delivered, per task
    int m_nFilesAtStart = 0;
    int m_nWindowsAtStart = 0;
};
