#pragma once
// The document of one task: its object store, its drawing lists and selections, adding and removing
// drawings, its configurations, saving and opening its task file and its export requests. The layout view
// (CLayoutDrawings over the view's layout model) and the main frame (CTaskFrame) are optional: every query
// that needs the layout answers as for a task without one.
#include "vantrel/core/DocView.h"
#include "vantrel/core/ProjectOwner.h"
#include "vantrel/core/PublishedFiles.h"
#include "vantrel/core/TaskFrame.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/core/engine/DiggerTaskDocument.h"
#include "vantrel/layout/export/ExportStepQueue.h"

#include <QElapsedTimer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum class AcceptHelperKind;
struct CBomDefine;
class CDiggerContex;
class QIODevice;
class CDrawingDoc;
class CDrawingWindow;
class CHostAppProgressMeter;
class CInforObject;
class CLayoutDrawings;
class CLayoutModel;
class CLayoutObserver;
class CDwgOutput;
class CPrintRun;
class CProductStructureNode;
class CTaskEvents;
class CTaskFrame;
struct ChosenDrawingFiles;

class CVantrelDoc : public CProjectOwner, public CDiggerTaskDocument {
public:
    enum DRAWINGLISTTYPE { kDrawingWindowList = 0, kLayoutList = 1, kPrintedList = 2 };
    // Change bits of ApplyConfigs, one per configuration kind.
    enum ConfigChange : unsigned {
        kPrintSettingChanged = 0x1, kInforDiggerChanged = 0x2, kBomChanged = 0x4, kDrawingFormsChanged = 0x8,
        kProportionsChanged = 0x10, kCandidatePapersChanged = 0x20, kPdfConvertChanged = 0x40,
        kDwgSettingChanged = 0x80, kPdfSettingChanged = 0x100, kPltSettingChanged = 0x200,
        kDwgOutputChanged = 0x800,
    };

    explicit CVantrelDoc(CTaskFrame* frame = nullptr);
    ~CVantrelDoc() override;
    CVantrelDoc(const CVantrelDoc&) = delete;
    CVantrelDoc& operator=(const CVantrelDoc&) = delete;

    CVantrelProject& Project() { return m_project; }
    // The task's layout view: made with the document's windows (the stand-in for the view, which holds
    // the layout model); null until then.
    void CreateLayoutView();
    CLayoutDrawings* GetQuenmarView() const { return m_pLayout.get(); }
    CLayoutModel* GetLayoutModel() const { return m_pLayoutModel.get(); }
    CPrintRun* GetPrintRun() const { return m_pPrintRun.get(); }
    CDwgOutput* GetDwgOutput() const { return m_pDwgOutput.get(); }

    // CProjectOwner
    void SetModifiedFlag(bool modified) override { m_bModified = modified; }
    QList<CInforDbObjectID>* GetLayoutList() override;
    bool IsModified() const { return m_bModified; }

    // CDiggerTaskDocument
    QString GetTitle() const override { return m_strTitle; }
    int GetDrawingFileCount() const override { return int(m_project.m_drawingDocs.size()); }
    int GetDrawingWindowCount() const override { return int(m_project.m_drawingWindows.size()); }
    void AddDrawingDoc(CDrawingDoc* document, int createWindows) override;
    // A drawing file of the opened task file, read on a worker: bound with its windows, the sheets shown.
    void DrawingReadBack(unsigned file, CDrawingDoc* document) override;
    // The files of the opened task file that did not come stay unread.
    void BatchEnded() override;
    void ReArrange(CReport* report) override;
    void UpdateAllViews() override { Call(m_updateAllViews); }
    void ActivateLayoutFrame() override { Call(m_activateLayoutFrame); }
    // The layout view repaints its sheets; the task's tab view makes the layout tab current.
    void SetUpdateAllViews(std::function<void()> update) { m_updateAllViews = std::move(update); }
    void SetActivateLayoutFrame(std::function<void()> activate) { m_activateLayoutFrame = std::move(activate); }
    // The batch end and every change of drawings, layout or print state: the drawing list pane rebuilds
    // its tree for this task (forced). The layout view's DrawingListChanged calls it.
    void FillDrawingTree() override;
    // The extraction was switched on: the drawing list pane shows no task until the next rebuild. 0.
    int DigInformation(int);

    void SetTitle(const QString& title) { m_strTitle = title; }
    QString GetPathName() const { return m_strPathName; }

    // Lists and states.
    QList<CInforDbObjectID>* GetDrawingList(int kind);
    void GetDrawingList(const CDrawingDoc* document, QList<CInforDbObjectID>& out) const;
    void GetAllWaitingForPrintDrawings(QList<CInforDbObjectID>& out) const;
    int IsDrawingPrinting(const CDrawingWindow* window) const;
    int IsDrawingPrinted(const CDrawingWindow* window) const;
    int IsDrawingDisablePrinted(const CDrawingWindow* window) const;
    int IsAllDrawingsAddedToQuenmar() const;
    int IsSelected(const CDrawingWindow* window) const;
    int IsSelected(const CProductStructureNode* node) const;
    int IsSelected(const CDrawingDoc* document) const;

