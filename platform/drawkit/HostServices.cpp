/*
 * Holds the pointer to the host's services and supplies the default file search, while reading and
 * error texts are passed on to the DXF reader and the error table. findFileFor goes through the
 * virtual findFile, so a host's override takes effect there.
 */
#include "platform/drawkit/HostServices.h"

#include "platform/drawkit/DxfReader.h"
#include "platform/drawkit/Errors.h"

#include <QDir>
#include <QFileInfo>

namespace drawkit {
namespace {
// Not owned: the host's object must live until stop() or until another start() replaces it.
HostServices* g_services = nullptr;
}

HostServices* services() { return g_services; }
void start(HostServices& s) { g_services = &s; }
void stop() { g_services = nullptr; }

bool HostServices::accessible(const QString& path) const
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isReadable();
}

QString HostServices::findFile(const QString& name, const Database* db, FindHint)
{
    if (name.isEmpty())
        return {};
    const QString normal = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (accessible(normal))
        return QFileInfo(normal).absoluteFilePath();
    if (db && !db->fileName.isEmpty()) {
        // For refs/door.dxf asked by /jobs/plan.dxf, this tries /jobs/refs/door.dxf, then
        // /jobs/door.dxf. An absolute name is tried here by its last part only.
        const QDir folder = QFileInfo(db->fileName).dir();
        QStringList beside{folder.filePath(QFileInfo(normal).fileName())};
        if (QFileInfo(normal).isRelative())
            beside.prepend(folder.filePath(normal));  // a name relative to the drawing's folder
        for (const QString& path : beside)
            if (accessible(path))
                return QFileInfo(path).absoluteFilePath();
    }
    return {};
}

QString findFileFor(const Database& db, const QString& name, FindHint hint)
{
    static HostServices kitSearch;
    HostServices* host = services();
    return (host ? host : &kitSearch)->findFile(name, &db, hint);
}

std::unique_ptr<Database> HostServices::readFile(const QString& path) { return dxf::readFile(path); }
std::unique_ptr<Database> HostServices::readData(const QByteArray& data) { return dxf::read(data); }
QString HostServices::errorDescription(ErrorCode code) const { return errorText(code); }

}  // namespace drawkit
