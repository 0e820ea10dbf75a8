#include "platform/system/AtomicFile.h"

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

}  // namespace sys
