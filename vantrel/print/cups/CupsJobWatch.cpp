#include "vantrel/print/cups/CupsJobWatch.h"

#include "vantrel/print/cups/CupsLibrary.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <optional>

namespace {

constexpr int kJobPollMs = 250;

// The job's state as the server tells it; nullopt when it no longer lists the job.
std::optional<ipp_jstate_t> JobState(const CupsLibrary& cups, const QByteArray& queue, int id)
{
    cups_job_t* jobs = nullptr;
    const int count = cups.cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 0, CUPS_WHICHJOBS_ALL);
    std::optional<ipp_jstate_t> state;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id == id)
            state = jobs[i].state;
    cups.cupsFreeJobs(count, jobs);
    return state;
}

// The queue's printer-state (3 idle, 4 processing, 5 stopped); nullopt when the queue is gone.
std::optional<int> QueueState(const CupsLibrary& cups, const QByteArray& queue)
{
    cups_dest_t* dest = cups.cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (!dest)
        return std::nullopt;
    const char* state = cups.cupsGetOption("printer-state", dest->num_options, dest->options);
    const int value = state ? QByteArray(state).toInt() : 0;
    cups.cupsFreeDests(1, dest);
    return value;
}

}  // namespace

CupsJobEnd AwaitCupsJobEnd(const QString& queue, int id, int boundMs)
{
    const CupsLibrary* cups = CupsLibrary::Get();
    if (!cups || id <= 0)
        return CupsJobEnd::Failed;
    const QByteArray name = queue.toUtf8();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const std::optional<ipp_jstate_t> state = JobState(*cups, name, id);
        const std::optional<int> queueState = QueueState(*cups, name);
        if (!state)
            return queueState ? CupsJobEnd::Completed : CupsJobEnd::Failed;
        if (*state == IPP_JSTATE_COMPLETED)
            return CupsJobEnd::Completed;
        // A stopped queue (its printer failed the job, or it was paused) prints nothing of its waiting jobs.
        if (*state >= IPP_JSTATE_STOPPED || !queueState || *queueState == IPP_PSTATE_STOPPED)
            return CupsJobEnd::Failed;
        const qint64 left = boundMs - waited.elapsed();
        if (left <= 0)
            return CupsJobEnd::TimedOut;
        QThread::msleep(std::min<qint64>(left, kJobPollMs));
    }
}
