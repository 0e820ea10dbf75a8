#include "platform/system/AtomicFile.h"

#include "platform/system/Paths.h"

#include <QRandomGenerator>
#include <QSaveFile>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace sys {

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    return writeFileAtomically(
        path, [&data](QIODevice& dev) { return dev.write(data) == data.size(); }, error);
}

bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer, QString* error)
{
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

}  // namespace sys
