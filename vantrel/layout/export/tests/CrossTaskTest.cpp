// Two tasks and steps that pump events, as the print run does: what arrives during a run waits for it.
#include "vantrel/layout/export/tests/QueueFixture.h"

#include "platform/framework/HostWindow.h"
#include "platform/system/Prompt.h"
#include "vantrel/layout/export/ExportAbort.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Takes the place of the host's main window and keeps just the codes of the reported records, so a
// test can tell which message a refused action produced.
class OutputRecorder : public CHostMainWindow {
public:
    QList<int> codes;
    void OutPutMsg(const CReport* report) override
    {
        for (const CReportRecord& r : report->Records())
            codes.append(r.code);
    }
    void SendMeterMessage(int, long long, const QString&) override {}
};

// A task with its queue and a step that, during its run, posts the test's action and pumps events.
struct Task {
    // The host is declared before the step and the queue because both are built from it, and so it
    // is also destroyed after them. One recording step serves all four step types.
    Task(const char* title, QStringList* log) : host(QString::fromLatin1(title), log), step(host), queue(host, &host)
    {
        for (int type : {1, 2, 3, 4})
            queue.SetStep(type, &step);
    }
    RecordingTask host;
    RecordingStep step;
    CExportStepQueue queue;
};

// The action is posted rather than called: PrintAbortProc then delivers it while the step is still
// on the stack, the way a user's command arrives in the middle of a run.
void DuringStep(Task& task, std::function<void()> action)
{
    task.step.action = [action](CExportStepQueue&, int) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), action, Qt::QueuedConnection);
        PrintAbortProc();
    };
}

class CrossTask : public ::testing::Test {
protected:
    CrossTask()
    {
        UserAbortFlag() = 0;
        SetHostMainWindow(&output);
    }
    ~CrossTask() override
    {
        // The window pointer goes before the output member it points to is destroyed. The abort
        // flag is shared by the whole process and would otherwise carry over into the next test.
        SetHostMainWindow(nullptr);
        UserAbortFlag() = 0;
    }
    QStringList log;
    OutputRecorder output;
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scoped{prompts};
};

// Option 0x4 asks for step 2 alone. The rearrange requested during it is logged after EndExport,
// while TryChangeLayout is refused on the spot with message 39. Once the queue is idle both calls
// take effect immediately, so the count becomes 1 + 1 = 2.
TEST_F(CrossTask, ReArrangeAskedDuringTheStepWaitsForTheEnd)
{
    Task a("A", &log);
    bool layoutChangeAllowed = true;
    DuringStep(a, [&] {
        a.queue.RequestReArrange();
        layoutChangeAllowed = a.queue.TryChangeLayout();
    });
    a.queue.ExportDrawing(0x4);
    PumpAll();
    EXPECT_EQ(log, (QStringList{"A: BeginExport A", "A: step 2", "A: EndExport A", "A: ReArrange"}));
    EXPECT_FALSE(layoutChangeAllowed);
    EXPECT_EQ(output.codes, QList<int>{39});
    EXPECT_TRUE(a.queue.TryChangeLayout());
    a.queue.RequestReArrange();
    EXPECT_EQ(a.host.reArranges, 2) << "idle: at once";
}

// The print command's state is shared between queues, so A's run disables it for B too. B's
// ExportDrawing is kept instead of dropped, and its BeginExport follows A's EndExport.
TEST_F(CrossTask, SecondTaskWaitsForTheRun)
{
    Task a("A", &log);
    Task b("B", &log);
    bool printEnabled = true;
    DuringStep(a, [&] {
        printEnabled = CExportStepQueue::IsPrintCommandEnabled();
        b.queue.OnPrintBegin();  // disabled: does nothing
        b.queue.ExportDrawing(0x4);
    });
    a.queue.ExportDrawing(0x4);
    PumpAll();
    EXPECT_FALSE(printEnabled);
    EXPECT_EQ(log, (QStringList{"A: BeginExport A", "A: step 2", "A: EndExport A", "B: BeginExport B",
                                "B: step 2", "B: EndExport B"}));
    EXPECT_TRUE(CExportStepQueue::IsPrintCommandEnabled());
}

TEST_F(CrossTask, OwnRequestDuringTheRunStartsItsOwnRun)
{
    Task a("A", &log);
    DuringStep(a, [&] {
        // Without this the second run's step would ask for a third run, and so on.
        a.step.action = nullptr;
        a.queue.ExportDrawing(0x4);
    });
    a.queue.ExportDrawing(0x4);
    PumpAll();
    EXPECT_EQ(log, (QStringList{"A: BeginExport A", "A: step 2", "A: EndExport A", "A: BeginExport A",
                                "A: step 2", "A: EndExport A"}));
}

// Closing sets the abort flag, so PrintAbortProc returns false, but the callback that destroys the
// task is held until the step has reported done. Options 0x4 | 0x1 queue step 3 and then step 2;
// the log shows step 2 dropped while the final ReArrange and EndExport still happen.
TEST_F(CrossTask, ClosingDuringTheStepWaitsForItsDone)
{
    auto a = std::make_unique<Task>("A", &log);
    bool closed = false;
    bool abortSeen = false;
    a->step.action = [&](CExportStepQueue& queue, int) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                a->queue.RequestClose([&] {
                    a.reset();
                    closed = true;
                });
            },
            Qt::QueuedConnection);
        abortSeen = !PrintAbortProc();
        EXPECT_FALSE(closed) << "the task stays while its step runs";
        EXPECT_TRUE(queue.IsRunActive());
    };
    a->queue.ExportDrawing(0x4 | 0x1);
    PumpAll();
    EXPECT_TRUE(abortSeen);
    EXPECT_TRUE(closed);
    EXPECT_EQ(UserAbortFlag(), 1);
    EXPECT_EQ(log, (QStringList{"A: BeginExport A", "A: ReArrange", "A: step 3", "A: ReArrange",
                                "A: EndExport A"}));
}

// With no run to wait for, the callback runs before RequestClose returns and the abort flag stays
// clear.
TEST_F(CrossTask, ClosingAnIdleTaskIsAtOnce)
{
    Task a("A", &log);
    bool closed = false;
    a.queue.RequestClose([&] { closed = true; });
    EXPECT_TRUE(closed);
    EXPECT_EQ(UserAbortFlag(), 0);
}

}  // namespace
