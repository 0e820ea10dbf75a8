/*
 * Creates a file under the wished name and, only if that name exists already, under a random one.
 * Both attempts end in adopt, which passes the descriptor to the caller's QFile or cleans up.
 */
#include "basnell/ExclusiveFile.h"

#include "platform/system/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace basnell {
namespace {

QString adopt(int fd, const QByteArray& path, QFile& file)
{
    if (fd < 0)
        return {};
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(path.constData());
        return {};
    }
    return QFile::decodeName(path);
}

}  // namespace

QString createExclusiveFile(const QString& folder, const QString& stem, const QString& suffix, QFile& file)
{
    const QByteArray plain = QFile::encodeName(sys::path::join(folder, stem + suffix));
    const int fd = ::open(plain.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST)
        return adopt(fd, plain, file);
    const QByteArray suffixBytes = QFile::encodeName(suffix);
    QByteArray pattern = QFile::encodeName(sys::path::join(folder, stem + QStringLiteral(".XXXXXX"))) + suffixBytes;
    // mkostemps creates with O_EXCL and mode 0600, trying fresh names until one is free.
    return adopt(::mkostemps(pattern.data(), int(suffixBytes.size()), O_CLOEXEC), pattern, file);
}

}  // namespace basnell
