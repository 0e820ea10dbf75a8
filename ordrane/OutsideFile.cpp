#include "ordrane/OutsideFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ordrane {

namespace {

FilePtr refused(FileRefusal* why, FileRefusal reason, int fd = -1)
{
    if (fd >= 0)
        ::close(fd);
    if (why)
        *why = reason;
    return FilePtr(nullptr, &std::fclose);
}

}  // namespace

FilePtr OpenOutsideFile(const QString& path, qint64 maxBytes, FileRefusal* why)
{
    if (why)
        *why = FileRefusal::None;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refused(why, errno == ENOENT || errno == ENOTDIR ? FileRefusal::Missing : FileRefusal::NotReadable);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes)
        return refused(why, FileRefusal::NotReadable, fd);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return refused(why, FileRefusal::NotReadable, fd);
    FILE* stream = ::fdopen(fd, "r");
    if (!stream)
        return refused(why, FileRefusal::NotReadable, fd);
    return FilePtr(stream, &std::fclose);
}

std::optional<QByteArray> ReadOutsideFile(const QString& path, qint64 maxBytes, FileRefusal* why)
{
    const FilePtr in = OpenOutsideFile(path, maxBytes, why);
    if (!in)
        return std::nullopt;
    QByteArray bytes;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) {
        if (bytes.size() + qint64(n) > maxBytes)
            break;  // grew past the bound while it was read
        bytes.append(buffer, qsizetype(n));
    }
    if (std::ferror(in.get()) || !std::feof(in.get())) {
        if (why)
            *why = FileRefusal::NotReadable;
        return std::nullopt;
    }
    return bytes;
}

}  // namespace ordrane
