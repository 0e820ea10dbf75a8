#pragma once
// The main frame's part of the task road without windows: the extraction engine, its mailbox and the
// batch, for the command-line road and the tests. Results are delivered by RunUntilIdle on the calling
// thread (the user-interface thread of a program without windows).
#include "vantrel/core/DrawingProperties.h"
#include "vantrel/core/TaskFrame.h"
#include "vantrel/core/engine/BatchPosting.h"
#include "vantrel/core/engine/ParallelDiggerManager.h"

#include <QSet>

class CEngineTaskFrame : public CTaskFrame, private CBatchFrameView, private CDiggerMessageHandler {
public:
    explicit CEngineTaskFrame(CDiggerEngineOptions options = {});
    ~CEngineTaskFrame() override;

    // False when the engine's threads could not be started.
    bool IsRunning() const { return m_bRunning; }
    void AddTaskDocument(CDiggerTaskDocument* document) { m_open.insert(document); }
    void RemoveTaskDocument(CDiggerTaskDocument* document) { m_open.remove(document); }
    // Delivers the engine's results until no task waits, runs or is undelivered.
    void RunUntilIdle();

    int BatchLevel() const override { return m_batch.NestingLevel(); }
    bool KeepsScreenForm() const override { return m_engine.KeepsScreenForm(); }
    CWholeDrawings* WholeDrawings() override { return &m_engine.WholeDrawings(); }
    CReadingBudget* ReadingBudget() override { return &m_engine.ReadingBudget(); }
    void BegPostTasks(CDiggerTaskDocument* document) override { m_batch.BegPostTasks(false, document); }
    void EndPostTasks(CDiggerTaskDocument* document) override { m_batch.EndPostTasks(document); }
    bool PostDiggerTask(const CDiggerTask& task) override;
    CMultiProgressRows* BatchProgressRows() override { return nullptr; }
    bool TryToDoCommandExclusively() override;
    void StopExtraction(const CDiggerTaskDocument* document) override;
    void StopBrowserRendering() override {}
    void SetDrawingProperties(const tagDRAWINGPROPSTRUCT* properties) override;
    // What the property pane would show: none when blanked.
    const std::optional<tagDRAWINGPROPSTRUCT>& ShownProperties() const { return m_shownProperties; }
    QString AskSavePath(const QString&, unsigned) override { return {}; }
    bool RunPageSettingsDialog() override { return true; }
    void FireBeginNewTask(const QString&) override {}
    void FireEndNewTask(const QString&) override {}

private:
    bool IsOpenTaskDocument(const CDiggerTaskDocument* document) const override;
    bool IsActiveTaskDocument(const CDiggerTaskDocument*) const override { return true; }
    void CreateBatchProgress() override {}
    void ShowBatchProgress() override {}
    void HideBatchProgress() override {}
    void FireBeginExecuteTask(const QString&) override {}
    void FireEndExecuteTask(const QString&) override {}

    void OnTaskDone(CDiggerTask& task) override { m_batch.OnTaskDone(task); }
    void OnTasksDone(CDiggerTaskDocument* client) override { m_batch.OnTasksDone(client); }
    void OnTasksCanseled(CDiggerTaskDocument* client) override { m_batch.OnTasksCanseled(client); }

    CDiggerMessageQueue m_mailbox;  // outlives the engine
    CParallelDiggerManager m_engine;
    CBatchPosting m_batch;
    QSet<const CDiggerTaskDocument*> m_open;
    std::optional<tagDRAWINGPROPSTRUCT> m_shownProperties;
    bool m_bRunning = false;
};
