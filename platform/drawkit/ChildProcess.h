#pragma once
// Runs a program in a child process with an argument list (no shell), feeds it its standard input and
// collects its standard output and error, within a time-out. A plain fork and exec: the engine's worker
// threads start converters side by side, and ThreadSanitizer follows a fork (not Qt's vfork-like start).
#include <QByteArray>
#include <QStringList>

namespace drawkit {

struct ChildResult {
    enum Outcome { Exited, Crashed, TimedOut, NotStarted };
    Outcome outcome = NotStarted;
    int exitCode = -1;
    QByteArray out, err;
    QString startError;  // why it did not start
};

// A child that gives no answer within `timeoutMs` is killed (TimedOut).
ChildResult runChild(const QString& program, const QStringList& arguments, const QByteArray& input, int timeoutMs);

}  // namespace drawkit
