/*
 * Runs CExportStepQueue against a recording task and step and compares the log of events,
 * rearrangements and steps with the expected order. A request fills the queue and the run then
 * advances through posted events: a step reports done, and the next one starts when that event is
 * delivered, so the tests pump events between request and check. Cancelling goes through the
 * process-wide abort flag, and settings changed for a step are expected back at the end. The later
 * tests cover the cleaning of temporary files at the start of an export, the temporary folder and
 * the event pump that steps call.
 */
#include "vantrel/layout/export/tests/QueueFixture.h"

#include "platform/framework/HostWindow.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/layout/export/ExportAbort.h"
#include "vantrel/layout/export/OutputNaming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Has external linkage because the cross-task tests call it as well. sendPostedEvents leaves
// events posted during a pass for the next pass, so a run that posts one event from another needs
// several rounds; a chain longer than 20 would stay unfinished.
void PumpAll()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::sendPostedEvents();
}

namespace {

// The task writes to log and the queue refers to task, so the members are declared in that order.
// The constructor clears the abort flag because an earlier test may have left it set.
class QueueTest : public ::testing::Test {
protected:
    QueueTest()
    {
        for (int type : {1, 2, 3, 4})
            queue.SetStep(type, &step);
        UserAbortFlag() = 0;
    }
    ~QueueTest() override { MainUserPreference::m_bClearTmpFileWhileBeginExport = 0; }

    QStringList log;
    RecordingTask task{QStringLiteral("A"), &log};
    RecordingStep step{task};
    CExportStepQueue queue{task, &task};
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scoped{prompts};

