#pragma once
// Children run by the kit: a plain fork and exec with an argument list (no shell), pipes to the child's
// standard input, output and error, a deadline. Not QProcess: the engine's worker threads start converters
// side by side, and ThreadSanitizer follows a fork (not Qt's vfork-like start).
#include <QByteArray>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

#include <csignal>
#include <sys/types.h>

namespace drawkit {

using Deadline = std::chrono::steady_clock::time_point;

// Writing to a child that has already ended must not end this process: SIGPIPE is held back in the calling
// thread while a hold lives, and one that came meanwhile is taken when it ends.
class SigpipeHold {
public:
    SigpipeHold();
    ~SigpipeHold();
    SigpipeHold(const SigpipeHold&) = delete;
    SigpipeHold& operator=(const SigpipeHold&) = delete;

private:
    sigset_t m_pipe, m_old;
};

// A started child and this process's ends of its pipes (close-on-exec, so a child another thread starts
// meanwhile holds none of them open). The child gets no other descriptor of this process. A child still
// running when its ChildProcess goes is killed and reaped.
class ChildProcess {
public:
    enum Outcome { Exited, Crashed, TimedOut };
    enum class Input { CloseWhenWritten, KeepOpen };
    using Sink = std::function<void(const char* data, qsizetype size)>;

    // The started child, or null with the reason in `error`. `environment` ("NAME=value" entries) is the
    // child's whole environment.
    static std::unique_ptr<ChildProcess> start(const QString& program, const QStringList& arguments,
                                               const QStringList& environment, QString& error);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }

    // Writes `input` to the child and hands what comes on its output and error to `out` and `err`, until
    // `done()` holds after a read, both outputs have ended, or the deadline passes (false). Hold SIGPIPE
    // back meanwhile (SigpipeHold): a child that stops reading ends the writing, not this process.
    bool exchange(const QByteArray& input, Input after, const Sink& out, const Sink& err,
                  const std::function<bool()>& done, Deadline deadline);

    // For a child spoken with from several threads: one thread sends (in turn), one receives.
    // Writes all of `data` to the child's input by the deadline (false: it stopped reading or the time
    // passed, perhaps inside the data). Hold SIGPIPE back meanwhile.
    bool send(const char* data, qsizetype size, Deadline deadline);
    // Waits for the child's output and hands what one read gives to `out` (and what came on its error
    // meanwhile to `err`); false once its output has ended.
    bool receive(const Sink& out, const Sink& err);
    // Hands what its error holds now to `err` (after the child's end: the rest of what it said).
    void drainError(const Sink& err);
    // Sends the child SIGKILL, leaving it to be reaped by `finish`: call it only before that.
    void signalKill() const;

    // The child's end: waited for until the deadline, killed past it (TimedOut). `exitCode` of an exit.
    Outcome finish(Deadline deadline, int& exitCode);

private:
    ChildProcess(pid_t pid, int in, int out, int err);
    void closeEnd(int& fd);
    bool readInto(int& fd, const Sink& sink);
    void kill();

    pid_t m_pid;
    int m_in, m_out, m_err;
    bool m_reaped = false;
};

struct ChildResult {
    enum Outcome { Exited, Crashed, TimedOut, NotStarted };
    Outcome outcome = NotStarted;
    int exitCode = -1;
    QByteArray out, err;
    QString startError;  // why it did not start
};

// Runs a child to its end with `input` on its standard input, collecting its output and error; a child
// that gives no answer within `timeoutMs` is killed (TimedOut), also when it closed its output.
ChildResult runChild(const QString& program, const QStringList& arguments, const QByteArray& input, int timeoutMs);

}  // namespace drawkit
