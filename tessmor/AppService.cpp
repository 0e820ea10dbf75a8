/*
 * Finds support files, fonts and printer settings for the drawing library by following the AutoCAD
 * entries in the registry. The current release leads to the product key, that to the current
 * profile, and that to the folder values which findFile searches. Nothing is cached between these
 * steps, so each lookup walks the chain again and sees registry changes. A break in the chain
 * gives an empty string, which callers test before building a longer key. The install folder can
 * also come from the INI file.
 */
#include "tessmor/AppService.h"

#include "platform/system/IniFile.h"
#include "tessmor/Module.h"

namespace tessmor {
namespace {

using sys::RegRoot;
const QString kAutoCadKey = QStringLiteral("SOFTWARE\\Autodesk\\AutoCAD");

// Registry values and the INI file hold Windows paths; joined here with '/' so Linux finds them.
QString joinPath(const QString& folder, const QString& name)
{
    // For example, "C:\Fonts" and "a.shx" give "C:/Fonts/a.shx". The replacement covers the whole
    // path, including backslashes inside the name.
    QString path = folder + QLatin1Char('\\') + name;
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

}  // namespace

// Returns nothing if the key is empty or absent, or if it has neither the value nor a subkey.
std::optional<QString> readRegistryString(RegRoot root, const QString& key, const QString& value, int n)
{
    if (key.isEmpty() || !sys::Registry::keyExists(root, key))
        return std::nullopt;
    std::optional<QString> read = sys::Registry::readString(root, key, value);
    if (!read) {
        const QStringList subKeys = sys::Registry::subKeys(root, key);
        if (subKeys.isEmpty())
            return std::nullopt;
        // When the value cannot be read, the name of the first subkey stands in for it. This lets
        // productKey carry on without a CurVer value by taking the first release or product
        // listed.
        read = subKeys.first();
    }
    // n counts a terminator as a C buffer would, so 32 keeps at most 31 characters; the max guards
    // against a negative length, which left() would treat as the whole string.
    return read->left(std::max(n - 1, 0));
}

AppService& appService()
{
    // Constructed on the first call and shared by all callers afterwards; the language makes that
    // first construction thread-safe.
    static AppService instance;
    return instance;
}

// Descends two levels, reading CurVer at each: the first names the release under kAutoCadKey, the
// second the product under that release.
QString AppService::productKey() const
{
    const auto release = readRegistryString(RegRoot::CurrentUser, kAutoCadKey, QStringLiteral("CurVer"), 32);
    if (!release)
        return {};
    const QString releaseKey = kAutoCadKey + QLatin1Char('\\') + *release;
    const auto product = readRegistryString(RegRoot::CurrentUser, releaseKey, QStringLiteral("CurVer"), 32);
    return product ? releaseKey + QLatin1Char('\\') + *product : QString();
}

// The profile's name is read from the Profiles key and then appended to it, giving the key that
// holds General and Editor Configuration.
QString AppService::profileKey() const
{
    const QString product = productKey();
    if (product.isEmpty())
        return {};
    const QString profiles = product + QStringLiteral("\\Profiles");
    const auto current = readRegistryString(RegRoot::CurrentUser, profiles, QString(), 1024);
    return current ? profiles + QLatin1Char('\\') + *current : QString();
}

QString AppService::profileGeneralValue(const QString& name) const
{
    const QString profile = profileKey();
    if (profile.isEmpty())
        return {};
    return readRegistryString(RegRoot::CurrentUser, profile + QStringLiteral("\\General"), name, 1024).value_or(QString());
}

QString AppService::supportPath() const { return profileGeneralValue(QStringLiteral("ACAD")); }

QString AppService::acadInstallFolder() const
{
    const QString product = productKey();
    if (product.isEmpty())
        return {};
    // The product path found under the current user is reused under the local machine, where the
    // install location is kept. The INI setting is consulted only if this read gives nothing.
    if (auto location = readRegistryString(RegRoot::LocalMachine, product, QStringLiteral("AcadLocation"), 1024))
        return *location;
    return cleanFolder(sys::ini::getString(iniPath(), kGeneralSection, kAcadFolderKey, QString(), 1024));
}

QString AppService::sharedFolder() const
{
    auto shared = sys::Registry::readString(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\ORVSOFT\\Orvane产品安装日志"),
                                            QStringLiteral("OVSHARED"));
    if (!shared)
        return {};
    QString folder = shared->left(260);
    // findFile appends a subfolder directly to this result, so a non-empty folder must end in a
    // backslash.
    if (!folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('\\');
    return folder;
}

QString AppService::fileInProfileFolder(const QString& folderValue, const QString& name) const
{
    const QString folder = profileGeneralValue(folderValue);
    if (folder.isEmpty())
        return {};
    const QString path = joinPath(folder, name);
    return accessible(path) ? path : QString();
}

// Folder order is priority: the first folder holding an accessible file wins and later ones are
// not tried.
QString AppService::firstAccessible(const QStringList& folders, const QString& name) const
{
    for (const QString& folder : folders)
        if (const QString path = joinPath(folder, name); accessible(path))
            return path;
    return {};
}

// The library's own search goes first, and its result is final if not empty. After that, the
// extension decides for printer files and the hint for fonts and patterns.
QString AppService::findFile(const QString& name, const drawkit::Database* db, drawkit::FindHint hint)
{
    if (name.isEmpty())
        return {};
    if (QString found = HostServices::findFile(name, db, hint); !found.isEmpty())
        return found;
    // Upper case makes the extension tests below ignore case, so "plot.ctb" and "PLOT.CTB" take
    // the same branch.
    const QString ext = name.right(4).toUpper();
    // Printer files are looked up in one profile folder whatever the hint says, and a miss there
    // ends the search.
    if (ext == QLatin1String(".PC3"))
        return fileInProfileFolder(QStringLiteral("PrinterConfigDir"), name);
    if (ext == QLatin1String(".STB") || ext == QLatin1String(".CTB"))
        return fileInProfileFolder(QStringLiteral("PrinterStyleSheetDir"), name);
    if (ext == QLatin1String(".PMP"))
        return fileInProfileFolder(QStringLiteral("PrinterDescDir"), name);

    using drawkit::FindHint;
    if (hint != FindHint::FontFile && hint != FindHint::CompiledShapeFile && hint != FindHint::TrueTypeFontFile
        && hint != FindHint::PatternFile && hint != FindHint::FontMapFile)
        return {};
    const bool keepsName = ext == QLatin1String(".SHX") || ext == QLatin1String(".PAT") || ext == QLatin1String(".TTF")
                           || ext == QLatin1String(".TTC");
    // Font names often come without an extension: "txt" is searched as "txt.shx", while "txt.shx"
    // stays as it is.
    const QString search = keepsName ? name : name + QStringLiteral(".shx");
    // The support path runs straight into the shared folder: a support path without a final ';' loses its
    // last folder, as the system always did.
    const QString list = supportPath() + sharedFolder() + QStringLiteral("ovcadplat\\Fonts;");
    // With a support path of "C:\A;" and a shared folder of "D:\S\", the folders tried are C:\A
    // and then D:\S\ovcadplat\Fonts.
    if (QString found = firstAccessible(list.split(QLatin1Char(';')), search); !found.isEmpty())
        return found;
    const QString install = acadInstallFolder();
    if (install.isEmpty())
        return {};
    return firstAccessible({install + QStringLiteral("\\Fonts"), install + QStringLiteral("\\Support")}, search);
}

// Falls back to acad.fmp both when no profile is found and when the profile yields no mapping
// file.
QString AppService::fontMapFileName()
{
    const QString profile = profileKey();
    if (profile.isEmpty())
        return QStringLiteral("acad.fmp");
    return readRegistryString(RegRoot::CurrentUser, profile + QStringLiteral("\\Editor Configuration"),
                              QStringLiteral("FontMappingFile"), 1024)
        .value_or(QStringLiteral("acad.fmp"));
}

}  // namespace tessmor
