/*
 * Drives the table views and the report output dialog through commands, context menus, grid cells
 * and buttons, and compares what reaches the grid, the task and the frame. RecordingHost stands in
 * for the frame and keeps what the views send it; scripted prompts answer the questions and log
 * them. The BomViews fixture opens a task, fills it with the structure of BomFixture and hands out
 * views on it, and OutputDialog adds a drawing, a folder and a summed view. A view added to the
 * document is taken out again before it is destroyed, since the document outlives it.
 */
#include "vantrel/bomviews/ProductStructureView.h"
#include "vantrel/bomviews/UserBomView.h"
#include "vantrel/bomviews/tests/BomFixture.h"

#include "platform/framework/Report.h"
#include "platform/system/Prompt.h"
#include "vantrel/core/CoreClasses.h"
#include "vantrel/core/EngineTaskFrame.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/core/tests/RecordingTaskEvents.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The frame as the views see it, recorded.
struct RecordingHost : CTableViewHost {
    // Codes pile up over calls, so a test that checks one run clears them first.
    void OutPutMsg(const CReport* report) override
    {
        for (const CReportRecord& record : report->Records())
            codes.push_back(record.code);
    }
    bool TryToDoCommandQuietly() override { return true; }
    // Always visible, so every newly selected subtotal really reaches ShowInforTables.
    bool IsInforTableViewBarVisible() const override { return true; }
    // Only the last tables are kept; an empty list means the pane was cleared, and the counter
    // shows whether a call came at all.
    void ShowInforTables(int mode, const QList<CInforTable>& tables) override
    {
        shownMode = mode;
        shown = tables;
        ++shows;
    }
    void ClearDrawingProperties() override {}
    void ShowNodeProperties(const CProductStructureNode& node) override { propertiesOf = &node; }
    bool PreviewDrawing(CDrawingWindow* window) override
    {
        previewed = window;
        return true;
    }
    void OnViewActivate(bool activate, QWidget* view) override { activations.push_back({activate, view}); }
    std::optional<QString> ActiveBomTabLabel() const override { return label; }
    void OnTableOutput(QWidget* view) override { outputFrom = view; }

    std::vector<int> codes;
    int shownMode = -1;
    int shows = 0;
    QList<CInforTable> shown;
    CDrawingWindow* previewed = nullptr;
    const CProductStructureNode* propertiesOf = nullptr;
    std::vector<std::pair<bool, QWidget*>> activations;
    std::optional<QString> label;
    QWidget* outputFrom = nullptr;
};

class BomViews : public ::testing::Test {
protected:
    // The comma expression registers the classes and opens the document before BomFixture writes
    // its structure into the project. In the constructor body both calls would come too late,
    // because members are built first.
    BomViews() : fixture((RegisterCoreClasses(), doc.OnNewDocument(), &doc.Project()))
    {
        // The row alternation outlives a view, so without this the colours would depend on which
        // test ran before.
        ResetRowTogglesForTest();
    }
    QStringList Column(const CTableView& view, int col) const
    {
        QStringList texts;
        // Row 0 is the header, so list index i belongs to grid row i + 1.
        for (int row = 1; row < view.Grid().GetRowCount(); ++row)
            texts << view.Grid().GetItemText(row, col);
        return texts;
    }
    // A user BOM view of the fixture's definition with its table stored in the task.
    std::unique_ptr<CUserBomView> BomView()
    {
        auto view = std::make_unique<CUserBomView>(doc, &host);
        view->SetBomDefine(fixture.define);
        // The table is appended to the project before the view takes it, as the view works on a
        // table stored in the task. BuildBomTable later reads the prototype again.
        auto* table = new CBOMTable;
        table->SetName(fixture.define.m_strName);
        doc.Project().AppendInforObject(table);
        view->SetBomTable(table);
        view->InitTablePrototype();
        return view;
    }
    QPoint CellPoint(const CTableView& view, int row, int col) const
    {
        QRect rect;
        view.Grid().GetCellRect(row, col, rect);
        return rect.center();
    }
    QStringList MenuIds(QMenu& menu) const
    {
        QStringList ids;
        // Items are compared by object name, which holds the command number; a dash marks a
        // separator.
        for (QAction* action : menu.actions())
            ids << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        return ids;
    }

