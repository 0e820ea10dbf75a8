// PDF output through the PDF printer program: the first job starts in the run, every later one from the
// program's ready event; errors, cancels and jobs that cannot start each end the step exactly once.
#include "PrintFixture.h"

#include "platform/testkit/TestEnv.h"
#include "vantrel/layout/export/ExportAbort.h"

#include <QDir>
#include <QFile>

namespace {

class PdfProgram : public PrintFixture {
protected:
    PdfProgram() { ThreeSheets(); }
    bool Written(int i) const { return QFile::exists(OutFolder() + QStringLiteral("/a%1.PDF").arg(i)); }
    QStringList TempFiles() const { return QDir(TempFolder()).entryList(QDir::Files); }
    // A later run of the same view over the same sheets writes all three files.
    void NextRunWritesAll()
    {
        for (int i = 1; i <= 3; ++i)
            QFile::remove(OutFolder() + QStringLiteral("/a%1.PDF").arg(i));
        program.failJob = program.noStartJob = program.cancelJob = program.abortAtReady = program.lostJob = 0;
        program.jobs = 0;
        const int ended = run.StepsEnded();
        RunStep(kStepPdf);
        EXPECT_EQ(run.StepsEnded(), ended + 1);
        EXPECT_TRUE(Written(1) && Written(2) && Written(3));
    }
};

TEST_F(PdfProgram, ThreeTasksGiveThreeFilesAndOneStepEnd)
{
    RunStep(kStepPdf);
    EXPECT_EQ(program.jobs, 3);
    EXPECT_TRUE(Written(1) && Written(2) && Written(3));
    EXPECT_EQ(RecordCodes(), QList<int>({-1, -1, -1}));
    EXPECT_EQ(Lines("program"), QStringList({"program start", "program close"}));
    EXPECT_EQ(run.StepsEnded(), 1);
    EXPECT_FALSE(run.IsPdfStepActive());
    EXPECT_EQ(run.CurrentPrintTaskIndex(), -1);
    EXPECT_TRUE(run.PrintTasks().empty());
    EXPECT_TRUE(TempFiles().isEmpty());
    EXPECT_EQ(logRows, 3);
}

TEST_F(PdfProgram, ErrorInTheSecondJobNamesItsFileAndDropsTheRest)
{
    program.failJob = 2;
    RunStep(kStepPdf);
    EXPECT_EQ(program.jobs, 2);
    ASSERT_EQ(RecordCodes(), QList<int>({-1, 45}));
    EXPECT_EQ(records[1].userMessage1, QStringLiteral("CQuenmarView::OnMsgOutputPDFFailed"));
    EXPECT_EQ(records[1].userMessage2, OutFolder() + QStringLiteral("/a2.PDF"));
    EXPECT_FALSE(Written(3));
    EXPECT_EQ(run.StepsEnded(), 1);
    NextRunWritesAll();
}

// A file whose final name another file took meanwhile takes the next free name and never replaces the other;
// the later drawings are written as before.
TEST_F(PdfProgram, AFileWhoseNameWasTakenTakesTheNextFreeOne)
{
    bool first = true;
    program.afterFile = [&] {
        if (std::exchange(first, false))
            testkit::writeFile(OutFolder() + "/a1.PDF", "mine");  // the final name taken meanwhile
    };
    RunStep(kStepPdf);
    ASSERT_EQ(RecordCodes(), QList<int>({-1, -1, -1}));
    EXPECT_TRUE(records[0].text.contains(OutFolder() + "/a1_1.PDF")) << records[0].text.toStdString();
    EXPECT_EQ(testkit::readFile(OutFolder() + "/a1.PDF"), QByteArray("mine"));
    EXPECT_TRUE(QFileInfo(OutFolder() + "/a1_1.PDF").size() > 0);
    EXPECT_TRUE(Written(2) && Written(3));
    EXPECT_EQ(run.StepsEnded(), 1);
}

// The ready event says the file is complete: the run looks for it once and never sleeps in a poll; a file
// gone by then is reported as not delivered in time, and the next job goes on.
TEST_F(PdfProgram, AFileGoneAtItsReadyEventIsReportedAtOnce)
{
    program.lostJob = 2;
    RunStep(kStepPdf);
    EXPECT_TRUE(clock.sleeps.empty());
    ASSERT_EQ(RecordCodes(), QList<int>({-1, 46, -1}));
    EXPECT_EQ(records[1].userMessage1, QStringLiteral("CQuenmarView::OnMsgOutputPDFPrint"));
    EXPECT_TRUE(Written(1) && !Written(2) && Written(3));
    EXPECT_EQ(run.StepsEnded(), 1);
    NextRunWritesAll();
}

TEST_F(PdfProgram, CancelAtAReadyEventLeavesTheFileAndEndsTheStep)
{
    program.abortAtReady = 1;
    RunStep(kStepPdf);
    EXPECT_EQ(program.jobs, 1);
    EXPECT_FALSE(Written(1));
    EXPECT_EQ(TempFiles().size(), 1);
    EXPECT_TRUE(records.isEmpty());
    EXPECT_EQ(run.StepsEnded(), 1);
    NextRunWritesAll();
}

TEST_F(PdfProgram, JobCancelledDuringItsPagesEndsTheStepOnce)
{
    program.cancelJob = 1;
    RunStep(kStepPdf);
    EXPECT_TRUE(Lines("AbortDoc").size() == 1 && Lines("EndDoc").isEmpty());
    EXPECT_EQ(RecordCodes(), QList<int>({47}));
    EXPECT_EQ(run.StepsEnded(), 1);
    NextRunWritesAll();
}

TEST_F(PdfProgram, LaterJobThatCannotStartEndsTheStepOnce)
{
    program.noStartJob = 2;
    RunStep(kStepPdf);
    EXPECT_TRUE(Written(1));
    EXPECT_FALSE(Written(2) || Written(3));
    EXPECT_FALSE(RecordCodes().contains(45));
    EXPECT_EQ(run.StepsEnded(), 1);
    EXPECT_EQ(Lines("program close").size(), 1);
    NextRunWritesAll();
}

TEST_F(PdfProgram, FirstJobThatCannotStartEndsTheStepOnce)
{
    program.noStartJob = 1;
    RunStep(kStepPdf);
    EXPECT_EQ(run.StepsEnded(), 1);
    EXPECT_EQ(Lines("program close").size(), 1);
    NextRunWritesAll();
}

TEST_F(PdfProgram, ProgramThatCannotStartGivesRecord42)
{
    program.failStart = true;
    RunStep(kStepPdf);
    EXPECT_EQ(RecordCodes(), QList<int>({42}));
    EXPECT_TRUE(Lines("StartDoc").isEmpty());
    EXPECT_EQ(run.StepsEnded(), 1);
}

}  // namespace
