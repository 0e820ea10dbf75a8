#pragma once
// Drawings, a recording main window, task documents and an engine wired to a mailbox the test thread
// drains as the user-interface thread would.
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/HostWindow.h"
#include "platform/plugins/AcceptHelpers.h"
#include "platform/system/Event.h"
#include "vantrel/core/engine/BatchPosting.h"
#include "vantrel/core/engine/DiggerMessages.h"
#include "vantrel/core/engine/DiggerTask.h"
#include "vantrel/core/engine/DiggerTaskDocument.h"
#include "vantrel/core/engine/ParallelDiggerManager.h"

#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace enginetest {

// An A0 frame at 1:1 with `entities` lines inside (at least the frame); without the frame when asked.
void WriteDxf(const QString& path, int entities = 1, bool framed = true);

// Kilobytes of this process's status line `name` ("VmRSS:", "VmHWM:"); -1 when it has none.
qint64 StatusKb(const char* name);
// Gives freed memory back to the system and starts the peak resident size (VmHWM) from here.
void ResetPeak();

// Output-pane lines (code and text) and progress messages, from any thread.
class RecordingWindow : public CHostMainWindow {
public:
    RecordingWindow() { SetHostMainWindow(this); }
    ~RecordingWindow() override { SetHostMainWindow(nullptr); }
    void OutPutMsg(const CReport* report) override;
    void SendMeterMessage(int message, long long, const QString& label) override;

    QList<CReportRecord> Records() const;
    QStringList TextsWithCode(int code) const;
    QStringList MeterLabels() const;

private:
    mutable std::mutex m_lock;
    QList<CReportRecord> m_records;
    QStringList m_meterLabels;
};

class FakeTaskDocument : public CDiggerTaskDocument {
public:
    QString GetTitle() const override { return QStringLiteral("任务1"); }
    int GetDrawingFileCount() const override { return int(docs.size()); }
    int GetDrawingWindowCount() const override { return windows; }
    void AddDrawingDoc(CDrawingDoc* document, int) override;
    void ReArrange(CReport*) override { ++rearranged; }
    void UpdateAllViews() override {}
    void ActivateLayoutFrame() override {}
    void FillDrawingTree() override { ++treeFilled; }

    std::vector<HlSmartPtr<CDrawingDoc>> docs;
    int windows = 0;
    int rearranged = 0;
    int treeFilled = 0;
};

class FakeFrameView : public CBatchFrameView {
public:
    bool IsOpenTaskDocument(const CDiggerTaskDocument* document) const override { return document == open; }
    bool IsActiveTaskDocument(const CDiggerTaskDocument*) const override { return true; }
    void CreateBatchProgress() override { ++created; }
    void ShowBatchProgress() override { ++shown; }
    void HideBatchProgress() override { ++hidden; }
    void FireBeginExecuteTask(const QString&) override { ++begun; }
    void FireEndExecuteTask(const QString&) override { ++ended; }

    const CDiggerTaskDocument* open = nullptr;
    int created = 0, shown = 0, hidden = 0, begun = 0, ended = 0;
};

// A DXF helper that signals when a read began and holds it until released.
class BlockingDxfHelper : public CDWGFileAcceptHelper {
public:
    BlockingDxfHelper(sys::Event& entered, sys::Event& release) : m_entered(entered), m_release(release) {}

protected:
    CDrawingDoc* read(const QString& path, const QString& extension, CDiggerContex* context) override;

private:
    sys::Event& m_entered;
    sys::Event& m_release;
};

// One worker whose every helper is a BlockingDxfHelper on these events.
CDiggerEngineOptions BlockingEngineOptions(sys::Event& entered, sys::Event& release);

// Hands each message to the batch and records its id.
class RecordingHandler : public CDiggerMessageHandler {
public:
    explicit RecordingHandler(CBatchPosting& batch) : m_batch(batch) {}
    void OnTaskDone(CDiggerTask& task) override;
    void OnTasksDone(CDiggerTaskDocument* client) override;
    void OnTasksCanseled(CDiggerTaskDocument* client) override;

    std::vector<int> ids;
    std::vector<qint64> taskIds;

private:
    CBatchPosting& m_batch;
};

// A started engine, its batch logic and the mailbox, for one task document.
struct EngineRig {
    explicit EngineRig(CDiggerEngineOptions options = {});
    ~EngineRig();

    // Posts one task per path in one batch.
    void PostBatch(const QStringList& paths, unsigned flags = kDiggerLoad | kDiggerAdd);
    // Delivers messages until the predicate holds; false when nothing came for 20 s.
    bool PumpUntil(const std::function<bool()>& done);
    bool PumpUntilMessage(int id);
    // The workers mark themselves idle right after posting their last result: waits (20 s at most) until
    // the engine is idle, delivering nothing.
    bool WaitUntilIdle();
    int Count(int id) const;

    RecordingWindow window;
    FakeTaskDocument document;
    FakeFrameView view;
    CDiggerMessageQueue mailbox;
    CParallelDiggerManager engine;
    CBatchPosting batch;
    RecordingHandler handler;
    QTemporaryDir dir;
};

}  // namespace enginetest
