#include "platform/plugins/AcceptHelpers.h"

#include "platform/drawkit/DxfReader.h"
#include "platform/drawkit/Errors.h"
#include "platform/framework/MeterScope.h"
#include "platform/framework/Progress.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "platform/plugins/AcceptError.h"
#include "platform/plugins/DxfDocument.h"
#include "platform/plugins/EmfReader.h"
#include "platform/plugins/HpglParser.h"
#include "platform/plugins/OsdScene.h"
#include "platform/plugins/PdfReader.h"
#include "platform/plugins/SceneDocument.h"
#include "platform/system/InputFile.h"

#include <QFile>
#include <QFileInfo>

using plugins::AcceptError;

namespace {

constexpr int kCodeFileOpen = 2;
constexpr int kCodeReadWarning = 37;
// No drawing a reader takes comes near this; a larger file is refused before it is read.
constexpr qint64 kMaxDrawingFileBytes = qint64(1) << 30;

// Only regular files are read: a FIFO would block the reader and a device would be read without end. The file
// is opened through the checked road, which never waits on a FIFO.
QString RefusalOf(const QString& path)
{
    sys::InputFileError refusal;
    if (sys::openInputFile(path, kMaxDrawingFileBytes, &refusal) || refusal.missing)
        return QString();  // a missing file: the reader says it cannot open it
    return refusal.reason;
}

// The output pane's line about a file: its path, the code's text and why.
void AddFileRecord(CReport& report, int code, const QString& defaultText, const QString& path, const QString& reason,
                   const QString& source)
{
    report.addRecord(code,
                     CSharedGlobals::PathAndCodeText(path, code, defaultText) + QStringLiteral(" (") + reason
                         + QLatin1Char(')'),
                     source, path);
}

QByteArray readWhole(const QString& path)
{
    sys::InputFileError refusal;
    std::optional<QByteArray> bytes = sys::readInputFile(path, kMaxDrawingFileBytes, &refusal);
    if (!bytes)
        throw AcceptError(refusal.missing ? QStringLiteral("无法打开文件") : refusal.reason);
    return std::move(*bytes);
}

}  // namespace

CDrawingDoc* CFileAcceptHelper::AcceptFile(const QString& path, CDiggerContex* context)
{
    if (context && context->IsCanceled()) {
        context->m_nStatus = kContextFailed;
        return nullptr;
    }
    auto refuse = [&](const QString& reason) -> CDrawingDoc* {
        if (context) {
            if (context->m_pReport)
                AddFileRecord(*context->m_pReport, kCodeFileOpen, QStringLiteral("文件打开错误"), path, reason,
                              QString::fromLatin1(className()) + QStringLiteral("::AcceptFile"));
            context->m_nStatus = kContextFailed;
        }
        return nullptr;
    };
    if (const QString refusal = RefusalOf(path); !refusal.isEmpty())
        return refuse(refusal);
    try {
        CMeterScope meter(context, QFileInfo(path).fileName(), 1);
        CDrawingDoc* doc = read(path, QFileInfo(path).suffix().toLower(), context);
        meter.Step();
        return doc;
    } catch (const AcceptError& e) {
        return refuse(e.reason());
    } catch (const std::bad_alloc&) {
        return refuse(QStringLiteral("内存不足"));  // a file too large to hold loses nothing but itself
    }
}

CDrawingDoc* CDWGFileAcceptHelper::read(const QString& path, const QString&, CDiggerContex* context)
{
    try {
        std::shared_ptr<const drawkit::Database> db = drawkit::dxf::readFile(path);
        // A drawing read or drawn with losses (what the DWG converter did not carry, a hatch pattern filled
        // solid) is a warning line each.
        QStringList warnings;
        if (!db->readWarning.isEmpty())
            warnings << db->readWarning;
        if (db->truncated)
            warnings << QStringLiteral("图纸文件不完整（文件在图形结束标记之前就结束了），只读入了其中的一部分");
        CDrawingDoc* doc = plugins::dxfDocument(path, db, context, &warnings);
        if (context && context->m_pReport)
            for (const QString& warning : warnings)
                AddFileRecord(*context->m_pReport, kCodeReadWarning, QStringLiteral("读入文件时，发生错误"), path,
                              warning, QString::fromLatin1(className()) + QStringLiteral("::AcceptFile"));
        return doc;
    } catch (const drawkit::Error& e) {  // unreadable, or nested blocks past the entity budget
        throw AcceptError(e.description());
    }
}

CDrawingDoc* CPLTFileAcceptHelper::read(const QString& path, const QString& extension, CDiggerContex* context)
{
    const QByteArray bytes = readWhole(path);
    plugins::Scene scene;
    if (extension == QLatin1String("emf")) {
        scene = plugins::readEmf(bytes).scene;
    } else {
        const HlSmartPtr<CPltSettingConfig> settings =
            plugins::readerSettings<CPltSettingConfig>(context, PLTUserPreference::m_cPltSettingConfig);
        plugins::HpglResult plot = plugins::parseHpgl(bytes, {settings->m_dUnitsPerMm, settings->m_bRotate != 0});
        if (plot.commands == 0)
            throw AcceptError(QStringLiteral("文件中没有绘图仪命令"));
        if (plot.overBudget)
            throw AcceptError(QStringLiteral("文件画出的图形过多"));
        scene = std::move(plot.scene);
    }
    auto shared = std::make_shared<const plugins::Scene>(std::move(scene));
    return plugins::sceneDocument(path, shared, plugins::frameFinderFor(context).find(*shared),
                                  [] { return new CPLTViewPort; });
}

CDrawingDoc* CPDFFileAcceptHelper::read(const QString& path, const QString&, CDiggerContex* context)
{
    if (!QFileInfo(path).isReadable())
        throw AcceptError(QStringLiteral("无法打开文件"));
    return plugins::readPdf(path, plugins::frameFinderFor(context));
}

CDrawingDoc* COVGFileAcceptHelper::read(const QString& path, const QString& extension, CDiggerContex* context)
{
    if (extension != QLatin1String("osd"))
        throw AcceptError(QStringLiteral("没有该格式的转换程序，只能读取OSD文件"));
    auto scene = std::make_shared<const plugins::Scene>(plugins::readOsdScene(path));
    return plugins::sceneDocument(path, scene, plugins::frameFinderFor(context).find(*scene),
                                  [] { return new COVGViewPort; });
}
