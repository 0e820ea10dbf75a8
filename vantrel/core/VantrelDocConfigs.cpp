// The task's configurations: copying them into the user's defaults and applying defaults, named
// configurations or given objects back to the task, with the work each change calls for.
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/ProductStructure.h"
#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/core/DocTexts.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/TaskFrame.h"
#include "vantrel/core/VantrelDoc.h"

namespace {

// One configuration kind: its class, where the task keeps it, the user default, its change bit and line.
struct ConfigKind {
    // KindOf compares this pointer for identity, KindOfObject asks IsKindOf with it, and TaskCopy
    // looks up a custom configuration by its class name.
    const CRuntimeClass* cls;
    CInforDbObjectID (CInforProject::*standard)() const;  // null for a plug-in's custom configuration
    // Each class listed in DefaultOrder needs a non-null default here, because
    // copyConfigsToDefaults and ApplyConfigs use the pointer without testing it.
    CSettingConfig* userDefault;                          // null: the kind has no default (scales)
    unsigned bit;
    int stringId;
    const char* line;
};

// Table order decides which kind an object is taken for.
const std::vector<ConfigKind>& Kinds()
{
    // Built on the first call and not changed afterwards, so the references and pointers that
    // KindOf and KindOfObject hand out into it stay valid.
    static const std::vector<ConfigKind> kinds = {
        {CInforDiggerConfig::GetThisClass(), &CInforProject::InforDiggerConfig,
         &MainUserPreference::m_cInforDiggerConfig, CVantrelDoc::kInforDiggerChanged, 127, "更新信息提取配置"},
        {CBOMConfig::GetThisClass(), &CInforProject::BomConfig, &MainUserPreference::m_cBomConfig,
         CVantrelDoc::kBomChanged, 169, "汇总配置被更新"},
        {CPrintSettingConfig::GetThisClass(), &CInforProject::PrintSettingConfig,
         &MainUserPreference::m_cPrintSettingConfig, CVantrelDoc::kPrintSettingChanged, 171, "打印设置被更新"},
        {CPdfConvertConfig::GetThisClass(), &CInforProject::PdfConvertConfig,
         &MainUserPreference::m_cPdfConvertConfig, CVantrelDoc::kPdfConvertChanged, 172, "PDF转换设置被更新"},
        {CPredefineDrawingFormList::GetThisClass(), &CInforProject::PredefineDrawingFormList,
         &MainUserPreference::m_cPredefineDrawingFormList, CVantrelDoc::kDrawingFormsChanged, 173,
         "预定义图纸幅面被更新"},
        {CProportionList::GetThisClass(), &CInforProject::ProportionList, nullptr,
         CVantrelDoc::kProportionsChanged, 187, "预定义比例列表被更新"},
        {CCandidatePaperList::GetThisClass(), &CInforProject::CandidatePaperList,
         &MainUserPreference::m_cCandidatePaperList, CVantrelDoc::kCandidatePapersChanged, 188, "候选纸张列表被更新"},
        {CDwgSettingConfig::GetThisClass(), nullptr, &DWGUserPreference::m_cDwgSettingConfig,
         CVantrelDoc::kDwgSettingChanged, 189, "DWG设置被更新"},
        {CDwgOutputConfig::GetThisClass(), nullptr, &DWGUserPreference::m_cDwgOutputConfig,
         CVantrelDoc::kDwgOutputChanged, 226, "DWG输出设置被更新"},
        {CPdfSettingConfig::GetThisClass(), nullptr, &PDFUserPreference::m_cPdfSettingConfig,
         CVantrelDoc::kPdfSettingChanged, 40845, "PDF设置被更新"},
        // The program's texts hold no line for this kind; this one follows the others.
        {CPltSettingConfig::GetThisClass(), nullptr, &PLTUserPreference::m_cPltSettingConfig,
         CVantrelDoc::kPltSettingChanged, 40846, "PLT设置被更新"},
    };
    return kinds;
}

// The order in which the defaults are copied to and from the task.
const std::vector<const CRuntimeClass*>& DefaultOrder()
{
    // The scales (CProportionList) are absent because their kind has no user default to copy from
    // or to. They can still reach the task through the object overload of ApplyConfigs.
    static const std::vector<const CRuntimeClass*> order = {
        CPredefineDrawingFormList::GetThisClass(), CCandidatePaperList::GetThisClass(),
        CPrintSettingConfig::GetThisClass(),       CPdfConvertConfig::GetThisClass(),
        CInforDiggerConfig::GetThisClass(),        CBOMConfig::GetThisClass(),
        CDwgSettingConfig::GetThisClass(),         CDwgOutputConfig::GetThisClass(),
        CPdfSettingConfig::GetThisClass(),         CPltSettingConfig::GetThisClass(),
    };
    return order;
}

// Matches the exact class only. A class outside the table is a caller's error and throws, so the
// result needs no test.
const ConfigKind& KindOf(const CRuntimeClass* cls)
{
    for (const ConfigKind& kind : Kinds())
        if (kind.cls == cls)
            return kind;
    throw HlErrorInvalidArgs(QStringLiteral("CVantrelDoc::ApplyConfigs"));
}

// Also accepts classes derived from a table class, and the first match wins: a derived class given
// its own entry must stand before its base. Null means the object is no known configuration.
const ConfigKind* KindOfObject(const CInforObject& object)
{
    for (const ConfigKind& kind : Kinds())
        if (object.IsKindOf(kind.cls))
            return &kind;
    return nullptr;
}

// Opens the task's own object, not a duplicate, so assigning to the result changes the task. A
// kind without a standard slot is looked up by class name and may be missing; callers must test
// for null.
HlSmartPtr<CSettingConfig> TaskCopy(const CVantrelProject& project, const ConfigKind& kind)
{
    if (kind.standard)
        return HlSmartPtr<CSettingConfig>((project.*kind.standard)().SafeOpenObject(1));
    return project.FindCustomConfig(kind.cls->ClassName());
}

// A null name and kLastSettings in any letter case both mean the user's defaults. The test is
// isNull, so an empty but non-null name is still compared like any other.
bool IsLastSettings(const QString& name)
{
    return name.isNull() || name.compare(CInforProject::kLastSettings, Qt::CaseInsensitive) == 0;
}


QString LineOf(const ConfigKind& kind) { return CResourceString(kind.stringId, kind.line); }

}  // namespace

