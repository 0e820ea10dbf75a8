#include "platform/system/AtomicFile.h"

#include <QRandomGenerator>
#include <QSaveFile>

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
    if (!ok) {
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

}  // namespace sys
