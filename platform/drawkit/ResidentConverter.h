#pragma once
// The resident DWG converter: node running platform/dwg/dwg2dxf.mjs --serve, started once and converting the
// drawings of any number of threads side by side over its pipes (DwgFrames.h), each drawing in a fresh
// instance of LibreDWG's module on one of the converter's threads. A thread of ours reads the answers and
// hands each to the thread that asked.
#include "platform/drawkit/ChildProcess.h"
#include "platform/drawkit/DwgConverter.h"
#include "platform/drawkit/DwgFrames.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace drawkit::dwg {

class ResidentConverter {
public:
    // Starts the converter; throws Error (NotADrawing) when node does not start.
    ResidentConverter(const QString& node, const QString& script);
    // Ends the converter; drawings still converting fail.
    ~ResidentConverter();
    ResidentConverter(const ResidentConverter&) = delete;
    ResidentConverter& operator=(const ResidentConverter&) = delete;

    // The answer for `dwg` (at most kMaxDrawingBytes) by the deadline; throws Error (NotADrawing) with the
    // reason. Safe to call from several threads at once. A drawing the converter refuses (a trap inside
    // LibreDWG included) or one that outlasts the deadline fails alone: the converter gives the latter up
    // and goes on. When the converter crashes, answers out of protocol or keeps a drawing past the time given
    // up, it is ended (`ended()`), and every drawing it was converting fails with that reason.
    Converted convert(const QByteArray& dwg, Deadline deadline);

    // True once it has ended or is being ended: it takes no more drawings.
    bool ended() const;
    bool runs(const QString& node, const QString& script) const { return node == m_node && script == m_script; }

private:
    void readAnswers();
    QString endReason(ChildProcess::Outcome outcome, int exitCode, const QByteArray& errors) const;
    bool sendFrame(const QByteArray& head, const QByteArray& bytes, Deadline deadline);
    // Ends the converter (unless it has ended already) for `reason`, which the drawings in flight fail with
    // (empty: the reason it gives as it ends). killLocked: with m_mutex held.
    void endFor(const QString& reason);
    void killLocked(const QString& reason);
    [[noreturn]] void giveUp(quint32 id, std::unique_lock<std::mutex>& lock);

    QString m_node, m_script;
    std::unique_ptr<ChildProcess> m_child;
    std::mutex m_sending;  // one request written at a time

    mutable std::mutex m_mutex;  // guards what follows
    std::condition_variable m_changed;
    AnswerReader m_reader;
    std::map<quint32, Deadline> m_pending;  // requests sent and not answered or given up
    std::map<quint32, Answer> m_answers;    // answers not yet taken by their threads
    quint32 m_nextId = 1;
    bool m_ended = false;     // its output ended: it takes no more requests and is being reaped
    bool m_finished = false;  // reaped: m_endReason holds
    QString m_killReason, m_endReason;

    std::thread m_answersThread;  // last: started once the rest is made
};

}  // namespace drawkit::dwg
