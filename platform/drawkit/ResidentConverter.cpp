#include "platform/drawkit/ResidentConverter.h"

#include "platform/drawkit/Errors.h"

#include <QProcessEnvironment>

#include <algorithm>

namespace drawkit::dwg {
namespace {

using Clock = std::chrono::steady_clock;

// How long a converter has to confirm it gave a drawing up, and to end once its output has ended.
constexpr std::chrono::seconds kGrace{3};

QString firstLine(const QString& text)
{
    const QString line = text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    return line.isEmpty() ? QStringLiteral("no reason given") : line.left(300);
}

QString noAnswer() { return QStringLiteral("the DWG converter gave no answer within %1 s").arg(timeoutSeconds()); }

// Node optimises a WebAssembly function once it has run for a while (its tiering budget). A budget a thousand
// times node's keeps the functions of an ordinary drawing in baseline code and still optimises those a long
// drawing runs, once for all the converter's threads (they share the compiled module).
const QStringList& tieringBudget()
{
    static const QStringList flags{QStringLiteral("--wasm-tiering-budget=1800000000")};
    return flags;
}

// node's environment: this process's, less what only slows node's start, and with glibc's allocator asked
// for huge pages. NODE_EXTRA_CA_CERTS has node read the certificates it names as it starts (40 ms here); the
// converter opens no connection. With glibc.malloc.hugetlb=1 the large blocks node allocates (the module's
// bytes, read and compiled, and the DXF answers) take transparent huge pages, so that they are not touched
// in one fault per 4 KiB page, each costly here: the module is read and compiled in 80 ms less. A setting of
// the user's own for huge pages stays.
QStringList nodeEnvironment()
{
    static const QString hugePages = QStringLiteral("glibc.malloc.hugetlb=1");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("NODE_EXTRA_CA_CERTS"));
    const QString tunables = environment.value(QStringLiteral("GLIBC_TUNABLES"));
    if (!tunables.contains(QStringLiteral("glibc.malloc.hugetlb=")))
        environment.insert(QStringLiteral("GLIBC_TUNABLES"),
                           tunables.isEmpty() ? hugePages : tunables + QLatin1Char(':') + hugePages);
    return environment.toStringList();
}

}  // namespace

ResidentConverter::ResidentConverter(const QString& node, const QString& script) : m_node(node), m_script(script)
{
    QString error;
    m_child = ChildProcess::start(node, tieringBudget() + QStringList{script, QStringLiteral("--serve")},
                                  nodeEnvironment(), error);
    if (!m_child)
        refuse(QStringLiteral("node did not start: %1").arg(error));
    m_answersThread = std::thread([this] { readAnswers(); });
}

ResidentConverter::~ResidentConverter()
{
    endFor(QStringLiteral("the DWG converter was ended"));
    m_answersThread.join();
}

bool ResidentConverter::ended() const
{
    const std::lock_guard lock(m_mutex);
    return m_ended || !m_killReason.isEmpty();  // ended, or being ended
}

Converted ResidentConverter::convert(const QByteArray& dwg, Deadline deadline)
{
    std::unique_lock lock(m_mutex);
    const quint32 id = m_nextId++;
    m_reader.expect(id);
    m_pending[id] = deadline;
    lock.unlock();
    const bool sent = sendFrame(requestHead(id, dwg.size()), dwg, deadline);
    lock.lock();
    if (!sent)  // a request cut short leaves the converter out of step; one that stopped reading says why itself
        killLocked(Clock::now() >= deadline ? noAnswer() : QString());
    m_changed.wait_until(lock, deadline, [&] { return m_answers.count(id) || m_finished; });
    if (const auto found = m_answers.find(id); found != m_answers.end()) {
        const Answer answer = std::move(found->second);
        m_answers.erase(found);
        m_pending.erase(id);
        lock.unlock();
        if (!answer.converted)
            refuse(firstLine(answer.reason));
        return {answer.dxf, answer.warning};
    }
    if (m_finished)
        refuse(m_endReason);
    giveUp(id, lock);
}

