/*
 * Checks the PDF printer program from outside: which devices it gives, which files their jobs
 * leave and which events reach the sink. The fixture starts a program with a recording sink and a
 * folder, PrintJob runs one job through a device, and DeliverQueued runs the event loop before the
 * events are compared. Events arrive only through that loop, so a test that expects silence must
 * run it too, or it would prove nothing.
 */
#include "vantrel/print/pdf/PdfCreatorProgram.h"

#include "platform/testkit/TestEnv.h"
#include "vantrel/print/pdf/tests/PdfTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <gtest/gtest.h>

using namespace pdftest;

namespace {

class RecordedEvents : public CPdfProgramEvents {
public:
    QStringList events;
    void OnPdfReady() override { events << QStringLiteral("ready"); }
    void OnPdfFailed() override { events << QStringLiteral("failed"); }
};

void DeliverQueued()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

class PdfCreatorProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = FreshFolder();
        ASSERT_TRUE(program.Start(&sink));
    }

    // Prints one job of `pages` pages; false when it could not start. `abort` cancels it after its first page.
    bool PrintJob(const QString& name, int pages = 1, bool abort = false)
    {
        // The device goes on return, but its job has ended by then or never started, so the
        // destructor adds no event.
        auto device = program.CreateDevice(3, QStringLiteral("PDFCreator"), A4());
        EXPECT_NE(device, nullptr);
        if (!device || !device->StartDoc(name, QString()))
            return false;
        for (int i = 0; i < pages; ++i) {
            EXPECT_TRUE(device->StartPage());
            device->Painter()->drawLine(0, 0, 1000, 1000);
            EXPECT_TRUE(device->EndPage());
            if (abort) {
                device->AbortDoc();
                return true;
            }
        }
        // The result is left unchecked because the missing-folder test also ends here, with false,
        // and reads the failure from its event.
        device->EndDoc();
        return true;
    }

    QString folder;
    // Declared before the program and so destroyed after it: the program holds a plain pointer to
    // this sink.
    RecordedEvents sink;
    CPdfCreatorProgram program;
};

// Each job that started is answered by one event, never from inside the call that ended it.
TEST_F(PdfCreatorProgramTest, EveryStartedJobIsAnsweredOnceFromTheEventLoop)
{
    const QStringList names{"VNTmpA.pdf", "VNTmpB.pdf", "VNTmpC.pdf"};
    for (const QString& name : names) {
        program.SetOutput(folder, name);
        ASSERT_TRUE(PrintJob(name, 2));
        EXPECT_TRUE(sink.events.isEmpty());
        DeliverQueued();
        EXPECT_EQ(sink.events, QStringList{"ready"});
        sink.events.clear();
    }
    EXPECT_EQ(Entries(folder), names);
    EXPECT_EQ(PageSizes(folder + QStringLiteral("/VNTmpB.pdf")).size(), 2);
}

// AbortDoc removes the partial file and ends the job as Aborted; only Failed is answered with
// "failed", so the sink hears "ready".
TEST_F(PdfCreatorProgramTest, ACancelledJobIsAnsweredReadyWithoutAFile)
{
    program.SetOutput(folder, QStringLiteral("VNTmpA.pdf"));
    ASSERT_TRUE(PrintJob(QStringLiteral("a"), 3, true));
    DeliverQueued();
    EXPECT_EQ(sink.events, QStringList{"ready"});
    EXPECT_TRUE(Entries(folder).isEmpty());
}

// StartDoc succeeds even though the folder is missing, since the pages are then discarded. EndDoc
// finds no file to complete and ends the job as Failed.
TEST_F(PdfCreatorProgramTest, AFileThatCannotBeWrittenIsAnsweredFailed)
{
    program.SetOutput(folder + QStringLiteral("/missing"), QStringLiteral("VNTmpA.pdf"));
    ASSERT_TRUE(PrintJob(QStringLiteral("a")));
    DeliverQueued();
    EXPECT_EQ(sink.events, QStringList{"failed"});
}

// With no file name set the output path is empty, so StartDoc refuses and there is no job whose
// end could be reported.
TEST_F(PdfCreatorProgramTest, AJobThatCannotStartIsNotAnswered)
{
    EXPECT_FALSE(PrintJob(QStringLiteral("no output set")));
    DeliverQueued();
    EXPECT_TRUE(sink.events.isEmpty());
}

// After Close nothing is delivered: neither what was pending nor what a job still running ends with.
TEST_F(PdfCreatorProgramTest, NothingIsDeliveredAfterClose)
{
    program.SetOutput(folder, QStringLiteral("VNTmpA.pdf"));
    ASSERT_TRUE(PrintJob(QStringLiteral("a")));
    auto running = program.CreateDevice(3, QString(), A4());
    ASSERT_TRUE(running->StartDoc(QStringLiteral("b"), folder + QStringLiteral("/b.pdf")));
    // The first job's event is still queued here and the second job is still open. Closing makes
    // the queued event fail its session check at delivery, and the second job's end queues
    // nothing.
    program.Close();
    EXPECT_FALSE(program.IsStarted());
    EXPECT_TRUE(running->EndDoc());
    DeliverQueued();
    EXPECT_TRUE(sink.events.isEmpty());
    EXPECT_EQ(program.CreateDevice(3, QString(), A4()), nullptr);

    // A new start hears only its own jobs.
    ASSERT_TRUE(program.Start(&sink));
    // The output set before Close still applies, because Close changes only the sink and the
    // session.
    ASSERT_TRUE(PrintJob(QStringLiteral("c")));
    DeliverQueued();
    EXPECT_EQ(sink.events, QStringList{"ready"});
}

