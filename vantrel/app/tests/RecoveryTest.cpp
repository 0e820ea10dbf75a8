// Restart support: recovery copies of changed tasks every ten minutes of the clock, none left by a clean
// exit, and those of a run that ended without closing them offered once at the next start.
#include "vantrel/app/tests/AppFixture.h"

#include "platform/system/Clock.h"
#include "vantrel/app/RecoveryCopies.h"
#include "vantrel/app/VantrelView.h"
#include "vantrel/core/VantrelDoc.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QMdiArea>
#include <QProcess>
#include <QSysInfo>

using namespace apptest;

namespace {

// Runs the program through starts, saves and ends of runs, and checks what lies in the recovery
// folder after each step. Tests move time by adding to clock.tick and then call Poll, so no test
// waits for real minutes. Start queues the answer to the recovery offer and hands over the app.
// Closing the frame is the clean exit, while destroying the app without closing it stands for a
// killed run, whose copies the next Start finds.
constexpr qint64 kMinute = 60 * 1000;

// The recovery copies on disk, wherever they are.
QStringList Copies()
{
    QStringList copies;
    // Copies lie in a folder for each run, so without Subdirectories this would find none of them.
    QDirIterator it(CRecoveryCopies::Folder(), {QStringLiteral("*.vnt")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        copies << it.next();
    return copies;
}

QStringList RunFolders()
{
    // Lock files lie beside these folders and are not counted, so an empty list says nothing about
    // locks.
    return QDir(CRecoveryCopies::Folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

struct RecoveryTest : ::testing::Test {
    // The folder outlasts a test: copies left by an earlier one would be offered at the next start
    // and upset the counts.
    void SetUp() override { QDir(CRecoveryCopies::Folder()).removeRecursively(); }

    // A start of the program with the recovery offer answered.
    std::unique_ptr<CVantrelApp> Start(int answer)
    {
        // Assigning replaces the whole list, so an answer unused by an earlier start is not taken
        // by this one.
        prompts.messageAnswers = {answer};
        auto app = std::make_unique<CVantrelApp>(ProgramFolder(QStringLiteral("frame"), true), QStringLiteral("/opt/vantrel/vantrel"));
        // Null when the start does not go on to run, so callers assert the pointer before using
        // it.
        return app->InitInstance({}) == CVantrelApp::Start::Run ? std::move(app) : nullptr;
    }

    // Declared before the scoped object that refers to it, so it is built first and destroyed
    // last; the prompts follow the same order.
    sys::ScriptedClock clock;
    sys::ScopedClock scopedClock{clock};
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scopedPrompts{prompts};
    const QString userFile = testkit::sandboxDir() + QStringLiteral("/user.vnt");
};

TEST_F(RecoveryTest, ACopyAppearsAfterTenMinutesGoesWithASaveAndACleanExitLeavesNone)
{
    auto app = Start(sys::IDYES);
    ASSERT_TRUE(app);
    CMainFrame& frame = *app->MainFrame();
    CVantrelDoc& task = *frame.ActiveTask();
    ASSERT_TRUE(task.DoSave(userFile));
    const QByteArray saved = testkit::readFile(userFile);
    // The flag alone makes the task count as changed; its content stays as saved.
    task.SetModifiedFlag(true);

    // Both sides of the limit: the poll at 9 minutes writes nothing, the one at 9 + 1 = 10 writes
    // the copy.
    clock.tick += 9 * kMinute;
    frame.Recovery().Poll();
    EXPECT_TRUE(Copies().isEmpty()) << "nine minutes";
    clock.tick += kMinute;
    frame.Recovery().Poll();
    ASSERT_EQ(Copies().size(), 1);
    EXPECT_EQ(testkit::readFile(userFile), saved) << "never over the user's file";
    // A copy is not a save: were the mark cleared, closing would no longer ask about the changes.
    EXPECT_TRUE(task.IsModified());

    task.OnFileSave();
    // No Poll runs in between, so the save itself must remove the copy.
    EXPECT_TRUE(Copies().isEmpty()) << "saved";
    task.SetModifiedFlag(true);
    clock.tick += 10 * kMinute;
    frame.Recovery().Poll();
    ASSERT_EQ(Copies().size(), 1);

    prompts.messageAnswers = {sys::IDNO};  // the changed task is not saved
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(Copies().isEmpty());
    // The copies must be gone once the frame has closed; the run's folder is checked only after
    // the app is destroyed.
    app.reset();
    EXPECT_TRUE(RunFolders().isEmpty());
}

TEST_F(RecoveryTest, AKilledRunsCopiesAreOfferedOnceAndReopenChangedWithTheUsersPaths)
{
    {
        auto app = Start(sys::IDYES);
        ASSERT_TRUE(app);
        CMainFrame& frame = *app->MainFrame();
        ASSERT_TRUE(frame.ActiveTask()->DoSave(userFile));
        frame.ActiveTask()->SetModifiedFlag(true);
        // This second task is never saved, so it has a title but no path, the other case the
        // reopening must handle.
        ASSERT_NE(frame.NewTask(), nullptr);
        frame.ActiveTask()->SetModifiedFlag(true);
        clock.tick += 10 * kMinute;
        frame.Recovery().Poll();
        ASSERT_EQ(Copies().size(), 2);
        // Stands in for a second start during the first run. Its own task list is empty, so
        // whatever it reported could only come from the other run.
        CRecoveryCopies other([] { return std::vector<CVantrelDoc*>(); });
        EXPECT_TRUE(other.Leftovers().isEmpty()) << "a run still going keeps its copies";
    }  // ends without closing its tasks, as a killed run does
    ASSERT_EQ(Copies().size(), 2);
    // A run killed while writing its first copy left a task file without its note: nothing to offer.
    testkit::writeFile(CRecoveryCopies::Folder() + QStringLiteral("/run-killed/task-1.vnt"), "partial");

    prompts.asked.clear();
    auto second = Start(sys::IDYES);
    ASSERT_TRUE(second);
    // One question covers both copies, and its text gives 2: the partial file planted above must
    // not raise the number.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral("2")));
    CMainFrame& frame = *second->MainFrame();
    ASSERT_EQ(frame.GetDocCount(), 2) << "the reopened tasks stand in for a new one";
    QMap<QString, QString> reopened;  // title -> path
    for (QMdiSubWindow* window : frame.findChild<QMdiArea*>()->subWindowList()) {
        CVantrelDoc& task = static_cast<CChildFrame*>(window)->Document();
        EXPECT_TRUE(task.IsModified()) << task.GetTitle().toStdString();
        reopened.insert(task.GetTitle(), task.GetPathName());
    }
    // The saved task gets its own path back, not that of the copy, and the unsaved one stays
    // without a path.
    EXPECT_EQ(reopened, (QMap<QString, QString>{{QStringLiteral("user.vnt"), userFile}, {QStringLiteral("Task2"), QString()}}));
    QStringList fresh;
    for (int i = 0; i < 2; ++i)
        fresh << frame.NewTask()->GetTitle();
    // Task1 is free because the first task now bears its file's name; Task2 is taken by the
    // reopened task, so the second new one moves on to Task3.
    EXPECT_EQ(fresh, QStringList({QStringLiteral("Task1"), QStringLiteral("Task3")})) << "no two tasks share a title";
    EXPECT_EQ(Copies().size(), 2) << "kept as this run's copies";
    EXPECT_EQ(RunFolders().size(), 1) << "the killed runs' folders are gone";
    second.reset();  // killed again

    prompts.asked.clear();
    // The second run left its two copies behind, so there is again something to offer, this time
    // refused.
    auto declined = Start(sys::IDNO);
    ASSERT_TRUE(declined);
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(declined->MainFrame()->GetDocCount(), 1) << "a new task only";
    EXPECT_TRUE(Copies().isEmpty()) << "declined copies are dropped";
    declined.reset();
    prompts.asked.clear();
    // The app lives only to the end of this statement; the prompts it raised are all that is
    // checked.
    ASSERT_TRUE(Start(sys::IDYES));
    EXPECT_TRUE(prompts.asked.empty()) << "offered once";
}

// A run killed before it wrote a copy left only its lock: the next start removes it; a live run's lock stays.
TEST_F(RecoveryTest, ALockLeftWithoutCopiesByAKilledRunIsRemoved)
{
    ASSERT_TRUE(QDir().mkpath(CRecoveryCopies::Folder()));
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForStarted());
    // Read before waitForFinished, because QProcess reports 0 once the process has ended.
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    const QString killed = CRecoveryCopies::Folder() + QStringLiteral("/run-%1-0badf00d.lock").arg(deadPid);
    // The lock names an ended process on this very host, so its owner can be found to be gone.
    testkit::writeFile(killed, QStringLiteral("%1\nvantrel\n%2\n").arg(deadPid).arg(QSysInfo::machineHostName()).toUtf8());
    // Has to live to the end of the test: it is the running owner of the second lock.
    CRecoveryCopies live([] { return std::vector<CVantrelDoc*>(); });
    const QStringList locks = QDir(CRecoveryCopies::Folder()).entryList({QStringLiteral("run-*.lock")}, QDir::Files);
    ASSERT_EQ(locks.size(), 2);

    auto app = Start(sys::IDYES);
    ASSERT_TRUE(app);
    EXPECT_TRUE(prompts.asked.empty()) << "nothing to offer";
    EXPECT_FALSE(QFile::exists(killed));
    const QStringList after = QDir(CRecoveryCopies::Folder()).entryList({QStringLiteral("run-*.lock")}, QDir::Files);
    // Still two, but not the same two: the planted lock went and the new run's came.
    EXPECT_EQ(after.size(), 2) << "the live run's and the new run's: " << after.join(u' ').toStdString();
    for (const QString& lock : locks)
        if (!lock.contains(QStringLiteral("0badf00d")))
            EXPECT_TRUE(after.contains(lock)) << "the live run keeps its lock";
}

}  // namespace
