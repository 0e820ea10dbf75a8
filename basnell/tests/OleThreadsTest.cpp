// Worker-thread tests; tests/tsan.sh runs them under ThreadSanitizer. Nothing here depends on timing:
// every wait is for a condition the workers make true.
#include "basnell/OleIO.h"
#include "basnell/OlePacking.h"
#include "basnell/OvFile.h"
#include "basnell/tests/BasnellTestSupport.h"
#include "platform/testkit/TestEnv.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <mutex>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using basnell_test::readFile;
using basnell_test::writeFile;

constexpr int kLongEnough = 60000;  // ms; only a broken worker ever waits this long

// Polls a condition that a worker makes true; false only when it never does.
bool eventually(const std::function<bool()>& condition)
{
    // The steady clock keeps the limit independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongEnough);
    // The condition is tested before the deadline, so one that already holds returns at once
    // without a sleep, and each sleep is followed by a fresh test before the loop can give up.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Opens a FIFO for writing (which waits for its reader) and writes to it.
class FifoWriter {
public:
    // Opening blocks until another thread has the FIFO open for reading, so the tests start the
    // worker first. Building a writer before its reader runs would hang the test thread here.
    explicit FifoWriter(const QString& path) : m_fd(::open(QFile::encodeName(path).constData(), O_WRONLY)) {}
    ~FifoWriter() { close(); }
    // True only when one call took the whole array. The descriptor is blocking, so a write larger
    // than the pipe's buffer returns only as the worker reads it away.
    bool write(const QByteArray& bytes) { return ::write(m_fd, bytes.constData(), bytes.size()) == bytes.size(); }
    // Closing gives the reader its end of file. Setting the descriptor to -1 lets the destructor
    // run after an explicit close without closing a number the process may have reused.
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// Reads pass an empty objectFile, and the worker fills in the path of the file it made. Workers
// get the order by address, so it must outlive them, and its result is looked at only after they
// have ended.
COleStruct workOrder(const QString& document, const QString& objectFile, int quiet, int offset)
{
    COleStruct order;
    order.m_strDocPath = document;
    order.m_strOleFilePath = objectFile;
    order.m_nQuiet = quiet;
    order.m_nOffset = offset;
    return order;
}

struct Notice {
    QString document;
    QString objectFile;
    bool onWorker = false;
};

class BasnellOleThreads : public ::testing::Test {
protected:
    // Must be declared before document, whose initialiser already asks it for a path.
    QTemporaryDir dir{testkit::sandboxDir() + "/documents-XXXXXX"};
    QString document = dir.filePath("card.gxk");
    // Guards notices, which the handler appends to on worker threads while the test thread may be
    // reading it.
    std::mutex mutex;
    QList<Notice> notices;

    void SetUp() override
    {
        writeFile(document, "工艺正文\r\n");
        // Captured by value below, because this local is gone by the time a worker calls the
        // handler.
        const std::thread::id testThread = std::this_thread::get_id();
        COleIO::SetOleReadyHandler([this, testThread](const QString& doc, const QString& object) {
            std::lock_guard lock(mutex);
            notices.append({doc, object, std::this_thread::get_id() != testThread});
        });
    }
    // The handler and the thread list are static and outlive the fixture. The handler captures
    // this, so it has to be dropped before the fixture dies, and clearing the records keeps one
    // test's threads out of the next test's counts.
    void TearDown() override
    {
        COleIO::SetOleReadyHandler(nullptr);
        COleIO::m_oleInfo.clear();
    }

    QString objectFile(const QByteArray& bytes, const QString& name)
    {
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        return path;
    }
    // Returns a copy taken under the lock, so the caller can go through it without holding the
    // mutex.
    QList<Notice> noticesSoFar()
    {
        std::lock_guard lock(mutex);
        return notices;
    }
};

TEST_F(BasnellOleThreads, ReadTellsTheHostOnTheWorkerAndEndedReadsArePruned)
{
    ASSERT_EQ(ZipSaveOleFile(document.toUtf8().constData(), objectFile("object", "a.ole").toUtf8().constData()), 1);
    // Both orders read the same block at offset 0 and differ only in m_nQuiet, so any difference
    // in notices comes from that field.
    COleStruct told = workOrder(document, {}, 0, 0);
    COleStruct quiet = workOrder(document, {}, 1, 0);
    COleIO::m_oleInfo.append({"told", COleThread::Start(COleIO::OLE_READ, &told)});
    COleIO::m_oleInfo.append({"quiet", COleThread::Start(COleIO::OLE_READ, &quiet)});
    // Both workers must have ended before the count below, or it could still find one running.
    for (const COleIO::COleInfo& info : COleIO::m_oleInfo)
        ASSERT_TRUE(info.m_hThread->Wait(kLongEnough));

    // Starts at -1 so that the expected 0 can only come from the call. Counting also drops the
    // records of ended threads, which is why the list is empty afterwards.
    int reads = -1;
    EXPECT_TRUE(COleIO::GetOleThreadProcCount(&reads, nullptr));
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(COleIO::m_oleInfo.isEmpty());
    // The orders started with empty paths, so these are the paths the workers stored. The test
    // removes the object files itself.
    for (const COleStruct* order : {&told, &quiet}) {
        EXPECT_EQ(readFile(order->m_strOleFilePath), "object");
        QFile::remove(order->m_strOleFilePath);
    }
    const QList<Notice> seen = noticesSoFar();
    ASSERT_EQ(seen.size(), 1);  // the quiet read tells nobody
    EXPECT_EQ(seen[0].document, document);
    EXPECT_EQ(seen[0].objectFile, told.m_strOleFilePath);
    EXPECT_TRUE(seen[0].onWorker);
}

// The worker waits in the handler, so it is still registered and running until the handler returns.
TEST_F(BasnellOleThreads, WorkerWaitsForTheHandler)
{
    ASSERT_EQ(ZipSaveOleFile(document.toUtf8().constData(), objectFile("object", "a.ole").toUtf8().constData()), 1);
    sys::Event entered(true), release(true);
    // Replaces the fixture's handler. It captures the events by reference, so the worker must be
    // waited for before this test returns.
    COleIO::SetOleReadyHandler([&](const QString&, const QString&) {
        entered.set();
        release.wait();
    });
    COleStruct order = workOrder(document, {}, 0, 0);
    const std::shared_ptr<COleThread> worker = COleThread::Start(COleIO::OLE_READ, &order);
    COleIO::m_oleInfo.append({"read", worker});
    // Once entered is set the worker is inside the handler and cannot leave it before release, so
    // the count of 1 below does not depend on scheduling.
    ASSERT_TRUE(entered.wait(kLongEnough));
    int reads = -1;
    EXPECT_TRUE(COleIO::GetOleThreadProcCount(&reads, nullptr));
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(worker->IsRunning());
    release.set();
    ASSERT_TRUE(worker->Wait(kLongEnough));
    EXPECT_TRUE(COleIO::GetOleThreadProcCount(&reads, nullptr));
    EXPECT_EQ(reads, 0);
    QFile::remove(order.m_strOleFilePath);
}

// A read fed through a FIFO is provably in the middle of its block when it is cancelled.
TEST_F(BasnellOleThreads, TerminatedReadEndsByItselfAndRemovesItsObjectFile)
{
    const QString fifo = dir.filePath("fifo.gxk");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    COleStruct order = workOrder(fifo, {}, 0, 0);
    const std::shared_ptr<COleThread> worker = COleThread::Start(COleIO::OLE_READ, &order);
    // A record under another name, with no thread, shows that termination picks by name and leaves
    // the rest of the list alone.
    COleIO::m_oleInfo.append({"other", nullptr});
    COleIO::m_oleInfo.append({"read", worker});

    FifoWriter writer(fifo);
    // The block has no END:OLE line yet and the writer stays open, so the worker cannot reach the
    // end of its input.
    ASSERT_TRUE(writer.write("BEGIN:OLE\r\nZipVersion:0;ReadVersion:1\r\n41424344\r\n"));
    const QString objectFile = COvFile::GetTempPathA() + "fifo.gxk.ser";
    // The object file's appearance proves that the worker has started on the block. Terminating
    // earlier would test a different moment.
    ASSERT_TRUE(eventually([&] { return QFileInfo::exists(objectFile); }));

    // The first call cancels the thread and removes its record, so the second finds no such name
    // and returns false. The test's own handle is what still allows IsCancelled and Wait.
    EXPECT_TRUE(COleIO::TerminateOleThread("read"));
    EXPECT_FALSE(COleIO::TerminateOleThread("read"));
    ASSERT_EQ(COleIO::m_oleInfo.size(), 1);
    EXPECT_EQ(COleIO::m_oleInfo[0].m_strName, "other");
    EXPECT_TRUE(worker->IsCancelled());

    // Cancelling does not kill the thread. The rest of the block lets a worker blocked in its read
    // go on, notice the cancellation and end.
    ASSERT_TRUE(writer.write("45464748\r\nEND:OLE\r\n"));
    writer.close();
    ASSERT_TRUE(worker->Wait(kLongEnough));
    // A cancelled read leaves no trace: its partial file is gone, the order has no path and the
    // handler was not called.
    EXPECT_FALSE(QFileInfo::exists(objectFile));
    EXPECT_TRUE(order.m_strOleFilePath.isEmpty());
    EXPECT_TRUE(noticesSoFar().isEmpty());
}

// Names moved into a folder (as an atomic save's rename does) from the moment the watch starts.
class RenameWatch {
public:
    // Non-blocking, so that names() stops when no events are queued instead of waiting for the
    // next rename.
    explicit RenameWatch(const QString& folder) : m_fd(inotify_init1(IN_NONBLOCK))
    {
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO);
    }
    ~RenameWatch() { ::close(m_fd); }
    // Drains the queue, so a second call would return only names that arrived after the first.
    QStringList names() const
    {
        QStringList seen;
        // The buffer is read through inotify_event pointers below and so needs that type's
        // alignment.
        alignas(inotify_event) char buffer[4096];
        // One read can return several whole events of different lengths, hence the inner walk.
        // With the queue empty, read returns -1 and the loop ends.
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    seen << QFile::decodeName(event->name);
                // len counts the name with its terminator and padding. For "cancel64.gxk.ser", 16
                // characters and a null are padded to 32, so the step is 16 + 32 = 48 bytes.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        return seen;
    }

private:
    int m_fd;
};

// A Base64 read cancelled while its block arrives never decodes it: no object is ever saved into place. A FIFO
// cannot seek back to the block's start, so the version line is given twice (the decoder looks for it).
TEST_F(BasnellOleThreads, TerminatedBase64ReadNeverDecodesItsBlock)
{
    const QString fifo = dir.filePath("cancel64.gxk");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Must exist before the worker starts, since inotify reports nothing that happened before the
    // watch.
    const RenameWatch renames(COvFile::GetTempPathA());
    COleStruct order = workOrder(fifo, {}, 0, 0);
    COleIO::m_oleInfo.append({"read", COleThread::Start(COleIO::OLE_READ, &order)});
    // Taken before TerminateOleThread removes the record, so that the thread can still be waited
    // for.
    const std::shared_ptr<COleThread> worker = COleIO::m_oleInfo[0].m_hThread;

    FifoWriter writer(fifo);
    ASSERT_TRUE(writer.write("BEGIN:OLE\r\nZipVersion:1;ReadVersion:3\r\nZipVersion:1;ReadVersion:3\r\n"));
    const QString objectFile = COvFile::GetTempPathA() + "cancel64.gxk.ser";
    ASSERT_TRUE(eventually([&] { return QFileInfo::exists(objectFile); }));
    EXPECT_TRUE(COleIO::TerminateOleThread("read"));
    // 3145728 characters divide by 4, so bad length is not what prevents decoding. The text is far
    // larger than a pipe's default buffer, so this write completes only if the cancelled worker
    // goes on reading.
    ASSERT_TRUE(writer.write(QByteArray(3 * 1024 * 1024, 'Q') + "\r\nEND:OLE\r\n"));
    writer.close();
    ASSERT_TRUE(worker->Wait(kLongEnough));
    EXPECT_FALSE(QFileInfo::exists(objectFile));
    EXPECT_TRUE(order.m_strOleFilePath.isEmpty());
    // The missing file alone would also fit an object that was saved and then deleted. The watch
    // rules that out, because the rename would have been recorded.
    EXPECT_FALSE(renames.names().contains("cancel64.gxk.ser"));
}

// The ready handler waits for the host while the host terminates that read: the host never waits for the
// worker there (the worker holds its own handle until it ends), so both go on.
TEST_F(BasnellOleThreads, TerminatingAReadWhoseHandlerWaitsForTheHostDoesNotBlock)
{
    ASSERT_EQ(ZipSaveOleFile(document.toUtf8().constData(), objectFile("object", "a.ole").toUtf8().constData()), 1);
    sys::Event entered(true), hostDone(true);
    COleIO::SetOleReadyHandler([&](const QString&, const QString&) {
        entered.set();
        hostDone.wait();
    });
    COleStruct order = workOrder(document, {}, 0, 0);
    std::shared_ptr<COleThread> worker = COleThread::Start(COleIO::OLE_READ, &order);
    COleIO::m_oleInfo.append({"read", worker});
    ASSERT_TRUE(entered.wait(kLongEnough));
    // Lets the test see the thread object go away without keeping it alive itself.
    const std::weak_ptr<COleThread> watch = worker;
    worker.reset();  // the record holds the host's last handle
    // The handler is still blocked on hostDone, which is set only after this call. If termination
    // waited for the worker, neither side could go on.
    EXPECT_TRUE(COleIO::TerminateOleThread("read"));
    hostDone.set();
    // Expires once the worker has let go of its own handle. The wait also keeps the order and the
    // events, which the worker uses by address, alive until then.
    ASSERT_TRUE(eventually([&] { return watch.expired(); }));
    QFile::remove(order.m_strOleFilePath);
}

// The first save is held while it opens a FIFO object file; the second arrives, waits, and saves after it.
TEST_F(BasnellOleThreads, SaveArrivingDuringAnotherWaitsAndThenSaves)
{
    const QString fifo = dir.filePath("held.ole");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for reading blocks while it has no writer, which holds this save at a known
    // point.
    COleStruct held = workOrder(document, fifo, 0, 0);
    COleStruct next = workOrder(document, objectFile("second object", "b.ole"), 0, 0);

    const std::shared_ptr<COleThread> first = COleThread::Start(COleIO::OLE_SAVE, &held);
    // The flag shows that the first save has its turn. Starting the second before this would leave
    // their order to chance.
    ASSERT_TRUE(eventually([] { return COleIO::m_bWaitFlag.load() == 1; }));
    const std::shared_ptr<COleThread> second = COleThread::Start(COleIO::OLE_SAVE, &next);
    // The count includes a save that is still waiting for its turn, so 2 means that the second has
    // arrived.
    ASSERT_TRUE(eventually([] { return COleIO::m_uWriteOleThreadCount.load() == 2; }));
    int saves = -1;
    EXPECT_TRUE(COleIO::GetOleThreadProcCount(nullptr, &saves));
    EXPECT_EQ(saves, 2);

    FifoWriter(fifo).close();  // lets the first save open its (empty) object file
    ASSERT_TRUE(first->Wait(kLongEnough));
    ASSERT_TRUE(second->Wait(kLongEnough));
    EXPECT_EQ(COleIO::m_bWaitFlag.load(), 0);
    EXPECT_EQ(COleIO::m_uWriteOleThreadCount.load(), 0u);
    // The blocks stand in the order in which the saves had their turns. The first has length 0
    // because the FIFO closed without data; "second object" has 13 bytes.
    EXPECT_EQ(readFile(document), "工艺正文\r\n"
                                  "BEGIN:OLE\r\nZipVersion:0;ReadVersion:2\r\nOleLength:0\r\n\r\nEND:OLE\r\n"
                                  "BEGIN:OLE\r\nZipVersion:0;ReadVersion:2\r\nOleLength:13\r\nsecond object\r\nEND:OLE\r\n");
    // A save that succeeds removes its object file, here even the FIFO.
    EXPECT_FALSE(QFileInfo::exists(fifo));
    EXPECT_FALSE(QFileInfo::exists(next.m_strOleFilePath));
}

TEST_F(BasnellOleThreads, ConcurrentSavesAllLandAndReadBackAtTheirOffsets)
{
    constexpr int kSaves = 4;
    QList<COleStruct> orders;
    // Objects differ in both length and letter: 100 of "a", 101 of "b", up to 103 of "d". Mixed or
    // cut blocks would therefore match none of them.
    for (int i = 0; i < kSaves; ++i)
        orders.append(workOrder(document, objectFile(QByteArray(100 + i, char('a' + i)), QString("o%1.ole").arg(i)), 0,
                                0));
    QList<std::shared_ptr<COleThread>> workers;
    // Threads start only after the list is complete, because appending could move the orders whose
    // addresses the workers hold.
    for (COleStruct& order : orders)
        workers.append(COleThread::Start(COleIO::OLE_SAVE, &order));
    for (const auto& worker : workers)
        ASSERT_TRUE(worker->Wait(kLongEnough));

    const QByteArray whole = readFile(document);
    QList<COleStruct> reads;
    // The objects hold only lower-case letters, so each match is the start of a block, and its
    // byte position is the offset the read needs.
    for (qsizetype at = whole.indexOf("BEGIN:OLE"); at >= 0; at = whole.indexOf("BEGIN:OLE", at + 1))
        reads.append(workOrder(document, {}, 1, int(at)));
    ASSERT_EQ(reads.size(), kSaves);
    workers.clear();
    for (COleStruct& read : reads)
        workers.append(COleThread::Start(COleIO::OLE_READ, &read));
    // The saves may land in any order, so the objects are compared as a set. One read twice would
    // collapse into a single entry and leave another missing below.
    QSet<QByteArray> objects;
    for (int i = 0; i < kSaves; ++i) {
        ASSERT_TRUE(workers[i]->Wait(kLongEnough));
        objects.insert(readFile(reads[i].m_strOleFilePath));
        QFile::remove(reads[i].m_strOleFilePath);
    }
    for (int i = 0; i < kSaves; ++i)
        EXPECT_TRUE(objects.contains(QByteArray(100 + i, char('a' + i)))) << i;
}

TEST_F(BasnellOleThreads, FailedSaveIsShownAndOtherOperationsDoNothing)
{
    const basnell_test::PromptLog prompts;
    COleStruct missing = workOrder(document, dir.filePath("missing.ole"), 0, 0);
    const std::shared_ptr<COleThread> worker = COleThread::Start(COleIO::OLE_SAVE, &missing);
    ASSERT_TRUE(worker->Wait(kLongEnough));
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].contains("保存Ole文件失败"));
    // The failed save must not leave a begun block in the document.
    EXPECT_EQ(readFile(document), "工艺正文\r\n");

    // Called directly, so these run on the test thread. An unknown operation and a null order both
    // return 1, and Current() is still null on this thread afterwards.
    EXPECT_EQ(COleIO::OleThreadProc(static_cast<COleIO::_tagOleOperType>(7), &missing), 1u);
    EXPECT_EQ(COleIO::OleThreadProc(COleIO::OLE_READ, nullptr), 1u);
    EXPECT_FALSE(COleIO::GetOleThreadProcCount(nullptr, nullptr));
    EXPECT_EQ(COleThread::Current(), nullptr);
}

}  // namespace
