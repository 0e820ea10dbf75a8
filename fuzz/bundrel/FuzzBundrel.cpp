// Reads arbitrary bytes as a package: the trailer reader alone, then a whole quiet unpack into an empty folder.
#include "bundrel/Bundrel.h"
#include "bundrel/PackageTrailer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {
void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}
}  // namespace

// Every run writes files through atomic saves, which sync to disk: a memory folder keeps runs fast.
static QString workFolder()
{
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return base + QStringLiteral("/fuzz-XXXXXX");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(workFolder());
    static const bool quiet = (qInstallMessageHandler(dropMessages), true);
    (void)quiet;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    bundrel::PackageTrailer trailer;
    (void)bundrel::readTrailer(buffer, trailer);

    const QString package = dir.filePath("fuzz.bom"), target = dir.filePath("target");
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QFile f(package);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(bytes);
    f.close();
    QString path = package, folder = target, carried;
    (void)UnZipBomFileNew(path, folder, carried, 3);
    QFile::remove(package + ".log");
    return 0;
}
