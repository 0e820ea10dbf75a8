/*
 * Carries out a task's commands on the project store with its id lists, on the layout, which
 * CreateLayoutView makes on demand, and on the frame, which may be null. Files are posted to the
 * engine while the frame's batch level is above 0; otherwise they are read, extracted, released
 * and stored here at once. Removal takes a drawing out of the layout before the store drops it,
 * and the removals by list or path first ask whether an export run holds the sheets. Whether a
 * drawing is printing, printed or waiting is worked out from the lists at each question.
 */
#include "vantrel/core/VantrelDoc.h"

#include "platform/framework/DrawingDoc.h"
#include "platform/framework/HostWindow.h"
#include "platform/framework/ProductStructure.h"
#include "platform/framework/ReadingBudget.h"
#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "vantrel/core/DrawingPath.h"
#include "vantrel/core/DrawingProperties.h"
#include "vantrel/core/DocTexts.h"
#include "vantrel/core/InforDisplay.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/TaskFrame.h"
#include "vantrel/core/engine/AcceptHelpers.h"
#include "vantrel/core/engine/DiggerTask.h"
#include "vantrel/layout/SheetArrangement.h"
#include "vantrel/core/TaskEvents.h"
#include "vantrel/print/DwgOutput.h"
#include "vantrel/print/PrintRun.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A line straight to the output pane, in the pane's format for the code; no report keeps it.
void WriteOutputLine(int code, const QString& text)
{
    // Without a main window the line is dropped.
    if (CHostMainWindow* window = HostMainWindow()) {
        CReport line;
        line.addRecord(code, text);
        window->OutPutMsg(&line);
    }
}

}  // namespace

CVantrelDoc::CVantrelDoc(CTaskFrame* frame) : m_pFrame(frame)
{
    m_project.SetOwner(this);
    m_project.SetReadingBudget(frame ? frame->ReadingBudget() : nullptr);
    // Both readers capture this, so the store may call them only while the document lives. The
    // first serves the opening of a task file and can run on several threads; the second reads a
    // file again for output.
    m_project.SetDrawingFileReader([this](const QString& path, CReport& report, CHostAppProgressMeter* meter) {
        return readStoredDrawing(path, report, meter);
    });
    m_project.SetDrawingAgainReader([this](const QString& path, CReport* report) { return readAgain(path, report); });
}

// The layout goes first: it gives its windows back to the store, which must not tell a half-destroyed
// document about it.
CVantrelDoc::~CVantrelDoc()
{
    m_project.SetOwner(nullptr);
    // Users go before what they were built on: the two outputs were given the model and the
    // layout's export host, the layout was given the model. The list observer is not reset here,
    // so the model's pointer to it holds until the model is gone.
    m_pPrintRun.reset();
    m_pDwgOutput.reset();
    m_pLayout.reset();
    m_pLayoutModel.reset();
}

namespace {

// Turns the model's list change into a rebuild of the frame's drawing tree. It keeps a plain
// reference, which holds because the document owns the observer.
class DrawingListObserver : public CLayoutObserver {
public:
    explicit DrawingListObserver(CVantrelDoc& task) : m_task(task) {}
    void DrawingListChanged() override { m_task.FillDrawingTree(); }

private:
    CVantrelDoc& m_task;
};

}  // namespace

void CVantrelDoc::FillDrawingTree()
{
    // Forced, because without force the pane rebuilds only for another task and would keep this
    // task's old tree.
    if (m_pFrame)
        m_pFrame->OnUpdateDrawingViewTree(this, 1);
}

int CVantrelDoc::DigInformation(int)
{
    if (m_pFrame)
        m_pFrame->OnUpdateDrawingViewTree(nullptr, 1);
    return 0;
}

void CVantrelDoc::CreateLayoutView()
{
    // A second call keeps the layout that is there. Until the first call m_pLayout is null, and
    // the methods below take that as a task without a layout.
    if (m_pLayout)
        return;
    m_pLayoutModel = std::make_unique<CLayoutModel>(m_project);
    m_pListObserver = std::make_unique<DrawingListObserver>(*this);
    m_pLayoutModel->SetObserver(m_pListObserver.get());
    // The title is read at each request and not copied here, since the task can take another path,
    // and so another title, later.
    m_pLayout = std::make_unique<CLayoutDrawings>(*m_pLayoutModel, [this] { return m_strTitle; });
    // Removal from the layout runs with finish 1: the sheets are arranged and the product
    // structure rebuilt within the same call.
    m_pLayout->SetTaskRemoval([this](const QList<CInforDbObjectID>& ids, CDiggerContex* context) {
        return RemoveDrawing(ids, 1, context);
    });
    m_pLayout->SetSelectionChanged([this] { UpdatePropDisplay(); });
    // The print run is the output of the plot-file, PDF and layout-print steps.
    m_pPrintRun = std::make_unique<CPrintRun>(*m_pLayoutModel, m_pLayout->ExportHost());
    for (int type : {kStepPlotFile, kStepPdf, kStepLayoutPrint})
        m_pLayout->ExportQueue().SetStep(type, m_pPrintRun.get());
    m_pDwgOutput = std::make_unique<CDwgOutput>(*m_pLayoutModel, m_pLayout->ExportHost());
    m_pLayout->ExportQueue().SetStep(kStepDwg, m_pDwgOutput.get());
    // SetAutoTask and SetCreatedFromApi may have run before the outputs existed; this call hands
    // them the values kept since.
    installEvents();
}

