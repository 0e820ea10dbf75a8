/*
 * Tells a FieldVisitor the fields of each configuration class, every one under a fixed name and
 * with a bit that groups it; nested records and lists are handed on to their own Fields methods.
 * It also fills the standard scales and drawing forms. Summary-table definitions are stored apart
 * from the rest: CBOMConfig::Save writes one file per definition into a subfolder and then an
 * order list through the base class, and Load reads the order list first and arranges the
 * definition files by it.
 */
#include "platform/framework/Configs.h"

#include "platform/framework/BlendCompare.h"
#include "platform/framework/Progress.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <mutex>
#include <optional>

HL_IMPLEMENT_CONFIG(CWaterMarkConfig, CSettingConfig)
HL_IMPLEMENT_CONFIG(CPrintSettingConfig, CSettingConfig)
HL_IMPLEMENT_CONFIG(CPdfConvertConfig, CSettingConfig)
HL_IMPLEMENT_CONFIG(CCandidatePaperList, CSettingConfig)
HL_IMPLEMENT_CONFIG(CProportionList, CSettingConfig)
HL_IMPLEMENT_CONFIG(CPredefineDrawingFormList, CSettingConfig)
HL_IMPLEMENT_CONFIG(CInforTableConfig, CSettingConfig)
HL_IMPLEMENT_CONFIG(CInforDiggerConfig, CSettingConfig)
HL_IMPLEMENT_CONFIG(CBOMConfig, CSettingConfig)
HL_IMPLEMENT_CONFIG(CDwgSettingConfig, CSettingConfig)
HL_IMPLEMENT_CONFIG(CDwgOutputConfig, CSettingConfig)
HL_IMPLEMENT_CONFIG(CPdfSettingConfig, CSettingConfig)
HL_IMPLEMENT_CONFIG(CPltSettingConfig, CSettingConfig)

void CWaterMarkConfig::Fields(FieldVisitor& v)
{
    // The fields carry bit 0 here; the owning print and PDF configurations put the whole record
    // under their kWaterMarkBit.
    v.Value("WaterMarkType", m_nWaterMarkType, 0);
    v.Value("PictureFile", m_strPictureFile, 0);
    v.Value("PictureScale", m_nPictureScale, 0);
    v.Value("Washout", m_bWashout, 0);
    v.Value("Text", m_strText, 0);
    v.Value("FontName", m_strFontName, 0);
    v.Value("TextSize", m_nTextSize, 0);
    v.Value("TextColor", m_crTextColor, 0);
    v.Value("Transparency", m_nTransparency, 0);
    v.Value("Angle", m_nAngle, 0);
    v.Value("Tile", m_bTile, 0);
    v.Value("RowSpacingMode", m_nRowSpacingMode, 0);
    v.Value("RowSpacing", m_strRowSpacing, 0);
    v.Value("ColumnSpacingMode", m_nColumnSpacingMode, 0);
    v.Value("ColumnSpacing", m_strColumnSpacing, 0);
}

// Shared by the print, PDF and DWG output configurations, each passing the bit it wants for the
// group. The names go to the same visitor, beside the owner's own, so an owner must not use one of
// them for another field.
void CFileOutputSettings::FileOutputFields(FieldVisitor& v, unsigned bit)
{
    v.Value("FileOutputMode", m_nFileOutputMode, bit);
    v.Value("SpecifiedFolder", m_bSpecifiedFolder, bit);
    v.Value("SubFolder", m_bSubFolder, bit);
    v.Value("SubFolderName", m_strSubFolderName, bit);
    v.Value("TaskFileName", m_strTaskFileName, bit);
    v.Value("NamingRule", m_strNamingRule, bit);
    // The path goes under "SpecifiedFolderPath" because "SpecifiedFolder" is already taken by the
    // flag above.
    v.Value("SpecifiedFolderPath", m_strSpecifiedFolder, bit);
    v.Value("AppendVersion", m_bAppendVersion, bit);
    v.Value("VersionSuffix", m_strVersionSuffix, bit);
    v.Value("AppendTime", m_bAppendTime, bit);
    v.Value("OpenOutputFolder", m_bOpenOutputFolder, bit);
}