    // Selection.
    void SelectDrawing(const QList<CInforDbObjectID>& ids, int replace, int update, CDiggerContex* context);
    void UnselectDrawing(const QList<CInforDbObjectID>& ids, int update, CDiggerContex* context);
    void SelectDrawingDoc(const QList<CInforDbObjectID>& ids, int replace, int, CDiggerContex* context);
    void UnselectDrawingDoc(const QList<CInforDbObjectID>& ids, int, CDiggerContex*);
    void SelectProductStructureNode(const QList<CInforDbObjectID>& ids, int replace, int, CDiggerContex* context);
    void UnselectProductStructureNode(const QList<CInforDbObjectID>& ids, int, CDiggerContex*);
    // The property pane follows the selection: the layout selection, else the selected windows.
    void UpdatePropDisplay();

    // Sort-order commands: the task's print settings and the user's default take the order, the layout is
    // arranged again (nothing without a layout view).
    void OnArrangeNoSort() { setSortOrder(0); }
    void OnArrangeAscending() { setSortOrder(1); }
    void OnArrangeDescending() { setSortOrder(2); }

    // Adding and removing drawings.
    int AddDrawing(const QString& path);
    // Adds the files in a batch (the add commands' work once their dialogs have chosen); false when the
    // exclusive-command gate refused. `posted` gets how many files went to the engine.
    bool AddDrawings(const QStringList& paths, int* posted = nullptr);
    int FindDrawingDoc(const QString& path) const;
    // Commands 1002 and 32932: the gate, the add-file or browse dialog starting in the folder last added
    // from, then the chosen files in one batch; the folder is remembered.
    void OnAddDrawing();
    void OnAddDirectory();
    void AddDrawingWindowFromDrawingDoc(CDrawingDoc* document, int layOut);
    int RemoveDrawing(CDrawingWindow* window, int destroy, CDiggerContex* context, int finish);
    int RemoveDrawing(const QList<CInforDbObjectID>& windows, int finish, CDiggerContex* context);
    int RemoveDrawingDoc(CDrawingDoc* document, int& removed, int destroy, CDiggerContex* context, int finish);
    int RemoveDrawingDoc(const QList<CInforDbObjectID>& documents, int, CDiggerContex* context);
    int RemoveDrawingDoc(const QString& path);
    int Purge();

    // Configurations (VantrelDocConfigs.cpp).
    int SyncConfigsTo(const QString& name);
    void SaveConfigsToDefault();
    unsigned ApplyConfigs(const QString& name);
    unsigned ApplyConfigs(const CInforObject* const* objects, int count, CDiggerContex* context);
    // The task's object of a configuration class, opened for reading; null when the task has none.
    HlSmartPtr<CSettingConfig> TaskConfig(const CRuntimeClass* cls) const;
    // The kinds in which the task differs from the named configuration: 0x01 extraction, 0x02 summary
    // tables, 0x04 print, 0x08 PDF, 0x10 frame sizes, 0x20 scales, 0x40 candidate papers, 0x80 DWG setting
    // (only when the task has one). HlErrorNotThatKindOfClass for a stored object of another class.
    unsigned CompareConfigs(const QString& name) const;

    // Life cycle (VantrelDocFile.cpp).
    bool OnNewDocument();
    // On workers: the frame's gate first (false when it refuses); without a frame the drawings are read at once.
    bool OnOpenDocument(const QString& path, DrawingReading reading = DrawingReading::AtOnce);
    // A recovery copy reopened in place of the task it was saved from: the task takes the user's path (an
    // untitled one keeps its title) and stays changed. A damaged copy takes no path, so saving what could be
    // read never replaces the user's file.
    bool OnOpenRecoveryCopy(const QString& copy, const QString& path, const QString& title);
    // Closes the task: at once, or once the task's export run has ended (its step told to abort); then
    // `closed` is called, which may destroy the document.
    void OnCloseDocument(std::function<void()> closed = {});
    // True when the task file was written completely.
    bool SaveDoc(const QString& path);
    void OnFileSave();
    void OnFileSaveAs();
    // Option bits 1 PDF, 2 plot files, 4 DWG, run by the layout view's export-step queue (waiting while
    // any task's run is active); nothing without a layout view.
    int ExportDrawing(unsigned options);

