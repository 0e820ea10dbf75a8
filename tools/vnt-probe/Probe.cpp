/*
 * Turns one drawing file into printable lines: the path, the reader's messages, then each view
 * port with its extracted fields. The extension picks a reader, which returns a document or null
 * and leaves its messages in a report shared through the context. Extraction runs on that document
 * only when a configuration is given, and it has to come before the view ports are printed because
 * their tables are read there. The read and errors flags travel beside the lines, so a caller can
 * set an exit status without parsing text.
 */
#include "tools/vnt-probe/Probe.h"

#include "platform/framework/OutputLine.h"
#include "platform/framework/Progress.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/plugins/AcceptHelpers.h"

#include <QFileInfo>
#include <QLocale>
#include <memory>

namespace {

constexpr int kCodeFileOpen = 2, kCodeNoFrame = 18, kCodeDigFailed = 28;

// The helper that reads a file, by its lower-case extension; null for an extension no reader takes.
std::unique_ptr<CFileAcceptHelper> helperFor(const QString& path)
{
    static const QStringList ovg{"ovg", "gxk", "ovt", "ovi", "prj", "bom", "ijs", "out", "osd", "chs", "xml", "cha"};
    // Only the part after the last dot counts, in any letter case: "plan.v2.DWG" gives "dwg".
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("dwg") || ext == QLatin1String("dxf"))
        return std::make_unique<CDWGFileAcceptHelper>();
    if (ext == QLatin1String("plt") || ext == QLatin1String("emf"))
        return std::make_unique<CPLTFileAcceptHelper>();
    if (ext == QLatin1String("pdf"))
        return std::make_unique<CPDFFileAcceptHelper>();
    if (ovg.contains(ext))
        return std::make_unique<COVGFileAcceptHelper>();
    return nullptr;
}

// Six significant digits in the C locale, whatever the system language: 420 prints as "420" and
// 841.8898 as "841.89".
QString number(double v) { return QLocale::c().toString(v, 'g', 6); }

QString coded(int code, const QString& text) { return FormatOutputLine(text, code).text; }

void appendFields(const CViewPort& viewPort, QStringList& lines)
{
    for (const CInforTable& table : viewPort.GetInforTables()) {
        // Row numbers are left out only for a table that is flagged as an attribute table and has
        // exactly one record; any other table prints them counted from 1, as in "明细表[1].序号".
        const bool rows = table.GetRecordCount() != 1 || !(table.m_nFlags & CInforTableConfig::kAttributeTable);
        for (int r = 0; r < table.GetRecordCount(); ++r)
            for (int f = 0; f < table.m_fields.size(); ++f) {
                // One marker stays open here, %3 or %2, and the field name fills it below, because
                // arg() replaces the lowest marker left.
                const QString where = rows ? QStringLiteral("%1[%2].%3").arg(table.m_strName).arg(r + 1)
                                           : QStringLiteral("%1.%2").arg(table.m_strName);
                // A record with fewer values than the table has fields gives an empty text for the
                // rest.
                QString value = table.m_records[r].m_values.value(f);
                // Keeps a value of several lines on one output line.
                value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
                lines.append(QStringLiteral("    %1 = %2").arg(where.arg(table.m_fields[f].m_strName), value));
            }
    }
}

}  // namespace

ProbeResult probeFile(const QString& path, const CInforDiggerConfig* config)
{
    ProbeResult result;
    result.lines.append(path);
    CReport report;
    CDiggerContex context(nullptr, &report);
    std::unique_ptr<CFileAcceptHelper> helper = helperFor(path);
    // An extension without a reader leaves the document null and the report empty, which leads to
    // the general error line below.
    HlSmartPtr<CDrawingDoc> doc(helper ? helper->AcceptFile(path, &context) : nullptr);
    for (const CReportRecord& record : report.Records()) {
        const OutputLine line = FormatOutputLine(record);
        result.lines.append(QStringLiteral("  ") + line.text);
        result.errors = result.errors || line.kind == OutputLineKind::Error;
    }
    if (!doc) {
        // Added only when the reader gave no message of its own.
        if (report.GetRecordCount() == 0)
            result.lines.append(QStringLiteral("  ") + coded(kCodeFileOpen, path + QStringLiteral(":   ")
                + CSharedGlobals::ErrorWarningText(kCodeFileOpen, QStringLiteral("文件打开错误"))));
        result.errors = true;
        return result;
    }
    result.read = true;
    // A drawing without frames still counts as read and sets no error.
    if (doc->GetViewPorts().isEmpty()) {
        result.lines.append(QStringLiteral("  ") + coded(kCodeNoFrame, path + QStringLiteral(":   ")
            + CSharedGlobals::ErrorWarningText(kCodeNoFrame, QStringLiteral("图纸识别警告-图纸中不包含任何图框，或者图框不封闭"))));
        return result;
    }
    // A negative result adds a line but leaves the errors flag as it was; the view ports are still
    // listed.
    if (config && doc->DigInformation(1, config, &context) < 0)
        result.lines.append(QStringLiteral("  ") + coded(kCodeDigFailed, path + QStringLiteral(":   ")
            + CSharedGlobals::ErrorWarningText(kCodeDigFailed,
                                               QStringLiteral("信息提取警告-没有正确提取图纸信息，可能是由于信息提取配置不正确"))));
    int index = 0;
    for (const HlSmartPtr<CViewPort>& viewPort : doc->GetViewPorts()) {
        const QMSize size = viewPort->GetRecomendDrawingWindowSize(1);
        // The five texts are filled in by one arg() call, so a percent sign and digit inside a
        // label are not taken for a marker.
        result.lines.append(QStringLiteral("  [%1] %2 %3x%4 mm %5 \"%6\"")
                                .arg(++index)
                                .arg(viewPort->m_strFormName, number(size.cx), number(size.cy),
                                     viewPort->GetScaleText(), viewPort->m_strLabel));
        appendFields(*viewPort, result.lines);
    }
    return result;
}
