/*
 * Turns drawing records, title tables and configured information tables into plain lists for
 * display. General properties are built as a record, formatted by DrawingPropertyTexts and cut to
 * the leading entries, while title values and browsed tables follow the order of the
 * configuration. Whatever is missing becomes an empty text, a null entry or an empty list, not an
 * error.
 */
#include "vantrel/core/InforDisplay.h"

#include "platform/framework/DrawingWindow.h"
#include "platform/framework/ProductStructure.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/TitleTable.h"
#include "platform/framework/UserPreference.h"
#include "vantrel/core/VantrelProject.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;

QString Length(double millimetres)
{
    // Written as a negated comparison so that NaN gives an empty text too, like zero and negative
    // lengths.
    if (!(millimetres > 0))
        return {};
    // Units system 1 shows millimetres, any other value inches: 254 mm gives "254.0" or "10.0".
    const double shown = CSharedGlobals::GetCurrentUnitsSystem() == 1 ? millimetres : millimetres / kMillimetresPerInch;
    return QString::asprintf("%.1f", shown);
}

}  // namespace

const CInforDiggerConfig& TaskExtractionConfig(const CVantrelProject& project, HlSmartPtr<CInforDiggerConfig>& held)
{
    // The returned reference may point into the object that held owns, so the caller must keep
    // held alive as long as it uses the result.
    held = HlSmartPtr<CInforDiggerConfig>(project.InforDiggerConfig().SafeOpenObject(0));
    return held ? *held : *MainUserPreference::InforDiggerConfig();
}

QStringList DrawingPropertyTexts(const tagDRAWINGPROPSTRUCT& p)
{
    const bool scale = p.scaleFirst > 0 && p.scaleSecond > 0;
    return {p.fileName,
            p.originalFormName,
            Length(p.recommendedWidth),
            Length(p.recommendedHeight),
            scale ? CSharedGlobals::ConvertScale2String(p.scaleFirst, p.scaleSecond) : QString(),
            p.outputFormName,
            p.outputScale > 0 ? QString::asprintf("%.1f", p.outputScale) : QString()};
}

QStringList GeneralProperties(const CDrawingWindow& window)
{
    const std::optional<tagDRAWINGPROPSTRUCT> properties = BuildDrawingProperties({window.ObjectId()}, {});
    // The cut drops the output form and output scale, the last two of the seven texts.
    return properties ? DrawingPropertyTexts(*properties).mid(0, 5) : QStringList();
}

QStringList GeneralProperties(const CProductStructureNode& node)
{
    const HlSmartPtr<CDrawingWindow> archive = node.GetDesignArchive();
    return archive ? GeneralProperties(*archive) : QStringList();
}

QStringList TitleProperties(const CDrawingWindow& window, const CInforDiggerConfig& config)
{
    const CInforTableConfig* title = TitleTableConfig(&config);
    const CInforTable* table = title ? window.GetInforTableFromName(title->m_strName) : nullptr;
    QStringList values;
    // A drawing without the title table still yields one empty text per field, so values stay
    // aligned with the configured fields.
    for (const CInforField& field : title ? title->m_fields : QList<CInforField>())
        values.append(table ? table->Value(field.m_strName) : QString());
    return values;
}

QStringList TitleProperties(const CProductStructureNode& node) { return node.GetValues(); }

QList<const CInforTable*> BrowsedTables(const CDrawingWindow* window, const CInforDiggerConfig& config)
{
    QList<const CInforTable*> tables;
    // Null entries are kept so that index i still belongs to the i-th browsed table configuration.
    for (const CInforTableConfig* table : BrowsedTableConfigs(config))
        tables.append(window ? window->GetInforTableFromName(table->m_strName) : nullptr);
    return tables;
}
