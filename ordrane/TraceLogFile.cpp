#include "ordrane/TraceLogFile.h"

#include "platform/system/AtomicFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ordrane {

namespace {

// The log is copied a chunk at a time: a log of any size costs this much memory.
constexpr qint64 kCopyChunk = 1 << 16;

// Writes the first `size` bytes of the file to the device.
bool copyChunks(int fd, qint64 size, QIODevice& out)
{
    QByteArray chunk(kCopyChunk, Qt::Uninitialized);
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::pread(fd, chunk.data(), size_t(std::min(kCopyChunk, size - done)), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || out.write(chunk.constData(), n) != n)
            return false;
        done += n;
    }
    return true;
}

}  // namespace

QString logBackupPath(const QString& logPath)
{
    const qsizetype dot = logPath.lastIndexOf(u'.');
    return (dot < 0 ? logPath : logPath.left(dot)) + QStringLiteral("_Bak.txt");
}

TraceLogFile::~TraceLogFile()
{
    close();
}

bool TraceLogFile::open(const QString& path)
{
    close();
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return false;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        close();
        return false;
    }
    m_path = path;
    rotateIfTooLong();
    return true;
}

// The backup replaces an older one only once it is complete; when it cannot be written the log keeps its
// entries and grows on (the next opening or entry tries again).
void TraceLogFile::rotateIfTooLong()
{
    struct stat info {};
    if (::fstat(m_fd, &info) != 0 || info.st_size <= kLogRotateAbove)
        return;
    const QString backup = logBackupPath(m_path);
    if (QFile::exists(backup))  // an older backup is replaced even when it was made read-only
        QFile::setPermissions(backup, QFile::permissions(backup) | QFileDevice::WriteOwner);
    const qint64 size = info.st_size;
    if (sys::writeFileAtomically(backup, [&](QIODevice& out) { return copyChunks(m_fd, size, out); }))
        [[maybe_unused]] const int failed = ::ftruncate(m_fd, 0);  // failing keeps the entries: nothing lost
}

void TraceLogFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);  // also releases the lock
    m_fd = -1;
}

// A log that has grown past the limit during a long run is rotated before the entry goes in, as at opening.
bool TraceLogFile::append(const QByteArray& bytes)
{
    if (!isOpen())
        return false;
    rotateIfTooLong();
    return sys::writeAll(m_fd, bytes.constData(), bytes.size());
}

}  // namespace ordrane