    // Returns the text of each recorded prompt; for the runs here these are the folders that were
    // opened.
    QStringList opened() const
    {
        QStringList folders;
        for (const auto& p : prompts.asked)
            folders.append(p.text);
        return folders;
    }
};

// Task type 1 gives step 3 whatever the plot-file flag says. Type 0 gives step 1 with the flag and
// step 4 without it, and type 2 gives step 4 even with the flag. The queue is filled before
// OnPrintBegin returns, so it is read before pumping.
TEST_F(QueueTest, PrintCommandQueuesOneStepByTaskType)
{
    struct Case {
        int taskType, plotFile, step;
    };
    for (const Case c : {Case{1, 0, 3}, Case{1, 1, 3}, Case{0, 1, 1}, Case{0, 0, 4}, Case{2, 1, 4}}) {
        task.taskType = c.taskType;
        task.print.m_bPlotFile = c.plotFile;
        queue.OnPrintBegin();
        EXPECT_EQ(queue.Steps(), QList<int>{c.step}) << c.taskType << c.plotFile;
        EXPECT_EQ(UserAbortFlag(), 0);
        PumpAll();
        EXPECT_FALSE(queue.IsRunActive());
    }
}

// The order is fixed by the queue: bit 0x1 gives step 3, 0x2 gives step 1 and 0x4 gives step 2,
// while 0x10 adds no step. Steps 3 and 1 are preceded by a rearrangement because they change the
// print settings; step 2 is not, and one more follows at the end for the restored settings.
TEST_F(QueueTest, ExportOptionsGivePdfPlotDwg)
{
    queue.ExportDrawing(0x7 | 0x10);
    PumpAll();
    EXPECT_EQ(log, (QStringList{"A: BeginExport A", "A: ReArrange", "A: step 3", "A: ReArrange", "A: step 1",
                                "A: step 2", "A: ReArrange", "A: EndExport A"}));
}

// The split command's operation: its steps in its order, begun before it returns; nothing queued or begun
// for none; a running queue is never emptied.
TEST_F(QueueTest, BeginStepsRunsTheChosenStepsAtOnce)
{
    // The flag is set beforehand to show that even an empty request clears a cancel left from
    // earlier.
    UserAbortFlag() = 1;
    EXPECT_TRUE(queue.BeginSteps({}));
    EXPECT_EQ(UserAbortFlag(), 0);
    EXPECT_FALSE(queue.IsRunActive());
    EXPECT_TRUE(log.isEmpty());

    UserAbortFlag() = 1;
    EXPECT_TRUE(queue.BeginSteps({kStepPdf, kStepDwg}));
    EXPECT_EQ(queue.Steps(), (QList<int>{kStepPdf, kStepDwg}));
    EXPECT_TRUE(queue.IsRunActive()) << "the first step runs and has not reported done yet";
    EXPECT_EQ(log, (QStringList{"A: BeginExport A", "A: ReArrange", "A: step 3"}));
    EXPECT_FALSE(queue.BeginSteps({kStepPlotFile}));
    EXPECT_EQ(queue.Steps(), (QList<int>{kStepPdf, kStepDwg}));
    PumpAll();
    // The first three entries were logged before BeginSteps returned, so only the rest of the run
    // is compared here.
    EXPECT_EQ(log.mid(3), (QStringList{"A: step 2", "A: ReArrange", "A: EndExport A"}));
    EXPECT_FALSE(queue.IsRunActive());
}

// The PDF step works with task type 1 and the plot step with the plot-file flag set; both must be
// back at 0 afterwards. The three rearrangements are one before each of the two steps and one
// after the restore.
TEST_F(QueueTest, RunRestoresTheTaskSettings)
{
    queue.ExportDrawing(0x1 | 0x2);
    PumpAll();
    EXPECT_EQ(task.taskType, 0);
    EXPECT_EQ(task.print.m_bPlotFile, 0);
    EXPECT_EQ(task.reArranges, 3) << "once per print step and once more at the end";
    EXPECT_FALSE(queue.IsRunActive());
    EXPECT_TRUE(queue.Steps().isEmpty());
}

TEST_F(QueueTest, EmptyRunFiresOnlyTheEvents)
{
    queue.ExportDrawing(0);
    PumpAll();
    EXPECT_EQ(log, (QStringList{"A: BeginExport A", "A: EndExport A"}));
    EXPECT_TRUE(prompts.asked.empty());
}

// Counts the events instead of comparing the whole log, so that a begin fired once by the command
// and again by the run would show.
TEST_F(QueueTest, PrintCommandFiresBeginExportInBegin)
{
    task.taskType = 1;
    queue.OnPrintBegin();
    PumpAll();
    EXPECT_EQ(log.count("A: BeginExport A"), 1);
    EXPECT_EQ(log.count("A: EndExport A"), 1);
}

// Step 3 records two folders but opens just the first, /x/out. Step 1 also has /x/out first; since
// that is already open it is skipped, and /x/Out does not take its place.
TEST_F(QueueTest, EachStepOpensAtMostItsFirstFolder)
{
    task.pdf.m_bOpenOutputFolder = 1;
    task.print.m_bOpenOutputFolder = 1;
    step.action = [](CExportStepQueue& q, int type) {
        if (type == 3) {
            q.AddOutputFolder("/x/out");
            q.AddOutputFolder("/x/other");
        } else {
            q.AddOutputFolder("/x/out");
            q.AddOutputFolder("/x/Out");
        }
    };
    queue.ExportDrawing(0x1 | 0x2);
    PumpAll();
    EXPECT_EQ(opened(), QStringList{"/x/out"});
    for (const auto& p : prompts.asked)
        EXPECT_EQ(p.kind, "desktop");
}

// Folder names are compared with case, as the file system may hold both, so each step opens its
// own.
TEST_F(QueueTest, FoldersOfCaseDifferentNamesAreTwo)
{
    task.pdf.m_bOpenOutputFolder = 1;
    task.print.m_bOpenOutputFolder = 1;
    step.action = [](CExportStepQueue& q, int type) { q.AddOutputFolder(type == 3 ? "/x/out" : "/x/Out"); };
    queue.ExportDrawing(0x1 | 0x2);
    PumpAll();
    EXPECT_EQ(opened(), (QStringList{"/x/out", "/x/Out"}));
}

// Steps 3, 1 and 2 are queued and the cancel comes during step 1. Step 2 is dropped, yet the
// settings are restored and EndExport fires. The folder recorded by step 3, which had finished, is
// not opened either.
TEST_F(QueueTest, CancelledRunRestoresAndOpensNothing)
{
    task.pdf.m_bOpenOutputFolder = 1;
    step.action = [](CExportStepQueue& q, int type) {
        q.AddOutputFolder("/x/out");
        if (type == 1)
            UserAbortFlag() = 1;
    };
    queue.ExportDrawing(0x2 | 0x1 | 0x4);
    PumpAll();
    EXPECT_EQ(log, (QStringList{"A: BeginExport A", "A: ReArrange", "A: step 3", "A: ReArrange", "A: step 1",
                                "A: ReArrange", "A: EndExport A"}));
    EXPECT_EQ(task.taskType, 0);
    EXPECT_EQ(task.print.m_bPlotFile, 0);
    EXPECT_TRUE(prompts.asked.empty());
}

// ExportDrawing only posts the begin, so the queue is already active although nothing has run. The
// cancel ends the run with one EndExport, but the queue stays active until the step's own done
// arrives; a further done after that must not end, restore or rearrange a second time.
TEST_F(QueueTest, CancelDuringTheFirstStepEndsOnceAndTheLateDoneChangesNothing)
{
    step.action = [](CExportStepQueue&, int) { UserAbortFlag() = 1; };
    queue.ExportDrawing(0x1 | 0x2);
    EXPECT_TRUE(queue.IsRunActive());
    QCoreApplication::sendPostedEvents();  // the begin: the step runs and is cancelled, its done is posted
    EXPECT_EQ(log.count("A: EndExport A"), 1);
    EXPECT_TRUE(queue.IsRunActive()) << "active until the step has reported done";
    PumpAll();
    EXPECT_FALSE(queue.IsRunActive());
    const QStringList before = log;
    const int reArranges = task.reArranges;
    queue.PostStepDone();
    PumpAll();
    EXPECT_EQ(log, before);
    EXPECT_EQ(task.reArranges, reArranges);
    EXPECT_EQ(task.taskType, 0);
}

// No step object is set for type 2 here, so the run must skip it instead of waiting for a done
// that would not come.
TEST_F(QueueTest, StepTypeWithoutOutputEndsAtOnce)
{
    CExportStepQueue bare(task, &task);
    bare.ExportDrawing(0x4);
    PumpAll();
    EXPECT_EQ(log, (QStringList{"A: BeginExport A", "A: EndExport A"}));
    EXPECT_FALSE(bare.IsRunActive());
}

// The wanted folder exists, so the first step gets out_1版 and keeps getting it even after creating
// it, because the mapping is remembered. The next step starts with an empty mapping, finds out_1版
// taken and gets out_2版 twice.
TEST_F(QueueTest, EveryStepMapsWantedFoldersAfresh)
{
    QTemporaryDir dir;
    const QString wanted = dir.filePath("out");
    QDir().mkpath(wanted);
    QStringList given;
    step.action = [&](CExportStepQueue&, int) {
        for (int task = 0; task < 2; ++task) {
            QString folder;
            COutputNaming::Process().MakeUniqueOutputFolder(folder, wanted, QStringLiteral("版"));
            QDir().mkpath(folder);
            given.append(folder);
        }
    };
    queue.ExportDrawing(0x1 | 0x2);
    PumpAll();
    EXPECT_EQ(given, (QStringList{wanted + "_1版", wanted + "_1版", wanted + "_2版", wanted + "_2版"}));
}

// An unknown task type such as 5 leaves the caller's text untouched, so callers have to initialise
// it.
TEST_F(QueueTest, TaskDescription)
{
    struct Case {
        int taskType, plotFile;
        const char* label;
    };
    for (const Case c : {Case{1, 0, "正在输出PDF"}, Case{0, 1, "正在输出PLT"}, Case{0, 0, "正在输出 To "},
                         Case{5, 0, "unchanged"}}) {
        task.taskType = c.taskType;
        task.print.m_bPlotFile = c.plotFile;
        QString out = QStringLiteral("unchanged");
        queue.GetTaskDescription(out);
        EXPECT_EQ(out, QString::fromUtf8(c.label));
    }
}

// Puts six files into a temporary documents folder. Three match the cleaning rule; the others
// differ in prefix, extension or just the case of the prefix.
class TempFiles : public QueueTest {
protected:
    QTemporaryDir documents;
    QStringList names{"VNTmp1.plt", "VNTmpA.pdf", "VNTmp.log", "keep.plt", "VNTmp2.txt", "vntmp3.plt"};
    TempFiles()
    {
        // With no configured directory the temporary folder falls back to this one, so the
        // cleaning cannot reach the user's real documents.
        qputenv("XDG_DOCUMENTS_DIR", documents.path().toUtf8());
        MainUserPreference::m_strTmpFileDirectory.clear();
        for (const QString& name : names) {
            QFile f(documents.filePath(name));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    ~TempFiles() override { qunsetenv("XDG_DOCUMENTS_DIR"); }
    QStringList left() const { return QDir(documents.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(TempFiles, StayWithThePreferenceOff)
{
    queue.ExportDrawing(0);
    PumpAll();
    EXPECT_EQ(left().size(), names.size());
}

// Cleaning happens at the start of an export, even one without steps. It needs the prefix VNTmp in
// this exact case and one of the extensions plt, pdf or log, so vntmp3.plt and VNTmp2.txt stay.
TEST_F(TempFiles, GoToTheTrashWithThePreferenceOn)
{
    MainUserPreference::m_bClearTmpFileWhileBeginExport = 1;
    queue.ExportDrawing(0);
    PumpAll();
    EXPECT_EQ(left(), (QStringList{"VNTmp2.txt", "keep.plt", "vntmp3.plt"}));
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files");
    for (const char* name : {"VNTmp1.plt", "VNTmpA.pdf", "VNTmp.log"}) {
        EXPECT_TRUE(QFile::exists(trash + '/' + name)) << name;
        // The trash is shared between tests, so the files are removed to leave these names free in
        // it.
        QFile::remove(trash + '/' + name);
    }
}

// Uses the returned paths rather than the old names, since a trash may rename a file whose name it
// already holds.
TEST_F(TempFiles, CleaningReportsWhereEachFileWent)
{
    const QStringList moved = CleanOutputTempFiles(documents.path());
    ASSERT_EQ(moved.size(), 3);
    for (const QString& path : moved) {
        EXPECT_TRUE(QFile::exists(path)) << qPrintable(path);
        EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_DATA_HOME"))) << qPrintable(path);
        QFile::remove(path);
    }
}

// A configured folder wins and is created with its missing parents, here both a and a/b. Once the
// setting is cleared, the documents folder serves and is created in the same way.
TEST(OutputTempFolder, ConfiguredFolderOrMissingDocumentsFolderIsCreated)
{
    QTemporaryDir dir;
    MainUserPreference::m_strTmpFileDirectory = dir.filePath("a/b");
    EXPECT_EQ(GetOutputTempFolder(), dir.filePath("a/b"));
    EXPECT_TRUE(QDir(dir.filePath("a/b")).exists());
    MainUserPreference::m_strTmpFileDirectory.clear();
    qputenv("XDG_DOCUMENTS_DIR", dir.filePath("Documents").toUtf8());
    EXPECT_EQ(GetOutputTempFolder(), dir.filePath("Documents"));
    EXPECT_TRUE(QDir(dir.filePath("Documents")).exists());
    qunsetenv("XDG_DOCUMENTS_DIR");
}

// A true result means that the output may go on. A quit event gives false once and is used up by
// that call, while a set abort flag gives false without handling events at all.
TEST(AbortProc, PumpsWhileClearAndStopsOnQuitOrAbort)
{
    UserAbortFlag() = 0;
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(PrintAbortProc());
    EXPECT_TRUE(ran);
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    EXPECT_FALSE(PrintAbortProc());
    EXPECT_TRUE(PrintAbortProc()) << "the quit was handled";
    UserAbortFlag() = 1;
    ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    EXPECT_FALSE(PrintAbortProc());
    EXPECT_FALSE(ran) << "nothing is pumped once the user cancelled";
    UserAbortFlag() = 0;
    // The last posted call still refers to ran, so it has to be delivered before this local goes
    // out of scope.
    PumpAll();
}

}  // namespace
