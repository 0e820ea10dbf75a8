// The task document: adding with duplicates, saving and reopening, damaged and refused files, removing,
// copy numbers and export requests held while another task's run is active.
#include "DocFixture.h"

#include "platform/testkit/TestEnv.h"
#include "platform/framework/UserPreference.h"
#include "platform/framework/ViewPort.h"
#include "vantrel/core/EngineTaskFrame.h"
#include "vantrel/core/InforDisplay.h"
#include "vantrel/core/tests/RecordingTaskEvents.h"
#include "vantrel/layout/export/ExportAbort.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <tuple>
#include <utility>

using namespace doctest;

namespace {

// Each id must still open as a window, since the result is used without a check. The order of the
// list is kept, so two lists compare by content and order.
QStringList FileNames(const QList<CInforDbObjectID>& windows)
{
    QStringList names;
    for (const CInforDbObjectID& id : windows)
        names.append(HlSmartPtr<CDrawingWindow>(id.SafeOpenObject(0))->GetFileName());
    return names;
}

}  // namespace

class DocumentTest : public DocFixture {};

TEST_F(DocumentTest, AddsInABatchWarnsOfDuplicatesAndReopensWhatWasSaved)
{
    // Declared before the documents that point to it, so it is destroyed after them.
    CEngineTaskFrame frame;
    ASSERT_TRUE(frame.IsRunning());
    CVantrelDoc task(&frame);
    frame.AddTaskDocument(&task);
    task.CreateLayoutView();
    task.SetTitle(QStringLiteral("任务2"));
    ASSERT_TRUE(task.OnNewDocument());
    const QString a = Pdf(QStringLiteral("a.pdf"), {{297, 210}, {420, 297}});
    const QString b = Pdf(QStringLiteral("b.pdf"));

    // Three names but two drawings: the text file is passed over without making the call fail. The
    // pages decide the windows, 2 for a and 1 for b, which makes 3.
    ASSERT_TRUE(task.AddDrawings({a, b, dir.filePath(QStringLiteral("notes.txt"))}));
    // AddDrawings only starts the batch; the drawings reach the task while the frame runs, so
    // counts mean something only after this.
    frame.RunUntilIdle();
    ASSERT_EQ(task.GetDrawingFileCount(), 2);
    EXPECT_EQ(task.GetDrawingWindowCount(), 3);
    EXPECT_EQ(task.GetQuenmarView()->LayoutList().size(), 3);
    EXPECT_TRUE(task.IsModified());

    pane.lines.clear();
    // The same file under another spelling. It must be recognised although the strings differ,
    // while the name in capitals further down counts as a different file.
    const QString sameByRule = dir.path() + QStringLiteral("/./a.pdf");
    EXPECT_EQ(task.AddDrawing(sameByRule), 0);
    EXPECT_EQ(pane.lines, QStringList{QStringLiteral("W23:文件%1已经存在,忽略").arg(QFileInfo(sameByRule).absoluteFilePath())});
    EXPECT_EQ(task.AddDrawing(dir.filePath(QStringLiteral("A.PDF"))), 0) << "letter case counts: no such file";
    EXPECT_EQ(task.GetDrawingFileCount(), 2);

    const QString path = dir.filePath(QStringLiteral("t.vnt"));
    ASSERT_TRUE(task.SaveDoc(path));
    // The task is closed before the frame lets go of it. Its project can still be read afterwards,
    // and the reopened task is compared with it below.
    task.OnCloseDocument();
    frame.RemoveTaskDocument(&task);

    CVantrelDoc reopened(&frame);
    reopened.CreateLayoutView();
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_FALSE(reopened.IsModified());
    EXPECT_EQ(reopened.GetPathName(), path);
    EXPECT_EQ(reopened.GetTitle(), QStringLiteral("t.vnt"));
    EXPECT_EQ(reopened.Project().m_drawingDocs.size(), 2);
    EXPECT_EQ(FileNames(reopened.Project().m_drawingWindows), FileNames(task.Project().m_drawingWindows));
    // Both the task's own windows and the laid-out ones are compared in order, because the saved
    // file has to bring back the arrangement and not just the set of drawings.
    EXPECT_EQ(FileNames(*reopened.GetLayoutList()), FileNames(*task.GetLayoutList()));
    for (qsizetype i = 0; i < task.GetLayoutList()->size(); ++i)
        EXPECT_EQ(Window(reopened.GetLayoutList()->at(i))->GetSize(1), Window(task.GetLayoutList()->at(i))->GetSize(1));
    EXPECT_FALSE(reopened.GetLayoutModel()->m_sheets.empty()) << "an opened task is arranged";
}

// One drawing added outside a batch (an automation client's AddDrawing) shows as the menu's Add shows its
// drawings when the batch ends: the sheets arranged, the views and the drawing lists updated.
TEST_F(DocumentTest, ADrawingAddedOutsideABatchShowsAtOnce)
{
    struct TreeFrame : CEngineTaskFrame {
        // Counts only updates that name a document, so a call with a null document does not pass
        // for showing the new drawing.
        void OnUpdateDrawingViewTree(CVantrelDoc* document, int) override { trees += document ? 1 : 0; }
        int trees = 0;
    } frame;
    ASSERT_TRUE(frame.IsRunning());
    CVantrelDoc task(&frame);
    frame.AddTaskDocument(&task);
    task.CreateLayoutView();
    ASSERT_TRUE(task.OnNewDocument());
    int repaints = 0;
    task.SetUpdateAllViews([&] { ++repaints; });
    ASSERT_EQ(task.AddDrawing(Pdf(QStringLiteral("a.pdf"))), 2);  // read at once
    EXPECT_EQ(task.GetQuenmarView()->LayoutList().size(), 1);
    EXPECT_EQ(task.GetLayoutModel()->m_sheets.size(), 1u) << "arranged without asking";
    EXPECT_GT(repaints, 0);
    EXPECT_GT(frame.trees, 0);
    // The counter is declared after the task and so is destroyed before it. The callback must go
    // first, or closing could still call into it.
    task.SetUpdateAllViews({});
    task.OnCloseDocument();
    frame.RemoveTaskDocument(&task);
}

