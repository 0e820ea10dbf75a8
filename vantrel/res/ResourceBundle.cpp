/*
 * Registers the bundle file under one resource root, reads its strings.json into a table of texts
 * by id, and gives CSharedGlobals a lookup over that table. m_path is set only after registration
 * and reading have both succeeded, so it also serves as the loaded flag. Paths from IconPath
 * resolve only while the bundle is registered.
 */
#include "vantrel/res/ResourceBundle.h"

#include "platform/framework/SharedGlobals.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QResource>

namespace {

const QString kRoot = QStringLiteral("/vantrelres");

std::shared_ptr<const QHash<int, QString>> ReadStrings()
{
    QFile file(QLatin1Char(':') + kRoot + QStringLiteral("/strings.json"));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll());
    if (!json.isObject())
        return nullptr;
    auto strings = std::make_shared<QHash<int, QString>>();
    const QJsonObject table = json.object();
    for (auto it = table.begin(); it != table.end(); ++it) {
        // An entry whose key is no integer or whose value is no string is skipped without
        // rejecting the table: "135" becomes id 135, "abc" is dropped.
        bool ok = false;
        const int id = it.key().toInt(&ok);
        if (ok && it.value().isString())
            strings->insert(id, it.value().toString());
    }
    return strings;
}

}  // namespace

QString CResourceBundle::PathIn(const QString& moduleFolder)
{
    return QDir(moduleFolder).filePath(QStringLiteral("Language/") + QLatin1String(kFileName));
}

QString CResourceBundle::IconPath(const QString& name)
{
    return QLatin1Char(':') + kRoot + QStringLiteral("/icons/") + name + QStringLiteral(".svg");
}

bool CResourceBundle::Load(const QString& path)
{
    // The earlier bundle goes first, so a failed load leaves none installed.
    Unload();
    if (!QFile::exists(path) || !QResource::registerResource(path, kRoot))
        return false;
    m_strings = ReadStrings();
    if (!m_strings) {
        // m_path is still empty here, so a later Unload would return early and leave the file
        // registered.
        QResource::unregisterResource(path, kRoot);
        return false;
    }
    m_path = path;
    // The lookup keeps the table alive on its own, so a text asked for during shut-down stays valid.
    CSharedGlobals::SetResourceInstance([strings = m_strings](int id) -> std::optional<QString> {
        const auto it = strings->constFind(id);
        if (it == strings->constEnd())
            return std::nullopt;
        return *it;
    });
    return true;
}

void CResourceBundle::Unload()
{
    if (m_path.isEmpty())
        return;
    CSharedGlobals::SetResourceInstance({});
    // Qt needs the same file and root as at registration, so m_path is cleared only afterwards.
    QResource::unregisterResource(m_path, kRoot);
    m_path.clear();
    m_strings.reset();
}
