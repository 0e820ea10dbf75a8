#pragma once
// Restart support: every ten minutes each changed task is saved as a recovery copy in this run's folder
// under $XDG_STATE_HOME/vantrel/recovery (never over the user's file), beside a note of the task's path and
// title; a task's copy goes when the task is saved or closed. A run holds a lock on its folder while it
// lives, so a later start tells the copies of a run that ended without closing them from those of a run
// still going.
#include <QHash>
#include <QList>
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QDir;

class CVantrelDoc;
class QTimer;

struct CRecoveredTask {
    QString copy;   // the recovery copy (a task file)
    QString path;   // the user's file; empty for a task never saved
    QString title;
};

class CRecoveryCopies {
public:
    static constexpr qint64 kIntervalMs = 10 * 60 * 1000;

    explicit CRecoveryCopies(std::function<std::vector<CVantrelDoc*>()> tasks);
    ~CRecoveryCopies();
    CRecoveryCopies(const CRecoveryCopies&) = delete;
    CRecoveryCopies& operator=(const CRecoveryCopies&) = delete;

    static QString Folder();
    // Once ten minutes of the clock have passed since the last round: a copy of every changed task, and
    // none of an unchanged one. The frame's timer calls it every minute.
    void Poll();
    void Discard(const CVantrelDoc& task);
    // The copies of every run that ended without closing them; their runs are locked until dropped.
    QList<CRecoveredTask> Leftovers();
    // A reopened leftover becomes the task's copy in this run, so it is kept until the next round.
    void Adopt(const CVantrelDoc& task, const CRecoveredTask& copy);
    void DropLeftovers();

private:
    bool SaveCopy(CVantrelDoc& task);
    void RemoveLocksWithoutRuns(const QDir& folder) const;
    QString NewBase();

    std::function<std::vector<CVantrelDoc*>()> m_tasks;
    QString m_runFolder;
    QLockFile m_lock;
    qint64 m_lastRound;
    int m_nextCopy = 1;
    QHash<const CVantrelDoc*, QString> m_copies;  // task -> its copy's path without ".vnt"
    QStringList m_leftRuns;                       // run folders whose leftovers were taken
    std::vector<std::unique_ptr<QLockFile>> m_leftLocks;
    std::unique_ptr<QTimer> m_timer;
};