void CVantrelDoc::SetAutoTask(CTaskEvents* events)
{
    m_pAutoTask = events;
    installEvents();
}

void CVantrelDoc::SetCreatedFromApi(int created)
{
    m_bCreatedFromApi = created;
    installEvents();
}

// Brings all event receivers in line with the current fields. Each caller changes one side (the
// layout, the automation events, the origin flag) and calls it again, so the three may come in
// whatever order. The queue gets m_pAutoTask itself; the print run and the drawing output get
// m_published, which has m_pAutoTask as its next.
void CVantrelDoc::installEvents()
{
    if (m_pLayout)
        m_pLayout->ExportQueue().SetEvents(m_pAutoTask);
    m_published.SetNext(m_pAutoTask);
    if (m_pPrintRun) {
        m_pPrintRun->SetEvents(&m_published);
        m_pPrintRun->SetCreatedFromApi(m_bCreatedFromApi != 0);
    }
    if (m_pDwgOutput)
        m_pDwgOutput->SetEvents(&m_published);
}

QList<CInforDbObjectID>* CVantrelDoc::GetLayoutList()
{
    return m_pLayoutModel ? &m_pLayoutModel->m_layoutList : nullptr;
}

void CVantrelDoc::ReArrange(CReport* report)
{
    if (m_pLayout)
        m_pLayout->ReArrange(report);
}

// ---- lists and states ------------------------------------------------------------------------------------

QList<CInforDbObjectID>* CVantrelDoc::GetDrawingList(int kind)
{
    // The pointers lead to the live lists, so a caller's change is a change of the task. Null
    // means an unknown kind or, for kLayoutList, that there is no layout yet.
    switch (kind) {
    case kDrawingWindowList:
        return &m_project.m_drawingWindows;
    case kLayoutList:
        return GetLayoutList();
    case kPrintedList:
        return &m_project.m_printedWindows;
    default:
        return nullptr;
    }
}

// Appends to `out` without clearing it, so the windows of several documents can be gathered in one
// list; GetAllWaitingForPrintDrawings clears its list first.
void CVantrelDoc::GetDrawingList(const CDrawingDoc* document, QList<CInforDbObjectID>& out) const
{
    if (!document)
        return;
    for (const CInforDbObjectID& id : m_project.m_drawingWindows)
        if (const HlSmartPtr<CDrawingWindow> window = OpenWindow(id); window && window->IsReferenced(document))
            out.append(id);
}

int CVantrelDoc::IsDrawingPrinting(const CDrawingWindow* window) const
{
    // The layout is asked about the view port and not the window, so a second window on the same
    // view port counts as printing too.
    return window && m_pLayout && m_pLayout->IsReferenced(window->GetViewPort().get()) ? 1 : 0;
}

int CVantrelDoc::IsDrawingPrinted(const CDrawingWindow* window) const
{
    if (!window)
        return 0;
    for (const CInforDbObjectID& printed : m_project.m_printedWindows) {
        // The ids are compared before the printed window is opened, so a match counts even when
        // that id no longer opens. After that, a printed window on the same view port counts as
        // well.
        if (printed == window->ObjectId())
            return 1;
        const HlSmartPtr<CDrawingWindow> other = OpenWindow(printed);
        if (other && window->IsReferenced(other->GetViewPort().get()))
            return 1;
    }
    return 0;
}

int CVantrelDoc::IsDrawingDisablePrinted(const CDrawingWindow* window) const
{
    if (!window || !m_pLayout)
        return 0;
    // Looks at every laid-out window on this view port. One that may print decides for 0 at once;
    // 1 needs at least one such window and all of them barred. So one barred and one enabled
    // window give 0, two barred give 1, and a drawing not laid out gives 0.
    bool anyShown = false;
    for (const CInforDbObjectID& id : m_pLayout->LayoutList()) {
        const HlSmartPtr<CDrawingWindow> laidOut = OpenWindow(id);
        if (!laidOut || laidOut->GetViewPort().get() != window->GetViewPort().get())
            continue;
        if (laidOut->EnablePrint())
            return 0;
        anyShown = true;
    }
    return anyShown ? 1 : 0;
}

