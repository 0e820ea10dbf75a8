/*
 * Builds one member list, either from a project file or from a package's trailer, then copies the
 * members' bytes into or out of the package. Packing runs ReadProjectFileList and then
 * TransferPackageFiles, which writes the bytes back to back and the trailer after them. Unpacking
 * needs ReadPackageTrailer first, since it supplies the offsets, target paths and overwrite
 * choices that the copy loop uses. Both readers append to m_members without clearing it, so the
 * caller must call clearMembers before each run.
 */
#include "bundrel/BomPackage.h"

#include "bundrel/BundrelStrings.h"
#include "bundrel/FileOps.h"
#include "bundrel/OverwriteQuestion.h"
#include "bundrel/PackageTrailer.h"
#include "bundrel/ProgressDlg.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Gbk.h"
#include "platform/system/Paths.h"
#include "platform/system/Prompt.h"

#include <QFileInfo>
#include <QHash>

namespace bundrel {
namespace {

// The result codes double as string ids, which is how the exported functions find the text to
// show.
constexpr int kOpenFailed = IDS_OPEN_FAILED;
constexpr int kReadFailed = IDS_READ_FAILED;
constexpr qint64 kMaxProjectFileBytes = qint64(16) << 20;  // a list of table files

void startProgress(CProgressDlg* progress, qsizetype members)
{
    if (!progress)
        return;
    progress->setStep(1);
    progress->setRange(0, int(members));
}

void showProgress(CProgressDlg* progress, const QString& text)
{
    if (progress)
        progress->setText(text);
}

void stepProgress(CProgressDlg* progress)
{
    if (progress)
        progress->stepIt();
}

// A name a packer writes: no folder part in either separator, and not a folder's own "." or "..".
bool isBareFileName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\');
}

}  // namespace

int CBomPackage::ReadProjectFileList(const QString& projectPath)
{
    const std::unique_ptr<QFile> project = openOutsideFile(projectPath, kMaxProjectFileBytes, true);
    if (!project)
        return kOpenFailed;
    const QByteArray bytes = project->readAll();
    // readAll has no failure value of its own: a read that broke off shows only in error(), and a
    // partial list must not be packed.
    if (project->error() != QFileDevice::NoError)
        return -1;
    // The project file goes in first, and unpacking relies on that order when it hands back the
    // first member's path as the project.
    m_members.append({projectPath, 0, Write});
    for (const QString& name : parseProjectFile(sys::decodeGbkFile(bytes), m_folders)) {
        const QString path = sys::path::normalized(m_projectFolder + name);
        if (QFileInfo(path).isFile())
            m_members.append({path, 0, Write});
        else
            bundrelMessage(bundrelString(IDS_TABLE_FILE_MISSING, path), sys::MB_OK);
    }
    return 1;
}

QStringList CBomPackage::sameNamedMembers() const
{
    QHash<QString, QStringList> byName;
    QStringList names;  // first-seen order
    for (const PackageMember& m : m_members) {
        // An absent file also has size 0 here, so it drops out together with the empty ones.
        if (QFileInfo(m.path).size() == 0)
            continue;
        const QString name = sys::path::fileName(m.path);
        if (!byName.contains(name))
            names << name;
        byName[name] << m.path;
    }
    QStringList colliding;
    // With a/x, b/x and a/y as members, the result is a/x and b/x. This needs the full paths, so
    // it must run before packing cuts them to bare names.
    for (const QString& name : names)
        if (byName[name].size() > 1)
            colliding << byName[name];
    return colliding;
}

int CBomPackage::TransferPackageFiles(const QString& packagePath, int direction, CProgressDlg* progress)
{
    // Checked before the file is touched, because the tests below treat every value other than
    // Pack as unpacking.
    if (direction != Pack && direction != Unpack)
        return -1;
    QFile package(packagePath);
    if (!package.open(direction == Pack ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::ReadOnly))
        return kOpenFailed;
    startProgress(progress, m_members.size());
    return direction == Pack ? packMembers(package, progress) : unpackMembers(package, progress);
}

