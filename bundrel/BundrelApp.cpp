#include "bundrel/BundrelApp.h"

#include "bundrel/BundrelStrings.h"
#include "bundrel/FileOps.h"
#include "bundrel/OverwriteQuestion.h"
#include "bundrel/ProgressDlg.h"
#include "platform/system/Paths.h"
#include "platform/system/Prompt.h"

#include <QTemporaryDir>

namespace bundrel {
namespace {

// The path up to and including its last separator; empty for a bare name.
QString folderOf(const QString& path)
{
    return path.left(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

// The name with its last three characters (the extension "bom" or "prj") replaced.
QString withExtension(const QString& path, const QString& extension)
{
    return path.left(std::max<qsizetype>(path.size() - 3, 0)) + extension;
}

// The package's work copy lives in a folder of its own, deleted with it: a file of the user's, or a member
// of the package, never shares its name.
class WorkCopy {
public:
    explicit WorkCopy(const QString& packagePath)
        : m_path(m_folder.isValid()
                     ? m_folder.filePath(withExtension(sys::path::fileName(packagePath), QStringLiteral("bomtmp")))
                     : QString())
    {
    }
    // Empty when no folder could be made (every copy to it then fails).
    const QString& path() const { return m_path; }

private:
    QTemporaryDir m_folder;
    QString m_path;
};

std::unique_ptr<CProgressDlg> openProgress(const QString& text)
{
    std::unique_ptr<CProgressDlg> progress = CProgressDlg::create();
    if (progress) {
        progress->setText(text);
        progress->setPos(0);
    }
    return progress;
}

}  // namespace

CBundrelApp& theApp()
{
    static CBundrelApp app;
    return app;
}

int CBundrelApp::PackProject(const QString& projectPath, QString& packagePath, const QString& carriedPath)
{
    if (projectPath.isEmpty())
        return -1;
    m_package.setCarriedPath(carriedPath);
    const std::unique_ptr<CProgressDlg> progress = openProgress(QStringLiteral("正在准备压缩项目数据......"));
    return packInto(projectPath, packagePath, progress.get());
}

int CBundrelApp::packInto(const QString& projectPath, QString& packagePath, CProgressDlg* progress)
{
    const QString projectFolder = folderOf(projectPath);
    if (!projectPath.endsWith(QLatin1String(".prj"), Qt::CaseInsensitive) || projectFolder.isEmpty())
        return -1;
    m_package.setProjectFolder(projectFolder);
    if (packagePath.isEmpty() || !packagePath.contains(QLatin1String(".bom")))
        packagePath = projectFolder + withExtension(sys::path::fileName(projectPath), QStringLiteral("bom"));
    const WorkCopy work(packagePath);

    int result = -1;
    try {
        m_package.clearMembers();
        result = m_package.ReadProjectFileList(projectPath);
        if (result == 1) {
            warnSameNamedMembers();
            result = m_package.TransferPackageFiles(work.path(), Pack, progress);
        }
        if (progress)
            progress->setText(QStringLiteral("正在保存压缩数据文件......"));
        if (result == 1 && !copyFileReplacing(work.path(), packagePath))
            result = IDS_OPEN_FAILED;
    } catch (const std::exception&) {
        // a memory error ends the road with the result reached so far
    }
    return result;
}

// Members of the same bare name go into the package as they are; unpacking them asks before the later one
// replaces the earlier.
void CBundrelApp::warnSameNamedMembers() const
{
    const QStringList same = m_package.sameNamedMembers();
    if (!same.isEmpty())
        bundrelMessage(QStringLiteral("下列文件同名，解压时将写入同一个文件:\n") + same.join(QLatin1Char('\n')),
                       sys::MB_OK | sys::MB_ICONWARNING);
}

int CBundrelApp::UnpackPackage(QString& packagePath, const QString& targetFolder, QString& carriedPath,
                               int overwriteMode)
{
    if (packagePath.isEmpty())
        return -1;
    const std::unique_ptr<CProgressDlg> progress = openProgress(QStringLiteral("正在准备解压项目数据......"));
    const int result = unpackFrom(packagePath, targetFolder, overwriteMode, progress.get());
    carriedPath = m_package.carriedPath();
    return result;
}

int CBundrelApp::unpackFrom(QString& packagePath, const QString& targetFolder, int overwriteMode,
                            CProgressDlg* progress)
{
    QString target = targetFolder.isEmpty() ? folderOf(packagePath) : targetFolder;
    if (!target.isEmpty() && !target.endsWith(QLatin1Char('/')) && !target.endsWith(QLatin1Char('\\')))
        target += QLatin1Char('/');
    m_package.setTargetFolder(target);
    const WorkCopy work(packagePath);

    int result = -1;
    try {
        if (progress)
            progress->setText(QStringLiteral("正在解压数据文件......"));
        m_package.clearMembers();
        COverwriteQuestion question(overwriteMode == 1 ? 1 : 0);
        result = copyFileReplacing(packagePath, work.path()) ? m_package.ReadPackageTrailer(work.path(), question)
                                                             : IDS_OPEN_FAILED;
        if (result == 1)
            result = m_package.TransferPackageFiles(work.path(), Unpack, progress);
        if (result == 1)
            packagePath = m_package.members().first().path;
    } catch (const std::exception&) {
        // as in packing
    }
    return result;
}

}  // namespace bundrel
