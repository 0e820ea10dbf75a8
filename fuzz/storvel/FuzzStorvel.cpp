// Reads arbitrary bytes as a compound file with every reader of the container.
#include "storvel/Storvel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

// Every run writes files through atomic saves, which sync to disk: a memory folder keeps runs fast.
static QString workFolder()
{
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return base + QStringLiteral("/fuzz-XXXXXX");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(workFolder());
    static const QByteArray container = QFile::encodeName(dir.filePath("fuzz.ole"));
    static const QByteArray output = QFile::encodeName(dir.filePath("out.bin"));
    QFile f(QString::fromUtf8(container));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    char description[4];
    (void)GetCompoundFileDesc(container.constData(), description);
    (void)GetOriginFile(container.constData(), output.constData());
    (void)GetKnownFile(container.constData(), output.constData());
    return 0;
}
