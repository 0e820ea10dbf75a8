#include "platform/drawkit/ChildProcess.h"

#include <chrono>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace drawkit {
namespace {

struct Pipe {
    int fd[2] = {-1, -1};
    bool open() { return ::pipe2(fd, O_CLOEXEC) == 0; }
    void close(int end)
    {
        if (fd[end] >= 0)
            ::close(fd[end]);
        fd[end] = -1;
    }
    ~Pipe()
    {
        close(0);
        close(1);
    }
};

// Writing to a child that has already ended must not end this process: SIGPIPE is held back in this thread
// while the child runs and a pending one is taken afterwards.
class SigpipeHold {
public:
    SigpipeHold()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~SigpipeHold()
    {
        const timespec zero{0, 0};
        while (sigtimedwait(&m_pipe, nullptr, &zero) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    const sigset_t& old() const { return m_old; }

private:
    sigset_t m_pipe, m_old;
};

// The exchange with a started child: input written, output and error read, until both close or time runs out.
using Deadline = std::chrono::steady_clock::time_point;

bool exchange(Pipe& in, Pipe& out, Pipe& err, const QByteArray& input, ChildResult& r, Deadline deadline)
{
    for (int fd : {in.fd[1], out.fd[0], err.fd[0]})
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    qsizetype written = 0;
    if (input.isEmpty())
        in.close(1);
    while (out.fd[0] >= 0 || err.fd[0] >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fds[3] = {{in.fd[1], POLLOUT, 0}, {out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}};
        if (::poll(fds, 3, int(left.count())) < 0 && errno != EINTR)
            return false;
        if (fds[0].revents) {
            const ssize_t n = ::write(in.fd[1], input.constData() + written, size_t(input.size() - written));
            if (n > 0)
                written += n;
            if ((n < 0 && errno != EAGAIN) || written == input.size())
                in.close(1);  // all given, or the child stopped reading
        }
        for (auto [pipe, fd, into] : {std::tuple{&out, fds[1], &r.out}, std::tuple{&err, fds[2], &r.err}}) {
            if (!fd.revents)
                continue;
            char buffer[65536];
            const ssize_t n = ::read(pipe->fd[0], buffer, sizeof buffer);
            if (n > 0)
                into->append(buffer, n);
            else if (n == 0 || errno != EAGAIN)
                pipe->close(0);
        }
    }
    return true;
}

// The child's end, within the deadline (a child may close its output and go on running).
bool waitForEnd(pid_t pid, int& status, Deadline deadline)
{
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        ::usleep(5000);
    }
}

}  // namespace

ChildResult runChild(const QString& program, const QStringList& arguments, const QByteArray& input, int timeoutMs)
{
    ChildResult r;
    Pipe in, out, err, exec;
    if (!in.open() || !out.open() || !err.open() || !exec.open()) {
        r.startError = QString::fromLocal8Bit(std::strerror(errno));
        return r;
    }
    // Everything the child needs is made before the fork: it only calls what is safe after one.
    std::vector<QByteArray> strings{program.toLocal8Bit()};
    for (const QString& a : arguments)
        strings.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    SigpipeHold hold;
    const pid_t pid = ::fork();
    if (pid < 0) {
        r.startError = QString::fromLocal8Bit(std::strerror(errno));
        return r;
    }
    if (pid == 0) {
        pthread_sigmask(SIG_SETMASK, &hold.old(), nullptr);
        ::dup2(in.fd[0], 0);
        ::dup2(out.fd[1], 1);
        ::dup2(err.fd[1], 2);
        ::execv(argv[0], argv.data());
        const int error = errno;
        [[maybe_unused]] ssize_t n = ::write(exec.fd[1], &error, sizeof error);
        ::_exit(127);
    }
    in.close(0);
    out.close(1);
    err.close(1);
    exec.close(1);
    int execError = 0;
    if (::read(exec.fd[0], &execError, sizeof execError) == ssize_t(sizeof execError)) {
        ::waitpid(pid, nullptr, 0);
        r.startError = QString::fromLocal8Bit(std::strerror(execError));
        return r;
    }
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    const bool answered = exchange(in, out, err, input, r, deadline) && waitForEnd(pid, status, deadline);
    if (!answered) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (!answered)
        r.outcome = ChildResult::TimedOut;
    else if (WIFSIGNALED(status))
        r.outcome = ChildResult::Crashed;
    else {
        r.outcome = ChildResult::Exited;
        r.exitCode = WEXITSTATUS(status);
    }
    return r;
}

}  // namespace drawkit
