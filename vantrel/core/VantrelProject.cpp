/*
 * Sets up a task's object store, takes windows and drawing files out of it, rebuilds the product
 * structure and refreshes the paper data. Appends and removals go through the overrides, which
 * mark the owner modified on success; set-up may therefore mark a task too, and a caller that
 * wants it unmodified clears the flag afterwards. A removal collects the ids first, then clears
 * them from the id lists and the store, and rebuilds the product structure last, since the rebuild
 * walks the remaining drawing windows.
 */
#include "vantrel/core/VantrelProject.h"

#include "platform/framework/DrawingDoc.h"
#include "platform/framework/ProductStructure.h"
#include "platform/framework/Progress.h"
#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "vantrel/core/DrawingPath.h"
#include "vantrel/core/PrinterServices.h"
#include "vantrel/core/ProjectOwner.h"
#include "vantrel/core/VantrelProjectCatalog.h"

CVantrelProject::CVantrelProject() = default;

// The base releases every object; nothing here may call into the owning document, which is being
// destroyed with its store.
CVantrelProject::~CVantrelProject() = default;

void CVantrelProject::MarkModified()
{
    // A store without an owner has no one to tell, so the call does nothing.
    if (m_pOwner)
        m_pOwner->SetModifiedFlag(true);
}

CInforDbStub* CVantrelProject::AppendInforObject(qint32 fileOffset, int smallValue1, int smallValue2,
                                                 quint64 handle)
{
    // The qualified name reaches the base's version; a plain call would come back to this override
    // without end.
    CInforDbStub* stub = CInforProject::AppendInforObject(fileOffset, smallValue1, smallValue2, handle);
    if (stub)
        MarkModified();
    return stub;
}

CInforDbStub* CVantrelProject::AppendInforObject(CInforObject* object)
{
    CInforDbStub* stub = CInforProject::AppendInforObject(object);
    if (stub)
        MarkModified();
    return stub;
}

int CVantrelProject::RemoveInforObject(CInforDbObjectID id)
{
    const int result = CInforProject::RemoveInforObject(id);
    // Zero is success here; after any other result the task counts as unchanged.
    if (result == 0)
        MarkModified();
    return result;
}

int CVantrelProject::RemoveInforObject(CInforObject* object)
{
    const int result = CInforProject::RemoveInforObject(object);
    if (result == 0)
        MarkModified();
    return result;
}

// The framework's set-up comes first because the later steps open the trailer and configurations
// it provides. Its own negative code is passed on, while a failure in a later step gives -1 and
// skips the steps after it.
int CVantrelProject::InitialProject()
{
    m_nTaskType = MainUserPreference::m_nTaskType;
    m_bDigInformation = MainUserPreference::m_bDigInformation != 0;
    const int result = Initial(kLastSettings);
    if (result < 0)
        return result;
    if (initialProductStructure() != 0 || initialPluginConfigs() != 0 || initialCatalog() != 0)
        return -1;
    return result;
}

// Each plug-in's configuration follows the user's current default, whether the task had one or not.
int CVantrelProject::initialPluginConfigs()
{
    // The pairs hold references, so Clone and Assign work on the user's whole configuration; a
    // CSettingConfig held by value would be cut down to its base part.
    const std::pair<const char*, const CSettingConfig&> plugins[] = {
        {"CDwgSettingConfig", DWGUserPreference::m_cDwgSettingConfig},
        {"CDwgOutputConfig", DWGUserPreference::m_cDwgOutputConfig},
        {"CPdfSettingConfig", PDFUserPreference::m_cPdfSettingConfig},
        {"CPltSettingConfig", PLTUserPreference::m_cPltSettingConfig},
    };
    for (const auto& [className, userDefault] : plugins) {
        if (HlSmartPtr<CSettingConfig> config = FindCustomConfig(QString::fromLatin1(className))) {
            // A configuration the task already has is updated in place, so no second one of its
            // class is added.
            config->Assign(userDefault);
            continue;
        }
        CSettingConfig* fresh = userDefault.Clone();
        // An object that got no handle belongs to no store and must be freed here. Configurations
        // handled in earlier turns of the loop stay.
        if (fresh->AssignHandle(this, 1) != 0) {
            delete fresh;
            CSharedGlobals::SetLastErrorCode(4);
            return -1;
        }
        // The id can be listed only now, after AssignHandle has succeeded.
        AddCustomConfigId(fresh->ObjectId());
    }
    return 0;
}

// A catalog that the trailer already names is kept, and a missing trailer is no failure: both give
// 0.
int CVantrelProject::initialCatalog()
{
    HlSmartPtr<CHlTrailer> trailer(Trailer().SafeOpenObject(1));
    if (!trailer || !trailer->m_idCatalog.IsNull())
        return 0;
    auto* catalog = new CVantrelProjectCatalog;
    CInforDbStub* stub = AppendInforObject(catalog);
    // The append did not take the object, so it is still this function's to free.
    if (!stub) {
        delete catalog;
        CSharedGlobals::SetLastErrorCode(4);
        return -1;
    }
    trailer->m_idCatalog = CInforDbObjectID(stub);
    return 0;
}