// 1002 and 32932: the gate, the dialog starting in the folder last added from, the chosen files in one
// batch (a file already in the task is said and skipped), the folder remembered; Cancel adds nothing.
TEST_F(DocumentTest, AddCommandsAddTheChosenFilesInOneBatchAndRememberTheFolder)
{
    // Stands in for the file dialogs. It notes the folder each one starts in and hands out the
    // prepared answer once.
    struct ChoosingFrame : CEngineTaskFrame {
        std::optional<ChosenDrawingFiles> AskDrawingFiles(const QString&, const QString& folder) override
        {
            startedIn << QStringLiteral("add:") + folder;
            // Taking the answer also clears it, so a command run without preparing a new one
            // behaves as if the user had cancelled.
            return std::exchange(next, std::nullopt);
        }
        std::optional<ChosenDrawingFiles> BrowseDrawingFiles(const QString& folder) override
        {
            startedIn << QStringLiteral("browse:") + folder;
            return std::exchange(next, std::nullopt);
        }
        void BegPostTasks(CDiggerTaskDocument* document) override
        {
            ++batches;
            // The base class must still begin the batch; the override only counts it.
            CEngineTaskFrame::BegPostTasks(document);
        }
        QStringList startedIn;
        std::optional<ChosenDrawingFiles> next;
        int batches = 0;
    } frame;
    ASSERT_TRUE(frame.IsRunning());
    // The remembered folder is a static preference. It is emptied so that the first dialog has no
    // folder to start in, and put back at the end.
    const QString remembered = std::exchange(MainUserPreference::m_strDefaultAddFilePath, QString());
    CVantrelDoc task(&frame);
    frame.AddTaskDocument(&task);
    task.CreateLayoutView();
    ASSERT_TRUE(task.OnNewDocument());
    const QString a = Pdf(QStringLiteral("a.pdf")), b = Pdf(QStringLiteral("b.pdf"));
    // Puts a into the task beforehand, which is batch number 1. The counts below start from there.
    ASSERT_TRUE(task.AddDrawings({a}));
    frame.RunUntilIdle();
    pane.lines.clear();

    // a is in the task already, so choosing both files adds only b: 1 + 1 = 2 files, with a
    // warning for a.
    frame.next = ChosenDrawingFiles{{a, b}, dir.path()};
    task.OnAddDrawing();
    frame.RunUntilIdle();
    EXPECT_EQ(task.GetDrawingFileCount(), 2);
    EXPECT_EQ(frame.batches, 2);
    EXPECT_TRUE(pane.lines.contains(QStringLiteral("W23:文件%1已经存在,忽略").arg(a))) << pane.lines.join(u'\n').toStdString();
    EXPECT_EQ(MainUserPreference::m_strDefaultAddFilePath, dir.path());

    // No answer is prepared, so the dialog returns nothing. No batch begins, but the dialog was
    // opened and shows up in startedIn.
    task.OnAddDrawing();  // cancelled
    EXPECT_EQ(frame.batches, 2);

    QDir(dir.path()).mkpath(QStringLiteral("more"));
    const QString c = Pdf(QStringLiteral("more/c.pdf"));
    frame.next = ChosenDrawingFiles{{c}, dir.filePath(QStringLiteral("more"))};
    task.OnAddDirectory();
    frame.RunUntilIdle();
    EXPECT_EQ(task.GetDrawingFileCount(), 3);
    EXPECT_EQ(frame.batches, 3);
    // The folder is looked up before the dialog and stored after it: nothing for the first, dir
    // for the cancelled one, and still dir for the third, although that one then stores "more".
    EXPECT_EQ(frame.startedIn, (QStringList{"add:", "add:" + dir.path(), "browse:" + dir.path()}));
    EXPECT_EQ(MainUserPreference::m_strDefaultAddFilePath, dir.filePath(QStringLiteral("more")));
    task.OnCloseDocument();
    frame.RemoveTaskDocument(&task);
    MainUserPreference::m_strDefaultAddFilePath = remembered;
}

TEST_F(DocumentTest, ReopenedTaskLeavesOutADrawingThatReadsDifferently)
{
    const QString a = Pdf(QStringLiteral("a.pdf"), {{297, 210}, {420, 297}});
    const QString b = Pdf(QStringLiteral("b.pdf"));
    ASSERT_EQ(doc.AddDrawing(a), 2);
    ASSERT_EQ(doc.AddDrawing(b), 2);
    const QString path = dir.filePath(QStringLiteral("t.vnt"));
    ASSERT_TRUE(doc.SaveDoc(path));
    // Changed after saving: the task file still records two windows for a, while the file now has
    // one page.
    WritePdf(a, {{297, 210}});  // its second page is gone

    CVantrelDoc reopened;
    reopened.CreateLayoutView();
    pane.lines.clear();
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    const QStringList warnings = pane.lines.filter(QStringLiteral("W18:"));
    // One warning for the drawing, not one for each of its two windows.
    ASSERT_EQ(warnings.size(), 1) << pane.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("W18:a.pdf:   "))) << warnings.first().toStdString();
    QStringList laidOut;
    for (const CInforDbObjectID& id : *reopened.GetLayoutList())
        laidOut.append(Window(id)->GetLabel());
    EXPECT_EQ(laidOut, QStringList{QStringLiteral("b")});
    QStringList own;
    for (const CInforDbObjectID& id : reopened.Project().m_drawingWindows)
        own.append(Window(id)->GetLabel());
    // The windows of a stay in the task but have no label, as their drawing was not taken in. Only
    // the layout leaves them out.
    EXPECT_EQ(own, (QStringList{QString(), QString(), QStringLiteral("b")})) << "the task keeps the windows";
    ASSERT_EQ(reopened.Project().m_drawingDocs.size(), 2);
    // The entry of the rejected drawing stays in the list and opens as an empty pointer. Code that
    // walks m_drawingDocs of a reopened task must expect that.
    EXPECT_FALSE(HlSmartPtr<CDrawingDoc>(reopened.Project().m_drawingDocs.first().SafeOpenObject(0)));
    EXPECT_EQ(HlSmartPtr<CDrawingDoc>(reopened.Project().m_drawingDocs.last().SafeOpenObject(0))->GetFileName(), b);
}