    // Table views and the browser view (VantrelDocViews.cpp). The document walks the views it was given, in order.
    void AddView(CDocView* view);
    void RemoveView(CDocView* view);
    const std::vector<CDocView*>& Views() const { return m_views; }
    // The first user BOM view whose table's name equals name, case ignored; null when none.
    CDocView* GetBomViewFromName(const QString& name) const;
    CDocView* GetProductStructureView() const;
    CDocView* GetBrowserView() const;
    // The task's tab view adds a BOM tab for a definition; without one NewBomView does nothing.
    void SetNewBomViewHandler(std::function<void(const CBomDefine&)> handler) { m_newBomView = std::move(handler); }
    void NewBomView(const CBomDefine& define);
    // Commands 29000 to 29100: the BOM tab of the definition at position id - 29000.
    enum { kBomOperationFirst = 29000, kBomOperationLast = 29100 };
    void OnBomOperation(int id);
    // The names of the BOM definitions that have a command, in order (the first gets 29000).
    QStringList BomOperationNames() const;
    // A product-structure node's value of the field labelled name (or, unlabelled, keyed name); 1 when the
    // field exists, else 0.
    int GetProjAndFildID(const CProductStructureNode* node, QString& value, const QString& name) const;
    // A node's normal frame size; 1 when it has one, else 0.
    int GetNodeFormSize(const CProductStructureNode* node, QString& value) const;

    // Saves to the path without a dialog; the task then takes the path and its file name as title. False
    // when the file was not written (the task stays modified, a previous file stays as it was).
    bool DoSave(const QString& path);
    void SetPathName(const QString& path);

    // The task's automation object (null without the automation server): its export queue's and print
    // run's events, and closing.
    void SetAutoTask(CTaskEvents* events);
    CTaskEvents* AutoTask() const { return m_pAutoTask; }
    // The report files written for the task (the BOM report output's), in order, each once; project
    // packaging packs them. Not kept in the task file.
    void AddReportFiles(const QStringList& paths);
    const QStringList& GetReportFiles() const { return m_reportFiles; }
    // The files the task's output runs wrote (PDF, plot and DWG output), in order, each once; project
    // packaging packs them. Not kept in the task file.
    const QStringList& GetPublishedFiles() const { return m_published.Files(); }
    // What the print run and the DWG output tell of their jobs and files.
    CPrintRunEvents& PrintRunEvents() { return m_published; }

    // Tasks made through automation print their drawings with the automation drawing option.
    void SetCreatedFromApi(int created);
    int IsCreatedFromApi() const { return m_bCreatedFromApi; }

private:
    static void Call(const std::function<void()>& hook)
    {
        if (hook)
            hook();
    }
    void installEvents();
    bool openFile(const QString& path, const QString& taken, bool recovered, DrawingReading reading);
    void loadAnswering(CDiggerContex* context, QIODevice& file);
    void postDrawingReads();
    void startShowingArrivals();
    void showArrivedSheets();
    void showAddedDrawing();
    QString storedDrawingPath(const QString& stored) const;
    QSet<QString> drawingPaths() const;
    int addDrawing(const QString& given, QSet<QString>& known);
    void closeNow();
    HlSmartPtr<CDrawingDoc> readAtOnce(const QString& path, AcceptHelperKind kind, CReport& report,
                                       CHostAppProgressMeter* meter);
    bool extractAtOnce(CDrawingDoc& document, CReport& report, CHostAppProgressMeter* meter);
    HlSmartPtr<CDrawingDoc> readStoredDrawing(const QString& path, CReport& report, CHostAppProgressMeter* meter);
    HlSmartPtr<CDrawingDoc> readAgain(const QString& path, CReport* report);
    void releaseDrawing(CDrawingDoc& document) const;
    void copyConfigsToDefaults();
    unsigned applyExtractionConfig(const CSettingConfig& object, CDiggerContex* context);
    void extractAgain(CDiggerContex* context);
    bool isWaiting(const CInforDbObjectID& id) const;
    void setSortOrder(int order);
    bool layoutChangeAllowed() const;
    void addChosenFiles(const std::function<std::optional<ChosenDrawingFiles>()>& choose);
    CDocView* FirstView(bool (CDocView::*is)() const) const;

    CVantrelProject m_project;
    // Tells the drawing list of the layout's changes until the layout view takes the model over.
    std::unique_ptr<CLayoutObserver> m_pListObserver;
    std::unique_ptr<CLayoutModel> m_pLayoutModel;
    std::unique_ptr<CLayoutDrawings> m_pLayout;
    std::unique_ptr<CPrintRun> m_pPrintRun;  // the layout's steps 1, 3 and 4
    std::unique_ptr<CDwgOutput> m_pDwgOutput;  // its step 2
    CTaskFrame* m_pFrame;
    QString m_strTitle;
    QString m_strPathName;
    QString m_strReadFolder;  // the task file's folder: drawings not at their stored path are looked for there
    bool m_bModified = false;
    std::vector<CDocView*> m_views;
    std::function<void(const CBomDefine&)> m_newBomView;
    std::function<void()> m_updateAllViews;
    std::function<void()> m_activateLayoutFrame;
    CTaskEvents* m_pAutoTask = nullptr;
    QStringList m_reportFiles;
    CPublishedFiles m_published;
    int m_bCreatedFromApi = 0;
    QElapsedTimer m_arranged;  // since the sheets were last arranged while a batch brings drawings
    qint64 m_arrangeCost = 0;  // what that took, in nanoseconds
};