// Null says only that the task holds no such object; a class that is not in the kind table throws
// HlErrorInvalidArgs from KindOf instead.
HlSmartPtr<CSettingConfig> CVantrelDoc::TaskConfig(const CRuntimeClass* cls) const
{
    return TaskCopy(m_project, KindOf(cls));
}

unsigned CVantrelDoc::CompareConfigs(const QString& name) const
{
    // These bits are numbered separately from ConfigChange and must not be mixed with it: PDF
    // conversion is 0x08 here but 0x40 there, where 0x8 means the frame sizes. DWG output, PDF
    // setting and PLT setting have no bit, so differences in them go unreported.
    static const std::pair<const CRuntimeClass*, unsigned> bits[] = {
        {CInforDiggerConfig::GetThisClass(), 0x01}, {CBOMConfig::GetThisClass(), 0x02},
        {CPrintSettingConfig::GetThisClass(), 0x04}, {CPdfConvertConfig::GetThisClass(), 0x08},
        {CPredefineDrawingFormList::GetThisClass(), 0x10}, {CProportionList::GetThisClass(), 0x20},
        {CCandidatePaperList::GetThisClass(), 0x40}, {CDwgSettingConfig::GetThisClass(), 0x80},
    };
    unsigned mask = 0;
    for (const auto& [cls, bit] : bits) {
        const HlSmartPtr<CSettingConfig> task = TaskConfig(cls);
        // A kind the task does not hold counts as equal: its bit stays clear.
        if (!task)
            continue;
        HlSmartPtr<CSettingConfig> named(static_cast<CSettingConfig*>(cls->CreateObject()));
        named->Load(name);
        // Custom configurations are found by class name, so the class is checked before the object
        // is handed to Compare.
        if (!task->IsKindOf(cls))
            throw HlErrorNotThatKindOfClass(task->GetRuntimeClass(), cls);
        // Differing summary tables and print settings, for instance, give 0x02 | 0x04 = 0x06.
        if (named->Compare(*task) != 0)
            mask |= bit;
    }
    return mask;
}