// A task without a readable product structure (a new task, or a file whose structure did not load) gets a
// new one; it follows the task's extraction configuration. A configuration without a title block leaves
// the structure empty rather than refusing the task: tasks must open whatever the extraction settings say.
int CVantrelProject::initialProductStructure()
{
    if (!m_idProductStructure.SafeOpenObject(0)) {
        auto* structure = new CProductStructure;
        CInforDbStub* stub = AppendInforObject(structure);
        if (!stub) {
            delete structure;
            CSharedGlobals::SetLastErrorCode(4);
            return -1;
        }
        m_idProductStructure = CInforDbObjectID(stub);
    }
    // Opened again by id, so that a new structure and one already in the task take the same path
    // from here.
    const HlSmartPtr<CProductStructure> structure(m_idProductStructure.SafeOpenObject(1));
    const HlSmartPtr<CInforDiggerConfig> config(InforDiggerConfig().SafeOpenObject(0));
    // Without an extraction configuration the whole set-up fails, unlike the case of a missing
    // title block.
    if (!config)
        return -1;
    structure->InitUsingConfig(config.get());
    return 0;
}

// The removals ask this before rebuilding, so a structure that is missing or still empty is not
// filled as a side effect of removing something.
bool CVantrelProject::productStructureHasUnits() const
{
    const HlSmartPtr<CProductStructure> structure(m_idProductStructure.SafeOpenObject(0));
    return structure && !structure->IsEmpty();
}

// Empties the structure and adds the windows in the order of m_drawingWindows. The first window
// that cannot be added ends the loop with -1; those added before it stay in the structure.
int CVantrelProject::RebuildProductStructure(CDiggerContex* context)
{
    const HlSmartPtr<CProductStructure> structure(m_idProductStructure.SafeOpenObject(0));
    if (!structure)
        return -1;
    // AddArchive is given a context in any case; this one has been handed neither report nor
    // meter.
    CDiggerContex temporary(this);
    CDiggerContex* c = context ? context : &temporary;
    CReport* report = c->m_pReport;
    CHostAppProgressMeter* meter = c->m_pMeter;
    // The selection names nodes of the tree that is about to be cleared, so it goes first.
    m_selectedProductNodes.clear();
    structure->Clear(1, this);
    if (report) {
        report->addRecord(-1, CResourceString(125, "开始重建产品结构树..."));
        report->Flush();
    }
    if (meter) {
        meter->Start(CResourceString(126, "构建产品结构树"));
        // One step for each window added: twelve windows make twelve steps.
        meter->SetLimit(int(m_drawingWindows.size()));
    }
    int result = 0;
    for (const CInforDbObjectID& id : m_drawingWindows) {
        const HlSmartPtr<CDrawingWindow> window(id.SafeOpenObject(0));  // another class throws
        if (structure->AddArchive(CEngineerArchive(id, 1), nullptr, c) == -1) {
            if (report) {
                c->m_nStatus = kContextFailed;
                // The result -1 says only that adding failed; the reason is in the shared last
                // error code, read before another call can replace it.
                const int code = CSharedGlobals::GetLastErrorCode();
                report->addRecord(code, CSharedGlobals::ErrorWarningText(code, QStringLiteral("??")),
                                  QStringLiteral("CVantrelDoc::AddDrawingWindowFromDrawingDoc"));
                report->Flush();
            }
            // Leaving the loop rather than the function lets the meter still be stopped below.
            result = -1;
            break;
        }
        if (report)
            report->Flush();
        if (meter)
            meter->MeterProgress();
    }
    if (meter)
        meter->Stop();
    if (report) {
        report->addRecord(-1, QStringLiteral("完成重建产品结构树"));
        report->Flush();
    }
    return result;
}

// The id is taken by value, because a reference into one of these lists would not survive
// removeAll. An id missing from a list is no error.
void CVantrelProject::dropFromWindowLists(CInforDbObjectID id)
{
    m_drawingWindows.removeAll(id);
    m_selectedDrawingWindows.removeAll(id);
    m_printedWindows.removeAll(id);
}

// An id that no longer opens is skipped; otherwise the override also marks the task modified.
void CVantrelProject::removeFromStore(CInforDbObjectID id)
{
    if (HlSmartPtr<CInforObject> object = id.SafeOpenObject(1))
        RemoveInforObject(object.get());
}