bool CVantrelDoc::isWaiting(const CInforDbObjectID& id) const
{
    const HlSmartPtr<CDrawingWindow> window = OpenWindow(id);
    // An id that does not open is not waiting, so it never reaches the list for printing.
    return window && !IsDrawingPrinted(window.get()) && !IsDrawingPrinting(window.get());
}

void CVantrelDoc::GetAllWaitingForPrintDrawings(QList<CInforDbObjectID>& out) const
{
    out.clear();
    for (const CInforDbObjectID& id : m_project.m_drawingWindows)
        if (isWaiting(id))
            out.append(id);
}

int CVantrelDoc::IsAllDrawingsAddedToQuenmar() const
{
    if (!m_pLayout)
        return 0;
    for (const CInforDbObjectID& id : m_project.m_drawingWindows) {
        // Null ids are passed over, but an id that is set and does not open makes the answer 0. A
        // layout over an empty window list gives 1.
        if (id.IsNull())
            continue;
        const HlSmartPtr<CDrawingWindow> window = OpenWindow(id);
        if (!window || !m_pLayout->IsReferenced(window->GetViewPort().get()))
            return 0;
    }
    return 1;
}

int CVantrelDoc::IsSelected(const CDrawingWindow* window) const
{
    if (!window)
        return 0;
    // The layout's answer goes first and is passed on as it is; 2 is the answer for a window found
    // only in the project's own selection.
    if (const int selected = m_pLayout ? m_pLayout->IsSelected(*window) : 0)
        return selected;
    return m_project.m_selectedDrawingWindows.contains(window->ObjectId()) ? 2 : 0;
}

int CVantrelDoc::IsSelected(const CProductStructureNode* node) const
{
    return m_project.ContainsSelectedProductNode(node);
}

int CVantrelDoc::IsSelected(const CDrawingDoc* document) const { return m_project.ContainsSelectedDrawingDoc(document); }

// ---- selection -------------------------------------------------------------------------------------------

void CVantrelDoc::SelectDrawing(const QList<CInforDbObjectID>& ids, int replace, int update, CDiggerContex* context)
{
    if (ids.isEmpty() || !m_pLayout)
        return;
    // The selection lives in two places: laid-out windows are selected through the layout, the
    // others in the project's list. Each id is sorted to its place before anything is cleared.
    QList<CInforDbObjectID> laidOut, others;
    for (const CInforDbObjectID& id : ids)
        (m_pLayout->IsLaidOut(id) ? laidOut : others).append(id);
    // With one id the layout is told to update for itself. With several it gets 0 each time and a
    // single SelectionChanged follows: three laid-out ids cause one notice, not three.
    const int single = update && ids.size() == 1;
    if (replace)
        m_pLayout->UnselectAll(update);
    for (const CInforDbObjectID& id : laidOut)
        m_pLayout->OnSelectDrawing(OpenWindow(id).get(), 0, single);
    if (update && !single && !laidOut.isEmpty())
        m_pLayout->Model().Observer().SelectionChanged();
    QList<CInforDbObjectID>& selected = m_project.m_selectedDrawingWindows;
    if (replace) {
        // Assigned even when `others` is empty, so choosing only laid-out windows clears the
        // project's selection.
        selected = others;
    } else {
        selected.append(others);
        selected.erase(std::unique(selected.begin(), selected.end()), selected.end());  // neighbours only
    }
    if (update)
        UpdatePropDisplay();
    // The two selections are added for the message: 3 windows in the layout's and 2 in the
    // project's give 5 chosen, 3 of them being printed.
    const qsizetype inLayout = m_pLayout->SelectionList().size();
    doc::Inform(context, FormatText(CResourceString(223, "共选择 %d 张图纸，其中正被打印的图纸 %d"),
                                       {QString::number(inLayout + selected.size()), QString::number(inLayout)}));
}

void CVantrelDoc::UnselectDrawing(const QList<CInforDbObjectID>& ids, int update, CDiggerContex*)
{
    if (ids.isEmpty() || !m_pLayout)
        return;
    // As in SelectDrawing: one id lets the layout update for itself, several end in one common
    // notice.
    const int single = update && ids.size() == 1;
    for (const CInforDbObjectID& id : ids) {
        if (m_pLayout->IsLaidOut(id))
            m_pLayout->OnUnselectDrawing(OpenWindow(id).get(), single);
        else
            m_project.m_selectedDrawingWindows.removeAll(id);
    }
    if (update && !single)
        m_pLayout->Model().Observer().SelectionChanged();
    if (update)
        UpdatePropDisplay();
}

void CVantrelDoc::UpdatePropDisplay()
{
    if (!m_pLayout || !m_pFrame)
        return;
    // A selection in the layout leads and the project's goes along as the second list; without one
    // the project's selection leads alone. No record blanks the pane. The record is local, so the
    // frame may use the pointer only during the call.
    const QList<CInforDbObjectID>& layoutSelection = m_pLayout->SelectionList();
    const std::optional<tagDRAWINGPROPSTRUCT> properties =
        layoutSelection.isEmpty() ? BuildDrawingProperties(m_project.m_selectedDrawingWindows, {})
                                  : BuildDrawingProperties(layoutSelection, m_project.m_selectedDrawingWindows);
    m_pFrame->SetDrawingProperties(properties ? &*properties : nullptr);
}