// Overwrites the program-wide defaults with the task's state, kind by kind. A kind the task does
// not hold leaves its default as it was.
void CVantrelDoc::copyConfigsToDefaults()
{
    MainUserPreference::m_nTaskType = m_project.m_nTaskType;
    MainUserPreference::m_bDigInformation = m_project.m_bDigInformation ? 1 : 0;
    MainUserPreference::m_strCurrentIndustry = m_project.GetCurrentIndustry();
    for (const CRuntimeClass* cls : DefaultOrder()) {
        const ConfigKind& kind = KindOf(cls);
        if (const HlSmartPtr<CSettingConfig> copy = TaskCopy(m_project, kind))
            kind.userDefault->Assign(*copy);
    }
}

// The defaults live in memory and are assigned directly, with 0 as the result; any other name is
// left to the project, whose result is passed on.
int CVantrelDoc::SyncConfigsTo(const QString& name)
{
    if (IsLastSettings(name)) {
        copyConfigsToDefaults();
        return 0;
    }
    return m_project.SyncConfigsTo(name);
}

void CVantrelDoc::SaveConfigsToDefault() { copyConfigsToDefaults(); }

// Collects the objects to apply, lets the other overload compare and assign them, then does the
// follow-up work once for all changes together. The result covers configuration kinds only; a
// changed task type or extraction switch does not show in it.
unsigned CVantrelDoc::ApplyConfigs(const QString& name)
{
    CDiggerReport report;
    CDiggerProgressMeter meter;
    CDiggerContex context(&m_project, &report, &meter);
    bool reArrange = false;
    // The task type and the extraction switch are taken from the user's defaults even when a named
    // configuration is applied; the name selects only the configuration objects.
    if (MainUserPreference::m_nTaskType != m_project.m_nTaskType) {
        m_project.m_nTaskType = MainUserPreference::m_nTaskType;
        reArrange = true;
    }
    const bool dig = MainUserPreference::m_bDigInformation != 0;
    // Must be worked out before the next statement overwrites the old switch. Only the step from
    // off to on counts; switching off is just stored.
    const bool digSwitchedOn = dig && !m_project.m_bDigInformation;
    m_project.m_bDigInformation = dig;

    QList<HlSmartPtr<CSettingConfig>> objects;
    for (const CRuntimeClass* cls : DefaultOrder()) {
        if (IsLastSettings(name)) {
            // The defaults are already in memory, so nothing is loaded.
            objects.append(HlSmartPtr<CSettingConfig>(KindOf(cls).userDefault));
            continue;
        }
        HlSmartPtr<CSettingConfig> fresh(static_cast<CSettingConfig*>(cls->CreateObject()));
        // A kind that cannot be loaded under this name is left out, and the task keeps its present
        // configuration for it.
        if (fresh && fresh->Load(name))
            objects.append(fresh);
    }
    // Borrowed pointers: the list of smart pointers must stay alive and unchanged until the call
    // below returns.
    std::vector<const CInforObject*> pointers;
    for (const HlSmartPtr<CSettingConfig>& object : objects)
        pointers.push_back(object.get());
    const unsigned bits = pointers.empty() ? 0 : ApplyConfigs(pointers.data(), int(pointers.size()), &context);

    // Paper information is refreshed here, ahead of ReArrange below, so that the sheets are
    // arranged with the current papers. Either bit is enough: 0x1 for print settings, 0x20 for
    // candidate papers, 0x21 for both.
    if (bits & (kPrintSettingChanged | kCandidatePapersChanged)) {
        reArrange = true;
        if (m_project.m_nTaskType == 0)
            m_project.RefreshPaperInfo();
    }
    if (bits & kPdfConvertChanged)
        reArrange = true;
    if (digSwitchedOn)
        DigInformation(1);
    // One arrangement serves all the reasons gathered above, after every configuration is in
    // place.
    if (reArrange && m_pLayout)
        m_pLayout->ReArrange(&report);
    report.Flush();
    if (bits)
        FillDrawingTree();
    return bits;
}