    // Declaration order matters: fixture refers to the project inside doc, so doc has to be built
    // before it and destroyed after it.
    CVantrelDoc doc;
    BomFixture fixture;
    RecordingHost host;
};

TEST_F(BomViews, UserBomViewSumsTheWholeStructureAndShowsDetailsWithTheirPath)
{
    // Set before BomView(), because SetBomDefine copies the definition and a later change would
    // not reach the view.
    fixture.define.m_nDefaultSortField = 0;
    auto view = BomView();
    ASSERT_NE(view->BuildBomTable(), 0);
    EXPECT_EQ(view->Grid().GetItemText(0, 1), QStringLiteral("名称"));
    EXPECT_EQ(view->Grid().GetItemText(0, 2), QStringLiteral("数量"));
    EXPECT_EQ(view->m_nSortColumn, 1);  // the definition's default sort field + 1
    EXPECT_EQ(Column(*view, 0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(Column(*view, 1).size(), 4);
    EXPECT_EQ(view->Prototype().back().m_strName, QStringLiteral("Path"));

    // The row is looked up by name, so the test does not depend on how the sort places 垫圈.
    const int row = int(Column(*view, 1).indexOf(QStringLiteral("垫圈"))) + 1;
    view->ShowRowInforTables(row);
    ASSERT_EQ(host.shown.size(), 1);
    EXPECT_EQ(host.shownMode, 0);
    EXPECT_EQ(host.shown[0].m_strName, QStringLiteral("小计凭证清单"));
    EXPECT_EQ(host.shown[0].m_records[0].m_values.back(), QStringLiteral("A-01/P-01"));
    const int shows = host.shows;
    view->ShowRowInforTables(row);  // the same subtotal again: nothing
    EXPECT_EQ(host.shows, shows);
    // Row 0 is the header: without a subtotal the pane is cleared with an empty list.
    view->ShowRowInforTables(0);
    EXPECT_TRUE(host.shown.isEmpty());

    EXPECT_EQ(view->BuildBomTable(), view->BuildBomTable());  // a view without definition or table answers 1
    CUserBomView empty(doc, &host);
    EXPECT_EQ(empty.BuildBomTable(), 1);
}

TEST_F(BomViews, AWrongStoredClassIsReportedAndLeavesTheViewAsItWas)
{
    auto view = BomView();
    ASSERT_NE(view->BuildBomTable(), 0);
    const QStringList before = Column(*view, 1);
    // A stored object of another class takes the place of the product structure, so the summation
    // meets the wrong class behind that id.
    auto* stray = new CBOMTable;
    doc.Project().AppendInforObject(stray);
    doc.Project().m_idProductStructure = stray->ObjectId();
    host.codes.clear();
    // The failure comes before the table is emptied: 0 is returned, the report still reaches the
    // host, and both the rows and the four subtotals stay.
    EXPECT_EQ(view->BuildBomTable(), 0);
    EXPECT_EQ(host.codes, (std::vector<int>{6}));
    EXPECT_EQ(Column(*view, 1), before);
    EXPECT_EQ(view->GetBomTable()->GetSubtotalCount(), 4);
}

TEST_F(BomViews, UserBomMenusAndSortCommands)
{
    auto view = BomView();
    view->resize(400, 300);
    ASSERT_NE(view->BuildBomTable(), 0);
    std::unique_ptr<QMenu> menu = view->ContextMenuAt(CellPoint(*view, 2, 2));
    ASSERT_TRUE(menu);
    // The first two ids are 20055 plus the column: 20056 sorts by 名称 and 20057 by 数量.
    EXPECT_EQ(MenuIds(*menu), (QStringList{"20056", "20057", "-", "426", "427", "-", "428", "429", "430", "436", "-",
                                           "431", "437", "368"}));
    // The right click also moved the focus to the cell under it.
    EXPECT_EQ(view->Grid().GetFocusCell(), (CCellID{2, 2}));
    menu = view->ContextMenuAt(CellPoint(*view, 0, 1));
    ASSERT_TRUE(menu);
    EXPECT_EQ(MenuIds(*menu), (QStringList{"33024", "424"}));
    // The row-number column has no menu, so the result is null.
    EXPECT_FALSE(view->ContextMenuAt(CellPoint(*view, 2, 0)));

    view->OnCommand(20057);  // by 数量
    EXPECT_EQ(view->m_mapSortKeys.FlaggedColumn(), 2);
    EXPECT_EQ(Column(*view, 2), (QStringList{"1", "2", "3", "4"}));
    // Changing the direction keeps the flagged column: 数量 is still the key, and column 0 is
    // renumbered 1 to 4 from the top.
    view->OnCommand(CUserBomView::ID_DESCENDING);
    EXPECT_EQ(Column(*view, 2), (QStringList{"4", "3", "2", "1"}));
    EXPECT_EQ(Column(*view, 0), (QStringList{"1", "2", "3", "4"}));
    view->OnCommand(CUserBomView::ID_SELECT_ALL);
    EXPECT_TRUE(dynamic_cast<CGridCellCheck*>(view->Grid().GetCell(3, 1))->GetCheck());
    view->OnCommand(CUserBomView::ID_CLEAR_ALL);
    EXPECT_FALSE(dynamic_cast<CGridCellCheck*>(view->Grid().GetCell(3, 1))->GetCheck());
    // The grid's header request sorts too.
    EXPECT_EQ(view->OnGridRequest(WM_GRID_SORT_REQUEST, 2, 1), 1);
    // The descending command had left 4, 3, 2, 1; the request turned it round.
    EXPECT_EQ(Column(*view, 2), (QStringList{"1", "2", "3", "4"}));
}

TEST_F(BomViews, ResummationOnlyForADefinitionsExactName)
{
    const HlSmartPtr<CBOMConfig> config(doc.Project().BomConfig().SafeOpenObject(1));
    config->m_bomDefines = {fixture.define};
    std::vector<QString> made;
    doc.SetNewBomViewHandler([&](const CBomDefine& define) { made.push_back(define.m_strName); });
    auto view = BomView();
    // The name with a 1 added is no match: the label has to equal a definition's name in full.
    host.label = QStringLiteral("零件清单1");
    view->OnCommand(CUserBomView::ID_RESUM);
    EXPECT_TRUE(made.empty());
    host.label = QStringLiteral("零件清单");
    view->OnCommand(CUserBomView::ID_RESUM);
    EXPECT_EQ(made, (std::vector<QString>{"零件清单"}));
    // Without an active tab OnResum returns early, so the count stays at 1.
    host.label.reset();
    view->OnCommand(CUserBomView::ID_RESUM);
    EXPECT_EQ(made.size(), 1u);
    view->OnCommand(CUserBomView::ID_REPORT_OUTPUT);
    EXPECT_EQ(host.outputFrom, view.get());
}

TEST_F(BomViews, ProductStructureRowsColoursCheckedIdsAndRenumbering)
{
    CProductStructureView view(doc, &host);
    // BuildBomTable finds the checked nodes through the document, so the view has to be added for
    // the last part of this test.
    doc.AddView(&view);
    view.OnUpdate();
    // Sorted by column 1 descending at first; every row numbered in display order, children after parents.
    EXPECT_EQ(Column(view, 1), (QStringList{"name of A-01", "name of P-02", "name of P-01", "垫圈", "螺钉"}));
    EXPECT_EQ(Column(view, 0), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(view.Grid().GetItemText(0, 1), QStringLiteral("名称"));
    EXPECT_EQ(view.Grid().GetItemText(0, 2), QStringLiteral("图号"));
    EXPECT_EQ(view.Grid().GetItemText(1, 2), QStringLiteral("A-01"));
    // The bought part: component colour, picture 0 under its assembly.
    EXPECT_EQ(view.Grid().GetCell(5, 1)->GetImage(), 0);
    // 垫圈 in row 4 hangs below P-01 in row 3: sorting orders siblings and keeps children behind
    // their parent.
    EXPECT_EQ(view.Grid().GetNodeAtRow(4)->m_pParent, view.Grid().GetNodeAtRow(3));

    view.OnCommand(CProductStructureView::ID_ASCENDING);
    EXPECT_EQ(Column(view, 1), (QStringList{"name of A-01", "螺钉", "name of P-01", "垫圈", "name of P-02"}));
    EXPECT_EQ(Column(view, 0), (QStringList{"1", "2", "3", "4", "5"}));

    // Checked as row 3, then row 2, yet the ids come in row order: 螺钉 (B-01) before P-01.
    for (int row : {3, 2})
        dynamic_cast<CGridCellCheck*>(view.Grid().GetCell(row, 1))->SetCheck(true);
    QList<CInforDbObjectID> ids;
    view.GetCheckedNodeIds(ids);
    EXPECT_EQ(ids, (QList<CInforDbObjectID>{fixture.Node("B-01")->ObjectId(), fixture.Node("P-01")->ObjectId()}));

    // A picked row shows its node's properties while the task extracts information.
    doc.Project().m_bDigInformation = false;
    view.Grid().SetFocusCell(3, 1);
    // With extraction off, the selection passes no node to the host.
    EXPECT_EQ(host.propertiesOf, nullptr);
    doc.Project().m_bDigInformation = true;
    view.Grid().SetFocusCell(5, 1);
    EXPECT_EQ(host.propertiesOf, view.Grid().GetNodeAtRow(5)->m_pData);

    // A BOM view sums the checked nodes only.
    auto bom = BomView();
    ASSERT_NE(bom->BuildBomTable(), 0);
    EXPECT_EQ(Column(*bom, 1), (QStringList{"垫圈"}));  // B-01 is a bought part: no parts list of its own
    doc.RemoveView(&view);
}

// Both views' 368 opens the current-configuration dialog on the view's task.
TEST_F(BomViews, ModifyConfigOpensTheCurrentConfigurationDialog)
{
    doc.Project().SetCurrentIndustry(QStringLiteral("机械"));
    CProductStructureView structure(doc, &host);
    doc.AddView(&structure);
    structure.resize(400, 300);
    structure.OnUpdate();
    auto bom = BomView();
    bom->resize(400, 300);
    ASSERT_NE(bom->BuildBomTable(), 0);
    for (CTableView* view : {static_cast<CTableView*>(&structure), static_cast<CTableView*>(bom.get())}) {
        std::unique_ptr<QMenu> menu = view->ContextMenuAt(CellPoint(*view, 1, 1));
        ASSERT_TRUE(menu);
        QAction* modify = menu->findChild<QAction*>(QStringLiteral("368"));
        ASSERT_NE(modify, nullptr);
        EXPECT_TRUE(modify->isEnabled());
        QString shown, entry;
        // trigger() does not return while the modal dialog is open, so the check is queued
        // beforehand and runs in the dialog's own event loop. It has to close the dialog, or the
        // test would hang. The texts are carried out through captured locals.
        QTimer::singleShot(0, [&] {
            auto* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            shown = dialog->objectName();
            entry = dialog->findChild<QComboBox*>(QStringLiteral("439"))->currentText();
            dialog->close();
        });
        modify->trigger();
        EXPECT_EQ(shown, "438");
        EXPECT_EQ(entry, "当前配置(机械)");
    }
    doc.RemoveView(&structure);
}

TEST_F(BomViews, ProductStructureLookTable)
{
    CProductStructureView view(doc, &host);
    // Has to be set before OnUpdate, which would otherwise sort the rows and give them the
    // alternating colours.
    view.m_nSortColumn = 0;  // unsorted: the rows keep the colours of their nodes
    view.OnUpdate();
    const auto rowOf = [&](const char* text) {
        return int(Column(view, 1).indexOf(QString::fromUtf8(text))) + 1;
    };
    EXPECT_EQ(view.Grid().GetCell(rowOf("螺钉"), 1)->GetBackClr(), kComponentRow);
    EXPECT_EQ(view.Grid().GetCell(rowOf("name of A-01"), 1)->GetImage(), 5);
    EXPECT_EQ(view.Grid().GetCell(rowOf("name of A-01"), 1)->GetBackClr(), kRowBlue);
    EXPECT_EQ(view.Grid().GetCell(rowOf("name of P-01"), 2)->GetBackClr(), kRowYellow);
    // A sort renumbers, and the renumbering repaints every row with the next colour of the alternation.
    view.OnCommand(CProductStructureView::ID_ASCENDING);
    // The colours now follow the row position, not the node: row 1 yellow, row 2 blue in both
    // columns, since one step is taken per row.
    EXPECT_EQ(view.Grid().GetCell(1, 2)->GetBackClr(), kRowYellow);
    EXPECT_EQ(view.Grid().GetCell(2, 2)->GetBackClr(), kRowBlue);
    EXPECT_EQ(view.Grid().GetCell(2, 1)->GetBackClr(), kRowBlue);
}

TEST_F(BomViews, DeletingAsksOnceAndTakesCheckedNodesOrTheRightClickedOne)
{
    // prompts answers and logs every question while scope is alive; it is declared first so that
    // it outlives scope.
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    CProductStructureView view(doc, &host);
    view.resize(400, 300);
    view.OnUpdate();
    const HlSmartPtr<CProductStructure> structure = fixture.Structure();

    // Nothing checked, no right-clicked row: nothing asked, nothing deleted, the view rebuilt.
    view.OnCommand(CProductStructureView::ID_DELETE);
    EXPECT_TRUE(prompts.asked.empty());
    // Six rows are the header and the five nodes.
    EXPECT_EQ(view.Grid().GetRowCount(), 6);

    // Checked rows: one question; Cancel deletes nothing.
    view.OnCommand(CProductStructureView::ID_SELECT_ALL);
    // Only one answer is scripted, for the single question that covers all checked rows.
    prompts.messageAnswers = {sys::IDCANCEL};
    view.OnCommand(CProductStructureView::ID_DELETE);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("确定要删除所有选中项？"));
    EXPECT_EQ(prompts.asked[0].style & sys::MB_BUTTONMASK, unsigned(sys::MB_OKCANCEL));
    EXPECT_EQ(structure->GetUnits().size(), 5);

    // A right-clicked parent, nothing checked: it goes alone, its children stand in its place.
    view.OnCommand(CProductStructureView::ID_CLEAR_ALL);
    // The checks are cleared first so that the right-clicked row counts; ContextMenuAt on row 1
    // picks A-01 for the deletion.
    ASSERT_TRUE(view.ContextMenuAt(CellPoint(view, 1, 1)));
    prompts.messageAnswers = {sys::IDOK};
    view.OnCommand(CProductStructureView::ID_DELETE);
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].text, QStringLiteral("确定要删除当前项？"));
    EXPECT_EQ(fixture.Children(structure->GetRootNode()), (QStringList{"P-01", "P-02", "B-01"}));
    EXPECT_FALSE(fixture.Node("P-01")->m_idDesignArchive.IsErased());
    EXPECT_EQ(view.Grid().GetRowCount(), 5);
    // The deleted node was the picked one, so no pointer to it may remain.
    EXPECT_EQ(view.SelectedItem(), nullptr);

    // A checked parent with its checked child: both go, and nothing points at them.
    const int p01 = int(Column(view, 2).indexOf(QStringLiteral("P-01"))) + 1;
    dynamic_cast<CGridCellCheck*>(view.Grid().GetCell(p01, 1))->SetCheck(true);
    // A child follows its parent in the grid, so p01 + 1 is 垫圈. Deleting P-01 alone would have
    // moved 垫圈 up; with both checked, 4 units drop to 2.
    dynamic_cast<CGridCellCheck*>(view.Grid().GetCell(p01 + 1, 1))->SetCheck(true);
    view.Grid().SetFocusCell(p01, 1);
    prompts.messageAnswers = {sys::IDOK};
    view.OnCommand(CProductStructureView::ID_DELETE);
    EXPECT_EQ(fixture.Children(structure->GetRootNode()), (QStringList{"P-02", "B-01"}));
    EXPECT_EQ(structure->GetUnits().size(), 2);
    // The empty text is B-01's: a bought part shows no 图号.
    EXPECT_EQ(Column(view, 2), (QStringList{"P-02", ""}));
}

