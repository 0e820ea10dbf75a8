#pragma once
// Painting a PDF run's jobs ahead on worker threads (as many as CPrintRun::PaintingWorkers gives) while
// the user-interface thread takes them in order: workers paint the next jobs' pages with the sheet printer
// onto devices of the PDF printer program, each into a file of its own in the temporary folder, synced
// before they hand it over; the run takes job k (waiting on the event loop until a worker completes it) and
// replays what the job's pages printed. No more jobs are painted at once than workers, and no more painted
// files wait to be taken than workers, so one slow job does not idle the others. The sheets and their
// windows are only read meanwhile.
#include "platform/framework/DrawingWindow.h"
#include "platform/framework/Report.h"
#include "platform/system/ThreadWake.h"
#include "vantrel/print/PdfPrinterProgram.h"
#include "vantrel/print/SheetPrinter.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CInforProject;
class PrintSheet;
class QEventLoop;

class CPaintAhead {
public:
    // A page of a job: its paper and its sheet (null: a blank page past the job's sheets).
    struct Page {
        PrinterPaper paper;
        const PrintSheet* sheet = nullptr;
    };
    struct Job {
        QString documentName;
        std::vector<Page> pages;
    };
    // A painted job, the windows printed on each page begun, in order, and what the readers reported;
    // `unread`: a drawing of the job could not be read again (the records say why), so it was not completed.
    struct Painted {
        CPaintedJob job;
        std::vector<std::vector<HlSmartPtr<CDrawingWindow>>> printed;
        QList<CReportRecord> records;
        bool unread = false;
    };

    // Starts `workers` threads painting `jobs` of the task `project` with `options` into files in `folder`.
    CPaintAhead(CPdfPrinterProgram& program, std::vector<Job> jobs, const SheetPrintOptions& options,
                const QString& folder, int workers, CInforProject* project);
    // Stops: jobs not taken are dropped (workers stop painting and their files are removed).
    ~CPaintAhead();
    CPaintAhead(const CPaintAhead&) = delete;
    CPaintAhead& operator=(const CPaintAhead&) = delete;

    // Job `k` (taken in order), waiting for it on the event loop; what the readers reported while it was
    // painted goes to the output pane. A wait cut short by a quit gives a started job without pages.
    Painted Take(int k);

private:
    struct Slot {
        Painted painted;
        bool done = false;
        bool taken = false;
    };
    void Work();
    Painted Paint(int k) const;
    bool Done(int k);
    void Woken();

    CPdfPrinterProgram& m_program;
    const std::vector<Job> m_jobs;
    const SheetPrintOptions m_options;
    const QString m_stem;  // the temporary folder and a name of this run's own: job files are "<stem>-<k>.ahead.pdf"
    const int m_window;  // jobs begun and not taken: those painted plus as many files waiting
    CInforProject* const m_project;

    std::mutex m_lock;
    std::condition_variable m_free;
    std::vector<Slot> m_slots;
    int m_next = 0;   // the next job a worker begins
    int m_taken = 0;  // the job the run waits for or took last
    std::atomic<bool> m_stop{false};

    sys::ThreadWake m_completed;  // workers' completions, run on the user-interface thread
    QEventLoop* m_wait = nullptr;
    bool m_woken = false;
    std::vector<std::jthread> m_workers;  // declared last: joined before the rest goes
};