// Takes over each object that differs from the task's own. Null entries, objects of unknown kind
// and kinds the task does not hold are skipped, so applying never adds a configuration. Applying
// equal objects returns 0 and leaves the modified flag alone. The layout is not arranged here;
// that is the caller's part, as in the overload by name.
unsigned CVantrelDoc::ApplyConfigs(const CInforObject* const* objects, int count, CDiggerContex* context)
{
    // Running extraction and browser rendering are stopped before any configuration is replaced,
    // even if it then turns out that nothing differs.
    if (m_pFrame) {
        m_pFrame->StopExtraction(nullptr);
        m_pFrame->StopBrowserRendering();
    }
    unsigned bits = 0;
    for (int i = 0; i < count; ++i) {
        if (!objects[i])
            continue;
        const ConfigKind* kind = KindOfObject(*objects[i]);
        const HlSmartPtr<CSettingConfig> copy = kind ? TaskCopy(m_project, *kind) : nullptr;
        if (!copy)
            continue;
        const auto& object = static_cast<const CSettingConfig&>(*objects[i]);
        // Extraction settings also affect tables already read from the drawings, so they have
        // their own routine, which does its own comparing and assigning.
        if (kind->bit == kInforDiggerChanged) {
            const unsigned changed = applyExtractionConfig(object, context);
            bits |= changed;
            if (changed)
                SetModifiedFlag(true);
            continue;
        }
        const unsigned diff = copy->Compare(object);
        if (diff == 0)
            continue;
        bits |= kind->bit;
        if (kind->bit == kBomChanged) {
            copy->Assign(object);
            doc::Inform(context, LineOf(*kind));
        } else {
            // Tests one bit of the difference: a diff of 0x5 contains 0x4 and prompts, 0x3 does
            // not. The prompt offers no choice; the new setting is assigned below in either case,
            // and no drawing is reloaded here.
            if (kind->bit == kDwgSettingChanged && (diff & 0x4))
                sys::prompts().messageBox(
                    CResourceString(190, "修改DWG设置需要关闭当前项目，并重新加载图纸!"), {}, sys::MB_OK);
            doc::Inform(context, LineOf(*kind));
            copy->Assign(object);
        }
        SetModifiedFlag(true);
    }
    // The view is reset even when no object differed, unlike the repaint below.
    if (CDocView* view = GetProductStructureView())
        view->ResetView();
    if (bits)
        UpdateAllViews();  // colours and the windows' brief information follow the settings
    return bits;
}

// The extraction configuration: a change of how tables are read extracts every drawing again; a change of
// table names renames the tables already extracted; either way the task takes the new configuration.
unsigned CVantrelDoc::applyExtractionConfig(const CSettingConfig& object, CDiggerContex* context)
{
    // Opened without a null test: the caller has already found the task's extraction configuration
    // through TaskCopy.
    const HlSmartPtr<CInforDiggerConfig> copy(m_project.InforDiggerConfig().SafeOpenObject(1));
    const auto& incoming = static_cast<const CInforDiggerConfig&>(object);
    const unsigned diff = copy->Compare(incoming);
    const QString line = LineOf(KindOf(CInforDiggerConfig::GetThisClass()));
    // The configuration is assigned before extracting because extractAgain reads it back from the
    // project, not from the incoming object.
    if (diff & (CInforDiggerConfig::kTableLayoutBit | CInforDiggerConfig::kFieldBit)) {
        doc::Inform(context, line);
        copy->Assign(incoming);
        extractAgain(context);
    }
    if (diff & CInforDiggerConfig::kTableNameBit) {
        // Walks the task copy's tables; a new configuration with fewer tables renames only as many.
        const int tables = std::min(copy->GetTableConfigsCount(), incoming.GetTableConfigsCount());
        // With four tables in the task and three incoming, t runs from 0 to 2, and extracted
        // tables bearing the fourth name keep it.
        for (int t = 0; t < tables; ++t) {
            const QString from = copy->m_tables[t].m_strName;
            const QString to = incoming.m_tables[t].m_strName;
            for (const CInforDbObjectID& id : m_project.m_drawingDocs) {
                const HlSmartPtr<CDrawingDoc> document(id.SafeOpenObject(1));
                if (!document)
                    continue;
                for (const HlSmartPtr<CViewPort>& viewPort : document->GetViewPorts()) {
                    // Works on a copy of the list; the view port sees the new names only through
                    // SetInforTables below.
                    QList<CInforTable> renamed = viewPort->GetInforTables();
                    for (CInforTable& table : renamed)
                        if (table.m_strName == from) {
                            // Only the first table of that name in a view port is renamed for each
                            // t.
                            table.m_strName = to;
                            break;
                        }
                    viewPort->SetInforTables(std::move(renamed));
                }
            }
        }
        // Must follow the loop, which reads the old names from this copy.
        copy->Assign(incoming);
        doc::Inform(context, line);
    }
    // Any other difference is simply taken over; the tables already extracted stay as they are.
    if (diff && !(diff & (CInforDiggerConfig::kTableNameBit | CInforDiggerConfig::kTableLayoutBit
                          | CInforDiggerConfig::kFieldBit))) {
        copy->Assign(incoming);
        doc::Inform(context, line);
    }
    // Whichever parts differ, the caller gets the single bit of this kind.
    return diff ? unsigned(kInforDiggerChanged) : 0u;
}