void CVantrelDoc::setSortOrder(int order)
{
    // Without a layout, or while the export run holds its sheets, the order stays as it was.
    if (m_pLayout && layoutChangeAllowed())
        CSheetArrangement(m_pLayout->Model()).SetSortOrder(order);
}

// The export run's steps hold the layout's sheets: commands that change the layout wait for its end.
bool CVantrelDoc::layoutChangeAllowed() const
{
    // Without a layout there is no export run to wait for, so removals may go ahead.
    return !m_pLayout || m_pLayout->ExportQueue().TryChangeLayout();
}

namespace {

// Replacing takes the list as it stands. Adding opens each id as a T first, so an id of another
// class ends the call by its exception, with the ids before it already selected. Ids selected
// before are not added twice.
template <class T>
void SelectInto(QList<CInforDbObjectID>& selection, const QList<CInforDbObjectID>& ids, int replace)
{
    if (replace) {
        selection = ids;
        return;
    }
    for (const CInforDbObjectID& id : ids) {
        HlSmartPtr<T>(id.SafeOpenObject(0));  // another class throws
        if (!selection.contains(id))
            selection.append(id);
    }
}

void RemoveEvery(QList<CInforDbObjectID>& selection, const QList<CInforDbObjectID>& ids)
{
    for (const CInforDbObjectID& id : ids)
        selection.removeAll(id);
}

}  // namespace

// Needs no layout, unlike SelectDrawing, and an empty list with `replace` clears the selection
// instead of being ignored.
void CVantrelDoc::SelectDrawingDoc(const QList<CInforDbObjectID>& ids, int replace, int, CDiggerContex* context)
{
    SelectInto<CDrawingDoc>(m_project.m_selectedDrawingDocs, ids, replace);
    doc::Inform(context, FormatText(CResourceString(224, "共选择 %d 个文件"),
                                       {QString::number(m_project.m_selectedDrawingDocs.size())}));
}

void CVantrelDoc::UnselectDrawingDoc(const QList<CInforDbObjectID>& ids, int, CDiggerContex*)
{
    RemoveEvery(m_project.m_selectedDrawingDocs, ids);
}

void CVantrelDoc::SelectProductStructureNode(const QList<CInforDbObjectID>& ids, int replace, int,
                                             CDiggerContex* context)
{
    SelectInto<CProductStructureNode>(m_project.m_selectedProductNodes, ids, replace);
    doc::Inform(context, FormatText(CResourceString(225, "共选择 %d 个零部件"),
                                       {QString::number(m_project.m_selectedProductNodes.size())}));
}

void CVantrelDoc::UnselectProductStructureNode(const QList<CInforDbObjectID>& ids, int, CDiggerContex*)
{
    RemoveEvery(m_project.m_selectedProductNodes, ids);
}

// ---- adding ----------------------------------------------------------------------------------------------

int CVantrelDoc::FindDrawingDoc(const QString& path) const
{
    // The result is a position in m_drawingDocs and holds only until that list changes. Documents
    // that no longer open are passed over.
    for (int i = 0; i < m_project.m_drawingDocs.size(); ++i) {
        const HlSmartPtr<CDrawingDoc> document(m_project.m_drawingDocs[i].SafeOpenObject(0));
        if (document && SameDrawingPath(document->GetFileName(), path))
            return i;
    }
    return -1;
}

// The task's drawing files by their normalized paths.
QSet<QString> CVantrelDoc::drawingPaths() const
{
    QSet<QString> paths;
    for (const CInforDbObjectID& id : m_project.m_drawingDocs)
        if (const HlSmartPtr<CDrawingDoc> document(id.SafeOpenObject(0)); document)
            paths.insert(NormalizedDrawingPath(document->GetFileName()));
    return paths;
}

// Returns 0 when nothing was added, 1 when the file was posted to the engine and its result is
// still to come, 2 when it was read and added before the return.
int CVantrelDoc::AddDrawing(const QString& given)
{
    QSet<QString> known = drawingPaths();
    return addDrawing(given, known);
}