TEST_F(DocumentTest, AddsAtOnceOutsideABatch)
{
    // 2 means read and added at once, 0 means nothing was added. The refused calls leave the count
    // at 1, and the missing file has its E2 line as the last one.
    EXPECT_EQ(doc.AddDrawing(Pdf(QStringLiteral("c.pdf"))), 2);
    EXPECT_EQ(doc.AddDrawing(dir.filePath(QStringLiteral("c.pdfx"))), 0);
    EXPECT_EQ(doc.AddDrawing(dir.filePath(QStringLiteral("missing.pdf"))), 0);
    EXPECT_EQ(doc.GetDrawingFileCount(), 1);
    EXPECT_EQ(doc.GetQuenmarView()->LayoutList().size(), 1);
    EXPECT_TRUE(pane.lines.last().startsWith(QStringLiteral("E2:"))) << pane.lines.join('\n').toStdString();
}

// Paths typed relative to the working folder are stored whole; a task moved with its drawings to another
// folder still finds them beside its file.
TEST_F(DocumentTest, PathsAreStoredWholeAndAMovedTaskFindsItsDrawings)
{
    QDir(dir.path()).mkpath(QStringLiteral("job/sheets"));
    Pdf(QStringLiteral("job/sheets/a.pdf"));
    const QString working = QDir::currentPath();
    // The working folder belongs to the whole process. The two results are kept in variables and
    // asserted only after it is set back, since a failing ASSERT returns at once and would leave
    // the other tests in this folder.
    ASSERT_TRUE(QDir::setCurrent(dir.filePath(QStringLiteral("job"))));
    const int added = doc.AddDrawing(QStringLiteral("sheets/a.pdf"));
    const bool saved = doc.DoSave(QStringLiteral("t.vnt"));
    QDir::setCurrent(working);
    ASSERT_EQ(added, 2);
    ASSERT_TRUE(saved);
    EXPECT_EQ(FileNames(doc.Project().m_drawingWindows), QStringList{dir.filePath(QStringLiteral("job/sheets/a.pdf"))});
    EXPECT_EQ(doc.GetPathName(), dir.filePath(QStringLiteral("job/t.vnt")));

    // After the rename the stored whole path leads nowhere. The drawing can be found only from its
    // place relative to the task file: job/t.vnt and job/sheets/a.pdf become moved/t.vnt and
    // moved/sheets/a.pdf.
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("job"), QStringLiteral("moved")));
    CVantrelDoc reopened;
    reopened.CreateLayoutView();
    ASSERT_TRUE(reopened.OnOpenDocument(dir.filePath(QStringLiteral("moved/t.vnt"))));
    ASSERT_EQ(reopened.Project().m_drawingDocs.size(), 1);
    const HlSmartPtr<CDrawingDoc> drawing(reopened.Project().m_drawingDocs.first().SafeOpenObject(0));
    ASSERT_TRUE(drawing) << pane.lines.join('\n').toStdString();
    // The document takes over the path it was found under, not the one stored in the file.
    EXPECT_EQ(drawing->GetFileName(), dir.filePath(QStringLiteral("moved/sheets/a.pdf")));
    EXPECT_EQ(reopened.GetQuenmarView()->LayoutList().size(), 1);
}

// A moved task's drawings are named where they were read from: in the windows (the node pane's path) and
// in the warning of a drawing that reads differently there.
TEST_F(DocumentTest, AMovedTaskNamesWhereItsDrawingsWereRead)
{
    QDir(dir.path()).mkpath(QStringLiteral("job"));
    ASSERT_EQ(doc.AddDrawing(Pdf(QStringLiteral("job/a.pdf"))), 2);
    ASSERT_EQ(doc.AddDrawing(Pdf(QStringLiteral("job/b.pdf"), {{297, 210}, {420, 297}})), 2);
    ASSERT_TRUE(doc.SaveDoc(dir.filePath(QStringLiteral("job/t.vnt"))));
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("job"), QStringLiteral("moved")));
    // Only b is changed, and only after the move, so one task shows both outcomes: a is read at
    // its new place and b is found there but refused.
    WritePdf(dir.filePath(QStringLiteral("moved/b.pdf")), {{297, 210}});  // its second page is gone

    CVantrelDoc reopened;
    reopened.CreateLayoutView();
    pane.lines.clear();
    ASSERT_TRUE(reopened.OnOpenDocument(dir.filePath(QStringLiteral("moved/t.vnt"))));
    const QStringList warnings = pane.lines.filter(QStringLiteral("W18:"));
    ASSERT_EQ(warnings.size(), 1) << pane.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings.first().endsWith(dir.filePath(QStringLiteral("moved/b.pdf")))) << warnings.first().toStdString();
    // The old folder no longer exists, so a message naming it would send the user to the wrong
    // place.
    EXPECT_FALSE(warnings.first().contains(QStringLiteral("/job/"))) << warnings.first().toStdString();

    const QString readFrom = dir.filePath(QStringLiteral("moved/a.pdf"));
    // Only a is laid out, as b has lost a page. The first entry is therefore the window of a.
    ASSERT_EQ(reopened.GetQuenmarView()->LayoutList().size(), 1);
    const CDrawingWindow* window = Window(reopened.GetQuenmarView()->LayoutList().first());
    EXPECT_EQ(window->GetFileName(), readFrom);
    EXPECT_EQ(GeneralProperties(*window).value(0), readFrom);
}