// 364 "添加现有零部件(&E)" is the task's add-drawing command: the frame's add-file dialog is asked.
TEST_F(BomViews, AddingExistingPartsRunsTheTasksAddDrawingCommand)
{
    CProductStructureView view(doc, &host);
    view.OnUpdate();
    const std::unique_ptr<QMenu> menu = view.ContextMenuAt(CellPoint(view, 1, 1));
    ASSERT_TRUE(menu);
    const QAction* existing = menu->findChild<QAction*>(QStringLiteral("364"));
    ASSERT_NE(existing, nullptr);
    EXPECT_TRUE(existing->isEnabled());

    struct AskingFrame : CEngineTaskFrame {
        std::optional<ChosenDrawingFiles> AskDrawingFiles(const QString& filter, const QString&) override
        {
            // The filter is noted and nullopt returned, as if the user had cancelled, so no
            // drawing is added.
            filters << filter;
            return std::nullopt;
        }
        QStringList filters;
    } frame;
    // A second task is needed because the frame is given at construction and doc was made without
    // one.
    CVantrelDoc task(&frame);
    CProductStructureView taskView(task, &host);
    taskView.OnCommand(CProductStructureView::ID_EXISTING);
    ASSERT_EQ(frame.filters.size(), 1);
    EXPECT_TRUE(frame.filters[0].startsWith(QStringLiteral("图纸文件(*.dwg;")));
}