// `known`: the task's drawing paths (drawingPaths), made once for a whole list of files; a drawing added
// at once joins them.
int CVantrelDoc::addDrawing(const QString& given, QSet<QString>& known)
{
    if (given.isEmpty())
        return 0;
    const QString path = QFileInfo(given).absoluteFilePath();  // stored whole: the task may open elsewhere
    if (known.contains(NormalizedDrawingPath(path))) {
        WriteOutputLine(23, FormatText(CSharedGlobals::ErrorWarningText(23, QStringLiteral("文件%s已经存在,忽略")),
                                               {path}));
        return 0;
    }
    // A file of no known kind is left out without a record.
    const std::optional<AcceptHelperKind> kind = DrawingFileKind(path);
    if (!kind)
        return 0;
    const unsigned flags = kDiggerLoad | kDiggerAdd | (m_project.m_bDigInformation ? kDiggerExtract : 0u);
    if (m_pFrame && m_pFrame->BatchLevel() > 0) {
        // Not deleted here: with PostDiggerTask the context passes to the engine, also when the
        // engine refuses the task.
        auto* context = new CMyDiggerContex(&m_project, this, m_pFrame->BatchProgressRows());
        m_pFrame->PostDiggerTask(CDiggerTask(path, flags, context));
        return 1;
    }

    CDiggerReport report;
    CDiggerProgressMeter meter;
    const HlSmartPtr<CDrawingDoc> document = readAtOnce(path, *kind, report, &meter);
    // Extraction runs only on a document that was read, and only when the task asks for it. Its
    // failure refuses the drawing here, whereas readStoredDrawing keeps it.
    const bool read = document && (!(flags & kDiggerExtract) || extractAtOnce(*document, report, &meter));
    // Flushed before the result is looked at, so the records of a refused file are shown too.
    report.Flush();
    if (!read)
        return 0;
    // Comes after the extraction, because the release settles how much of the drawing stays in
    // memory.
    releaseDrawing(*document);
    AddDrawingDoc(document.get(), 1);
    known.insert(NormalizedDrawingPath(path));
    showAddedDrawing();
    return 2;
}

// A drawing added at once, outside a batch, shows as a batch's end shows the drawings it added: the sheets
// arranged again, the views and the drawing lists updated.
void CVantrelDoc::showAddedDrawing()
{
    CDiggerReport report;
    // The sheets are arranged before the views are updated, so the views show the new arrangement.
    ReArrange(&report);
    report.Flush();
    UpdateAllViews();
    FillDrawingTree();
}

// Reads the file at once (outside a batch) with the records of adding it: the document, or null after
// its record went to the report. Progress goes to the meter, if any. Touches nothing else: reading a task
// file runs it on several threads. The read waits for room in the frame's reading budget, and the document
// holds its share until it is released.
HlSmartPtr<CDrawingDoc> CVantrelDoc::readAtOnce(const QString& path, AcceptHelperKind kind, CReport& report,
                                                CHostAppProgressMeter* meter)
{
    // The outcome travels in this context's m_nStatus: it starts as loading, the reader may set it
    // to failed, and only kDiggerDone lets the document out at the end.
    CDiggerContex context(&m_project, &report, meter);
    const QString fileName = doc::FileNameOf(path);
    if (meter)
        meter->SetLabel(fileName);
    context.m_nStatus = kDiggerLoading;
    CReadingBudget* const budget = m_project.ReadingBudget();
    // Asks for room by the file's size before the reader loads anything. Without a budget nothing
    // is held and the read starts at once.
    std::shared_ptr<const void> reading = budget ? budget->Hold(QFileInfo(path).size()) : nullptr;
    const std::unique_ptr<CFileAcceptHelper> helper = MakeAcceptHelper(kind);
    HlSmartPtr<CDrawingDoc> document(helper ? helper->AcceptFile(path, &context) : nullptr);
    // The share moves into the document, which keeps the room taken until its release. When no
    // document came, the share is let go on return.
    if (document)
        document->HoldReading(std::move(reading));
    // Three outcomes: with view ports the read is done; without them record 18 is written and the
    // status is not done, so null is returned although a document was read; with no document
    // record 2 is written, unless the reader set the status to failed and so has recorded its
    // reason.
    if (document && !document->GetViewPorts().isEmpty()) {
        report.addRecord(-1, FormatText(CResourceString(136, "正在处理文件%s... 加载成功！"), {fileName}));
        context.m_nStatus = kDiggerDone;
    } else if (document) {
        report.addRecord(18, CSharedGlobals::PathAndCodeText(fileName, 18, QStringLiteral("图纸识别警告-图纸中不包含任何图框，或者图框不封闭")));
        context.m_nStatus = kDiggerNoFrames;
    } else if (context.m_nStatus != kContextFailed) {  // the reader reported its own refusal
        report.addRecord(2, CSharedGlobals::PathAndCodeText(fileName, 2, QStringLiteral("文件打开错误")));
    }
    return context.m_nStatus == kDiggerDone ? document : nullptr;
}