TEST_F(DocumentTest, FailedSaveKeepsTheModifiedFlagAndThePath)
{
    AddDocument(QStringLiteral("a.dxf"), 1);
    const QString good = dir.filePath(QStringLiteral("good.vnt"));
    ASSERT_TRUE(doc.SaveDoc(good));
    // The folder does not exist, so the file cannot be written. The call reports this by its
    // result and by an E3 line.
    EXPECT_FALSE(doc.SaveDoc(dir.filePath(QStringLiteral("no/such/folder.vnt"))));
    EXPECT_TRUE(pane.lines.last().startsWith(QStringLiteral("E3:"))) << pane.lines.last().toStdString();

    CVantrelDoc task;
    task.CreateLayoutView();
    ASSERT_TRUE(task.OnOpenDocument(good));
    // Opening leaves the flag clear, so it is set by hand; otherwise its being set after the save
    // would say nothing about the failure.
    task.SetModifiedFlag(true);
    ASSERT_TRUE(QFile::remove(good));
    ASSERT_TRUE(QDir().mkdir(good));  // the rename onto it fails
    // The command returns no result, so the failure has to be read from the document: the change
    // is still marked as unsaved and the path is the old one.
    task.OnFileSave();
    EXPECT_TRUE(task.IsModified());
    EXPECT_EQ(task.GetPathName(), good);
}