void CPrintSettingConfig::Fields(FieldVisitor& v)
{
    // The bits split the settings into paper, layout, output, file output and watermark. A new
    // field belongs under the bit of the group it changes, whatever its place in the list.
    v.Value("Unit", m_nUnit, kPaperBit);
    v.Value("PrinterName", m_strPrinterName, kPaperBit);
    v.Value("MediaType", m_nMediaType, kPaperBit);
    v.Value("PaperMode", m_nPaperMode, kPaperBit);
    v.Value("PaperSizeCode", m_nPaperSizeCode, kPaperBit);
    v.Value("PaperWidth", m_nPaperWidth, kPaperBit);
    v.Value("PaperLength", m_nPaperLength, kPaperBit);
    v.Value("PrinterCanTurn", m_bPrinterCanTurn, kPaperBit);
    v.Value("PlotFile", m_bPlotFile, kLayoutBit);
    v.Value("MaxJoinLength", m_dMaxJoinLength, kLayoutBit);
    v.Value("AutoShrink", m_bAutoShrink, kLayoutBit);
    v.Value("HorzGap", m_nHorzGap, kLayoutBit);
    v.Value("VertGap", m_nVertGap, kLayoutBit);
    v.Value("AdditionalMargins", m_bAdditionalMargins, kLayoutBit);
    v.Value("MarginLeft", m_nMarginLeft, kLayoutBit);
    v.Value("MarginRight", m_nMarginRight, kLayoutBit);
    v.Value("MarginTop", m_nMarginTop, kLayoutBit);
    v.Value("MarginBottom", m_nMarginBottom, kLayoutBit);
    v.Value("Trims", m_bTrims, kLayoutBit);
    v.Value("TrimLeft", m_nTrimLeft, kLayoutBit);
    v.Value("TrimRight", m_nTrimRight, kLayoutBit);
    v.Value("TrimTop", m_nTrimTop, kLayoutBit);
    v.Value("TrimBottom", m_nTrimBottom, kLayoutBit);
    v.Value("ArrangeMode", m_nArrangeMode, kLayoutBit);
    v.Value("SortOrder", m_nSortOrder, kLayoutBit);
    v.Value("Alignment", m_nAlignment, kLayoutBit);
    v.Value("ColorMode", m_nColorMode, kOutputBit);
    v.Value("LineWidth", m_nLineWidth, kOutputBit);
    v.Value("PrintQuality", m_nPrintQuality, kOutputBit);
    v.Value("Precision", m_nPrecision, kOutputBit);
    v.Value("ScaleNotation", m_nScaleNotation, kOutputBit);
    FileOutputFields(v, kFileOutputBit);
    // Exists for printing only, so it stands outside FileOutputFields but shares that group's bit.
    v.Value("AppendPrinterName", m_bAppendPrinterName, kFileOutputBit);
    v.Record("WaterMark", m_cWaterMarkConfig, kWaterMarkBit);
}

void CPdfConvertConfig::Fields(FieldVisitor& v)
{
    // Page size, margins and trims form one group here, where the print settings divide paper from
    // layout.
    v.Value("Unit", m_nUnit, kPageBit);
    v.Value("PrinterName", m_strPrinterName, kPageBit);
    v.Value("SpecifiedForm", m_bSpecifiedForm, kPageBit);
    v.Value("FormWidth", m_nFormWidth, kPageBit);
    v.Value("FormLength", m_nFormLength, kPageBit);
    v.Value("PdfMargins", m_bPdfMargins, kPageBit);
    v.Value("PdfMarginLeft", m_nPdfMarginLeft, kPageBit);
    v.Value("PdfMarginRight", m_nPdfMarginRight, kPageBit);
    v.Value("PdfMarginTop", m_nPdfMarginTop, kPageBit);
    v.Value("PdfMarginBottom", m_nPdfMarginBottom, kPageBit);
    v.Value("PdfTrims", m_bPdfTrims, kPageBit);
    v.Value("PdfTrimLeft", m_nPdfTrimLeft, kPageBit);
    v.Value("PdfTrimRight", m_nPdfTrimRight, kPageBit);
    v.Value("PdfTrimTop", m_nPdfTrimTop, kPageBit);
    v.Value("PdfTrimBottom", m_nPdfTrimBottom, kPageBit);
    v.Value("ColorMode", m_nColorMode, kOutputBit);
    v.Value("LineWidth", m_nLineWidth, kOutputBit);
    v.Value("PrintQuality", m_nPrintQuality, kOutputBit);
    v.Value("Precision", m_nPrecision, kOutputBit);
    FileOutputFields(v, kFileOutputBit);
    v.Record("WaterMark", m_cWaterMarkConfig, kWaterMarkBit);
}