// Extracts the task's information from the document with its records into the report and progress on
// the meter, if any; false when it failed. Reads the task's extraction configuration only, as the engine's
// workers do.
bool CVantrelDoc::extractAtOnce(CDrawingDoc& document, CReport& report, CHostAppProgressMeter* meter)
{
    CDiggerContex context(&m_project, &report, meter);
    const QString fileName = doc::FileNameOf(document.GetFileName());
    if (meter)
        meter->SetLabel(fileName);
    context.m_nStatus = kDiggerExtracting;
    // Declared outside the call so that it outlives the configuration reference obtained with it.
    HlSmartPtr<CInforDiggerConfig> holder;
    // A negative result is the failure. The status then stays at extracting or failed, and both
    // make the function return false; record 28 is left out when the extraction has already
    // reported its own refusal.
    if (document.DigInformation(1, &TaskExtractionConfig(m_project, holder), &context) < 0) {
        if (context.m_nStatus != kContextFailed)
            report.addRecord(28, CSharedGlobals::PathAndCodeText(fileName, 28, QStringLiteral("信息提取警告-没有正确提取图纸信息，可能是由于信息提取配置不正确")));
    } else {
        context.m_nStatus = kDiggerDone;
        report.addRecord(-1, fileName + QStringLiteral(":   ") + CResourceString(150, "图纸信息提取成功"));
    }
    return context.m_nStatus == kDiggerDone;
}

// A drawing file of an opened task file is read again as adding reads it; a failed extraction keeps
// the drawing.
HlSmartPtr<CDrawingDoc> CVantrelDoc::readStoredDrawing(const QString& stored, CReport& report,
                                                       CHostAppProgressMeter* meter)
{
    const QString path = storedDrawingPath(stored);
    const std::optional<AcceptHelperKind> kind = DrawingFileKind(path);
    // An unknown kind gives null, as a failed read does, but leaves no record in the report.
    HlSmartPtr<CDrawingDoc> document = kind ? readAtOnce(path, *kind, report, meter) : nullptr;
    if (document && m_project.m_bDigInformation)
        extractAtOnce(*document, report, meter);
    if (document)
        releaseDrawing(*document);
    return document;
}

// A drawing file read again for output: only a failure is said, its reading was said when it came.
HlSmartPtr<CDrawingDoc> CVantrelDoc::readAgain(const QString& path, CReport* report)
{
    const std::optional<AcceptHelperKind> kind = DrawingFileKind(path);
    // The records are gathered apart and reach the caller's report only when no document came, so
    // a successful read adds nothing to it.
    CReport records;
    HlSmartPtr<CDrawingDoc> document = kind ? readAtOnce(path, *kind, records, nullptr) : nullptr;
    if (!document && report)
        report->addRecords(records.Records());
    // The document is neither extracted nor released here: the caller gets it as read, still
    // holding its share of the reading budget.
    return document;
}

// What the task keeps of a drawing read at once, as the engine's workers keep of theirs.
void CVantrelDoc::releaseDrawing(CDrawingDoc& document) const
{
    // Without a frame the screen form is kept and there is no budget for whole drawings.
    document.ReleaseDrawing(!m_pFrame || m_pFrame->KeepsScreenForm(), m_pFrame ? m_pFrame->WholeDrawings() : nullptr);
}

// The stored path, or where the drawing lies beside a moved task file.
QString CVantrelDoc::storedDrawingPath(const QString& stored) const
{
    // A relative path never counts as there, even if such a file exists, since that would hang on
    // the process's current folder. It is looked up from m_strReadFolder instead, which must be
    // set before the drawings are read.
    const bool there = QDir::isAbsolutePath(stored) && QFileInfo::exists(stored);
    const QString moved = there ? QString() : MovedDrawingPath(stored, m_strReadFolder);
    // When no moved file is found the stored path is used, so a failed read is reported under the
    // name the task knows.
    return moved.isEmpty() ? stored : moved;
}

bool CVantrelDoc::AddDrawings(const QStringList& paths, int* posted)
{
    // False means the whole command was dropped and `posted` was not written. Without a frame
    // there is no gate and no batch, and the files are read one by one in the loop.
    if (m_pFrame && !m_pFrame->TryToDoCommandExclusively())
        return false;
    if (m_pFrame) {
        // Must come before the loop: it opens the batch, and the batch level is what makes
        // addDrawing post a file instead of reading it.
        m_pFrame->BegPostTasks(this);
        startShowingArrivals();
    }
    int count = 0;
    QSet<QString> known = drawingPaths();
    // Only posted files are counted. Of five paths with one empty, one already in the task and
    // three posted, the count is 3; files added at once do not count either.
    for (const QString& path : paths)
        if (!path.isEmpty() && addDrawing(path, known) == 1)
            ++count;
    if (posted)
        *posted = count;
    // Closes the batch opened above; no path through the loop returns before it.
    if (m_pFrame)
        m_pFrame->EndPostTasks(this);
    return true;
}