TEST_F(DocumentTest, DamagedFileOpensWithItsErrorButNotUnderItsPath)
{
    AddDocument(QStringLiteral("a.dxf"), 2);
    const QString path = dir.filePath(QStringLiteral("damaged.VnT"));
    ASSERT_TRUE(doc.SaveDoc(path));
    QByteArray bytes = testkit::readFile(path);
    // The last record's compressed bytes (just before the table the tail points at) are spoilt: the records
    // before it are read.
    const qsizetype tail = bytes.lastIndexOf("startxref");
    ASSERT_GT(tail, 0);
    // 9 is the length of "startxref". The number behind it is the offset at which the table
    // starts, so the last record ends there.
    const qsizetype table = bytes.mid(tail + 9).trimmed().split('\n').first().toLongLong();
    ASSERT_GT(table, 8);
    // Changes six bytes and leaves the two right before the table: with the table at 500, bytes
    // 492 to 497. XOR with a value other than zero alters each byte it touches, so the damage does
    // not depend on the content.
    for (qsizetype i = table - 8; i < table - 2; ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    testkit::writeFile(path, bytes);

    CVantrelDoc task;
    task.CreateLayoutView();
    pane.lines.clear();
    // Returns true despite the error, because the records before the damage were read and are
    // worth showing. The error line in the pane is the only sign of what was lost.
    ASSERT_TRUE(task.OnOpenDocument(path)) << "the name ends in .vnt in any case";
    ASSERT_FALSE(pane.lines.isEmpty());
    EXPECT_TRUE(pane.lines.last().endsWith(QStringLiteral(", CVantrelDoc::OnOpenDocument")))
        << pane.lines.last().toStdString();
    // Without a path, Save cannot write the partial task over the damaged file, which may still
    // hold more than was read. The modified flag marks the content as not yet saved anywhere.
    EXPECT_TRUE(task.GetPathName().isEmpty());
    EXPECT_TRUE(task.IsModified());
    task.OnFileSave();  // no path and no save dialog: nothing is written
    EXPECT_EQ(testkit::readFile(path), bytes);
}

// A file named as a task from which nothing of a task can be read opens nothing: its reader's error line is
// all that is left of it.
TEST_F(DocumentTest, AFileThatIsNoTaskOpensNothing)
{
    AddDocument(QStringLiteral("a.dxf"), 1);
    const QString saved = dir.filePath(QStringLiteral("saved.vnt"));
    ASSERT_TRUE(doc.SaveDoc(saved));
    QByteArray random(4096, '\0');
    // A fixed formula instead of a random source, so each run sees the same bytes: 13 first, then
    // (7919 + 13) % 251 = 151.
    for (qsizetype i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    // Each row makes its own file because one of them is a link and not a set of bytes. /dev/zero
    // has no end, so a reader that took in the whole file before looking at it would not come
    // back.
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
    } rows[] = {
        {"random bytes", [&](const QString& p) { testkit::writeFile(p, random); }},
        {"an empty file", [](const QString& p) { testkit::writeFile(p, QByteArray()); }},
        {"a link to /dev/zero", [](const QString& p) { QFile::link(QStringLiteral("/dev/zero"), p); }},
        {"a task without its tail", [&](const QString& p) { testkit::writeFile(p, testkit::readFile(saved).chopped(20)); }},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a name of its own, as QFile::link does not replace an existing file.
        const QString path = dir.filePath(QStringLiteral("no-task-%1.vnt").arg(++n));
        row.make(path);
        CVantrelDoc task;
        task.CreateLayoutView();
        pane.lines.clear();
        // False here, while a damaged task opens with true: nothing was read that could be shown.
        // The document stays without drawings and is not marked as changed.
        EXPECT_FALSE(task.OnOpenDocument(path));
        ASSERT_FALSE(pane.lines.isEmpty());
        EXPECT_TRUE(pane.lines.last().startsWith(QLatin1Char('E'))) << pane.lines.last().toStdString();
        EXPECT_EQ(task.GetDrawingFileCount(), 0);
        EXPECT_FALSE(task.IsModified());
    }
}

TEST_F(DocumentTest, RefusesNamesThatDoNotEndInVnt)
{
    const QString path = dir.filePath(QStringLiteral("t.vnt.bak"));
    // The content begins with the right marker, so the refusal can only come from the name. It
    // must end in .vnt; having it in the middle is not enough.
    testkit::writeFile(path, "%VNT- 1\n");
    CVantrelDoc task;
    EXPECT_FALSE(task.OnOpenDocument(path));
    EXPECT_EQ(pane.lines.last(), QStringLiteral("E9:t.vnt.bak:   不是正确的Vantrel任务文件"));
}

TEST_F(DocumentTest, RemovingLaidOutCopiesSweepsDrawingsNothingShows)
{
    CDrawingDoc* a = AddDocument(QStringLiteral("a.dxf"), 1);
    AddDocument(QStringLiteral("b.dxf"), 1);
    // A drawing has two kinds of windows: the task's own and the copies in the layout. These are
    // the ones of a, and the test removes first the copies and then the task's own.
    const CInforDbObjectID own = doc.Project().m_drawingWindows.first();
    const CInforDbObjectID laidOut = LayoutList().first();
    CLayoutDrawings& layout = *doc.GetQuenmarView();
    layout.Model().m_selectionList.append(laidOut);
    // The number is the total for a drawing, so one copy is added: two of a and one of b make 3.
    ASSERT_EQ(layout.SetCopyNum(2), 1);
    ASSERT_EQ(LayoutList().size(), 3);

    // Passing the task's own window removes each laid-out copy of the same drawing, 3 - 2 = 1,
    // while the own window stays.
    EXPECT_EQ(layout.OnRemoveDrawing(Window(own), 1), 2) << "the task window's two laid-out copies";
    EXPECT_EQ(LayoutList().size(), 1);
    EXPECT_EQ(doc.IsDrawingPrinting(Window(own)), 0);
    QList<CInforDbObjectID> waiting;
    doc.GetAllWaitingForPrintDrawings(waiting);
    // A task window without a copy in the layout counts as waiting. b is still laid out and so is
    // not in the list.
    EXPECT_EQ(waiting, QList<CInforDbObjectID>{own});

    // Taken before the removal, since the document may be gone afterwards and its pointer must not
    // be used then.
    const CInforDbObjectID aId = a->ObjectId();
    EXPECT_EQ(doc.RemoveDrawing(Window(own), 1, nullptr, 1) & 0x8000, 0);
    EXPECT_EQ(doc.GetDrawingWindowCount(), 1);
    // Once its last window goes, the drawing document leaves the task as well, so there is one
    // file left.
    EXPECT_FALSE(doc.Project().m_drawingDocs.contains(aId)) << "nothing shows a's view port any more";
    EXPECT_EQ(doc.GetDrawingFileCount(), 1);
}

TEST_F(DocumentTest, RemoveFromTaskTakesTheTasksOwnWindowsToo)
{
    AddDocument(QStringLiteral("a.dxf"), 1);
    AddDocument(QStringLiteral("b.dxf"), 1);
    // A copy, because LayoutList returns a reference to the list that the removal below changes.
    const QList<CInforDbObjectID> layoutBefore = LayoutList();
    EXPECT_EQ(doc.GetQuenmarView()->RemoveDrawing({layoutBefore.first()}, 1, 1, nullptr), 1);
    EXPECT_EQ(LayoutList(), QList<CInforDbObjectID>{layoutBefore.last()});
    EXPECT_EQ(doc.GetDrawingWindowCount(), 1);
    const CInforDbObjectID bId = doc.Project().m_drawingDocs.last();
    // The same document twice gives one entry in the selection.
    doc.SelectDrawingDoc({bId, bId}, 0, 0, nullptr);
    EXPECT_EQ(doc.Project().m_selectedDrawingDocs, QList<CInforDbObjectID>{bId});
    EXPECT_EQ(doc.IsSelected(HlSmartPtr<CDrawingDoc>(bId.SafeOpenObject(0)).get()), 1);
    EXPECT_EQ(doc.RemoveDrawingDoc(dir.filePath(QStringLiteral("B.DXF"))), 0) << "one rule: letter case counts";
    EXPECT_EQ(doc.RemoveDrawingDoc(dir.filePath(QStringLiteral("b.dxf"))), 1);
    // Removing a document also takes it out of the selection and its windows out of the layout, so
    // neither is left pointing at it.
    EXPECT_TRUE(doc.Project().m_selectedDrawingDocs.isEmpty());
    EXPECT_TRUE(LayoutList().isEmpty());
    // The one left is a.dxf. Taking away its window through the layout left its document in the
    // task, unlike the removal through the task document in the test before.
    EXPECT_EQ(doc.GetDrawingFileCount(), 1);
}

TEST_F(DocumentTest, ARemovalThatThrowsLeavesLaterRemovalsWorking)
{
    AddDocument(QStringLiteral("a.dxf"), 1);
    AddDocument(QStringLiteral("b.dxf"), 1);
    // A valid id of the wrong type: opening it as a window throws in the middle of the removal.
    const CInforDbObjectID notAWindow = doc.Project().m_drawingDocs.first();
    CLayoutDrawings& layout = *doc.GetQuenmarView();
    EXPECT_ANY_THROW(layout.RemoveDrawing({notAWindow}, 0, 1, nullptr)) << "a drawing document is no window";
    // Whatever a removal sets while it runs must also be undone when it throws, or this one would
    // be turned away.
    EXPECT_EQ(layout.RemoveDrawing({LayoutList().first()}, 0, 1, nullptr), 1);
    EXPECT_EQ(LayoutList().size(), 1);
}

TEST_F(DocumentTest, CopyNumbersAddAndRemoveWindowsInLayoutOrder)
{
    AddDocument(QStringLiteral("a.dxf"), 1);
    AddDocument(QStringLiteral("b.dxf"), 1);
    CLayoutDrawings& layout = *doc.GetQuenmarView();
    // Copies of the ids, since the list they come from is reordered and shortened below.
    const CInforDbObjectID a = LayoutList()[0], b = LayoutList()[1];
    layout.Model().m_selectionList.append(a);
    long number = 0;
    // Starts at a value that is neither of the expected ones, so the checks show that
    // PrepareCopyNum has set it.
    int mixed = -1;
    layout.PrepareCopyNum(number, mixed);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(mixed, 0);

    // From 1 copy to 3 adds two windows, so the layout becomes a, b and two more of a. A
    // successful change also empties the selection, which is why the test selects again before
    // each later step.
    EXPECT_EQ(layout.SetCopyNum(3), 1);
    ASSERT_EQ(LayoutList().size(), 4);
    EXPECT_EQ(LayoutList().mid(0, 2), (QList<CInforDbObjectID>{a, b})) << "copies go to the end";
    EXPECT_EQ(layout.GetSameDrawingNum(*Window(a)), 3);
    EXPECT_TRUE(layout.SelectionList().isEmpty());
    EXPECT_FALSE(doc.GetLayoutModel()->m_sheets.empty());

    const CInforDbObjectID lastCopy = LayoutList().last();
    layout.Model().m_selectionList.append(lastCopy);
    layout.Model().m_selectionList.append(b);
    layout.PrepareCopyNum(number, mixed);
    // The selection now holds drawings with different numbers, 3 copies of a and 1 of b, so there
    // is no single number to show.
    EXPECT_EQ(mixed, 1);
    // The results differ: 1 for a change, 0 for nothing to do and -1 for a number that is refused.
    // Only the first empties the selection.
    EXPECT_EQ(layout.SetCopyNum(0), -1) << "a number below 1 is refused";
    EXPECT_EQ(layout.SetCopyNum(-4), -1);
    EXPECT_EQ(LayoutList().size(), 4);
    EXPECT_EQ(layout.SelectionList().size(), 2);

    // Of the three windows of a, the two earliest are removed and the last copy stays behind b. b
    // has one window already and is not touched.
    EXPECT_EQ(layout.SetCopyNum(1), 1);
    EXPECT_EQ(LayoutList(), (QList<CInforDbObjectID>{b, lastCopy})) << "the first windows in layout order leave";
    // The first window of a is erased and not just taken out of the list, so ids kept from before
    // must be checked before use.
    EXPECT_TRUE(a.IsErased());

    layout.Model().m_selectionList.append(b);
    EXPECT_EQ(layout.SetCopyNum(1), 0) << "the number it has: nothing changes";
    EXPECT_EQ(layout.SelectionList().size(), 1);
}

TEST_F(DocumentTest, CopyNumbersOfAReopenedWindowCountTheWindowItself)
{
    // A window without a view port. Copies of it cannot be found by comparing view ports, yet the
    // window itself must count as 1; with 0 the change to 2 would add one window too many.
    auto* bare = new CDrawingWindow(HlSmartPtr<CViewPort>(), QStringLiteral("a.dxf"), 1);
    const CInforDbObjectID id(doc.Project().AppendInforObject(bare));
    LayoutList().append(id);
    CLayoutDrawings& layout = *doc.GetQuenmarView();
    layout.Model().m_selectionList.append(id);
    EXPECT_EQ(layout.GetSameDrawingNum(*bare), 1);
    EXPECT_EQ(layout.SetCopyNum(2), 1);
    EXPECT_EQ(LayoutList().size(), 2);
}

namespace {

// Logs the begin of each export run into the shared log.
class ExportLog : public CRecordingTaskEvents {
public:
    // Both tasks and their steps write into the same list, so it shows the order of events across
    // the tasks.
    explicit ExportLog(QStringList& log) : m_shared(log) {}
    void BeginExport(const QString& title) override { m_shared.append(QStringLiteral("BeginExport ") + title); }

private:
    QStringList& m_shared;
};

// Logs its step type; the first time, it lets `during` happen while it pumps events, as the print run does.
struct PumpingStep : CExportStep {
    PumpingStep(QString task, QStringList& log) : task(std::move(task)), log(log) {}
    void Run(CExportStepQueue& queue, int type) override
    {
        log.append(QStringLiteral("%1: step %2").arg(task).arg(type));
        // The action is taken out before it is started, so the later steps that use the same
        // object do not run it again. An empty one counts as false.
        if (auto action = std::exchange(during, nullptr)) {
            // Queued, so it does not run here but when PrintAbortProc handles events, which is in
            // the middle of the step.
            QMetaObject::invokeMethod(QCoreApplication::instance(), action, Qt::QueuedConnection);
            PrintAbortProc();
        }
        // Reported only after the events were handled, so the run is still active while the action
        // happens.
        queue.PostStepDone();
    }
    QString task;
    QStringList& log;
    std::function<void()> during;
};

}  // namespace

TEST_F(DocumentTest, ExportDuringAnotherTasksRunWaitsForItsEnd)
{
    QStringList log;
    CEngineTaskFrame frame;
    CVantrelDoc a(&frame), b(&frame);
    ExportLog eventsA(log), eventsB(log);
    PumpingStep stepA(QStringLiteral("A"), log), stepB(QStringLiteral("B"), log);
    for (auto [task, step, title, events] :
         {std::tuple{&a, &stepA, "A", &eventsA}, std::tuple{&b, &stepB, "B", &eventsB}}) {
        task->CreateLayoutView();
        task->SetAutoTask(events);
        task->SetTitle(QString::fromLatin1(title));
        ASSERT_TRUE(task->OnNewDocument());
        // One object serves all three kinds of step; Run gets the kind as its argument and logs
        // it.
        for (int type : {kStepPlotFile, kStepDwg, kStepPdf})
            task->GetQuenmarView()->ExportQueue().SetStep(type, step);
    }
    ASSERT_EQ(a.AddDrawing(Pdf(QStringLiteral("a.pdf"))), 2);
    // A copy to compare with at the end, as the layout list itself is what the refused commands
    // would change.
    const QList<CInforDbObjectID> laidOut = *a.GetLayoutList();
    a.GetQuenmarView()->Model().m_selectionList.append(laidOut.first());
    QList<int> refusedResults;
    // Runs inside A's first step. B's export has to wait, and the four layout commands on A must
    // be refused, because the run is working on that layout.
    stepA.during = [&] {
        b.ExportDrawing(0x4);
        refusedResults = {a.GetQuenmarView()->SetCopyNum(2), a.GetQuenmarView()->RemoveDrawing(laidOut, 1, 1, nullptr),
                          a.RemoveDrawingDoc(dir.filePath(QStringLiteral("a.pdf")))};
        a.OnArrangeAscending();
    };
    pane.lines.clear();
    a.ExportDrawing(0x7 | 0x10);
    // The rest of the work is driven by events. The limit of 100 rounds lets a run that does not
    // end fail the checks below instead of blocking the test.
    for (int i = 0; i < 100 && CExportStepQueue::IsAnyRunActive(); ++i)
        QCoreApplication::processEvents();
    // A's steps run in the order 3, 1, 2 and not by number. B was asked for during step 3 but
    // begins only after A's last step. Its single bit 0x4 gives step 2.
    EXPECT_EQ(log, (QStringList{"BeginExport A", "A: step 3", "A: step 1", "A: step 2", "BeginExport B",
                                "B: step 2"}));
    EXPECT_FALSE(CExportStepQueue::IsAnyRunActive());
    EXPECT_EQ(refusedResults, (QList<int>{0, 0, 0})) << "layout commands during the task's run are refused";
    // One line for each refused command: the copy number, the two removals and the sorting, which
    // has no result of its own to check.
    EXPECT_EQ(pane.lines.filter(QStringLiteral("39:")).size(), 4) << pane.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(*a.GetLayoutList(), laidOut);
    EXPECT_EQ(a.GetDrawingFileCount(), 1);
}

TEST_F(DocumentTest, ClosingOneTaskLeavesAnotherTasksExtraction)
{
    CEngineTaskFrame frame;
    ASSERT_TRUE(frame.IsRunning());
    CVantrelDoc first(&frame), second(&frame);
    for (CVantrelDoc* task : {&first, &second}) {
        frame.AddTaskDocument(task);
        task->CreateLayoutView();
        ASSERT_TRUE(task->OnNewDocument());
    }
    QStringList files;
    for (int i = 0; i < 4; ++i)
        files.append(Pdf(QStringLiteral("s%1.pdf").arg(i)));
    // The frame has not been run since, so this batch is still open when the other task closes.
    // Closing may cancel only its own work.
    ASSERT_TRUE(second.AddDrawings(files));
    first.OnCloseDocument();
    frame.RemoveTaskDocument(&first);
    frame.RunUntilIdle();
    EXPECT_EQ(second.GetDrawingFileCount(), 4);
}

TEST_F(DocumentTest, PropertyDisplayShowsWhatTheSelectionAgreesOn)
{
    CEngineTaskFrame frame;
    CVantrelDoc task(&frame);
    task.CreateLayoutView();
    ASSERT_TRUE(task.OnNewDocument());
    auto* document = new CDrawingDoc;
    document->SetFileName(dir.filePath(QStringLiteral("a.dxf")));
    // The two windows agree on everything but the drawing units, giving the scales 1:50 and 1:100.
    for (double drawingUnits : {50.0, 100.0}) {
        auto* viewPort = new CViewPort;
        viewPort->m_paperSize = {297, 210};
        viewPort->m_dDrawingUnits = drawingUnits;
        document->AddViewPort(HlSmartPtr<CViewPort>(viewPort));
    }
    task.AddDrawingDoc(document, 1);
    const QList<CInforDbObjectID> laidOut = *task.GetLayoutList();
    const QList<CInforDbObjectID> own = task.Project().m_drawingWindows;

    task.SelectDrawing({laidOut[0]}, 1, 1, nullptr);
    ASSERT_TRUE(frame.ShownProperties());
    EXPECT_EQ(frame.ShownProperties()->mask, 0xFF);
    EXPECT_EQ(frame.ShownProperties()->scaleSecond, 50);

    // With 0 as the second argument the window is added to the selection, with 1 it replaces it.
    // Both windows are selected now.
    task.SelectDrawing({laidOut[1]}, 0, 1, nullptr);
    // Copied, since what the frame shows changes with the next selection.
    const tagDRAWINGPROPSTRUCT shown = *frame.ShownProperties();
    // Both bits of the scale are cleared, 0xFF & ~0x30 = 0xCF. The first number alone would agree,
    // but showing it without the second would suggest a common scale.
    EXPECT_EQ(shown.mask, 0xFF & ~0x30) << "1:50 and 1:100 share their first number and are still mixed";
    EXPECT_EQ(shown.scaleFirst, -1);
    EXPECT_EQ(shown.scaleSecond, -1);
    EXPECT_EQ(shown.fileName, dir.filePath(QStringLiteral("a.dxf")));

    // Selecting one of the task's own windows goes into the project's list and clears the
    // selection in the layout.
    task.SelectDrawing({own[0]}, 1, 1, nullptr);
    task.SelectDrawing({own[0]}, 0, 1, nullptr);
    EXPECT_TRUE(task.GetQuenmarView()->SelectionList().isEmpty());
    EXPECT_EQ(task.Project().m_selectedDrawingWindows, QList<CInforDbObjectID>{own[0]}) << "neighbours merge";
    EXPECT_EQ(task.IsSelected(Window(own[0])), 2);
    task.SelectDrawing({own[1], own[0]}, 0, 0, nullptr);
    // The list is now own[0], own[1], own[0]. A window can thus be in it twice, and unselecting
    // has to remove each of its entries, which the blank pane below confirms.
    EXPECT_EQ(task.Project().m_selectedDrawingWindows.size(), 3) << "only neighbours merge";
    task.UnselectDrawing({own[0], own[1]}, 1, nullptr);
    EXPECT_FALSE(frame.ShownProperties()) << "nothing selected: the pane blanks";
}

TEST_F(DocumentTest, SortCommandsSetTheTaskAndTheDefault)
{
    doc.OnArrangeDescending();
    EXPECT_EQ(HlSmartPtr<CPrintSettingConfig>(doc.Project().PrintSettingConfig().SafeOpenObject(0))->m_nSortOrder, 2);
    // The command changes two places: the open task and the static default. The default outlasts
    // the test, and the second command leaves it at 0.
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_nSortOrder, 2);
    doc.OnArrangeNoSort();
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_nSortOrder, 0);
}

