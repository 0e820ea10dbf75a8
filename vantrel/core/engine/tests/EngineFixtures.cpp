#include "vantrel/core/engine/tests/EngineFixtures.h"

#include "platform/drawkit/Database.h"
#include "platform/drawkit/DxfWriter.h"
#include "platform/drawkit/Entities.h"
#include "platform/framework/OutputLine.h"
#include "platform/system/Memory.h"

#include <QFile>
#include <cstring>

#include <algorithm>
#include <chrono>
#include <thread>

namespace enginetest {

void WriteDxf(const QString& path, int entities, bool framed)
{
    drawkit::Database db;
    // The outline must be closed to count as a frame; a drawing without one is reported with a
    // warning and not added.
    if (framed) {
        auto frame = std::make_unique<drawkit::Polyline>();
        frame->vertices = {{0, 0}, {1189, 0}, {1189, 841}, {0, 841}};
        frame->closed = true;
        db.append(std::move(frame));
    }
    // The frame counts as the first entity, so 20 framed entities are the frame and 19 lines.
    for (int i = framed ? 1 : 0; i < entities; ++i) {
        auto line = std::make_unique<drawkit::Line>();
        const double x = 30 + (i * 7919 % 1100), y = 30 + (i * 104729 % 780);
        line->start = {x, y, 0};
        line->end = {x + 20, y + 10, 0};
        db.append(std::move(line));
    }
    drawkit::dxf::writeFile(db, path, 25);
}

qint64 StatusKb(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   1234 kB" loses its name and padding, and the part before the next
    // space gives 1234.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(qsizetype(strlen(name))).trimmed().split(' ').first().toLongLong();
    return -1;
}

void ResetPeak()
{
    // Done first, so the new peak does not start from memory that was already freed.
    sys::ReturnFreedMemory();
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void RecordingWindow::OutPutMsg(const CReport* report)
{
    const QList<CReportRecord> records = report->Records();
    std::lock_guard lock(m_lock);
    m_records += records;
}

void RecordingWindow::SendMeterMessage(int message, long long, const QString& label)
{
    std::lock_guard lock(m_lock);
    if (message == WM_PROGRESS_METER_START)
        m_meterLabels << label;
}

QList<CReportRecord> RecordingWindow::Records() const
{
    std::lock_guard lock(m_lock);
    return m_records;
}

QStringList RecordingWindow::TextsWithCode(int code) const
{
    QStringList texts;
    // Records() takes the lock and returns a copy. Locking here as well would lock the same
    // non-recursive mutex twice.
    for (const CReportRecord& record : Records())
        if (record.code == code)
            texts << record.text;
    return texts;
}

QStringList RecordingWindow::MeterLabels() const
{
    std::lock_guard lock(m_lock);
    return m_meterLabels;
}

void FakeTaskDocument::AddDrawingDoc(CDrawingDoc* document, int)
{
    docs.emplace_back(document);
    windows += int(document->GetViewPorts().size());
}

CDrawingDoc* BlockingDxfHelper::read(const QString& path, const QString& extension, CDiggerContex* context)
{
    m_entered.set();
    // Waits without a limit, so a test must set release before its engine can finish.
    m_release.wait();
    return CDWGFileAcceptHelper::read(path, extension, context);
}

void RecordingHandler::OnTaskDone(CDiggerTask& task)
{
    ids.push_back(WM_DIGGER_TASK_DONE);
    taskIds.push_back(task.m_nId);
    m_batch.OnTaskDone(task);
}

void RecordingHandler::OnTasksDone(CDiggerTaskDocument* client)
{
    ids.push_back(WM_DIGGER_TASKS_DONE);
    m_batch.OnTasksDone(client);
}

void RecordingHandler::OnTasksCanseled(CDiggerTaskDocument* client)
{
    ids.push_back(WM_DIGGER_TASKS_CANCELED);
    m_batch.OnTasksCanseled(client);
}

EngineRig::EngineRig(CDiggerEngineOptions options)
    : engine(&mailbox, std::move(options)), batch(engine, view), handler(batch)
{
    view.open = &document;
    // Set before dispatching starts, so no result can be delivered without a handler.
    mailbox.SetHandler(&handler);
    if (engine.Initial() == 0)
        engine.StartDispatching();
}

// The handler is destroyed before the engine and the mailbox, so the mailbox must let go of it
// first.
EngineRig::~EngineRig() { mailbox.SetHandler(nullptr); }

void EngineRig::PostBatch(const QStringList& paths, unsigned flags)
{
    batch.BegPostTasks(true, &document);
    for (const QString& path : paths)
        batch.PostDiggerTask(CDiggerTask(path, flags, new CMyDiggerContex(nullptr, &document)));
    batch.EndPostTasks(&document);
}

bool EngineRig::PumpUntil(const std::function<bool()>& done)
{
    // Delivers before it asks, so messages already waiting count. The 20 seconds start again with
    // each message.
    for (;;) {
        mailbox.DeliverPending();
        if (done())
            return true;
        if (!mailbox.WaitForMessage(20000))
            return false;
    }
}

bool EngineRig::PumpUntilMessage(int id)
{
    // Counts from the start of the list: clear handler.ids before waiting for a second batch's
    // message.
    return PumpUntil([&] { return Count(id) > 0; });
}

bool EngineRig::WaitUntilIdle()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Undelivered results keep the engine busy, so pump the mailbox first.
    while (!engine.IsIdle())
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        else
            std::this_thread::yield();
    return true;
}

int EngineRig::Count(int id) const { return int(std::count(handler.ids.begin(), handler.ids.end(), id)); }

CDiggerEngineOptions BlockingEngineOptions(sys::Event& entered, sys::Event& release)
{
    CDiggerEngineOptions options;
    options.workerCount = 1;
    // The events are held by reference and must outlive the engine.
    options.helperFactory = [&entered, &release](AcceptHelperKind) -> std::unique_ptr<CFileAcceptHelper> {
        return std::make_unique<BlockingDxfHelper>(entered, release);
    };
    return options;
}

}  // namespace enginetest
