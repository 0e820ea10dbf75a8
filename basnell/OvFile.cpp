#include "basnell/OvFile.h"

#include "basnell/CappStr.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Folders.h"
#include "platform/system/Gbk.h"
#include "platform/system/IniFile.h"
#include "platform/system/Paths.h"
#include "platform/system/Prompt.h"
#include "platform/system/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const QString kInstallKey = QStringLiteral("SOFTWARE\\ORVSOFT\\Orvane产品安装日志\\ovcapp");
const QString kInstallValue = QStringLiteral("安装目录");
const QString kFolderMark = QStringLiteral(".\\");

QString withoutTrailingSeparators(const QString& path)
{
    QString p = sys::path::normalized(path);
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p;
}

fs::path toFs(const QString& path)
{
    return fs::path(QFile::encodeName(withoutTrailingSeparators(path)).toStdString());
}

QString fromFs(const fs::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// Streams the file into its target, which is replaced only once the copy is complete.
bool copyFileReplacing(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return sys::writeFileAtomically(target, [&in](QIODevice& out) {
        char buffer[64 * 1024];
        qint64 n = 0;
        while ((n = in.read(buffer, sizeof buffer)) > 0)
            if (out.write(buffer, n) != n)
                return false;
        return n == 0;
    });
}

// True when inner is outer or lies below it (also when that cannot be told: callers then refuse).
bool isInside(const fs::path& inner, const fs::path& outer)
{
    std::error_code ec1, ec2;
    const fs::path a = fs::weakly_canonical(inner, ec1);
    const fs::path b = fs::weakly_canonical(outer, ec2);
    if (ec1 || ec2)
        return true;
    return std::mismatch(b.begin(), b.end(), a.begin(), a.end()).first == b.end();
}

// Copies a file or a folder tree the way the desktop's copy does: into a target folder that exists, else as
// the target. A folder is never copied into itself.
bool copyEntry(const QString& source, const QString& target)
{
    std::error_code ec;
    const fs::path from = toFs(source);
    fs::path to = toFs(target);
    if (fs::is_directory(to, ec))
        to /= from.filename();
    if (to.has_parent_path())
        fs::create_directories(to.parent_path(), ec);
    if (ec)
        return false;
    if (!fs::is_directory(fs::symlink_status(from, ec)))
        return copyFileReplacing(fromFs(from), fromFs(to));
    if (isInside(to, from))
        return false;
    fs::copy(from, to,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing,
             ec);
    return !ec;
}

int listEntries(const QString& folder, const QString& pattern, QStringList& names)
{
    names.clear();
    const QDir dir(sys::path::normalized(folder));
    const QFileInfoList entries = dir.entryInfoList(
        {pattern}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& e : entries)
        names.append(e.isDir() && !e.isSymLink() ? kFolderMark + e.fileName() : e.fileName());
    return 1;
}

}  // namespace

bool COvFile::CopyFileA(const QString& source, const QString& target)
{
    return ExistFile(source) && copyEntry(source, target);
}

bool COvFile::CopyDir(const QString& source, const QString& target)
{
    if (!ExistDir(source))
        return false;
    // Replacing the target must never take the source with it.
    if (isInside(toFs(source), toFs(target)) || isInside(toFs(target), toFs(source)))
        return false;
    if (ExistDir(target) && !DeleteDir(target))
        return false;
    return copyEntry(source, target);
}

bool COvFile::DeleteFileA(const QString& path)
{
    if (!ExistFile(path))
        return true;
    std::error_code ec;
    const fs::path p = toFs(path);
    const fs::file_status status = fs::symlink_status(p, ec);
    if (ec || fs::is_directory(status))
        return false;
    if (!fs::is_symlink(status))
        fs::permissions(p, fs::perms::owner_write, fs::perm_options::add, ec);
    return fs::remove(p, ec) && !ec;
}

bool COvFile::DeleteDir(const QString& folder)
{
    if (!ExistDir(folder))
        return true;
    std::error_code ec;
    fs::remove_all(toFs(folder), ec);  // removes links, never follows them
    return !ec;
}

QString COvFile::GetTempPathA()
{
    const QString t = withoutTrailingSeparators(sys::folders::temp());
    return t.endsWith(u'/') ? t : t + u'/';
}