TEST_F(BomViews, ActivationReachesTheFrameAndTheDocumentFindsItsViews)
{
    CRecordingTaskEvents events;
    doc.SetAutoTask(&events);
    auto view = BomView();
    doc.AddView(view.get());
    view->OnActivateView(true);
    ASSERT_EQ(host.activations.size(), 1u);
    EXPECT_EQ(host.activations[0].second, view.get());
    // Never added to the document: activation works all the same, but GetProductStructureView
    // answers null below.
    CProductStructureView structure(doc, &host);
    structure.OnActivateView(true);
    structure.OnActivateView(false);
    view->OnActivateView(false);
    EXPECT_EQ(events.log, QStringList({"Activate", "Activate", "Deactivate", "Deactivate"}));
    // events is local and doc outlives it, so the pointer is withdrawn.
    doc.SetAutoTask(nullptr);
    EXPECT_EQ(doc.GetBomViewFromName(QStringLiteral("零件清单")), view.get());
    EXPECT_EQ(doc.GetProductStructureView(), nullptr);
    doc.RemoveView(view.get());
    EXPECT_EQ(doc.GetBomViewFromName(QStringLiteral("零件清单")), nullptr);
}

}  // namespace

namespace {

// A structure whose title block labels 名称 and carries the normal frame size; one drawing in it.
CInforDbObjectID LabelledStructure(CVantrelProject& project, const QString& formSize)
{
    CInforDiggerConfig config;
    CInforTableConfig title;
    title.m_strName = QStringLiteral("标题栏");
    title.m_nFlags = CInforTableConfig::kAttributeTable | CInforTableConfig::kTitleBlock;
    CInforField name = field("名称"), code = field("图号", CInforField::kKey), size = field("-NormalFormSize-");
    name.m_strDisplayName = QStringLiteral("零件名称");
    title.m_fields = {name, code, size};
    config.m_tables = {title};
    auto* structure = new CProductStructure;
    project.AppendInforObject(structure);
    structure->InitUsingConfig(&config);
    HlSmartPtr<CViewPort> viewPort(new CViewPort);
    CInforTable table = CInforTable::FromConfig(title);
    // The values line up with title.m_fields by position: name, code, size.
    table.m_records = {CInforTableRecord{{QStringLiteral("泵体"), QStringLiteral("P-01"), formSize}}};
    viewPort->SetInforTables({table});
    project.AppendInforObject(viewPort.get());
    const CInforDbObjectID window(project.AppendInforObject(new CDrawingWindow(viewPort, QStringLiteral("P-01.dxf"), 1)));
    CDiggerContex context(&project);
    structure->AddArchive(CEngineerArchive(window, 1), nullptr, &context);
    return structure->ObjectId();
}

TEST_F(BomViews, NodeFieldsByLabelOrKeyAndTheNormalFrameSize)
{
    // Points the project at a second structure; the fixture's own is no longer the current one.
    doc.Project().m_idProductStructure = LabelledStructure(doc.Project(), QStringLiteral("A3"));
    const HlSmartPtr<CProductStructure> structure(doc.Project().m_idProductStructure.SafeOpenObject(0));
    const HlSmartPtr<CProductStructureNode> node(structure->GetUnits().front().SafeOpenObject(0));
    QString value;
    EXPECT_EQ(doc.GetProjAndFildID(node.get(), value, QStringLiteral("零件名称")), 1);
    EXPECT_EQ(value, QStringLiteral("泵体"));
    EXPECT_EQ(doc.GetProjAndFildID(node.get(), value, QStringLiteral("图号")), 1);  // no label: the key
    EXPECT_EQ(value, QStringLiteral("P-01"));
    // A field with a label is found by that label alone; its own name then gives 0.
    EXPECT_EQ(doc.GetProjAndFildID(node.get(), value, QStringLiteral("名称")), 0);  // labelled otherwise
    EXPECT_EQ(doc.GetProjAndFildID(nullptr, value, QStringLiteral("图号")), 0);
    EXPECT_EQ(doc.GetNodeFormSize(node.get(), value), 1);
    EXPECT_EQ(value, QStringLiteral("A3"));

    doc.Project().m_idProductStructure = LabelledStructure(doc.Project(), QString());
    const HlSmartPtr<CProductStructure> other(doc.Project().m_idProductStructure.SafeOpenObject(0));
    const HlSmartPtr<CProductStructureNode> bare(other->GetUnits().front().SafeOpenObject(0));
    // Preset so that the check can tell an untouched value from one set to empty.
    value = QStringLiteral("unchanged");
    EXPECT_EQ(doc.GetNodeFormSize(bare.get(), value), 0);  // no value and a drawing without a frame
    EXPECT_EQ(value, QStringLiteral("unchanged"));
}

}  // namespace