void CCandidatePaper::Fields(FieldVisitor& v)
{
    // The names follow the array's index, which GetPrintableWidth and GetPrintableLength rely on:
    // 0 to 3 are taken off the width, 4 to 7 off the length. The loop below runs to the array's
    // size, so a longer array needs more names here.
    static const char* const marginNames[8] = {"PrinterMargin0", "PrinterMargin1", "PrinterMargin2",
                                               "PrinterMargin3", "PrinterMargin4", "PrinterMargin5",
                                               "PrinterMargin6", "PrinterMargin7"};
    v.Value("PaperId", m_nPaperId, 0);
    v.Value("PaperName", m_strPaperName, 0);
    v.Value("PrinterName", m_strPrinterName, 0);
    // Width and length are in tenths of a millimetre (2100 is 210 mm), while the margins below are
    // whole millimetres with fractions; the printable sizes multiply only the former by 0.1.
    v.Value("Width", m_nWidth, 0);
    v.Value("Length", m_nLength, 0);
    for (size_t i = 0; i < m_dPrinterMargins.size(); ++i)
        v.Value(marginNames[i], m_dPrinterMargins[i], 0);
    v.Value("AddMarginLeft", m_dAddMarginLeft, 0);
    v.Value("AddMarginRight", m_dAddMarginRight, 0);
    v.Value("AddMarginTop", m_dAddMarginTop, 0);
    v.Value("AddMarginBottom", m_dAddMarginBottom, 0);
    v.Value("MediaType", m_nMediaType, 0);
    v.Value("Enabled", m_bEnabled, 0);
    v.Value("PrinterCanTurn", m_bPrinterCanTurn, 0);
}

void CCandidatePaperList::Fields(FieldVisitor& v) { v.Records("Papers", m_papers, 0); }

void CDrawingProportion::Fields(FieldVisitor& v)
{
    v.Value("Name", m_strName, 0);
    v.Value("PaperUnits", m_dPaperUnits, 0);
    v.Value("DrawingUnits", m_dDrawingUnits, 0);
}

void CProportionList::Fields(FieldVisitor& v) { v.Records("Proportions", m_proportions, 0); }

void CProportionList::Initial()
{
    // Paper units come first, drawing units second: {1, 100} reduces and {2, 1} enlarges.
    static const std::pair<double, double> scales[] = {{1, 1}, {1, 2}, {1, 5}, {1, 10}, {1, 20}, {1, 50},
                                                       {1, 100}, {2, 1}, {5, 1}, {10, 1}};
    // Emptied first, so a second call gives the same ten entries instead of doubling them, and
    // earlier entries are lost.
    m_proportions.clear();
    // The name is built from the numbers themselves, so the two cannot disagree: {1, 50} becomes
    // "1:50" with 1 paper unit and 50 drawing units.
    for (const auto& [paper, drawing] : scales)
        m_proportions.append({QStringLiteral("%1:%2").arg(paper).arg(drawing), paper, drawing});
}

void CPredefineDrawingForm::Fields(FieldVisitor& v)
{
    v.Value("Name", m_strName, 0);
    v.Value("Width", m_dWidth, 0);
    v.Value("Length", m_dLength, 0);
    v.Value("Unit", m_dUnit, 0);
    v.Value("Metric", m_nMetric, 0);
}

void CPredefineDrawingFormList::Fields(FieldVisitor& v)
{
    v.Records("Forms", m_forms, 0);
    v.Value("SummaryFormName", m_strSummaryFormName, 0);
}