TEST_F(DocumentTest, ClosingATaskStopsItsOwnExtractionFirst)
{
    CEngineTaskFrame frame;
    ASSERT_TRUE(frame.IsRunning());
    CVantrelDoc task(&frame);
    frame.AddTaskDocument(&task);
    task.CreateLayoutView();
    ASSERT_TRUE(task.OnNewDocument());
    QStringList files;
    for (int i = 0; i < 6; ++i)
        files.append(Pdf(QStringLiteral("c%1.pdf").arg(i)));
    ASSERT_TRUE(task.AddDrawings(files));
    // Closing cancels the batch and waits for the workers; a result posted just before the cancel may still be
    // on its way (and the dispatcher may still be dropping a task it took), so what counts is that nothing
    // reaches the task afterwards.
    task.OnCloseDocument();
    // The count itself is not checked, as it depends on how many workers were done before the
    // close. Only that it stays the same matters.
    const int atClose = task.GetDrawingFileCount();
    frame.RemoveTaskDocument(&task);
    // Handles whatever was still queued, which is the moment a late result would reach the closed
    // task.
    frame.RunUntilIdle();
    EXPECT_EQ(task.GetDrawingFileCount(), atClose) << "nothing reaches the task once it closed";
}

TEST_F(DocumentTest, RemoveCommandAsksFirstAndTakesTheSelectionOrTheWindowUnderTheMouse)
{
    AddDocument(QStringLiteral("a.dxf"), 1);
    AddDocument(QStringLiteral("b.dxf"), 1);
    AddDocument(QStringLiteral("c.dxf"), 1);
    CLayoutDrawings& layout = *doc.GetQuenmarView();
    int asked = 0;
    bool answer = false;
    // The answer is read from a variable at each call, so the test can decline first and agree
    // later with the same callback.
    layout.SetRemoveConfirmation([&] {
        ++asked;
        return answer;
    });
    const QList<CInforDbObjectID> laidOut = LayoutList();

    // Nothing is selected, so the command falls back to the window under the mouse. It is still
    // set after the refusal and serves the second attempt too.
    layout.SetHoverWindow(laidOut[0]);
    layout.OnRemoveSelectedDrawing();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(LayoutList().size(), 3) << "declined: nothing changes";

    answer = true;
    layout.OnRemoveSelectedDrawing();
    EXPECT_EQ(LayoutList(), (QList<CInforDbObjectID>{laidOut[1], laidOut[2]})) << "the window under the mouse";
    EXPECT_EQ(doc.GetDrawingWindowCount(), 3) << "the task keeps its own windows";

    // These flags are static and hold for the whole process, so they are cleared at the end.
    // Together they skip the question and extend the removal to the task's own windows.
    RemoveDrawingFlags::s_bNoAskRemoveFromLayout = 1;
    RemoveDrawingFlags::s_bRemoveFromTask = 1;
    layout.Model().m_selectionList.append(laidOut[1]);
    layout.OnRemoveSelectedDrawing();
    EXPECT_EQ(asked, 2) << "not asked again";
    // With a selection, the command takes the selected window and clears the selection with it.
    EXPECT_EQ(LayoutList(), QList<CInforDbObjectID>{laidOut[2]});
    EXPECT_EQ(doc.GetDrawingWindowCount(), 2) << "removed from the task too";
    EXPECT_TRUE(layout.SelectionList().isEmpty());

    // With nothing selected the result is -1 and nothing moves, while the call below returns 1 for
    // the window it takes out of the layout.
    EXPECT_EQ(layout.MoveAwaySelectedDrawing(0), -1);
    layout.Model().m_selectionList.append(laidOut[2]);
    EXPECT_EQ(layout.MoveAwaySelectedDrawing(0), 1);
    EXPECT_TRUE(LayoutList().isEmpty());
    RemoveDrawingFlags::s_bNoAskRemoveFromLayout = 0;
    RemoveDrawingFlags::s_bRemoveFromTask = 0;
}
