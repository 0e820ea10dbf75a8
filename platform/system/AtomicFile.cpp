#include "platform/system/AtomicFile.h"

#include "platform/system/Paths.h"

#include <QRandomGenerator>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

QString errnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Existing and not a regular file (following links): a folder, a device node, a socket, a pipe.
bool existsAsOtherThanFile(const QByteArray& path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    return writeFileAtomically(
        path, [&data](QIODevice& dev) { return dev.write(data) == data.size(); }, error);
}

bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer, QString* error)
{
    if (existsAsOtherThanFile(QFile::encodeName(path))) {
        if (error)
            *error = QStringLiteral("%1 is not a regular file").arg(path);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    bool ok = false;
    try {
        ok = writer(file);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    // Qt's commit ignores a final flush that failed part-way (a full disk, the file size limit) and would
    // rename the cut file over the old one, so the buffer is flushed and checked here.
    if (!ok || !file.flush()) {
        file.cancelWriting();
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

namespace {

// How many taken names a search passes before it gives up.
constexpr int kNameAttempts = 100000;

// Renames without replacing anything: 0, or the errno (EEXIST when the name is taken). Where the file system
// cannot rename without replacing, the name is claimed by an exclusive create and the rename replaces only
// that claim.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    const int claim = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (claim < 0)
        return errno;
    ::close(claim);
    if (::rename(from.constData(), to.constData()) == 0)
        return 0;
    const int code = errno;
    ::unlink(to.constData());
    return code;
}


// Copies the open regular file `in` to `out` to its end: 0, or the errno of the read or write that failed.
int copyContent(int in, int out)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        if (!writeAll(out, buffer, got))
            return errno ? errno : EIO;
    }
}

// A complete copy of the regular file `from` in a new file of `folder` (created exclusively), synced to the
// disk and closed: its path, or empty with the errno in `code` (and nothing left behind).
QByteArray copyIntoFolder(const QByteArray& from, const QString& folder, int& code)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        code = in < 0 ? errno : EINVAL;
        if (in >= 0)
            ::close(in);
        return {};
    }
    std::unique_ptr<QFile> partial = createUniqueFile(folder, QStringLiteral(".partial-"), QString());
    if (!partial) {
        ::close(in);
        code = EACCES;
        return {};
    }
    const QByteArray path = QFile::encodeName(partial->fileName());
    const int out = ::fcntl(partial->handle(), F_DUPFD_CLOEXEC, 0);
    partial.reset();
    errno = 0;
    code = out < 0 ? errno : copyContent(in, out);
    if (code == 0 && ::fsync(out) != 0)
        code = errno;
    if (out >= 0 && ::close(out) != 0 && code == 0)
        code = errno;
    ::close(in);
    if (code == 0)
        return path;
    ::unlink(path.constData());
    return {};
}

// Renames `from` into `folder` under the first free name of `names`: the path, or empty with the errno in
// `code` (EXDEV when `from` lies on another file system, EEXIST when every name is taken).
QString renameToFreeName(const QByteArray& from, const QString& folder, const NameSequence& names, int& code)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString name = names(attempt);
        if (name.isEmpty())
            break;
        const QString target = sys::path::join(folder, name);
        code = renameNoReplace(from, QFile::encodeName(target));
        if (code == 0)
            return target;
        if (code != EEXIST)
            return {};
    }
    code = EEXIST;
    return {};
}

}  // namespace

QString moveToFreeName(const QString& from, const QString& folder, const NameSequence& names, QString* error)
{
    const QByteArray source = QFile::encodeName(from);
    struct stat st {};
    int code = ::lstat(source.constData(), &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    QString published = code ? QString() : renameToFreeName(source, folder, names, code);
    if (code == EXDEV) {
        const QByteArray copy = copyIntoFolder(source, folder, code);
        if (!copy.isEmpty()) {
            published = renameToFreeName(copy, folder, names, code);
            if (published.isEmpty())
                ::unlink(copy.constData());
            else
                ::unlink(source.constData());
        }
    }
    if (published.isEmpty() && error)
        *error = QStringLiteral("%1: %2").arg(from, errnoText(code));
    return published;
}

std::unique_ptr<QFile> createUniqueFile(const QString& folder, const QString& prefix, const QString& suffix)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name =
            prefix + QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')) + suffix;
        auto file = std::make_unique<QFile>(folder + QLatin1Char('/') + name);
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file;
        if (!file->exists())
            return nullptr;  // the folder refuses new files
    }
    return nullptr;
}

namespace {

QString adoptExclusive(int fd, const QByteArray& path, QFile& file)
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
        return adoptExclusive(fd, plain, file);
    const QByteArray suffixBytes = QFile::encodeName(suffix);
    QByteArray pattern = QFile::encodeName(sys::path::join(folder, stem + QStringLiteral(".XXXXXX"))) + suffixBytes;
    // mkostemps creates with O_EXCL and mode 0600, trying fresh names until one is free.
    return adoptExclusive(::mkostemps(pattern.data(), int(suffixBytes.size()), O_CLOEXEC), pattern, file);
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace sys