// Works in two passes: all drawings are extracted first, then the windows are refreshed and
// entered into the emptied product structure. The context may be null; its status is written only
// where a report exists, which implies a context.
void CVantrelDoc::extractAgain(CDiggerContex* context)
{
    CReport* report = context ? context->m_pReport : nullptr;
    const HlSmartPtr<CInforDiggerConfig> config(m_project.InforDiggerConfig().SafeOpenObject(0));
    const HlSmartPtr<CProductStructure> structure(m_project.m_idProductStructure.SafeOpenObject(1));
    if (structure) {
        // The structure is emptied and set up from the new configuration before the second pass
        // adds archives to it.
        structure->Clear(1, &m_project);
        structure->InitUsingConfig(config.get());
    }
    for (const CInforDbObjectID& id : m_project.m_drawingDocs) {
        const HlSmartPtr<CDrawingDoc> document(id.SafeOpenObject(1));
        if (!document)
            continue;
        document->ClearInforTables(context);
        // A negative result marks a failed extraction. It is recorded when there is a report, and
        // the remaining drawings are still extracted.
        const int result = document->DigInformation(1, config.get(), context);
        if (!report)
            continue;
        const QString prefix = document->GetFileName() + QStringLiteral(":   ");
        if (result < 0) {
            context->m_nStatus = kContextDigFailed;
            report->addRecord(28, prefix + CSharedGlobals::ErrorWarningText(
                                               28, QStringLiteral("信息提取警告-没有正确提取图纸信息，可能是由于信息提取配置不正确")));
        } else {
            // Sets the status back, so a failure of the drawing before does not stick to this one.
            context->m_nStatus = kContextOk;
            report->addRecord(-1, prefix + CResourceString(150, "图纸信息提取成功"));
        }
        report->Flush();
    }
    for (const CInforDbObjectID& id : m_project.m_drawingWindows) {
        const HlSmartPtr<CDrawingWindow> window(id.SafeOpenObject(1));
        if (!window)
            continue;
        window->UpdateDeclare(config.get());
        window->UpdateKey(config.get());
        // Without a product structure the windows are still refreshed and nothing is added. A
        // result of -1 ends the whole pass, so later windows are neither refreshed nor added.
        if (structure && structure->AddArchive(CEngineerArchive(id, 1), nullptr, context) == -1) {
            if (report) {
                context->m_nStatus = kContextFailed;
                const int code = CSharedGlobals::GetLastErrorCode();
                report->addRecord(code, CSharedGlobals::ErrorWarningText(code, QStringLiteral("??")),
                                  QStringLiteral("CVantrelDoc::ApplyConfigs"));
                report->Flush();
            }
            break;
        }
        if (report)
            report->Flush();
    }
    if (report)
        report->Flush();
    // Reached after an early end of the pass too, so the view shows whatever was added until then.
    if (CDocView* view = GetProductStructureView())
        view->OnUpdate();
}
