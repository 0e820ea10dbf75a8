/*
 * Prepares inputs that can stall or flood a file reader, and runs a reader where a hang can be
 * ended. The work runs in a forked child that sends its bytes through a pipe. The parent reads
 * them up to a deadline, kills the child if need be, collects it, and counts the answer as
 * finished only when both the reading and the exit went well.
 */
#include "platform/testkit/Hostile.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testkit {

QList<HostileInput> hostileInputs(const QString& folder, const QString& stem, const QString& suffix)
{
    QList<HostileInput> inputs;
    // Creates the folder for one kind and records the path, but leaves making the entry itself to
    // the caller, who gets the encoded name for system calls.
    const auto place = [&](const char* kind) {
        const QString where = folder + QLatin1Char('/') + QLatin1String(kind);
        QDir().mkpath(where);
        inputs.append({kind, where + QLatin1Char('/') + stem + suffix});
        return QFile::encodeName(inputs.last().path);
    };
    const QByteArray fifo = place("fifo");
    EXPECT_EQ(::mkfifo(fifo.constData(), 0600), 0) << fifo.constData();
    // Listed under its own path, so it carries neither the stem nor the suffix.
    inputs.append({"device", QStringLiteral("/dev/zero")});
    EXPECT_TRUE(QDir().mkpath(QFile::decodeName(place("folder"))));
    EXPECT_EQ(::symlink("/dev/zero", place("link").constData()), 0);
    QFile empty(QFile::decodeName(place("empty")));
    EXPECT_TRUE(empty.open(QIODevice::WriteOnly));
    return inputs;
}

namespace {

long peakKb(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return usage.ru_maxrss;
}

// Reads the child's answer until it closes its end or the deadline passes.
bool readAnswer(int fd, std::chrono::milliseconds deadline, QByteArray& text)
{
    // The end is fixed once, so a child that sends small pieces cannot stretch the deadline.
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd wait{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wait, 1, int(left.count())) <= 0)
            return false;
        char chunk[4096];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // Zero means the writing end is closed and the answer complete; a negative result is a
        // read error.
        if (got <= 0)
            return got == 0;
        text.append(chunk, got);
    }
}

}  // namespace

ChildAnswer runInChild(std::chrono::milliseconds deadline, const std::function<QByteArray()>& work)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const QByteArray text = work();
        // A pipe may take less than it is offered, so the rest is sent in further rounds.
        for (qsizetype sent = 0; sent < text.size();) {
            const ssize_t put = ::write(pipe[1], text.constData() + sent, size_t(text.size() - sent));
            if (put <= 0)
                break;
            sent += put;
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    ChildAnswer answer;
    // The parent's own writing end had to be closed first, or end of file would never arrive here.
    answer.finished = child > 0 && readAnswer(pipe[0], deadline, answer.text);
    ::close(pipe[0]);
    if (child <= 0)
        return answer;
    // Must come before wait4, which would otherwise block on a hung child.
    if (!answer.finished)
        ::kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    // A crash closes the pipe too, so end of file alone does not prove success.
    answer.finished = answer.finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Negative when the child's peak stayed below this process's own.
    answer.grewKb = usage.ru_maxrss - peakKb(RUSAGE_SELF);
    return answer;
}

}  // namespace testkit