void CPredefineDrawingFormList::Initial()
{
    // Sizes are in millimetres, upright, with the shorter side as the width.
    static const struct {
        const char* name;
        double width, length;
    } forms[] = {{"A0", 841, 1189}, {"A1", 594, 841}, {"A2", 420, 594}, {"A3", 297, 420}, {"A4", 210, 297}};
    m_forms.clear();
    for (const auto& form : forms)
        m_forms.append({QString::fromLatin1(form.name), form.width, form.length, 25, 1});
    // Refers to a form by name; A4 is among those just added, so renaming that entry means
    // changing this too.
    m_strSummaryFormName = QStringLiteral("A4");
}

void CInforField::Fields(FieldVisitor& v)
{
    v.Value("Name", m_strName, 0);
    v.Value("DisplayName", m_strDisplayName, 0);
    v.Value("DataType", m_nDataType, 0);
    v.Value("Options", m_nOptions, 0);
    v.Value("Left", m_dLeft, 0);
    v.Value("Top", m_dTop, 0);
    v.Value("Right", m_dRight, 0);
    v.Value("Bottom", m_dBottom, 0);
}

void CInforTableConfig::Fields(FieldVisitor& v)
{
    // The name and the field list have bits of their own, taken from CInforDiggerConfig because
    // tables are nested in its list. The position and size values between them carry 0.
    v.Value("Name", m_strName, CInforDiggerConfig::kTableNameBit);
    v.Value("Flags", m_nFlags, 0);
    v.Value("DockPosition", m_nDockPosition, 0);
    v.Value("Direction", m_nDirection, 0);
    v.Value("OffsetX", m_dOffsetX, 0);
    v.Value("OffsetY", m_dOffsetY, 0);
    v.Value("HeaderHeight", m_dHeaderHeight, 0);
    v.Value("RowHeight", m_dRowHeight, 0);
    v.Value("SegmentRows", m_nSegmentRows, 0);
    v.Records("Fields", m_fields, CInforDiggerConfig::kFieldBit);
}

void CInforDiggerConfig::Fields(FieldVisitor& v) { v.Records("Tables", m_tables, kTableLayoutBit); }

CInforTableConfig* CInforDiggerConfig::GetTableConfigAt(int index)
{
    // The pointer leads into m_tables, which keeps ownership; adding or removing tables can
    // invalidate it. An index outside the list gives null, unlike CandidatePaperAt, which throws.
    return index >= 0 && index < m_tables.size() ? &m_tables[index] : nullptr;
}

void CConditionalStatement::Fields(FieldVisitor& v)
{
    v.Value("Field", m_strField, 0);
    v.Value("Operator", m_nOperator, 0);
    v.Value("Value", m_strValue, 0);
}

void CUserClassifyDefine::Fields(FieldVisitor& v)
{
    v.Value("Name", m_strName, 0);
    v.Records("Conditions", m_conditions, 0);
    v.Value("Expression", m_strExpression, 0);
}

void CSumExpressionDefine::Fields(FieldVisitor& v) { v.Value("Expression", m_strExpression, 0); }

void CBomDefine::Fields(FieldVisitor& v)
{
    v.Value("Name", m_strName, 0);
    v.Value("Source", m_strSource, 0);
    v.Record("Filter", m_cFilter, 0);
    // The mode decides whether ClassifyField (0) or UserClasses (1) is used, yet both are visited,
    // so switching the mode does not drop the other's settings.
    v.Value("ClassifyMode", m_nClassifyMode, 0);
    v.Value("ClassifyField", m_strClassifyField, 0);
    v.Records("UserClasses", m_userClasses, 0);
    // The order counts: "-SumN-" in a display entry means the N-th expression, so moving one
    // changes what existing columns show.
    v.Records("SumExpressions", m_sumExpressions, 0);
    v.Value("DisplayFields", m_strDisplayFields, 0);
    v.Value("Keywords", m_keywords, 0);
    v.Value("DefaultSortField", m_nDefaultSortField, 0);
    v.Value("DefaultSortDirection", m_nDefaultSortDirection, 0);
}

// Serves the order list as well, which is a CBOMConfig whose definitions have just a name; the
// full definitions pass through BomDefineFile.
void CBOMConfig::Fields(FieldVisitor& v) { v.Records("BomDefines", m_bomDefines, 0); }

