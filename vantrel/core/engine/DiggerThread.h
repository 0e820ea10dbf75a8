#pragma once
// One extraction worker: a thread that runs the tasks the dispatcher hands it, keeping one accept helper
// per format for its life.
#include "platform/framework/ThreadSection.h"
#include "platform/system/Event.h"
#include "vantrel/core/engine/AcceptHelpers.h"
#include "vantrel/core/engine/DiggerTask.h"

#include <array>
#include <memory>
#include <thread>

class CFileAcceptHelper;
class CParallelDiggerManager;

class CDiggerThread {
public:
    enum State { kStopped = 0, kIdle = 1, kBusy = 2, kCancelRequested = 3 };

    explicit CDiggerThread(CParallelDiggerManager& engine);
    ~CDiggerThread();  // Stop
    CDiggerThread(const CDiggerThread&) = delete;
    CDiggerThread& operator=(const CDiggerThread&) = delete;

    // Starts the thread; false when it cannot be made.
    bool Start();
    // Ends the thread after its current task and waits for it.
    void Stop();
    // Asks the thread to end after its current task, without waiting (Stop waits).
    void RequestStop() { m_quit.set(); }

    int GetState() const;
    // Idle and not handed a task: the idle event is still set.
    bool IsIdle() const;
    // Copies the task in and wakes the worker (the dispatcher, under the engine lock); `reading` is the
    // file's share of the reading budget, held until the task ends.
    void Hand(const CDiggerTask& task, std::shared_ptr<const void> reading);
    // A busy worker is asked to cancel its task.
    void MarkCancelIfBusy();
    sys::Event& IdleEvent() { return m_idle; }

private:
    void Run();
    void RunTask();
    // Loads the file into the context; false when the task was cancelled meanwhile.
    bool Load(CMyDiggerContex& context, const QString& extension);
    void Extract(CMyDiggerContex& context);
    void ReleaseDrawing(CMyDiggerContex& context);
    void DropLoadedDocument(CMyDiggerContex& context);
    CFileAcceptHelper* Helper(AcceptHelperKind kind);
    void SetState(State state);

    CParallelDiggerManager& m_engine;
    std::thread m_thread;
    State m_state = kStopped;
    mutable SingleThreadSection m_lock;
    std::array<std::unique_ptr<CFileAcceptHelper>, kAcceptHelperKinds> m_helpers;
    sys::Event m_idle{true};
    sys::Event m_work;
    sys::Event m_quit;
    CDiggerTask m_task;
    std::shared_ptr<const void> m_reading;
};