void CVantrelDoc::OnAddDrawing()
{
    // The choice may use m_pFrame unchecked, because addChosenFiles calls it only after testing
    // the frame.
    addChosenFiles([this] {
        // The first pattern lists "*.igs" and the visible text "*.emf": the texts stand as the users know them.
        const CResourceString filter(195, "图纸文件(*.dwg;*.dxf;*.pdf;*.plt;*.emf;*.ovg;*.gxk;*.ovt;*.ovi;*.prj;*.bom;*.igs;*.out;*.osd;*.cha;*.xml;*.plt;*.emf)|*.dwg;*.dxf;*.pdf;*.plt;*.ovg;*.gxk;*.ovt;*.ovi;*.prj;*.bom;*.igs;*.out;*.osd;*.cha;*.xml|所有文件 (*.*)|*.*||");
        return m_pFrame->AskDrawingFiles(filter, MainUserPreference::m_strDefaultAddFilePath);
    });
}

void CVantrelDoc::OnAddDirectory()
{
    addChosenFiles([this] { return m_pFrame->BrowseDrawingFiles(MainUserPreference::m_strDefaultAddFilePath); });
}

// The gate comes before the dialog, so no choice is made that a busy engine would then refuse.
void CVantrelDoc::addChosenFiles(const std::function<std::optional<ChosenDrawingFiles>()>& choose)
{
    if (!m_pFrame || !m_pFrame->TryToDoCommandExclusively())
        return;
    const std::optional<ChosenDrawingFiles> chosen = choose();
    if (!chosen)
        return;
    // An empty folder leaves the remembered one as it was.
    if (!chosen->folder.isEmpty())
        MainUserPreference::m_strDefaultAddFilePath = chosen->folder;
    AddDrawings(chosen->paths);
}

void CVantrelDoc::AddDrawingDoc(CDrawingDoc* document, int createWindows)
{
    if (!document)
        return;
    const HlSmartPtr<CDrawingDoc> held(document);  // a document the store refuses is let go here
    CInforDbStub* stub = m_project.AppendInforObject(document);
    // A refused document changes nothing: no entry in the list, no windows, no modified flag.
    if (!stub)
        return;
    m_project.m_drawingDocs.append(CInforDbObjectID(stub));
    if (createWindows)
        AddDrawingWindowFromDrawingDoc(document, 1);
    SetModifiedFlag(true);
    showArrivedSheets();
}

void CVantrelDoc::AddDrawingWindowFromDrawingDoc(CDrawingDoc* document, int layOut)
{
    if (!document)
        return;
    // Null when layOut is 0 or no layout exists; the windows then join the task without being put
    // on sheets.
    CLayoutDrawings* layout = layOut ? m_pLayout.get() : nullptr;
    // Used when the task has no print settings to open.
    int unit = 1;
    if (const HlSmartPtr<CPrintSettingConfig> print(m_project.PrintSettingConfig().SafeOpenObject(0)); print)
        unit = print->m_nUnit;
    HlSmartPtr<CInforDiggerConfig> holder;
    const CInforDiggerConfig* config = &TaskExtractionConfig(m_project, holder);
    QList<HlSmartPtr<CDrawingWindow>> windows;
    document->CreateDefaultDrawingWindow(windows, unit);

    CDiggerReport report;
    CDiggerProgressMeter meter;
    CDiggerContex context(&m_project, &report, &meter);
    const HlSmartPtr<CProductStructure> structure(m_project.m_idProductStructure.SafeOpenObject(1));
    // Takes the code from the shared last error, so it must run right after the step that failed,
    // before another call can set that code anew.
    const auto fail = [&] {
        const int code = CSharedGlobals::GetLastErrorCode();
        report.addRecord(code, CSharedGlobals::ErrorWarningText(code, QStringLiteral("??")),
                         QStringLiteral("CVantrelDoc::AddDrawingWindowFromDrawingDoc"));
        report.Flush();
    };
    for (const HlSmartPtr<CDrawingWindow>& window : windows) {
        CInforDbStub* stub = m_project.AppendInforObject(window.get());
        if (!stub) {
            // The error is set here so that fail() reports this refusal and not an older code.
            // Windows added in earlier rounds stay.
            CSharedGlobals::SetLastErrorCode(4);
            fail();
            break;
        }
        // Declaration and key are brought up to date before the window enters the list and the
        // product structure.
        window->UpdateDeclare(config);
        window->UpdateKey(config);
        const CInforDbObjectID id(stub);
        m_project.m_drawingWindows.append(id);
        if (structure && structure->AddArchive(CEngineerArchive(id, 1), nullptr, &context) == -1) {
            fail();
            break;
        }
        report.Flush();
        // A window the layout does not take ends the loop: it stays in the task, and the windows
        // after it are not added.
        if (layout && !layout->AddDrawingWindow(*window, 0, &context))
            break;
    }
    SetModifiedFlag(true);
}

// ---- removing --------------------------------------------------------------------------------------------

namespace {
// The bits are joined over a list of windows and tested one by one. With finish 0 a removal that
// leaves gaps on the sheets gives 0x3, and one the store refuses gives at least 0x8002.
constexpr int kRemoveFailed = 0x8000;
constexpr int kLayoutNotArranged = 0x1;
constexpr int kStructureNotRebuilt = 0x2;
}  // namespace

