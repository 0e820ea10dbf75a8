#pragma once
// What no reader of a file from outside may hang or blow up on, and a way to run a reader on it so that a
// hang fails the test instead of hanging the suite.
#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>

namespace testkit {

// A FIFO, /dev/zero, a folder, a symbolic link to /dev/zero and an empty file, each named `stem` + `suffix`
// in a folder of its own below `folder` (created), so a reader that goes by the name's extension takes it.
struct HostileInput {
    const char* kind;
    QString path;
};
QList<HostileInput> hostileInputs(const QString& folder, const QString& stem, const QString& suffix);

// Runs `work` in a child process and gives back what it returned. A child that has not answered within
// `deadline` is killed (finished false); a child that crashed or was killed has finished false as well.
// grewKb is how far the child's peak memory grew beyond this process's own peak.
struct ChildAnswer {
    bool finished = false;
    QByteArray text;
    long grewKb = 0;
};
ChildAnswer runInChild(std::chrono::milliseconds deadline, const std::function<QByteArray()>& work);

}  // namespace testkit
