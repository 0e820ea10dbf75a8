// The task store: changes mark the owning document, a new task's objects, and removing windows and files.
#include "platform/framework/Configs.h"
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/ProductStructure.h"
#include "platform/framework/Progress.h"
#include "platform/framework/UserPreference.h"
#include "platform/framework/tests/StructureFixtures.h"
#include "vantrel/core/ProjectOwner.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/core/VantrelProjectCatalog.h"

#include <gmock/gmock.h>

namespace {

// Only calls with true count, so a call that cleared the flag would leave marks alone. Tests read
// marks after each step to tell an accepted change, which adds one, from a refused one.
class CountingOwner : public CProjectOwner {
public:
    void SetModifiedFlag(bool modified) override { marks += modified ? 1 : 0; }
    // The store tests need no layout, so the owner has no list to give.
    QList<CInforDbObjectID>* GetLayoutList() override { return nullptr; }
    int marks = 0;
};

TEST(TaskStore, SuccessfulChangesMarkTheOwnerModified)
{
    CVantrelProject project;
    auto* scales = new CProportionList;
    EXPECT_TRUE(project.AppendInforObject(scales)) << "no owner: nothing to mark";
    EXPECT_EQ(project.RemoveInforObject(scales), 0);

    CountingOwner owner;
    project.SetOwner(&owner);
    auto* papers = new CCandidatePaperList;
    // Append gives a value that is true on success and can be turned into an object id; removal
    // returns 0 on success. The two kinds of result must be tested the opposite way round.
    const CInforDbObjectID id(project.AppendInforObject(papers));
    EXPECT_EQ(owner.marks, 1);
    EXPECT_FALSE(project.AppendInforObject(papers)) << "refused: stored already";
    EXPECT_EQ(owner.marks, 1);
    // This overload enters a handle, here 0x50, without an object. That alone is a change to the
    // store, so it marks the owner; the same handle a second time is refused and marks nothing.
    EXPECT_TRUE(project.AppendInforObject(100, 0, 0, 0x50));
    EXPECT_EQ(owner.marks, 2);
    EXPECT_FALSE(project.AppendInforObject(100, 0, 0, 0x50)) << "refused: handle taken";
    EXPECT_EQ(owner.marks, 2);
    EXPECT_EQ(project.RemoveInforObject(id), 0);
    EXPECT_EQ(owner.marks, 3);
    EXPECT_NE(project.RemoveInforObject(id), 0) << "nothing left to remove";
    EXPECT_NE(project.RemoveInforObject(scales), 0);
    // The three marks are the appended list, the handle 0x50 and the one removal that found its
    // object. The two removals that failed added none.
    EXPECT_EQ(owner.marks, 3);
}

TEST(TaskStore, NewTaskHasOneCatalogAndOnePluginConfigurationOfEachClass)
{
    CVantrelProject project;
    // InitialProject takes these preferences over into the task. They are static and outlive the
    // test, so they must be set before the call and are given fixed values again at the end.
    MainUserPreference::m_nTaskType = 1;
    MainUserPreference::m_bDigInformation = 1;
    ASSERT_EQ(project.InitialProject(), 0);
    EXPECT_EQ(project.m_nTaskType, 1);
    EXPECT_TRUE(project.m_bDigInformation);
    const HlSmartPtr<CHlTrailer> trailer(project.Trailer().SafeOpenObject(0));
    ASSERT_TRUE(trailer);
    const CInforDbObjectID catalog = trailer->m_idCatalog;
    EXPECT_TRUE(HlSmartPtr<CVantrelProjectCatalog>(catalog.SafeOpenObject(0)));
    const CInforDbObjectID structure = project.m_idProductStructure;
    EXPECT_TRUE(HlSmartPtr<CProductStructure>(structure.SafeOpenObject(0)))
        << "also when the extraction settings have no title block";
    // Lists the class names in the order of the configuration list, so comparing them with the
    // plug-ins also checks that order and shows up a missing or doubled class.
    const auto classes = [&project] {
        QStringList names;
        for (const CInforDbObjectID& id : project.GetCustomConfigIdsList())
            names << id.SafeOpenObject(0)->GetRuntimeClass()->ClassName();
        return names;
    };
    const QStringList plugins{"CDwgSettingConfig", "CDwgOutputConfig", "CPdfSettingConfig", "CPltSettingConfig"};
    EXPECT_EQ(classes(), plugins);

    // Run again on the same store: the objects stay and take the user's current defaults.
    const QList<CInforDbObjectID> before = project.GetCustomConfigIdsList();
    // A second run that added another catalog, structure or configuration would raise this count,
    // even if the lists still looked the same.
    const int objects = project.GetObjectNum();
    const double kept = DWGUserPreference::m_cDwgSettingConfig.m_dBindingEdgeWidth;
    // The width is changed only around the second run and put back straight after it. The stored
    // configuration then holds 31 while the default has its old width, and that difference is what
    // the last check looks for.
    DWGUserPreference::m_cDwgSettingConfig.m_dBindingEdgeWidth = 31;
    ASSERT_EQ(project.InitialProject(), 0);
    DWGUserPreference::m_cDwgSettingConfig.m_dBindingEdgeWidth = kept;
    EXPECT_EQ(project.GetCustomConfigIdsList(), before);
    EXPECT_EQ(project.GetObjectNum(), objects);
    EXPECT_EQ(HlSmartPtr<CHlTrailer>(project.Trailer().SafeOpenObject(0))->m_idCatalog, catalog);
    EXPECT_EQ(project.m_idProductStructure, structure);
    // Compare returns bits for the kinds of difference found. Exactly the reload bit means the
    // width differs and no field of another kind does; 0 would mean that the stored object had
    // kept the old width.
    EXPECT_EQ(project.FindCustomConfig(QStringLiteral("CDwgSettingConfig"))
                  .get()
                  ->Compare(DWGUserPreference::m_cDwgSettingConfig),
              CDwgSettingConfig::kReloadBit)
        << "the stored one took the changed width";
    MainUserPreference::m_nTaskType = 0;
    MainUserPreference::m_bDigInformation = 1;
}

// Storing a window does not list it, and the removal methods work on the lists, so add does both
// steps and returns the id for later checks.
struct WindowTask {
    CInforDbObjectID add(CDrawingWindow* window)
    {
        const CInforDbObjectID id(project.AppendInforObject(window));
        project.m_drawingWindows.append(id);
        return id;
    }
    CVantrelProject project;
};

TEST(TaskStore, RemovingAWindowTakesTheWindowsOfItsViewPortAlong)
{
    WindowTask task;
    // Which windows go together depends on the view port object they share: w1 to w3 hold the same
    // one, while w4 has its own and must stay.
    const HlSmartPtr<CViewPort> shared(new CViewPort), other(new CViewPort);
    auto* removed = new CDrawingWindow(shared, QStringLiteral("a.dxf"), 1);
    const CInforDbObjectID w1 = task.add(removed);
    const CInforDbObjectID w2 = task.add(new CDrawingWindow(shared, QStringLiteral("a.dxf"), 1));
    const CInforDbObjectID w3 = task.add(new CDrawingWindow(shared, QStringLiteral("a.dxf"), 1));
    const CInforDbObjectID w4 = task.add(new CDrawingWindow(other, QStringLiteral("b.dxf"), 1));
    // Each list mixes windows in a different way: the selection has one that goes and one that
    // stays, the printed list only ones that go. This shows that all three lists are cleaned.
    task.project.m_selectedDrawingWindows = {w2, w4};
    task.project.m_printedWindows = {w1, w3};
    CountingOwner owner;
    task.project.SetOwner(&owner);

    // The result is 1 although three windows leave the lists: those taken along through the view
    // port are not counted.
    EXPECT_EQ(task.project.RemoveDrawingWindow(removed, false, nullptr, true), 1);
    EXPECT_EQ(task.project.m_drawingWindows, QList<CInforDbObjectID>({w4}));
    EXPECT_EQ(task.project.m_selectedDrawingWindows, QList<CInforDbObjectID>({w4}));
    EXPECT_TRUE(task.project.m_printedWindows.isEmpty());
    EXPECT_TRUE(w2.IsErased() && w3.IsErased()) << "the others leave the store";
    EXPECT_FALSE(w1.IsErased()) << "the window itself only leaves the lists";
    // The two marks come from w2 and w3 leaving the store. w1 is still stored because the second
    // argument is false.
    EXPECT_EQ(owner.marks, 2);

    // The window can still be passed because the first call did not erase it. The result counts
    // what leaves the lists, so it is 0 even though this call erases the store entry.
    EXPECT_EQ(task.project.RemoveDrawingWindow(removed, true, nullptr, true), 0) << "nothing left in the lists";
    EXPECT_TRUE(w1.IsErased()) << "destroying erases its entry";
    // A null window is accepted and removes nothing.
    EXPECT_EQ(task.project.RemoveDrawingWindow(nullptr, true, nullptr, true), 0);
}

TEST(TaskStore, RemovingADrawingFileCountsEachOfItsWindowsOnce)
{
    WindowTask task;
    auto* document = new CDrawingDoc;
    document->SetFileName(QStringLiteral("D:\\Job\\A.DWG"));
    const CInforDbObjectID doc(task.project.AppendInforObject(document));
    task.project.m_drawingDocs = {doc};
    task.project.m_selectedDrawingDocs = {doc};
    const HlSmartPtr<CViewPort> sheet1(new CViewPort), sheet2(new CViewPort);
    // The document owns two view ports with one window each, so removing the file has to reach
    // windows through both of them.
    document->AddViewPort(sheet1);
    document->AddViewPort(sheet2);
    auto* first = new CDrawingWindow(sheet1, document->GetFileName(), 1);
    auto* second = new CDrawingWindow(sheet2, document->GetFileName(), 1);
    // This window has another file name and a view port the document does not hold, so it must
    // survive the removal.
    auto* foreign = new CDrawingWindow(HlSmartPtr<CViewPort>(new CViewPort), QStringLiteral("b.dwg"), 1);
    const CInforDbObjectID w1 = task.add(first);
    const CInforDbObjectID w2 = task.add(second);
    const CInforDbObjectID w3 = task.add(foreign);
    // add has already listed w1, so the list is now w1, w2, w3, w1. The removal must drop both
    // entries of w1 but count the window once.
    task.project.m_drawingWindows.append(w1);

    // Paths are compared after tidying: backslashes equal slashes and a "." step drops out, so
    // D:/Job/./A.DWG finds D:\Job\A.DWG.
    EXPECT_EQ(task.project.FindDrawingDoc(QStringLiteral("D:/Job/./A.DWG")), document);
    EXPECT_EQ(task.project.FindDrawingDoc(QStringLiteral("d:\\job\\a.dwg")), nullptr) << "letter case counts";
    EXPECT_EQ(task.project.FindDrawingDoc(QStringLiteral("d:\\job\\b.dwg")), nullptr);
    EXPECT_EQ(task.project.ContainsSelectedDrawingDoc(document), 1);

    // Three list entries go, but the result is 2, one for each window of the file.
    EXPECT_EQ(task.project.RemoveDrawingDocument(document, true, nullptr, true), 2);
    EXPECT_EQ(task.project.m_drawingWindows, QList<CInforDbObjectID>({w3}));
    EXPECT_TRUE(task.project.m_drawingDocs.isEmpty());
    EXPECT_EQ(task.project.ContainsSelectedDrawingDoc(document), 0);
    EXPECT_TRUE(w1.IsErased() && w2.IsErased() && doc.IsErased());
    EXPECT_TRUE(task.project.FromHandle(w1.GetHandle()).IsNull()) << "handles of removed objects are dropped";
    EXPECT_TRUE(task.project.FromHandle(doc.GetHandle()).IsNull());
    EXPECT_EQ(task.project.RemoveDrawingDocument(nullptr, true, nullptr, true), 0);
}

// Puts all calls into one list, so a test can check their order as well as their number. Label
// changes are left out and cannot disturb the comparison.
class RecordingMeter : public CHostAppProgressMeter {
public:
    void Start(const QString& text) override { events << "start " + text; }
    void Stop() override { events << QStringLiteral("stop"); }
    void MeterProgress() override { events << QStringLiteral("step"); }
    void SetLimit(int count) override { events << QStringLiteral("limit %1").arg(count); }
    void SetLabel(const QString&) override {}
    QStringList events;
};

// Turns each record into one line of code, text and first user message. Trimming removes the blank
// left over when that message is empty, so a plain notice reads "-1 text".
QStringList texts(const CReport& report)
{
    QStringList out;
    for (const CReportRecord& r : report.Records())
        out << QStringLiteral("%1 %2 %3").arg(r.code).arg(r.text, r.userMessage1).trimmed();
    return out;
}

TEST(TaskStore, ProductStructureIsRebuiltFromTheWindowsWithProgressAndReport)
{
    CVantrelProject project;
    const CInforDiggerConfig userDefault = MainUserPreference::m_cInforDiggerConfig;
    // InitialProject copies the user's default into the task, so the fixture's configuration is
    // needed only during that call and the default is put back at once.
    MainUserPreference::m_cInforDiggerConfig = config();
    ASSERT_EQ(project.InitialProject(), 0);
    MainUserPreference::m_cInforDiggerConfig = userDefault;
    const CInforDbObjectID assembly = drawing(project, QStringLiteral("A-01"), {{"P-01", "泵体"}});
    const CInforDbObjectID part = drawing(project, QStringLiteral("P-01"));
    project.m_drawingWindows = {assembly, part};
    // A selected node is set beforehand so that the rebuild can be seen to clear the selection.
    project.m_selectedProductNodes = {assembly};
    // Opened once before the rebuild and read after each one: the rebuild refills the same
    // structure object and does not put a new one in its place.
    const HlSmartPtr<CProductStructure> structure(project.m_idProductStructure.SafeOpenObject(0));

    CReport report;
    RecordingMeter meter;
    CDiggerContex context(&project, &report, &meter);
    ASSERT_EQ(project.RebuildProductStructure(&context), 0);
    EXPECT_EQ(structure->GetUnits().size(), 2);
    EXPECT_TRUE(project.m_selectedProductNodes.isEmpty());
    // The limit is the number of listed windows, here 2, with one step for each and a stop at the
    // end.
    EXPECT_EQ(meter.events, QStringList({"start 构建产品结构树", "limit 2", "step", "step", "stop"}));
    EXPECT_EQ(texts(report), QStringList({"-1 开始重建产品结构树...", "-1 完成重建产品结构树"}));
    EXPECT_EQ(project.RebuildProductStructure(nullptr), 0) << "without a context";

    // Removing the assembly's window rebuilds the structure from the part alone.
    const HlSmartPtr<CDrawingWindow> window(assembly.SafeOpenObject(0));
    EXPECT_EQ(project.RemoveDrawingWindow(window.get(), false, nullptr, true), 1);
    ASSERT_EQ(structure->GetUnits().size(), 1);
    EXPECT_EQ(HlSmartPtr<CProductStructureNode>(structure->GetUnits()[0].SafeOpenObject(0))->m_idDesignArchive, part);

    // A window that cannot be added ends the rebuild with the shared last error.
    project.m_drawingWindows.append(CInforDbObjectID());
    report.Empty();
    EXPECT_EQ(project.RebuildProductStructure(&context), -1);
    EXPECT_EQ(context.m_nStatus, kContextFailed);
    ASSERT_EQ(report.GetRecordCount(), 3);
    EXPECT_EQ(report.Records()[1].userMessage1, QStringLiteral("CVantrelDoc::AddDrawingWindowFromDrawingDoc"));
    EXPECT_EQ(project.RemoveDrawingWindow(window.get(), false, &context, true), 0) << "nothing left to remove";
}

TEST(TaskStore, ListsOfAnotherClassAreRefused)
{
    CVantrelProject project;
    // The lists hold ids that carry no class, so a wrong object is noticed only when an entry is
    // opened, and then by an exception rather than by being skipped.
    project.m_drawingDocs = {CInforDbObjectID(project.AppendInforObject(new CProportionList))};
    EXPECT_THROW(project.FindDrawingDoc(QStringLiteral("x")), HlErrorNotThatKindOfClass);
    project.m_drawingWindows = project.m_drawingDocs;
    // This window is neither stored nor listed, so the exception must come from the wrong entry in
    // the list.
    CDrawingWindow window;
    window.KeepAlive();
    EXPECT_THROW(project.RemoveDrawingWindow(&window, false, nullptr, false), HlErrorNotThatKindOfClass);
}

TEST(TaskStore, SelectionQueries)
{
    CVantrelProject project;
    auto* window = new CDrawingWindow;
    // Any stored object will do as a node here: the queries ask whether it is in the list, not
    // what class it has.
    auto* node = new CProportionList;
    const CInforDbObjectID w(project.AppendInforObject(window));
    const CInforDbObjectID n(project.AppendInforObject(node));
    project.m_selectedDrawingWindows = {w};
    project.m_selectedProductNodes = {n};
    EXPECT_EQ(project.ContainsSelectedDrawingWindow(window), 1);
    EXPECT_EQ(project.ContainsSelectedDrawingWindow(node), 0);
    EXPECT_EQ(project.ContainsSelectedProductNode(node), 1);
    EXPECT_EQ(project.ContainsSelectedProductNode(nullptr), 0);
}

}  // namespace
