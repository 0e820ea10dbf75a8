#include "vantrel/layout/packaging/ProjectPackaging.h"

#include "vantrel/core/DocTexts.h"

#include "platform/framework/DrawingDoc.h"
#include "platform/framework/HlError.h"
#include "platform/framework/MeterScope.h"
#include "platform/framework/Progress.h"
#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Folders.h"
#include "platform/system/Gbk.h"
#include "platform/system/Paths.h"
#include "vantrel/core/DocTexts.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/layout/FileHelpers.h"
#include "vantrel/layout/FolderZipper.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <utility>

namespace {

const QString kOnPack = QStringLiteral("CProjectPackagingDlg::OnPack");

void Info(CDiggerContex& context, const QString& text)
{
    context.m_pReport->addRecord(-1, text);
    context.m_pReport->Flush();
}

// A package that could not be made: the file that failed, and false.
bool Failed(CDiggerContex& context, const QString& file)
{
    context.m_pReport->addRecord(17, CSharedGlobals::ErrorWarningText(17, QStringLiteral("文件输出错误")), kOnPack, file);
    context.m_pReport->Flush();
    return false;
}

// "x.dxf", else "x_1.dxf", "x_2.dxf" ...: the first name the package has not given yet.
QString UniqueName(const QString& name, QSet<QString>& taken)
{
    const sys::path::Parts parts = sys::path::split(name);
    const QString extension = parts.extension.isEmpty() ? QString() : u'.' + parts.extension;
    QString unique = name;
    for (int n = 1; taken.contains(unique); ++n)
        unique = QStringLiteral("%1_%2%3").arg(parts.name).arg(n).arg(extension);
    taken.insert(unique);
    return unique;
}

// The task's drawing files named where the unpacked package puts them while the task file is written; each
// gets its own path back when this goes, also when writing throws.
class CPackedDrawingPaths {
public:
    explicit CPackedDrawingPaths(const CVantrelProject& project)
    {
        for (const CInforDbObjectID& id : project.m_drawingDocs)
            if (HlSmartPtr<CDrawingDoc> document(id.SafeOpenObject(0)); document)
                m_documents.append({document, document->GetFileName()});
    }
    ~CPackedDrawingPaths()
    {
        for (auto& [document, path] : m_documents)
            document->SetFileName(path);
    }
    CPackedDrawingPaths(const CPackedDrawingPaths&) = delete;
    CPackedDrawingPaths& operator=(const CPackedDrawingPaths&) = delete;

    // Copies each drawing into `folder` under a name of its own (a missing file is left out) and names it
    // in `unpacked`.
    void CopyInto(const QString& folder, const QString& unpacked)
    {
        QSet<QString> taken;
        for (auto& [document, path] : m_documents) {
            const QString name = UniqueName(sys::path::cleanFileName(sys::path::fileName(path)), taken);
            QFile::copy(path, sys::path::join(folder, name));
            document->SetFileName(sys::path::join(unpacked, name));
        }
    }

private:
    QList<std::pair<HlSmartPtr<CDrawingDoc>, QString>> m_documents;
};

// Where a published file goes in the package: PDF and plot files in their folders, the rest (the DWG
// output's drawings) in ETC.
QString PublishedFolder(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("pdf"))
        return QStringLiteral("PDF");
    if (extension == QLatin1String("plt"))
        return QStringLiteral("PLT");
    return QStringLiteral("ETC");
}

// Copies a file into a folder of the package under its own name; a second file of that name takes a free
// name ("name (2).ext"). A file that cannot be copied is left out.
void CopyIntoPackage(const QString& file, const QString& folder)
{
    CopyFileToFreeName(file, sys::path::join(folder, sys::path::cleanFileName(sys::path::fileName(file))));
}

// The description as the Windows program wrote it: GBK, every line ending in CR LF.
bool WriteReadme(const QString& path, QString description)
{
    description.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    return sys::writeFileAtomically(path, sys::toGbk(description));
}

}  // namespace

PackagingServices DefaultPackagingServices()
{
    return {[](const QString& folder, const QString& archive) { return CFolderZipper().ZipFolder(folder, archive); },
            CopyFileToFreeName};
}

CProjectPackaging::CProjectPackaging(CVantrelDoc& task, std::optional<int> productStructureRows,
                                     PackagingServices services)
    : m_task(task), m_bPackDrawings(productStructureRows.value_or(0) > 2), m_services(std::move(services))
{
}

// Up to its first dot, so "Job.final.zip" packs "Job"; never empty and never a path of its own.
QString CProjectPackaging::PackageName(const QString& location)
{
    return sys::path::cleanFileName(sys::path::fileName(sys::path::normalized(location)).section(u'.', 0, 0));
}

bool CProjectPackaging::Pack(const QString& location, const QString& description)
{
    CDiggerReport report;
    CDiggerProgressMeter meter;
    CDiggerContex context(&m_task.Project(), &report, &meter);
    const QString target = sys::path::normalized(location);
    // A private folder of our own in place of a predictable name in the shared temporary folder; it goes
    // with everything in it whatever happens.
    QTemporaryDir temp(sys::path::join(sys::folders::temp(), QStringLiteral("packTemp-XXXXXX")));
    if (!temp.isValid())
        return Failed(context, sys::folders::temp());
    const QString project = sys::path::join(temp.path(), PackageName(target));
    try {
        if (!PackTree(project, target, description, context))
            return false;
    } catch (const std::exception&) {
        return Failed(context, project);
    }
    const QString archive = project + QStringLiteral(".zip");
    if (m_services.zipFolder(project, archive) != 1)
        return Failed(context, target);
    const QString written = m_services.copyToLocation(archive, target);
    if (written.isEmpty())
        return Failed(context, target);
    Info(context, FormatText(CResourceString(252, "文件%s输出成功."), {written}));
    return true;
}

bool CProjectPackaging::PackTree(const QString& project, const QString& location, const QString& description,
                                 CDiggerContex& context)
{
    for (const char* folder : {"", "Drawing", "PDF", "PLT", "Doc", "ETC"})
        CreateDirectoryPath(sys::path::join(project, QString::fromLatin1(folder)));
    CMeterScope meter(&context, QString(), 6);
    Info(context, CResourceString(40760, "开始项目打包..."));
    meter.Step();
    const QString readme = sys::path::join(project, QStringLiteral("readme.txt"));
    const QString taskFile = sys::path::join(project, sys::path::cleanFileName(doc::TitleStem(m_task.GetTitle())) + QStringLiteral(".vnt"));
    QString failed;
    {
        CPackedDrawingPaths paths(m_task.Project());
        if (m_bPackDrawings) {
            const QString unpacked = sys::path::join(QFileInfo(location).absolutePath(), PackageName(location));
            paths.CopyInto(sys::path::join(project, QStringLiteral("Drawing")), sys::path::join(unpacked, QStringLiteral("Drawing")));
        }
        for (const QString& report : m_task.GetReportFiles())
            if (!report.isEmpty())
                CopyIntoPackage(report, sys::path::join(project, QStringLiteral("Doc")));
        for (const QString& published : m_task.GetPublishedFiles())
            CopyIntoPackage(published, sys::path::join(project, PublishedFolder(published)));
        meter.Step();
        if (!WriteReadme(readme, description))
            failed = readme;
        meter.Step();
        if (failed.isEmpty() && !m_task.SaveDoc(taskFile))
            failed = taskFile;
        meter.Step();
    }
    Info(context, CResourceString(40761, "结束项目打包"));
    return failed.isEmpty() || Failed(context, failed);
}