#include "platform/framework/DrawingDoc.h"
#include "vantrel/bomviews/TableOutputDlg.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

class OutputDialog : public BomViews {
protected:
    OutputDialog()
    {
        auto* drawing = new CDrawingDoc;
        // Only the path counts: its folder becomes the dialog's first proposal and receives the
        // report.
        drawing->SetFileName(folder.filePath(QStringLiteral("A-01.dxf")));
        doc.Project().m_drawingDocs.append(CInforDbObjectID(doc.Project().AppendInforObject(drawing)));
        // The title names the workbook: Task gives Task.xlsx.
        doc.SetTitle(QStringLiteral("Task"));
        bom = BomView();
        bom->BuildBomTable();
        doc.AddView(bom.get());
    }
    // Runs before bom is destroyed, so the document never holds a dead view.
    ~OutputDialog() override { doc.RemoveView(bom.get()); }
    QStringList Checked(const CTableOutputDlg& dialog) const { return dialog.CheckedTablesBottomUp(); }

    QTemporaryDir folder;
    std::unique_ptr<CUserBomView> bom;
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope{prompts};
};

TEST_F(OutputDialog, FirstChecksFollowTheOpenerAndTheWriterGetsTheListBottomUp)
{
    const QStringList labels = {QStringLiteral("零件清单"), QStringLiteral("B")};
    // The opener decides the first checks: MainFrame checks every table, TableView only the named
    // one, Other none at all.
    CTableOutputDlg fromFrame(doc, labels, CTableOutputDlg::Opener::MainFrame, QString());
    EXPECT_EQ(Checked(fromFrame), (QStringList{"B", "零件清单"}));  // A above B reaches the writer as B, A
    EXPECT_EQ(QDir::fromNativeSeparators(fromFrame.Folder()->currentText()), folder.path() + u'/');
    CTableOutputDlg fromView(doc, labels, CTableOutputDlg::Opener::TableView, QStringLiteral("B"));
    EXPECT_EQ(Checked(fromView), QStringList{"B"});
    CTableOutputDlg other(doc, labels, CTableOutputDlg::Opener::Other, QStringLiteral("B"));
    EXPECT_TRUE(Checked(other).isEmpty());
    // 1466 checks all tables and 1467 unchecks them.
    other.findChild<QPushButton*>(QStringLiteral("1466"))->click();
    EXPECT_EQ(Checked(other).size(), 2);
    other.findChild<QPushButton*>(QStringLiteral("1467"))->click();
    EXPECT_TRUE(Checked(other).isEmpty());
}