// With windows A, B and C listed, where C shows A's view port, removing A puts A in self and C in
// sharing. C leaves the lists and the store, A leaves the lists, B stays, and the result is 1.
int CVantrelProject::RemoveDrawingWindow(CDrawingWindow* window, bool destroy, CDiggerContex* context,
                                         bool rebuild)
{
    if (!window)
        return 0;
    const HlSmartPtr<CViewPort> viewPort = window->GetViewPort();
    const CInforDbObjectID own = window->ObjectId();
    // Ids are collected before anything is removed, because dropFromWindowLists changes the list
    // being walked.
    QList<CInforDbObjectID> self, sharing;
    for (const CInforDbObjectID& id : m_drawingWindows) {
        if (id == own) {
            self.append(id);
            continue;
        }
        const HlSmartPtr<CDrawingWindow> other(id.SafeOpenObject(0));
        if (other && other->IsReferenced(viewPort.get()))
            sharing.append(id);
    }
    for (const CInforDbObjectID& id : sharing) {
        dropFromWindowLists(id);
        removeFromStore(id);
    }
    for (const CInforDbObjectID& id : self)
        dropFromWindowLists(id);
    // Objects are reference counted: destroying one means erasing its entry, so the store lets it go at
    // Purge and no holder is left with a dangling pointer.
    if (destroy)
        RemoveInforObject(window);
    // Only the window list counts here: a window that was not listed and shares its view port with
    // none gives 0, even when destroy has erased its entry.
    const bool found = !self.isEmpty() || !sharing.isEmpty();
    // The rebuild must follow the removals, or the dropped windows would be added again. When it
    // fails the answer is 0, but the windows stay removed.
    if (found && rebuild && productStructureHasUnits() && RebuildProductStructure(context) != 0)
        return 0;
    return found ? 1 : 0;
}

int CVantrelProject::RemoveDrawingDocument(CDrawingDoc* document, bool /*destroy*/, CDiggerContex* context,
                                           bool rebuild)
{
    if (!document)
        return 0;
    // Collected first, since the removal changes the list being walked. An id listed twice is
    // taken once, so the count returned is of distinct windows.
    QList<CInforDbObjectID> windows;
    for (const CInforDbObjectID& id : m_drawingWindows) {
        const HlSmartPtr<CDrawingWindow> window(id.SafeOpenObject(0));
        if (window && window->IsReferenced(document) && !windows.contains(id))
            windows.append(id);
    }
    for (const CInforDbObjectID& id : windows) {
        dropFromWindowLists(id);
        RemoveHandle(id);
        removeFromStore(id);
    }
    // The document's entry is erased whether or not it is to be destroyed: the store drops it at Purge.
    const CInforDbObjectID documentId = document->ObjectId();
    // The id was copied beforehand, so the lines below need not touch the document after its entry
    // is erased.
    RemoveInforObject(document);
    m_drawingDocs.removeAll(documentId);
    m_selectedDrawingDocs.removeAll(documentId);
    RemoveHandle(documentId);
    if (!windows.isEmpty() && rebuild && productStructureHasUnits())
        RebuildProductStructure(context);
    // Counts the windows removed, whatever came of the rebuild.
    return int(windows.size());
}

CDrawingDoc* CVantrelProject::FindDrawingDoc(const QString& path) const
{
    for (const CInforDbObjectID& id : m_drawingDocs) {
        const HlSmartPtr<CDrawingDoc> document(id.SafeOpenObject(0));
        // The first match in list order wins, and ids that do not open are skipped.
        if (document && SameDrawingPath(document->GetFileName(), path))
            return document.get();
    }
    return nullptr;
}

// Membership goes by object id, not by pointer; a null object is in no list.
static int containsObject(const QList<CInforDbObjectID>& list, const CInforObject* object)
{
    return object && list.contains(object->ObjectId()) ? 1 : 0;
}

int CVantrelProject::ContainsSelectedDrawingWindow(const CInforObject* window) const
{
    return containsObject(m_selectedDrawingWindows, window);
}

int CVantrelProject::ContainsSelectedProductNode(const CInforObject* node) const
{
    return containsObject(m_selectedProductNodes, node);
}

int CVantrelProject::ContainsSelectedDrawingDoc(const CInforObject* document) const
{
    return containsObject(m_selectedDrawingDocs, document);
}

int CVantrelProject::RefreshPaperInfo()
{
    const HlSmartPtr<CPrintSettingConfig> print(PrintSettingConfig().SafeOpenObject(0));
    if (!print)
        return -1;
    CPrinterPaperServices* services = PrinterPaperServices();
    // Outside candidate-paper mode one question to the services decides the result, and having no
    // services counts as a failure, 1.
    if (print->m_nPaperMode != 1)
        return services && services->GetPrinterPaperInfo(*this) ? 0 : 1;
    const HlSmartPtr<CCandidatePaperList> papers(CandidatePaperList().SafeOpenObject(1));
    if (!papers)
        return -1;
    int failed = 0;
    for (CCandidatePaper& paper : papers->m_papers) {
        // Papers already out of use are neither asked about nor counted. Of five papers with one
        // disabled and one that fails, the result is 1, and the failing one is skipped on the next
        // call.
        if (!paper.m_bEnabled || (services && services->GetPrinterPaperInfo(paper)))
            continue;
        if (services)  // without a printing system nothing was asked, so nothing is taken out of use
            paper.m_bEnabled = 0;
        // Without services every enabled paper is counted but keeps its setting: three enabled
        // papers give 3.
        ++failed;
    }
    return failed;
}