int CVantrelDoc::RemoveDrawing(CDrawingWindow* window, int destroy, CDiggerContex* context, int finish)
{
    if (!window)
        return 0;
    // Keeps the window alive to the end of the call, after the layout and the store have let it
    // go.
    const HlSmartPtr<CDrawingWindow> held(window);
    int result = 0;
    // The layout lets go first, while the store still has the window. With finish 0 it does not
    // arrange the sheets again, and the bit tells the caller to do so.
    if (m_pLayout && m_pLayout->OnRemoveDrawing(window, finish) > 0 && !finish)
        result |= kLayoutNotArranged;
    if (m_pFrame)
        m_pFrame->StopBrowserRendering();
    if (m_project.RemoveDrawingWindow(window, destroy != 0, context, finish != 0) == 0)
        result |= kRemoveFailed;
    // With finish 0 the rebuild is left to the caller, even when the store refused the window.
    // Purge runs only when both finish and destroy are set.
    if (!finish)
        result |= kStructureNotRebuilt;
    else if (destroy)
        Purge();
    return result;
}

int CVantrelDoc::RemoveDrawing(const QList<CInforDbObjectID>& windows, int finish, CDiggerContex* context)
{
    if (!layoutChangeAllowed())
        return 0;
    int count = 0;
    int bits = 0;
    for (const CInforDbObjectID& id : windows) {
        const HlSmartPtr<CDrawingWindow> window = OpenWindow(id, 1);
        // finish 0 for each window puts off the costly steps: ten windows lead to at most one
        // arrangement and one rebuild below.
        const int result = RemoveDrawing(window.get(), 0, context, 0);
        // An id that does not open gives 0 as its result, so the window is tested too before it is
        // counted.
        if (window && !(result & kRemoveFailed))
            ++count;
        bits |= result;
    }
    // Without finish both postponed steps are left to the caller, who gets only the count.
    if (!finish)
        return count;
    if ((bits & kLayoutNotArranged) && m_pLayout)
        m_pLayout->ReArrange(nullptr);
    const HlSmartPtr<CProductStructure> structure(m_project.m_idProductStructure.SafeOpenObject(0));
    // An empty product structure is not rebuilt.
    if ((bits & kStructureNotRebuilt) && structure && !structure->IsEmpty()) {
        CDiggerReport report;
        CDiggerContex local(&m_project, &report);
        m_project.RebuildProductStructure(context ? context : &local);
    }
    return count;
}

int CVantrelDoc::RemoveDrawingDoc(CDrawingDoc* document, int& removed, int destroy, CDiggerContex* context,
                                  int finish)
{
    // Set before the null test, so the caller can add it up in every case.
    removed = 0;
    if (!document)
        return 0;
    const HlSmartPtr<CDrawingDoc> held(document);
    int result = 0;
    if (m_pLayout && m_pLayout->OnRemoveDrawingDoc(document, finish) > 0 && !finish)
        result |= kLayoutNotArranged;
    if (m_pFrame)
        m_pFrame->StopBrowserRendering();
    removed = m_project.RemoveDrawingDocument(document, destroy != 0, context, finish != 0);
    // Unlike the window form, the bit needs something removed; a refusal leaves no rebuild to do.
    if (!finish && removed > 0)
        result |= kStructureNotRebuilt;
    return result;
}

int CVantrelDoc::RemoveDrawingDoc(const QList<CInforDbObjectID>& documents, int, CDiggerContex* context)
{
    if (!layoutChangeAllowed())
        return 0;
    int total = 0;
    for (const CInforDbObjectID& id : documents) {
        const HlSmartPtr<CDrawingDoc> document(id.SafeOpenObject(0));
        int removed = 0;
        // Each document finishes for itself, so there are no bits to gather as for windows. A
        // document that does not open adds 0 to the total.
        RemoveDrawingDoc(document.get(), removed, 0, context, 1);
        total += removed;
    }
    return total;
}

int CVantrelDoc::RemoveDrawingDoc(const QString& path)
{
    const int index = FindDrawingDoc(path);
    // The index is used at once, before the removal changes the list.
    if (index < 0 || !layoutChangeAllowed())
        return 0;
    const HlSmartPtr<CDrawingDoc> document(m_project.m_drawingDocs[index].SafeOpenObject(0));
    int removed = 0;
    RemoveDrawingDoc(document.get(), removed, 1, nullptr, 1);
    // Says that the path was found and the layout was free, not how much was removed.
    return 1;
}

int CVantrelDoc::Purge()
{
    // The result speaks of this sweep alone; what the store's own Purge drops is not reported.
    // Without a layout the sweep gets null.
    const bool anyRemoved = CLayoutDrawings::SweepUnreferencedViewPorts(m_project, m_pLayout.get());
    m_project.Purge();
    return anyRemoved ? 1 : 0;
}