const CBomDefine* CBOMConfig::GetBomDefineFromName(const QString& name) const
{
    // The match is exact, case included, and the first of several equal names wins. The pointer
    // leads into m_bomDefines and holds only until that list changes.
    const auto it = std::find_if(m_bomDefines.cbegin(), m_bomDefines.cend(),
                                 [&](const CBomDefine& d) { return d.m_strName == name; });
    return it == m_bomDefines.cend() ? nullptr : &*it;
}

namespace {

const QString kBomFolder = QStringLiteral("BOMs");
const QString kXml = QStringLiteral(".xml");

// One summary-table definition as its own document (root "CBomDefine").
class BomDefineFile final : public CSettingConfig {
    HL_DECLARE_CONFIG(BomDefineFile)
public:
    // Forwards straight to the definition, so its fields stand directly in the document without a
    // level in between.
    void Fields(FieldVisitor& v) override { m_define.Fields(v); }
    CBomDefine m_define;
};
HL_IMPLEMENT_CONFIG(BomDefineFile, CSettingConfig)

// "%", "/", "\\", "." and control characters as "%XX", so every name gets its own file inside the folder and
// the file's name up to its first "." decodes to the definition's name.
QString bomDefineFileName(const QString& name)
{
    QString encoded;
    for (const QChar c : name) {
        // "a/b.1" becomes "a%2Fb%2E1.xml". Encoding "%" too keeps the name "a%2F" (written
        // "a%252F") apart from "a/"; the padding makes a tab "%09", always two digits.
        if (c == u'%' || c == u'/' || c == u'\\' || c == u'.' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            encoded += QLatin1Char('%') + QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            encoded += c;
    }
    return encoded + kXml;
}

// The definition a file holds; nothing for a file that is missing or not a definition.
std::optional<CBomDefine> readBomDefineFile(const QString& path)
{
    QFile source(path);
    BomDefineFile file;
    if (!source.open(QIODevice::ReadOnly) || !file.FromXml(source.readAll()))
        return std::nullopt;
    // Reached only after the whole text was accepted, so a partly filled definition is never
    // handed out.
    return file.m_define;
}

// Names the definition files that could not be read in the output pane, each once in a run.
void reportUnreadBomFiles(const QStringList& paths)
{
    // Shared by every call in the process, hence the lock. A path stays in the set until the
    // program ends, so repeated loads do not repeat the message.
    static std::mutex lock;
    static QSet<QString> reported;
    QStringList fresh;
    {
        const std::lock_guard<std::mutex> guard(lock);
        for (const QString& path : paths)
            if (!reported.contains(path)) {
                // Entered while the lock is still held, so two loads at the same time cannot both
                // report the path.
                reported.insert(path);
                fresh.append(path);
            }
    }
    if (fresh.isEmpty())
        return;
    // Built after the lock is released, so no other load waits for the output; the new paths go
    // together into one record.
    CDiggerReport report;
    constexpr int kErrorLoadXml = 16;
    report.addRecord(kErrorLoadXml, QStringLiteral("汇总表定义文件无法读取，已保留不动"),
                     QStringLiteral("CBOMConfig::Load"), fresh.join(QStringLiteral(", ")));
    report.Flush();
}

}  // namespace

QString CBOMConfig::UnreadableDefinitionFile(const QString& configName, const QString& defineName)
{
    const QString folder = NamedConfigFolder(configName);
    if (folder.isEmpty())
        return {};
    // The same path Save uses for this name, so a non-empty result is a file that saving such a
    // definition would replace.
    const QString path = folder + QLatin1Char('/') + kBomFolder + QLatin1Char('/') + bomDefineFileName(defineName);
    // Missing and readable files both give an empty string; only one that exists and fails to read
    // is returned.
    return QFileInfo::exists(path) && !readBomDefineFile(path) ? path : QString();
}

bool CBOMConfig::Save(const QString& configName) const
{
    const QString folder = NamedConfigFolder(configName);
    if (folder.isEmpty() || !sys::folders::ensure(folder + QLatin1Char('/') + kBomFolder))
        return false;
    QDir bomDir(folder + QLatin1Char('/') + kBomFolder);
    QStringList written;
    for (const CBomDefine& define : m_bomDefines) {
        BomDefineFile file;
        file.m_define = define;
        const QString name = bomDefineFileName(define.m_strName);
        // A failure leaves before the clean-up and the order list below, so no file has been
        // removed by then; definitions already written stay.
        if (!sys::writeFileAtomically(bomDir.filePath(name), file.ToXml()))
            return false;
        written.append(name);
    }
    // Definitions removed from the configuration leave its folder too; a file that holds no readable
    // definition was never loaded, so it is kept.
    for (const QString& stale : bomDir.entryList({QStringLiteral("*") + kXml}, QDir::Files))
        if (!written.contains(stale) && readBomDefineFile(bomDir.filePath(stale)))
            bomDir.remove(stale);
    // The order file: the definitions' file names in order.
    CBOMConfig order;
    // The name field holds the encoded file name here, such as "a%2Fb.xml", not the definition's
    // own name, because Load compares it with the folder's entries.
    for (const QString& name : written) {
        order.m_bomDefines.append(CBomDefine());
        order.m_bomDefines.last().m_strName = name;
    }
    // The base class is named on purpose: a plain Save would enter this method again and never
    // end.
    return order.CSettingConfig::Save(configName);
}

bool CBOMConfig::Load(const QString& configName)
{
    const QString folder = NamedConfigFolder(configName);
    if (folder.isEmpty())
        return false;
    CBOMConfig order;
    // Also the base class's Load, to avoid calling itself. A missing order list is no failure as
    // long as there are definition files.
    const bool hasOrder = order.CSettingConfig::Load(configName);
    QDir bomDir(folder + QLatin1Char('/') + kBomFolder);
    QStringList files = bomDir.entryList({QStringLiteral("*") + kXml}, QDir::Files);
    // An order list without definition files still counts as a configuration: Load then succeeds
    // with an empty list.
    if (!hasOrder && files.isEmpty())
        return false;
    // Files named in the order file come first, in its order; files added by hand follow by name.
    QStringList ordered;
    // removeOne both checks that the file exists and takes it out of the rest, so it is not loaded
    // twice. With B, A in the order list and A, B, C in the folder the result is B, A, C.
    for (const CBomDefine& entry : order.m_bomDefines)
        if (files.removeOne(entry.m_strName))
            ordered.append(entry.m_strName);
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) { return BlendCompare(a, b) < 0; });
    ordered += files;
    QList<CBomDefine> defines;
    QStringList unread;
    for (const QString& name : ordered) {
        // An unreadable file is noted and skipped, so one bad definition does not keep the others
        // from loading.
        if (const std::optional<CBomDefine> define = readBomDefineFile(bomDir.filePath(name)))
            defines.append(*define);
        else
            unread.append(bomDir.filePath(name));
    }
    reportUnreadBomFiles(unread);
    // Assigned only here, so the early returns above leave the present definitions untouched.
    m_bomDefines = defines;
    return true;
}

