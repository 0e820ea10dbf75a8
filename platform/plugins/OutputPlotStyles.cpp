/*
 * Finds the plot style table for an output job and hands out a shared pointer to it. The name
 * comes from the reader's settings; the job then runs the search once for each name and drawing
 * folder and keeps its outcome, found or failed. A failure goes to the report and the caller gets
 * null.
 */
#include "platform/plugins/OutputPlotStyles.h"

#include "platform/drawkit/Database.h"
#include "platform/drawkit/Errors.h"
#include "platform/framework/OutputJob.h"
#include "platform/framework/Progress.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "platform/plugins/SceneDocument.h"
#include "platform/system/Folders.h"
#include "platform/system/Paths.h"

#include <QFileInfo>
#include <optional>

namespace plugins {

namespace {

constexpr int kCodePlotStyleMissing = 21;

// The usual search comes first; the support folder is tried only when that one cannot open the
// file.
drawkit::PlotStyleTable loadTable(const QString& name, const drawkit::Database* db)
{
    try {
        return drawkit::loadPlotStyleTable(name, db);
    } catch (const drawkit::Error& e) {
        // Only the file name is kept, so a table named with a full path is still found once copied
        // into the support folder.
        const QString inSupport = sys::path::join(supportFolder(), sys::path::fileName(name));
        // Other errors, such as those of a table that opens but cannot be read, are passed on with
        // their own description instead of being hidden by a second search.
        if (e.code() != drawkit::ErrorCode::CantOpenFile || !QFileInfo(inSupport).isFile())
            throw;
        return drawkit::readPlotStyleTableFile(inSupport);
    }
}

// A table, or why there is none.
struct Lookup {
    // Empty when the search failed; `failure` then holds the reason.
    std::optional<drawkit::PlotStyleTable> table;
    QString failure;
};

// Tables are sought beside the drawing file: a database without objects stands for it.
std::shared_ptr<const Lookup> lookUp(const QString& name, const QString& drawingFile)
{
    auto found = std::make_shared<Lookup>();
    const std::unique_ptr<drawkit::Database> beside = drawkit::Database::bare();
    beside->fileName = drawingFile;
    try {
        found->table = loadTable(name, drawingFile.isEmpty() ? nullptr : beside.get());
    } catch (const drawkit::Error& e) {
        // The error is stored, not thrown, so the job can keep a failed search like a successful
        // one.
        found->failure = e.description();
    }
    return found;
}

void warn(CReport* report, const QString& name, const QString& failure)
{
    if (!report)
        return;
    report->addRecord(kCodePlotStyleMissing,
                      CSharedGlobals::ErrorWarningText(
                          kCodePlotStyleMissing, QStringLiteral("打印样式文件没有找到，需要将打印样式文件复制到支持文件目录下")),
                      QStringLiteral("CDWGViewPort::Paint"), QStringLiteral("%1 (%2)").arg(name, failure));
    report->Flush();
}

}  // namespace

QString supportFolder() { return sys::folders::localAppData() + QStringLiteral("/Harlune/Vantrel/Support"); }

std::shared_ptr<const drawkit::PlotStyleTable> outputPlotStyles(const CViewContex* context, const QString& drawingFile)
{
    // The cast also gives null for a null context, which therefore returns here.
    const auto* output = dynamic_cast<const COutputContex*>(context);
    if (!output)
        return nullptr;
    const QString name =
        readerSettings<CDwgSettingConfig>(context->m_pProject, DWGUserPreference::m_cDwgSettingConfig)->m_strPlotStyleFile.trimmed();
    if (name.isEmpty())
        return nullptr;
    // Drawings in different folders may find different tables of one name; the warning is given once a name.
    COutputJob& job = output->Job();
    // The folder, not the file, is part of the key, so drawings in one folder share a search.
    const QString folder = drawingFile.isEmpty() ? QString() : QFileInfo(drawingFile).absolutePath();
    const std::shared_ptr<const Lookup> found = job.Once<Lookup>(
        QStringLiteral("plot style table\n%1\n%2").arg(name, folder), [&] { return lookUp(name, drawingFile); });
    // The pointer aims at the table inside the Lookup but shares ownership of the whole Lookup,
    // which lives as long as a caller holds the table.
    if (found->table)
        return std::shared_ptr<const drawkit::PlotStyleTable>(found, &*found->table);
    // The key leaves out the folder, so when one name fails in two folders only the first reason
    // is reported. The bool is just a marker.
    job.Once<bool>(QStringLiteral("plot style warning\n%1").arg(name), [&] {
        warn(context->m_pReport, name, found->failure);
        return std::make_shared<const bool>(true);
    });
    return nullptr;
}

}  // namespace plugins
