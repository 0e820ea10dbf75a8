/*
 * Opens files for reading and refuses unsuitable ones before any content is read. Both public
 * functions start with openChecked, which tests the open descriptor rather than the path, so the
 * file tested is the file read. One then hands the descriptor to a QFile, the other reads it to
 * the end. Refusals are reported through an error pointer that may be null.
 */
#include "platform/system/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sys {

namespace {

// Closes the descriptor on every early return; release() gives it up, after which the destructor
// does nothing.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Returns -1 so that openChecked can report and leave in one statement.
int refuse(InputFileError* error, const QString& path, const QString& reason)
{
    if (error)
        *error = InputFileError{path, reason, false};
    return -1;
}

int refuseMissing(InputFileError* error, const QString& path)
{
    if (error)
        *error = InputFileError{path, QStringLiteral("文件不存在"), true};
    return -1;
}

QString systemReason(const char* what, int code)
{
    return QString::fromUtf8(what) + QStringLiteral("（") + QString::fromLocal8Bit(std::strerror(code))
        + QStringLiteral("）");
}

// Opens without blocking and checks the opened descriptor: the descriptor, blocking again, with *size the size
// fstat gave; -1 when refused.
int openChecked(const QString& path, qint64 maxBytes, qint64* size, InputFileError* error)
{
    if (path.isEmpty())
        return refuseMissing(error, path);
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        // Saved at once, because later calls may change errno. Only ENOENT counts as missing;
        // other failures carry the system's own message.
        const int code = errno;
        return code == ENOENT ? refuseMissing(error, path) : refuse(error, path, systemReason("无法打开文件", code));
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return refuse(error, path, systemReason("无法打开文件", errno));
    if (!S_ISREG(status.st_mode))
        return refuse(error, path, QStringLiteral("不是普通文件"));
    if (status.st_size > maxBytes)
        return refuse(error, path, QStringLiteral("文件过大"));
    // Clears just the O_NONBLOCK bit and leaves the other status flags as they are.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return refuse(error, path, systemReason("无法打开文件", errno));
    *size = status.st_size;
    return fd.release();
}

}  // namespace

QString InputFileError::text() const
{
    return QStringLiteral("不能读取文件%1：%2").arg(path, reason);
}

std::unique_ptr<QFile> openInputFile(const QString& path, qint64 maxBytes, InputFileError* error)
{
    qint64 size = 0;
    Descriptor fd(openChecked(path, maxBytes, &size, error));
    if (fd.get() < 0)
        return nullptr;
    auto file = std::make_unique<QFile>();
    if (!file->open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        refuse(error, path, QStringLiteral("无法打开文件"));
        return nullptr;
    }
    // Given up only after QFile has taken the descriptor over: earlier, a failed open would leak
    // it; not at all, it would be closed twice.
    fd.release();
    return file;
}

std::optional<QByteArray> readInputFile(const QString& path, qint64 maxBytes, InputFileError* error)
{
    qint64 size = 0;
    const Descriptor fd(openChecked(path, maxBytes, &size, error));
    if (fd.get() < 0)
        return std::nullopt;
    QByteArray data;
    // The size is only a hint for the reservation. The loop runs until read gives 0, as the file
    // may shrink or grow meanwhile.
    data.reserve(size);
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            refuse(error, path, systemReason("读取失败", errno));
            return std::nullopt;
        }
        if (got == 0)
            return data;
        // Checked before appending, so the data never exceeds maxBytes even when the file grows
        // after the size check.
        if (data.size() + got > maxBytes) {
            refuse(error, path, QStringLiteral("文件过大"));
            return std::nullopt;
        }
        data.append(chunk, got);
    }
}

}  // namespace sys