// The drawing outlasted its deadline: the converter is asked to give it up (ending the thread converting it)
// and is ended when it does not confirm that in time.
void ResidentConverter::giveUp(quint32 id, std::unique_lock<std::mutex>& lock)
{
    m_pending.erase(id);
    m_reader.forget(id);
    if (!m_ended) {
        lock.unlock();
        const Deadline grace = Clock::now() + kGrace;
        const bool sent = sendFrame(cancelFrame(id), {}, grace);
        lock.lock();
        if (!sent || !m_changed.wait_until(lock, grace, [&] { return !m_reader.awaits(id) || m_ended; }))
            killLocked(QStringLiteral("the DWG converter was restarted: it did not give up a drawing past the %1 s time-out")
                           .arg(timeoutSeconds()));
    }
    refuse(noAnswer());
}

// One frame, its head then its bytes, whole before any other thread's: false when the converter stopped
// reading or the deadline passed.
bool ResidentConverter::sendFrame(const QByteArray& head, const QByteArray& bytes, Deadline deadline)
{
    SigpipeHold hold;
    const std::lock_guard sending(m_sending);
    return m_child->send(head.constData(), head.size(), deadline)
           && (bytes.isEmpty() || m_child->send(bytes.constData(), bytes.size(), deadline));
}

void ResidentConverter::endFor(const QString& reason)
{
    const std::lock_guard lock(m_mutex);
    killLocked(reason);
}

void ResidentConverter::killLocked(const QString& reason)
{
    if (m_ended)
        return;  // reaped or being reaped: its process id may no longer be its own
    if (m_killReason.isEmpty())
        m_killReason = reason;
    m_child->signalKill();
}

// The thread that reads the converter's answers and hands each to its drawing's thread, until the converter's
// output ends; then it reaps the converter and gives the drawings still converting the reason it ended.
void ResidentConverter::readAnswers()
{
    QByteArray errors;  // what the converter says on its way out: its first line is the reason
    std::vector<Answer> done;
    const auto out = [&](const char* data, qsizetype size) {
        const std::lock_guard lock(m_mutex);
        const quint64 before = m_reader.answered();
        if (!m_reader.take(data, size, done))
            killLocked(QStringLiteral("the DWG converter answered out of protocol: %1").arg(m_reader.fault()));
        for (Answer& answer : done)
            m_answers.emplace(answer.id, std::move(answer));
        done.clear();
        if (m_reader.answered() != before)
            m_changed.notify_all();
    };
    const auto err = [&](const char* data, qsizetype size) {
        errors.append(data, std::min(size, kMaxLineBytes - errors.size()));
    };
    while (m_child->receive(out, err)) {
    }
    Deadline until = Clock::now() + kGrace;
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        for (const auto& [id, deadline] : m_pending)
            until = std::max(until, deadline);
    }
    int exitCode = 0;
    const ChildProcess::Outcome outcome = m_child->finish(until, exitCode);
    m_child->drainError(err);
    const QString reason = endReason(outcome, exitCode, errors);
    const std::lock_guard lock(m_mutex);
    m_endReason = m_killReason.isEmpty() ? reason : m_killReason;
    m_finished = true;
    m_changed.notify_all();
}

QString ResidentConverter::endReason(ChildProcess::Outcome outcome, int exitCode, const QByteArray& errors) const
{
    switch (outcome) {
    case ChildProcess::Crashed:
        return QStringLiteral("the DWG converter crashed");
    case ChildProcess::TimedOut:
        return noAnswer();
    case ChildProcess::Exited:
        break;
    }
    return exitCode != 0 ? firstLine(QString::fromUtf8(errors)) : QStringLiteral("the DWG converter ended without an answer");
}

}  // namespace drawkit::dwg