TEST_F(OutputDialog, NothingCheckedOrNoFolderIsSaidAndTheDialogStays)
{
    CTableOutputDlg dialog(doc, {QStringLiteral("零件清单")}, CTableOutputDlg::Opener::Other, QString());
    // Button 1 confirms the dialog; the first click stops at the empty selection, the second, with
    // all checked, at a folder that does not exist.
    dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("没有被选中的表项"));
    dialog.findChild<QPushButton*>(QStringLiteral("1466"))->click();
    dialog.Folder()->setEditText(folder.filePath(QStringLiteral("missing")));
    dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].text, QStringLiteral("路径无效，请重新填写"));
    // Rejected is also the result of a dialog that has not been finished, so this shows that
    // neither click accepted it.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(OutputDialog, AWrittenReportOpensTheFolderAFailedOneKeepsTheDialog)
{
    CTableOutputDlg failing(doc, {QStringLiteral("零件清单")}, CTableOutputDlg::Opener::MainFrame, QString());
    // The saver is replaced by one that reports failure without writing, so the dialog has to stay
    // open and usable.
    failing.SetSaver([](const CReportWorkbook&, const QString&, QString*) { return false; });
    failing.findChild<QPushButton*>(QStringLiteral("1"))->click();
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files).isEmpty());
    EXPECT_EQ(failing.result(), QDialog::Rejected);
    EXPECT_TRUE(failing.IsExcelClosed());  // OK works again
    EXPECT_TRUE(prompts.asked.empty());   // no folder opened

    CTableOutputDlg dialog(doc, {QStringLiteral("零件清单")}, CTableOutputDlg::Opener::MainFrame, QString());
    // The default saver writes a real file into the temporary folder, and opening that folder is
    // logged as a prompt of kind desktop instead of being done.
    dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("Task.xlsx"))));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(doc.GetReportFiles(), QStringList{folder.filePath(QStringLiteral("Task.xlsx"))}) << "the task keeps it for packaging";
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, QStringLiteral("desktop"));
}

TEST_F(OutputDialog, ATaskWithoutDrawingsListsNothing)
{
    doc.Project().m_drawingDocs.clear();
    CTableOutputDlg dialog(doc, {QStringLiteral("零件清单")}, CTableOutputDlg::Opener::MainFrame, QString());
    // Without drawings there is no folder to propose, and the passed label is not listed either.
    EXPECT_EQ(dialog.Tables()->topLevelItemCount(), 0);
    EXPECT_TRUE(dialog.Folder()->currentText().isEmpty());
}

}  // namespace