int COvFile::IsTempPathFile(const QString& path)
{
    const QString p = sys::path::normalized(path);
    const qsizetype slash = p.lastIndexOf(u'/');
    const QString folder = slash < 1 ? p : p.left(slash + 1);
    return folder.compare(GetTempPathA(), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

bool COvFile::CreateDir(const QString& folder)
{
    QStringList pieces;
    CCappStr::GetArrayFromString(sys::path::normalized(folder), QStringLiteral("/"), pieces);
    if (pieces.size() < 2)
        return false;
    QString current = pieces.first();
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        current += u'/' + pieces[i];
        if (!ExistDir(current) && !QDir().mkdir(current))
            return false;
    }
    return true;
}

bool COvFile::ExistFile(const QString& path)
{
    const QString p = sys::path::normalized(path);
    const QString name = sys::path::fileName(p);
    if (name.contains(u'*') || name.contains(u'?')) {
        const qsizetype slash = p.lastIndexOf(u'/');
        const QDir dir(slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : p.left(slash));
        return !dir.entryList({name}, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty();
    }
    const QFileInfo info(p);
    return info.exists() || info.isSymLink();
}

bool COvFile::ExistDir(const QString& path)
{
    return ExistFile(withoutTrailingSeparators(path));
}

int COvFile::FindAllFiles(const QString& folder, QStringList& names)
{
    return listEntries(folder, QStringLiteral("*"), names);
}

int COvFile::FindAllFilesExt(const QString& folder, QStringList& names, QString extension)
{
    return listEntries(folder, QStringLiteral("*.") + extension, names);
}

int COvFile::MoveFileA(const char* source, const char* target)
{
    const QString from = QString::fromUtf8(source);
    if (!ExistFile(from))
        return 0;
    return QFile::rename(sys::path::normalized(from), sys::path::normalized(QString::fromUtf8(target))) ? 1 : 0;
}

int COvFile::DeleteFileFromList(const QString& folder, const QStringList& keep)
{
    // A relative folder (an empty one too) would resolve against the working folder, which is nobody's to empty.
    if (!QDir::isAbsolutePath(sys::path::normalized(folder)))
        return 0;
    QStringList names;
    FindAllFiles(folder, names);
    bool keptAny = false;
    for (const QString& name : names) {
        if (name.startsWith(kFolderMark) || keep.contains(name, Qt::CaseInsensitive)) {
            keptAny = true;
            continue;
        }
        DeleteFileA(sys::path::join(folder, name));
    }
    if (!keptAny)
        DeleteDir(folder);
    return 1;
}

QString COvFile::GetIniFilePathName()
{
    if (!QCoreApplication::instance())
        return {};
    if (!sys::Registry::keyExists(sys::RegRoot::LocalMachine, kInstallKey)) {
        sys::prompts().messageBox(QStringLiteral("注册表访问失败!,无法知道配置文件路径"), QString(), sys::MB_OK);
        return {};
    }
    QString folder = sys::gbkLeft(
        sys::Registry::readString(sys::RegRoot::LocalMachine, kInstallKey, kInstallValue).value_or(QString()), 254);
    if (!folder.endsWith(u'\\') && !folder.endsWith(u'/'))
        folder += u'/';
    return sys::path::normalized(folder + QStringLiteral("ovcapp.ini"));
}

QString COvFile::GetProfileStringA(const char* section, const char* key, const char* def)
{
    return sys::ini::getString(GetIniFilePathName(), QString::fromUtf8(section), QString::fromUtf8(key),
                               QString::fromUtf8(def), 512);
}

unsigned int COvFile::GetProfileIntA(const char* section, const char* key, int def)
{
    return unsigned(sys::ini::getInt(GetIniFilePathName(), QString::fromUtf8(section), QString::fromUtf8(key), def));
}

int COvFile::WriteProfileStringA(const char* section, const char* key, const char* value)
{
    const QString path = GetIniFilePathName();
    if (!path.isEmpty())
        sys::ini::writeString(path, QString::fromUtf8(section), QString::fromUtf8(key), QString::fromUtf8(value));
    return 1;
}

int COvFile::WriteProfileInt(const char* section, const char* key, int value)
{
    return WriteProfileStringA(section, key, QByteArray::number(value).constData());
}
