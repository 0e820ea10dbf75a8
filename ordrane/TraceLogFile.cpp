#include "ordrane/TraceLogFile.h"

#include "platform/system/AtomicFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ordrane {

namespace {

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool readAll(int fd, qint64 size, QByteArray* bytes)
{
    bytes->resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes->data() + done, size_t(size - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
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
    rotateIfTooLong(path);
    return true;
}

// The backup replaces an older one only once it is complete; when it cannot be written the log keeps its
// entries and grows on (the next opening tries again).
void TraceLogFile::rotateIfTooLong(const QString& path)
{
    struct stat info {};
    if (::fstat(m_fd, &info) != 0 || info.st_size <= kLogRotateAbove)
        return;
    const QString backup = logBackupPath(path);
    if (QFile::exists(backup))  // an older backup is replaced even when it was made read-only
        QFile::setPermissions(backup, QFile::permissions(backup) | QFileDevice::WriteOwner);
    QByteArray bytes;
    if (readAll(m_fd, info.st_size, &bytes) && sys::writeFileAtomically(backup, bytes))
        [[maybe_unused]] const int failed = ::ftruncate(m_fd, 0);  // failing keeps the entries: nothing lost
}

void TraceLogFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);  // also releases the lock
    m_fd = -1;
}

bool TraceLogFile::append(const QByteArray& bytes)
{
    return isOpen() && writeAll(m_fd, bytes.constData(), bytes.size());
}

}  // namespace ordrane
