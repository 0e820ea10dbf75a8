#include "vantrel/app/RecoveryCopies.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/Clock.h"
#include "platform/system/Folders.h"
#include "vantrel/core/VantrelDoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>

namespace {

constexpr int kPollMs = 60 * 1000;
const QString kCopySuffix = QStringLiteral(".vnt");
const QString kNoteSuffix = QStringLiteral(".json");

const QString kLockSuffix = QStringLiteral(".lock");

QString LockPath(const QString& runFolder) { return runFolder + kLockSuffix; }

QString NewRunFolder()
{
    return CRecoveryCopies::Folder() + QStringLiteral("/run-%1-%2")
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// A lock that only a dead holder leaves behind is stale; its age alone never is.
void ConfigureLock(QLockFile& lock) { lock.setStaleLockTime(0); }

std::optional<CRecoveredTask> ReadNote(const QString& base)
{
    QFile note(base + kNoteSuffix);
    if (!QFile::exists(base + kCopySuffix) || !note.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(note.readAll()).object();
    if (!object.value(QStringLiteral("title")).isString())
        return std::nullopt;
    return CRecoveredTask{base + kCopySuffix, object.value(QStringLiteral("path")).toString(),
                          object.value(QStringLiteral("title")).toString()};
}

}  // namespace

CRecoveryCopies::CRecoveryCopies(std::function<std::vector<CVantrelDoc*>()> tasks)
    : m_tasks(std::move(tasks)),
      m_runFolder(NewRunFolder()),
      m_lock(LockPath(m_runFolder)),
      m_lastRound(sys::clock().tickMs()),
      m_timer(std::make_unique<QTimer>())
{
    ConfigureLock(m_lock);
    if (sys::folders::ensure(Folder()))
        m_lock.tryLock(0);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { Poll(); });
    m_timer->start(kPollMs);
}

// The copies stay when tasks still have them (the run did not close them); an empty run folder goes.
CRecoveryCopies::~CRecoveryCopies()
{
    m_timer.reset();
    QDir().rmdir(m_runFolder);
}

QString CRecoveryCopies::Folder() { return sys::folders::state() + QStringLiteral("/vantrel/recovery"); }

void CRecoveryCopies::Poll()
{
    if (sys::clock().tickMs() - m_lastRound < kIntervalMs)
        return;
    m_lastRound = sys::clock().tickMs();
    for (CVantrelDoc* task : m_tasks()) {
        if (!task->IsModified())
            Discard(*task);
        else
            SaveCopy(*task);
    }
}

QString CRecoveryCopies::NewBase() { return m_runFolder + QStringLiteral("/task-%1").arg(m_nextCopy++); }

bool CRecoveryCopies::SaveCopy(CVantrelDoc& task)
{
    if (!m_lock.isLocked() || !sys::folders::ensure(m_runFolder))
        return false;
    const QString base = m_copies.contains(&task) ? m_copies.value(&task) : NewBase();
    QJsonObject note;
    note.insert(QStringLiteral("path"), task.GetPathName());
    note.insert(QStringLiteral("title"), task.GetTitle());
    // The note comes second: a copy without one is never offered.
    if (!task.SaveDoc(base + kCopySuffix) || !sys::writeFileAtomically(base + kNoteSuffix, QJsonDocument(note).toJson()))
        return false;
    m_copies.insert(&task, base);
    return true;
}

void CRecoveryCopies::Discard(const CVantrelDoc& task)
{
    const QString base = m_copies.take(&task);
    if (base.isEmpty())
        return;
    QFile::remove(base + kNoteSuffix);
    QFile::remove(base + kCopySuffix);
}

QList<CRecoveredTask> CRecoveryCopies::Leftovers()
{
    QList<CRecoveredTask> found;
    const QDir folder(Folder());
    RemoveLocksWithoutRuns(folder);
    for (const QString& run : folder.entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString runFolder = folder.filePath(run);
        if (runFolder == m_runFolder || m_leftRuns.contains(runFolder))
            continue;
        auto lock = std::make_unique<QLockFile>(LockPath(runFolder));
        ConfigureLock(*lock);
        if (!lock->tryLock(0))
            continue;  // its run is still going
        QDir runDir(runFolder);
        const qsizetype before = found.size();
        for (const QString& note : runDir.entryList({QStringLiteral("*") + kNoteSuffix}, QDir::Files, QDir::Name))
            if (auto task = ReadNote(runDir.filePath(note.chopped(kNoteSuffix.size()))))
                found.append(*task);
        if (found.size() == before) {
            runDir.removeRecursively();  // a killed run without copies, or with none that can be offered
            continue;
        }
        m_leftRuns.append(runFolder);
        m_leftLocks.push_back(std::move(lock));
    }
    return found;
}

// A run killed before it wrote a copy left its lock beside no folder: once taken (its holder is gone), the
// lock goes with its unlock. A live run's lock cannot be taken.
void CRecoveryCopies::RemoveLocksWithoutRuns(const QDir& folder) const
{
    for (const QString& name : folder.entryList({QStringLiteral("run-*") + kLockSuffix}, QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(name);
        if (path == LockPath(m_runFolder) || QFileInfo::exists(path.chopped(kLockSuffix.size())))
            continue;
        QLockFile lock(path);
        ConfigureLock(lock);
        lock.tryLock(0);
    }
}

void CRecoveryCopies::Adopt(const CVantrelDoc& task, const CRecoveredTask& copy)
{
    if (!m_lock.isLocked() || !sys::folders::ensure(m_runFolder))
        return;
    const QString from = copy.copy.chopped(kCopySuffix.size());
    const QString base = NewBase();
    if (QFile::rename(from + kCopySuffix, base + kCopySuffix) && QFile::rename(from + kNoteSuffix, base + kNoteSuffix))
        m_copies.insert(&task, base);
}

void CRecoveryCopies::DropLeftovers()
{
    for (const QString& run : std::exchange(m_leftRuns, {}))
        QDir(run).removeRecursively();
    m_leftLocks.clear();
}
