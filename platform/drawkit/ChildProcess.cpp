/*
 * Runs a program with its standard streams on pipes and trades bytes with it.
 * ChildProcess::start() forks and executes it. The caller then either uses exchange(), which
 * writes and reads side by side, or takes turns with send() and receive(), and finish() collects
 * the exit. A stream's descriptor turns to -1 once closed, and the loops take that as their end.
 * Destroying the object kills and reaps a child that is still there. runChild() puts these steps
 * together for a single run, with SIGPIPE held back meanwhile.
 */
#include "platform/drawkit/ChildProcess.h"

#include <QProcessEnvironment>

#include <algorithm>
#include <utility>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace drawkit {
namespace {

// Closes whatever ends it still owns, so an early return from start() leaks nothing. O_CLOEXEC
// keeps the ends out of other programs started at the same time.
struct Pipe {
    int fd[2] = {-1, -1};
    bool open() { return ::pipe2(fd, O_CLOEXEC) == 0; }
    // Hands the end over to the caller; the -1 left behind keeps the destructor from closing it.
    int take(int end) { return std::exchange(fd[end], -1); }
    ~Pipe()
    {
        for (int f : fd)
            if (f >= 0)
                ::close(f);
    }
};

int millisecondsLeft(Deadline deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // 0 means the deadline has passed. The upper bound keeps a far deadline within the int that
    // poll() takes.
    return int(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 1 << 30));
}

