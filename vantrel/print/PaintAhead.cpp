#include "vantrel/print/PaintAhead.h"

#include "platform/framework/DrawingWindow.h"
#include "platform/framework/OutputJob.h"
#include "platform/framework/Progress.h"
#include "vantrel/layout/export/ExportAbort.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>

namespace {

// A worker stops painting at a cancel or when the run drops its jobs.
class AheadContext : public COutputContex {
public:
    AheadContext(CInforProject* project, CReport& records, COutputJob& job, const std::atomic<bool>& stop)
        : COutputContex(project, &records, job), m_stop(stop)
    {
    }
    bool IsCanceled() const override { return m_stop || UserAbortFlag() != 0; }

private:
    const std::atomic<bool>& m_stop;
};

}  // namespace

CPaintAhead::CPaintAhead(CPdfPrinterProgram& program, std::vector<Job> jobs, const SheetPrintOptions& options,
                         const QString& folder, int workers, CInforProject* project)
    : m_program(program),
      m_jobs(std::move(jobs)),
      m_options(options),
      m_stem(QDir(folder).filePath(
          QStringLiteral("VNTmp%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')))),
      m_window(2 * std::max(1, workers)),
      m_project(project),
      m_slots(m_jobs.size()),
      m_completed([this] { Woken(); })
{
    for (int i = 0; i < std::min(std::max(1, workers), int(m_jobs.size())); ++i)
        m_workers.emplace_back([this] { Work(); });
}

CPaintAhead::~CPaintAhead()
{
    {
        const std::lock_guard guard(m_lock);
        m_stop = true;
    }
    m_free.notify_all();
    m_workers.clear();
    for (const Slot& slot : m_slots)
        if (slot.done && !slot.taken)
            QFile::remove(slot.painted.job.file);
}

void CPaintAhead::Work()
{
    for (;;) {
        int k;
        {
            std::unique_lock lock(m_lock);
            m_free.wait(lock, [this] { return m_stop || m_next >= int(m_jobs.size()) || m_next < m_taken + m_window; });
            if (m_stop || m_next >= int(m_jobs.size()))
                return;
            k = m_next++;
        }
        Painted painted = Paint(k);
        const std::lock_guard guard(m_lock);
        m_slots[size_t(k)].painted = std::move(painted);
        m_slots[size_t(k)].done = true;
        m_completed.Wake();
    }
}

// The job's pages as the run pages a job: the paper of each page from the second on is set before it
// begins; a page that cannot begin ends the job there.
CPaintAhead::Painted CPaintAhead::Paint(int k) const
{
    const Job& job = m_jobs[size_t(k)];
    Painted out;
    out.job.file = QStringLiteral("%1-%2.ahead.pdf").arg(m_stem).arg(k);
    if (job.pages.empty())
        return out;
    const std::unique_ptr<CPageDevice> device = m_program.CreateWorkerDevice(job.pages.front().paper);
    if (!device || !device->StartDoc(job.documentName, out.job.file))
        return out;
    out.job.started = true;
    CReport records;  // this job's, read by the run when it takes the job
    AheadContext context(m_project, records, device->Job(), m_stop);
    for (size_t i = 0; i < job.pages.size() && !context.IsCanceled(); ++i) {
        const Page& page = job.pages[i];
        if (i > 0 && page.sheet)
            device->ResetPage(page.paper);
        if (!device->StartPage())
            break;
        ++out.job.pages;
        auto& printed = out.printed.emplace_back();
        if (page.sheet && device->Painter())
            CSheetPrinter::PrintSheet(*device->Painter(), device->Dpi(), *page.sheet, m_options, &context,
                                      [&printed](const HlSmartPtr<CDrawingWindow>& w) { printed.push_back(w); });
        device->EndPage();
    }
    // A drawing that could not be read again (its record says why) fails the job rather than leave its place
    // blank.
    out.unread = context.m_nStatus == kContextFailed;
    if (context.IsCanceled() || out.job.pages < int(job.pages.size()) || out.unread)
        device->AbortDoc();
    else
        out.job.complete = device->EndDoc();
    out.records = records.Records();
    return out;
}

bool CPaintAhead::Done(int k)
{
    const std::lock_guard guard(m_lock);
    return m_slots[size_t(k)].done;
}

void CPaintAhead::Woken()
{
    m_woken = true;
    if (m_wait)
        m_wait->quit();
}

CPaintAhead::Painted CPaintAhead::Take(int k)
{
    {
        const std::lock_guard guard(m_lock);
        m_taken = k;
    }
    m_free.notify_all();
    // The worker's completion is queued after its slot is done, so it always reaches this loop.
    QEventLoop loop;
    m_wait = &loop;
    bool interrupted = false;
    while (!Done(k) && !interrupted) {
        m_woken = false;
        loop.exec();
        interrupted = !m_woken;  // a quit of the application ended the loop
    }
    m_wait = nullptr;
    Painted painted;
    {
        const std::lock_guard guard(m_lock);
        Slot& slot = m_slots[size_t(k)];
        if (!slot.done) {  // the job started and was cut short, as a cancel in its pages would
            painted.job.started = true;
            return painted;
        }
        slot.taken = true;
        painted = std::move(slot.painted);
    }
    if (!painted.records.isEmpty()) {
        CDiggerReport report;
        report.addRecords(painted.records);
        report.Flush();
    }
    return painted;
}
