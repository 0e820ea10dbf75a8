/*
 * Stores each configuration as an XML file named after its run-time class, inside the folder of a
 * named configuration. Save passes the result of ToXml to an atomic write; Load hands the file's
 * bytes to FromXml, which checks the root element before the virtual LoadFromXML fills the object.
 * An unusable configuration name turns into an empty path, which Load, Save and Unreadable each
 * test first.
 */
#include "platform/framework/SettingConfig.h"

#include "platform/framework/FieldCompare.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Folders.h"
#include "platform/system/Paths.h"
#include "platform/xml/TextWriter.h"
#include "platform/xml/XmlDocument.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

HL_IMPLEMENT_DYNAMIC(CSettingConfig, CInforObject)

QString GetUserConfigFolder()
{
    const QString folder = sys::folders::localAppData() + QStringLiteral("/Harlune/Vantrel/1.0/config/");
    sys::folders::ensure(folder);
    return folder;
}

QString NamedConfigFolder(const QString& configName)
{
    // Both separators are refused on every platform, so a name can stand for a single folder level
    // only; resolveInside then does the joining.
    if (configName.isEmpty() || configName.contains(QLatin1Char('/')) || configName.contains(QLatin1Char('\\')))
        return {};
    return sys::path::resolveInside(GetUserConfigFolder(), configName);
}

QString CSettingConfig::fileIn(const QString& configName) const
{
    const QString folder = NamedConfigFolder(configName);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + GetRuntimeClass()->ClassName() +
                                              QStringLiteral(".xml");
}

QByteArray CSettingConfig::ToXml() const
{
    const QByteArray name = GetRuntimeClass()->ClassName().toLatin1();
    QByteArray bytes;
    xml::TextWriter out(bytes);
    out.declaration();
    out.open(name);
    SaveToXML(out, 0);
    out.close();
    return out.ok() ? bytes : QByteArray();
}

bool CSettingConfig::FromXml(const QByteArray& bytes)
{
    xml::ParseOptions options;
    options.dropBlankText = true;
    const xml::Document document = xml::Document::parseMemory(bytes, options);
    // The root name is compared before LoadFromXML runs, so a document of another class leaves the
    // object's fields untouched.
    if (!document || document.root().name() != GetRuntimeClass()->ClassName())
        return false;
    return LoadFromXML(document.root(), nullptr, nullptr) == 1;
}

bool CSettingConfig::Load(const QString& configName)
{
    const QString path = fileIn(configName);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    return FromXml(file.readAll());
}

bool CSettingConfig::Unreadable(const QString& configName) const
{
    const QString path = fileIn(configName);
    // A missing file does not count as unreadable; only one that exists and then fails to open or
    // parse does.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    QFile file(path);
    // The trial parse fills a clone, so this object keeps its values whatever the file holds.
    const std::unique_ptr<CSettingConfig> probe(Clone());
    return !file.open(QIODevice::ReadOnly) || !probe->FromXml(file.readAll());
}

bool CSettingConfig::Save(const QString& configName) const
{
    const QString path = fileIn(configName);
    if (path.isEmpty() || !sys::folders::ensure(NamedConfigFolder(configName)))
        return false;
    return sys::writeFileAtomically(path, ToXml());
}

unsigned CSettingConfig::Compare(const CSettingConfig& other) const
{
    // Each class has one static descriptor, so comparing addresses demands exactly the same class:
    // a derived configuration differs from its base.
    if (other.GetRuntimeClass() != GetRuntimeClass())
        return ~0u;
    return CompareFields(*this, other);
}