// The strings as a null-ended array of their bytes, for exec; `bytes` holds them.
std::vector<char*> execStrings(const QStringList& strings, std::vector<QByteArray>& bytes)
{
    // The pointers lead into these arrays, so `bytes` must stay alive and unchanged until the
    // exec.
    for (const QString& s : strings)
        bytes.push_back(s.toLocal8Bit());
    std::vector<char*> pointers;
    for (QByteArray& b : bytes)
        pointers.push_back(b.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// With SIGPIPE blocked in this thread, writing to a child that has closed its input fails with
// EPIPE instead of ending the process.
SigpipeHold::SigpipeHold()
{
    sigemptyset(&m_pipe);
    sigaddset(&m_pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
}

SigpipeHold::~SigpipeHold()
{
    const timespec zero{0, 0};
    // Takes a pending SIGPIPE off without waiting. Otherwise restoring the old mask would deliver
    // it after all.
    while (sigtimedwait(&m_pipe, nullptr, &zero) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
}

std::unique_ptr<ChildProcess> ChildProcess::start(const QString& program, const QStringList& arguments,
                                                  const QStringList& environment, QString& error)
{
    Pipe in, out, err, exec;
    if (!in.open() || !out.open() || !err.open() || !exec.open()) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    // Everything the child needs is made before the fork: it only calls what is safe after one.
    std::vector<QByteArray> argBytes, envBytes;
    // execve() searches no PATH, so the program has to be given as a path.
    std::vector<char*> argv = execStrings(QStringList{program} + arguments, argBytes);
    std::vector<char*> envp = execStrings(environment, envBytes);
    sigset_t none;
    sigemptyset(&none);
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    if (pid == 0) {
        // The signal mask survives an exec, so without this the program would inherit a SIGPIPE
        // blocked by SigpipeHold. Marking the descriptors from 3 up as close-on-exec, rather than
        // closing them, keeps the exec pipe open for reporting a failure.
        pthread_sigmask(SIG_SETMASK, &none, nullptr);
        ::dup2(in.fd[0], 0);
        ::dup2(out.fd[1], 1);
        ::dup2(err.fd[1], 2);
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        ::execve(argv[0], argv.data(), envp.data());
        const int failure = errno;
        [[maybe_unused]] ssize_t n = ::write(exec.fd[1], &failure, sizeof failure);
        ::_exit(127);
    }
    ::close(exec.take(1));
    // The write end closes by itself when the exec succeeds, so the read then gives 0 bytes. A
    // full int is the errno of an exec that failed, and that child is reaped here.
    int execError = 0;
    if (::read(exec.fd[0], &execError, sizeof execError) == ssize_t(sizeof execError)) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        error = QString::fromLocal8Bit(std::strerror(execError));
        return nullptr;
    }
    // The child's own ends are closed as the pipes go out of scope. If this process kept the write
    // ends of the outputs, they would never come to an end.
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, in.take(1), out.take(0), err.take(0)));
}

ChildProcess::ChildProcess(pid_t pid, int in, int out, int err) : m_pid(pid), m_in(in), m_out(out), m_err(err)
{
    // Without O_NONBLOCK a write larger than the room in the pipe would block past the deadline,
    // even after poll() reported it ready.
    for (int fd : {m_in, m_out, m_err})
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

ChildProcess::~ChildProcess()
{
    for (int* fd : {&m_in, &m_out, &m_err})
        closeEnd(*fd);
    kill();
}

void ChildProcess::closeEnd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void ChildProcess::kill()
{
    // Once reaped, the pid may belong to another process and must not be signalled.
    if (m_reaped)
        return;
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_reaped = true;
}

// What one read of a ready output gives; false once the output has ended (closed here).
bool ChildProcess::readInto(int& fd, const Sink& sink)
{
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // An interrupted read or one that finds nothing leaves the output open for the next round; 0
    // bytes or another error closes it.
    if (n > 0)
        sink(buffer, n);
    else if (n == 0 || (errno != EAGAIN && errno != EINTR))
        closeEnd(fd);
    return fd >= 0;
}

// Reading goes on while the input is written, since a child stuck on a full output pipe would stop
// taking input. Returns true when both outputs have ended or done() says so, false when time runs
// out or poll() fails.
bool ChildProcess::exchange(const QByteArray& input, Input after, const Sink& out, const Sink& err,
                            const std::function<bool()>& done, Deadline deadline)
{
    qsizetype written = 0;
    auto inputGiven = [&] {
        if (after == Input::CloseWhenWritten)
            closeEnd(m_in);
    };
    // The loop never writes an empty input, so its end has to be dealt with here.
    if (input.isEmpty())
        inputGiven();
    while (m_out >= 0 || m_err >= 0) {
        // poll() skips negative descriptors, so a finished input or a closed output takes no part
        // in the wait.
        const bool writing = m_in >= 0 && written < input.size();
        pollfd fds[3] = {{writing ? m_in : -1, POLLOUT, 0}, {m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
        const int left = millisecondsLeft(deadline);
        if (left == 0 || (::poll(fds, 3, left) < 0 && errno != EINTR))
            return false;
        // An error or hang-up counts as well: the write then fails and closes the input.
        if (fds[0].revents) {
            const ssize_t n = ::write(m_in, input.constData() + written, size_t(input.size() - written));
            if (n > 0)
                written += n;
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                closeEnd(m_in);  // the child stopped reading
            else if (written == input.size())
                inputGiven();
        }
        // The error output is read first, so that its bytes get to the sink before done() can end
        // the exchange.
        if (fds[2].revents)
            readInto(m_err, err);
        if (fds[1].revents) {
            readInto(m_out, out);
            if (done())
                return true;
        }
    }
    return true;
}

// Writes piece by piece as the pipe takes it and reads no output meanwhile. Returns false if time
// runs out or the child closes its input before all is written.
bool ChildProcess::send(const char* data, qsizetype size, Deadline deadline)
{
    while (size > 0 && m_in >= 0) {
        pollfd input{m_in, POLLOUT, 0};
        const int left = millisecondsLeft(deadline);
        if (left == 0 || (::poll(&input, 1, left) < 0 && errno != EINTR))
            return false;
        const ssize_t n = ::write(m_in, data, size_t(size));
        if (n > 0) {
            data += n;
            size -= n;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            closeEnd(m_in);
        }
    }
    return size == 0;
}

// Waits without a deadline for one read of the output, passing on error output that comes
// meanwhile. Returns false once the output has ended.
bool ChildProcess::receive(const Sink& out, const Sink& err)
{
    while (m_out >= 0) {
        pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno != EINTR)
                closeEnd(m_out);
            continue;
        }
        if (fds[1].revents)
            readInto(m_err, err);
        if (fds[0].revents)
            return readInto(m_out, out);
    }
    return false;
}

void ChildProcess::drainError(const Sink& err)
{
    while (m_err >= 0) {
        pollfd error{m_err, POLLIN, 0};
        // A timeout of 0 takes only what is already there and never waits for more.
        if (::poll(&error, 1, 0) <= 0)
            return;
        readInto(m_err, err);
    }
}

// Only sends the signal; reaping is left to finish() or kill().
void ChildProcess::signalKill() const { ::kill(m_pid, SIGKILL); }

// Asks every 5 ms whether the child has ended, and kills it at the deadline. exitCode is set only
// when Exited is returned.
ChildProcess::Outcome ChildProcess::finish(Deadline deadline, int& exitCode)
{
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid)
            break;
        if ((ended < 0 && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            kill();
            return TimedOut;
        }
        ::usleep(5000);
    }
    // Tells the destructor that there is no child left to kill.
    m_reaped = true;
    if (WIFSIGNALED(status))
        return Crashed;
    exitCode = WEXITSTATUS(status);
    return Exited;
}

ChildResult runChild(const QString& program, const QStringList& arguments, const QByteArray& input, int timeoutMs)
{
    ChildResult r;
    // Declared before the child, so it is released only after the child is gone.
    SigpipeHold hold;
    const auto child = ChildProcess::start(program, arguments, QProcessEnvironment::systemEnvironment().toStringList(),
                                           r.startError);
    if (!child)
        return r;
    // One deadline covers both the exchange and the wait for the exit, so the two together stay
    // within timeoutMs.
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const bool answered = child->exchange(
        input, ChildProcess::Input::CloseWhenWritten, [&](const char* d, qsizetype n) { r.out.append(d, n); },
        [&](const char* d, qsizetype n) { r.err.append(d, n); }, [] { return false; }, deadline);
    const ChildProcess::Outcome end = answered ? child->finish(deadline, r.exitCode) : ChildProcess::TimedOut;
    r.outcome = end == ChildProcess::Exited    ? ChildResult::Exited
                : end == ChildProcess::Crashed ? ChildResult::Crashed
                                               : ChildResult::TimedOut;
    return r;  // a child past its time is killed as it goes
}

}  // namespace drawkit