TEST_F(PdfCreatorProgramTest, ADeviceOutlivingTheProgramStillWritesAndSendsNothing)
{
    auto other = std::make_unique<CPdfCreatorProgram>();
    ASSERT_TRUE(other->Start(&sink));
    other->SetOutput(folder, QStringLiteral("VNTmpA.pdf"));
    auto device = other->CreateDevice(3, QString(), A4());
    ASSERT_TRUE(device->StartDoc(QStringLiteral("a"), QString()));
    // This drops the last lasting owner of the link. The device took its target at StartDoc, so
    // EndDoc can still rename the file, while its end callback finds no link to post to.
    other.reset();
    EXPECT_TRUE(device->EndDoc());
    DeliverQueued();
    EXPECT_TRUE(sink.events.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/VNTmpA.pdf")));
}

TEST(PdfCreatorProgram, MakesDevicesOnlyForItsOwnKindWhileStarted)
{
    CPdfCreatorProgram program;
    RecordedEvents sink;
    EXPECT_FALSE(program.Start(nullptr));
    EXPECT_EQ(program.CreateDevice(3, QString(), A4()), nullptr);
    ASSERT_TRUE(program.Start(&sink));
    EXPECT_TRUE(program.IsStarted());
    for (int kind : {0, 1, 2})
        EXPECT_EQ(program.CreateDevice(kind, QStringLiteral("PDFCreator"), A4()), nullptr) << kind;
    // No output is set yet: a device is made on kind and started state alone, and the target is
    // asked for at StartDoc.
    EXPECT_NE(program.CreateDevice(3, QStringLiteral("PDFCreator"), A4()), nullptr);
    program.SetOutput(QStringLiteral("/out/dir"), QStringLiteral("VNTmp1.pdf"));
    EXPECT_EQ(program.OutputPath(), QStringLiteral("/out/dir/VNTmp1.pdf"));
}

// A job painted ahead by a worker device is taken like any job: its complete file gets the output name, and
// whatever way it ends, no painted file is left behind.
TEST_F(PdfCreatorProgramTest, PaintedJobsTakeTheOutputNameOrLeaveNothing)
{
    enum class End { Done, Abort, NoStart };
    struct Case {
        const char* name;
        bool started, complete;
        End end;
        bool written;
        QStringList events;
    };
    // The two flags are what the device is told about the worker, not what the worker did: the
    // loop paints a whole file for each case, so only the flags and the way of ending decide the
    // outcome.
    const Case cases[] = {
        {"complete", true, true, End::Done, true, {"ready"}},
        {"incomplete", true, false, End::Done, false, {"failed"}},
        {"aborted", true, true, End::Abort, false, {"ready"}},
        {"never started by its worker", false, false, End::NoStart, false, {}},
    };
    // One worker serves all cases, since a device can start a new job after EndDoc. It has no end
    // callback, so its own jobs add no events to the sink.
    const auto worker = program.CreateWorkerDevice(A4());
    ASSERT_NE(worker, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.events.clear();
        // The name can be used again because each case before has renamed or removed its painted
        // file.
        const QString painted = folder + QStringLiteral("/VNTmpP.ahead.pdf");
        ASSERT_TRUE(worker->StartDoc(QStringLiteral("p"), painted) && worker->StartPage());
        worker->Painter()->drawLine(0, 0, 1000, 1000);
        ASSERT_TRUE(worker->EndPage() && worker->EndDoc());
        program.SetOutput(folder, QStringLiteral("VNTmpOut.pdf"));
        auto device = program.CreatePaintedDevice({painted, c.started, 1, c.complete});
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->StartDoc(QStringLiteral("p"), QString()), c.started);
        if (c.end != End::NoStart) {
            EXPECT_TRUE(device->StartPage());
            EXPECT_EQ(device->Painter(), nullptr);
            EXPECT_TRUE(device->EndPage());
            EXPECT_FALSE(device->StartPage());  // past the pages the worker began
        }
        if (c.end == End::Done) {
            EXPECT_EQ(device->EndDoc(), c.complete);
        } else if (c.end == End::Abort) {
            device->AbortDoc();
        }
        // For the job that never started, this destructor is what removes the painted file, so it
        // must run before the folder is listed.
        device.reset();
        DeliverQueued();
        EXPECT_EQ(sink.events, c.events);
        EXPECT_EQ(Entries(folder), c.written ? QStringList{"VNTmpOut.pdf"} : QStringList{});
        if (c.written) {
            EXPECT_EQ(PageSizes(folder + QStringLiteral("/VNTmpOut.pdf")).size(), 1);
        }
        QFile::remove(folder + QStringLiteral("/VNTmpOut.pdf"));
    }
}

}  // namespace