int CBomPackage::packMembers(QFile& package, CProgressDlg* progress)
{
    PackageTrailer trailer;
    PackageMemberList carried;
    // Each member is a copy, so m_members keeps its full source paths if packing stops halfway.
    for (PackageMember member : m_members) {
        stepProgress(progress);
        const std::unique_ptr<QFile> file = openOutsideFile(member.path, kMaxFileBytes, false);
        if (!file)
            return -1;
        showProgress(progress, bundrelString(IDS_PACKING_FILE, member.path));
        const qint64 size = file->size();
        // The package's current end is where this member's bytes will start. Sizes 100, 0 and 50
        // give offsets 0 and 100 for the two carried members, and the trailer starts at 150.
        member.offset = package.size();
        member.path = sys::path::fileName(member.path);
        if (size == 0)
            continue;  // empty files are not carried
        if (const CopyResult copied = copyBytes(*file, package, size); copied != CopyResult::Done)
            return copied == CopyResult::ShortRead ? kReadFailed : kOpenFailed;
        carried << member;
        trailer.entries.append({member.path, member.offset});
    }
    // From here on the list holds only carried members, under bare names.
    m_members = carried;
    showProgress(progress, QStringLiteral("正在写入文件附加信息数据......"));
    trailer.position = package.size();
    // ReadPackageTrailer takes these four back by index, so the order must match there.
    trailer.paths = {m_carriedPath, m_folders.config, m_folders.table, m_folders.library};
    const QByteArray text = formatTrailer(trailer);
    // Flushing here brings out a failed write of buffered bytes while it can still be returned as
    // an error.
    if (package.write(text) != text.size() || !package.flush())
        return kOpenFailed;
    return 1;
}

int CBomPackage::unpackMembers(QFile& package, CProgressDlg* progress)
{
    // The last entry only marks where the trailer starts, so the loop stops before it. A member's
    // size is the gap to the next offset: 0, 100 and the end mark 150 give 100 and 50. Skipped
    // members must therefore stay in the list, as they bound the one before them.
    for (qsizetype i = 0; i + 1 < m_members.size(); ++i) {
        stepProgress(progress);
        const PackageMember& member = m_members.at(i);
        if (member.skipped())
            continue;
        showProgress(progress, bundrelString(IDS_UNPACKING_FILE, member.path));
        if (const int result = writeMember(package, member, m_members.at(i + 1).offset - member.offset); result != 1)
            return result;
    }
    return 1;
}

// One member's bytes into its target file, which is replaced only once it is complete.
int CBomPackage::writeMember(QFile& package, const PackageMember& member, qint64 size)
{
    // Starts as Done so that a failure before the callback runs is reported as a trouble with the
    // target, not as a short read.
    CopyResult copied = CopyResult::Done;
    QString error;
    const bool written = sys::writeFileAtomically(
        member.path,
        [&](QIODevice& out) {
            // A failed seek counts as a short read, since the package lacks the bytes its trailer
            // promises.
            copied = package.seek(member.offset) ? copyBytes(package, out, size) : CopyResult::ShortRead;
            return copied == CopyResult::Done;
        },
        &error);
    if (written)
        return 1;
    if (copied == CopyResult::ShortRead)
        return kReadFailed;
    showMemberError(member.path, error);
    return -1;
}

int CBomPackage::ReadPackageTrailer(const QString& packagePath, COverwriteQuestion& question)
{
    QFile package(packagePath);
    if (!package.open(QIODevice::ReadOnly))
        return kOpenFailed;
    PackageTrailer trailer;
    if (const int result = readTrailer(package, trailer); result != 1)
        return result;
    // Packing writes bare file names: every name must be one, inside the target folder, before anything is
    // asked or written.
    QStringList targets;
    for (const TrailerEntry& entry : trailer.entries) {
        if (!isBareFileName(entry.name))
            return kReadFailed;
        // An empty result means the name did not resolve inside the target folder, and it rejects
        // the whole package.
        targets << sys::path::resolveInside(m_targetFolder, entry.name);
        if (targets.last().isEmpty())
            return kReadFailed;
    }
    for (qsizetype i = 0; i < targets.size(); ++i) {
        // Nothing has been unpacked yet, so the disk alone cannot reveal two members with one
        // target. Appending one by one lets plannedEarlier see just the members before this one.
        const bool exists = QFileInfo::exists(targets[i]) || plannedEarlier(targets[i]);
        m_members.append({targets[i], trailer.entries[i].offset, question.choiceFor(targets[i], exists)});
    }
    // The end mark: its offset closes the last real member, and its empty path is never written
    // to.
    m_members.append({QString(), trailer.position, Write});
    m_carriedPath = trailer.paths[0];
    m_folders = {trailer.paths[1], trailer.paths[2], trailer.paths[3]};
    return 1;
}

// An earlier member of this package that will be written to the same file.
bool CBomPackage::plannedEarlier(const QString& target) const
{
    return std::any_of(m_members.cbegin(), m_members.cend(), [&](const PackageMember& m) {
        // A skipped member writes nothing, so it cannot be overwritten by a later one.
        return m.path == target && !m.skipped();
    });
}

}  // namespace bundrel