void CDwgSettingConfig::Fields(FieldVisitor& v)
{
    // The first five fields share kReloadBit; line weight alone has kDisplayBit, which keeps a
    // change of it distinguishable from the others.
    v.Value("FontFolder", m_strFontFolder, kReloadBit);
    v.Value("SubstituteFont", m_strSubstituteFont, kReloadBit);
    v.Value("FrameLayers", m_strFrameLayers, kReloadBit);
    v.Value("PlotStyleFile", m_strPlotStyleFile, kReloadBit);
    v.Value("BindingEdgeWidth", m_dBindingEdgeWidth, kReloadBit);
    v.Value("UseLineWeight", m_bUseLineWeight, kDisplayBit);
}

// Nothing but the shared file output group, with bit 0 since there are no other groups to tell it
// from.
void CDwgOutputConfig::Fields(FieldVisitor& v) { FileOutputFields(v, 0); }

void CPdfSettingConfig::Fields(FieldVisitor& v)
{
    v.Value("Resolution", m_nResolution, 0);
    v.Value("EachPageIsDrawing", m_bEachPageIsDrawing, 0);
}

void CPltSettingConfig::Fields(FieldVisitor& v)
{
    v.Value("Rotate", m_bRotate, 0);
    v.Value("UnitsPerMm", m_dUnitsPerMm, 0);
    // Kept apart from "Rotate" with a bit of its own; neither flag is derived from the other here.
    v.Value("NoRotate", m_bNoRotate, 0x1);
}
