/*
 * Drives the Pellion control the way a container would, through dispatch ids, key events, menu
 * commands and saved properties, and checks what it answers. The fixture's Call, Put and Get carry
 * most requests; the outcome is read from the page number, the last-error text, the state behind
 * Documents() and a frame double that records view, tree and toolbar changes. Some tests load a
 * document without Show, so they cover the control before its window exists. Steps within a test
 * build on each other, since the open document, page group, zoom and last error persist between
 * calls. Wheel zoom, scroll mapping and the type description are checked without a control.
 */
#include "ControlFixture.h"

#include "pellion/ControlSurface.h"
#include "pellion/PellionModule.h"
#include "pellion/ScrollMapping.h"
#include "pellion/Trace.h"
#include "platform/testkit/TestEnv.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

using namespace pellion;
using namespace pelliontest;

namespace {

// The values are the ids the control dispatches on, so they must stay equal to its member table
// and can't be renumbered here. It is unscoped so that the names convert to int for Call, Put, Get
// and invoke. The tests also use ids 7 and 44, which have no name in this list.
enum Dispid {
    FileName = 3, ShowScale = 4, MarginBenchmark = 5, ConvertDwgByMargin = 6, DisplayMode = 8, SetZoomFull = 9,
    SetNewFileName = 10, GetDimensionCount = 11, ShowDimension = 12, GetCurRectPoint = 14, SetClickRect = 15,
    GotoFirst = 16, GotoPre = 17, GotoNext = 18, GotoLast = 19, GotoPage = 20, ExchangeToCover = 21,
    ExchangeToGxk = 22, ExchangeToGchk = 23, GetCurrentPageNO = 24, GetDocType = 25, GetPageNumber = 26,
    GetCurrentModePageCount = 27, ExchangeGxkAndGchk = 28, GetDocInformation = 29, GetClickState = 31,
    SetClickState = 32, SetCustomBKColor = 35, GetCustomBKColor = 36, LoadOSDFile = 38,
    SetGetShowErrorMsgFlag = 42, SetGetToolWindowState = 45, SetToolWindowState = 51, GetToolWindowState = 52,
};

// A raster document double with a page count, so menus and page steps can be checked before raster
// pages are drawn.
class RasterPages : public CRasterDocument {
public:
    explicit RasterPages(int pages) : pages(pages) {}
    bool Open(const QString&) override { return true; }
    bool IsOpen() const override { return true; }
    QString Path() const override { return {}; }
    int PageCount() const override { return pages; }
    int CurrentPage() const override { return page; }
    // Pages count from zero here. With three pages, 0 to 2 are accepted, while -1 and 3 return
    // false and leave the current page as it was.
    bool ShowPage(int p) override
    {
        if (p < 0 || p >= pages)
            return false;
        page = p;
        return true;
    }
    int ImageWidth() const override { return 640; }
    int ImageHeight() const override { return 480; }
    int BitDepth() const override { return 24; }
    QString FormatName() const override { return "PNG"; }
    // Scale and Origin hand out references to the members, so a caller changes this object's own
    // zoom and position in place.
    float& Scale() override { return scale; }
    QPointF& Origin() override { return origin; }
    void SetImageRect(const QRect&) override {}

    int pages;
    int page = 0;
    float scale = 1;
    QPointF origin;
};

}  // namespace

// The fixture file has a cover on page 1, process cards on pages 2 and 3, and operation cards on
// pages 4 to 6. Page() counts through the whole document, while GotoPage and GetCurrentPageNO
// count from one within the current group.
TEST_F(ControlTest, PageStepsWrapWithinTheGroupAndGotoPageClamps)
{
    EXPECT_FALSE(TraceEnabled()) << "the first control switches the module's trace off";
    Show();
    ASSERT_EQ(Call(LoadOSDFile, {Fixture("card.osd", processCards("GXK")), ""}).toInt(), 1);
    Call(ExchangeToGchk);
    EXPECT_EQ(Page(), 2);
    Call(GotoPre);
    EXPECT_EQ(Page(), 3) << "previous on the first page of the group wraps to its last";
    Call(GotoNext);
    EXPECT_EQ(Page(), 2) << "next on the last page wraps to the first";
    Call(ExchangeToGxk);
    EXPECT_EQ(Page(), 5) << "operation cards start on their second page";
    const struct {
        short page;
        // Operation cards begin at page 4, so argument 2 gives 4 + 2 - 1 = 5. Arguments 0 and -5
        // clamp to the group's first page, 4, and 999 clamps to its last, 6.
        int shown;
    } cases[] = {{0, 4}, {-5, 4}, {2, 5}, {999, 6}};
    for (const auto& c : cases) {
        Call(GotoPage, {c.page});
        EXPECT_EQ(Page(), c.shown) << c.page;
    }
    // The loop ended on document page 6, which is the third page of the group.
    EXPECT_EQ(Call(GetCurrentPageNO).toInt(), 3);
    EXPECT_EQ(Call(GetCurrentModePageCount).toInt(), 3);
    // The argument selects a group as DisplayMode does: 0 gives the three operation cards, 1 the
    // two process cards and 2 the single cover.
    EXPECT_EQ(Call(GetPageNumber, {short(0)}).toInt(), 3);
    EXPECT_EQ(Call(GetPageNumber, {short(1)}).toInt(), 2);
    EXPECT_EQ(Call(GetPageNumber, {short(2)}).toInt(), 1);
    EXPECT_EQ(Call(GetDocType).toString(), "p");
    EXPECT_EQ(Call(GetDocInformation, {QString("有无过程卡")}).toString(), "Yes");
    // A question the control doesn't recognise is answered "No", not with an error.
    EXPECT_EQ(Call(GetDocInformation, {QString("其他")}).toString(), "No");
}

TEST_F(ControlTest, DisplayModeMirrorAndTheCycleOfPageClasses)
{
    Show();
    ASSERT_EQ(Call(LoadOSDFile, {Fixture("card.osd", processCards("GXK")), ""}).toInt(), 1);
    QSignalSpy spy(control.get(), &CPellionCtrl::PageExchanged);
    Put(DisplayMode, short(0));
    EXPECT_EQ(control->Documents().m_baseDoc.m_nPageMode, osd::ModeOperationCard);
    EXPECT_EQ(control->Documents().m_nDisplayMode, 2) << "the mirror holds the page mode after a set";
    // This read must come after the check above it: reading the property rewrites the mirror from
    // the page mode to the property's own value, 0.
    EXPECT_EQ(Get(DisplayMode).toInt(), 0);
    EXPECT_EQ(control->Documents().m_nDisplayMode, 0);
    // Drops the signals caused by setting DisplayMode, so that the count below belongs to the
    // exchange alone.
    spy.clear();
    // From operation cards the cycle goes on to the cover.
    Call(ExchangeGxkAndGchk);
    EXPECT_EQ(control->Documents().m_baseDoc.m_nPageMode, osd::ModeCover);
    ASSERT_EQ(spy.size(), 2) << "once from the page-mode switch, once at the end";
    EXPECT_EQ(spy[1][1].toInt(), 1);
}

TEST_F(ControlTest, ExchangeRefusalsOfProcessDocuments)
{
    Show();
    // Only operation cards: neither a cover nor process cards to go to.
    ASSERT_EQ(Call(LoadOSDFile, {Fixture("ops.osd", processCards("GXK", false, false)), ""}).toInt(), 1);
    // Puts the control in the operation-card group first, because the refusal text depends on the
    // group that is showing.
    Call(ExchangeToGxk);
    Call(ExchangeGxkAndGchk);
    EXPECT_EQ(LastError(), "工序卡时不能切换到封面或过程卡\n");
    // The second document is of another type, for which the exchange is refused with a different
    // text whatever pages it has.
    ASSERT_EQ(Call(LoadOSDFile, {Fixture("list.osd", processCards("OSD")), ""}).toInt(), 1);
    Call(ExchangeGxkAndGchk);
    EXPECT_EQ(LastError(), "参数类型不准确\n");
}

TEST_F(ControlTest, GotoNextKeepsAnEarlierErrorAndGotoFirstReplacesIt)
{
    Show();
    ASSERT_EQ(Call(LoadOSDFile, {Fixture("list.osd", processCards("OSD")), ""}).toInt(), 1);
    Call(ExchangeToCover);
    // Asserted because the rest of the test needs a known earlier text in place; without it the
    // GotoNext check would prove nothing.
    ASSERT_EQ(LastError(), "切换到封面有错！\n");
    Call(GotoNext);
    EXPECT_EQ(LastError(), "切换到封面有错！\n");
    // GotoFirst writes its own text on failure, which shows that the unchanged text after GotoNext
    // is specific to that call.
    Call(GotoFirst);
    EXPECT_EQ(LastError(), "GotoFirst错误！\n");
}

// Every last-error text of the control's operations, byte for byte, with the call that sets it.
TEST_F(ControlTest, LastErrorTexts)
{
    const QString list = Fixture("list.osd", processCards("OSD"));
    const QString card = Fixture("card.osd", processCards("GXK"));
    struct Case {
        const char* text;
        std::function<void()> call;
    };
    // The cases run in order and share one control. The early ones rely on no document being open;
    // the case that loads the list leaves it open for those after it, up to the one that loads
    // p.osd. Moving a case can change which text its call produces.
    const std::vector<Case> cases = {
        {"文件名为空或文件不存在！\n", [&] { Call(LoadOSDFile, {dir.filePath("none.osd"), ""}); }},
        {"文件打开不成功！\n", [&] { Call(GetDimensionCount); }},
        {"文件设置不成功！/n", [&] { Call(ShowDimension, {0, 255, short(0), true}); }},
        {"文件设置错误！\n", [&] { Call(SetZoomFull); }},
        {"SetClickRect有错误！\n", [&] { Call(SetClickRect, {0.f, 0.f, 1.f, 1.f}); }},
        {"SetGetShowErrorMsgFlag有错误！\n", [&] { Call(SetGetShowErrorMsgFlag, {0, 2}); }},
        {"调用SetGetToolWindowState函数的参数不合法！\n", [&] { Call(SetGetToolWindowState, {3, 0, 1}); }},
        {"调用SetGetToolWindowState函数的参数不合法！\n", [&] { Call(GetToolWindowState, {0}); }},
        {"GotoFirst错误！\n",
         [&] {
             Call(LoadOSDFile, {list, ""});
             Call(GotoFirst);
         }},
        {"GotoPre错误！\n", [&] { Call(GotoPre); }},
        {"GotoLast错误！\n", [&] { Call(GotoLast); }},
        {"切换到封面有错！\n", [&] { Call(ExchangeToCover); }},
        {"ExchangeToGxk有错误！\n", [&] { Call(ExchangeToGxk); }},
        {"ExchangeToGchk有错误！", [&] { Call(ExchangeToGchk); }},
        {"参数类型不准确\n", [&] { Call(ExchangeGxkAndGchk); }},
        {"过程卡时不能切换到封面或过程卡\n",
         [&] {
             Call(LoadOSDFile, {Fixture("p.osd", processCards("GXK", false, true, false)), ""});
             Call(ExchangeToGchk);
             Call(ExchangeGxkAndGchk);
         }},
        {"没有从LoadOSDFile接口加载OSD文件。\r\n",
         [&] {
             // Opens the card through the FileName property, not LoadOSDFile, which is the
             // condition the expected text complains about.
             Put(FileName, card);
             // Cleared so that the text can only come from choosing the menu.
             control->Documents().m_strLastError.clear();
             control->ChooseContextMenu();
         }},
    };
    for (const Case& c : cases) {
        c.call();
        // Line endings are part of the comparison: the ExchangeToGchk text has none and the last
        // one ends in a carriage return and line feed, so the texts can't be tidied to one form.
        EXPECT_EQ(LastError(), QString::fromUtf8(c.text));
    }
    // The card opened by the last case is still loaded. With a window and a document present, the
    // same SetZoomFull call that failed in the table now succeeds.
    Show();
    control->Documents().m_strLastError.clear();
    Call(SetZoomFull);
    EXPECT_EQ(LastError(), "") << "a page of any size fits";
    // GetPage returns a reference, so this replaces the current page inside the document with a
    // default-constructed one that can't be fitted.
    control->Documents().m_baseDoc.GetPage(Page()) = osd::COsdPage();
    Call(SetZoomFull);
    EXPECT_EQ(LastError(), "distx 错误\n");
    RasterPages raster(2);
    control->SetRasterDocument(&raster);
    // Makes the raster document the active one, which has no dimensions to count: the call answers
    // 0 and sets its own text.
    control->Documents().m_cActiveDoc = 'y';
    EXPECT_EQ(Call(GetDimensionCount).toInt(), 0);
    EXPECT_EQ(LastError(), "显示文件不对！\n");
    // The raster double lives on this function's stack while the control belongs to the fixture,
    // so it must be detached before the function returns.
    control->SetRasterDocument(nullptr);
}

TEST_F(ControlTest, ClickStateZoomAndScale)
{
    Show();
    ASSERT_EQ(Call(LoadOSDFile, {Fixture("card.osd", processCards("GXK")), ""}).toInt(), 1);
    Call(SetZoomFull);
    const float fitted = control->Zoom();
    // The width allows 400 / 200 = 2 and the height 300 / 100 = 3; the smaller factor wins so that
    // the whole page fits.
    EXPECT_FLOAT_EQ(fitted, 2.0f) << "400 x 300 client area over a 200 x 100 page";
    EXPECT_EQ(frame->view.position[0], 50);
    // State "a" acts at once: it doubles the zoom and leaves the control in state 'b'.
    Call(SetClickState, {QString("a")});
    EXPECT_EQ(control->Documents().m_cClickState, 'b');
    EXPECT_FLOAT_EQ(control->Zoom(), 2 * fitted);
    EXPECT_FLOAT_EQ(Get(ShowScale).toFloat(), 2 * fitted);
    // Zero and negative scales are ignored, and the property keeps reporting the earlier value.
    for (const float bad : {0.0f, -1.0f}) {
        Put(ShowScale, bad);
        EXPECT_FLOAT_EQ(Get(ShowScale).toFloat(), 2 * fitted);
    }
    // These go straight to SetShowScale because dispatch already refuses a scale that isn't finite
    // with DISP_E_OVERFLOW, so Put would never reach the setter's own check.
    for (const float bad : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
        control->SetShowScale(bad);
        EXPECT_FLOAT_EQ(Get(ShowScale).toFloat(), 2 * fitted) << bad;
    }
    Call(SetClickState, {QString("w")});
    EXPECT_EQ(Call(GetClickState).toString(), "w");
    // A letter that isn't a known state falls back to "n"; it doesn't keep the "w" set before.
    Call(SetClickState, {QString("x")});
    EXPECT_EQ(Call(GetClickState).toString(), "n");
}

TEST_F(ControlTest, ZoomFullWithoutAClientAreaChangesNothing)
{
    ASSERT_EQ(Call(LoadOSDFile, {Fixture("card.osd", processCards("GXK")), ""}).toInt(), 1);
    // The window was never shown, so there is no area to fit into: the zoom stays at 1 and no
    // error is recorded.
    Call(SetZoomFull);
    EXPECT_FLOAT_EQ(control->Zoom(), 1.0f);
    EXPECT_EQ(LastError(), "");
}

TEST(WheelZoom, StepsAndLimits)
{
    const struct {
        float from;
        int steps;
        // The rows fit steps of 0.01 above 0.1 and halving or doubling below it. From 0.11, five
        // steps down would give 0.06 but stop at 0.1, where the step size changes; 0.02 halves to
        // 0.01 and is raised to the lower limit 0.0125; 63.99 plus three steps is cut to 64.
        float to;
    } cases[] = {{0.11f, -5, 0.1f}, {0.1f, -1, 0.05f}, {0.02f, -1, 0.0125f}, {0.05f, 1, 0.1f},
                 {63.99f, 3, 64.0f}, {0.0125f, -1, 0.0125f}, {64.0f, 1, 64.0f}, {1.0f, -2, 0.98f}};
    for (const auto& c : cases)
        EXPECT_NEAR(WheelZoom(c.from, c.steps), c.to, 1e-6) << c.from << " " << c.steps;
}

TEST(ScrollMapping, PositionFiftyCentresThePage)
{
    CScrollMapping m;
    // The client area starts at (4, 4), so its offset has to be added to screen origins and taken
    // off again before asking for a position.
    m.Recompute(QRectF(4, 4, 400, 300), QRectF(0, 0, 200, 100), 1.0f);
    // Origin at 50: the page's 200 units sit in the middle of the 400-pixel client area.
    EXPECT_FLOAT_EQ(m.OriginX(50), 100 + 4);
    // The reverse direction: 104 - 4 = 100 pixels from the client edge maps back to position 50.
    EXPECT_EQ(m.PositionX(m.OriginX(50) - 4), 50);
    // A mapping that was never computed answers 0 for any offset tried here.
    CScrollMapping empty;
    EXPECT_EQ(empty.PositionX(10), 0);
}

TEST_F(ControlTest, OneRasterPageMenuHasNoPageItems)
{
    // The three-page run proves that the items exist under these ids, so their absence with one
    // page means something.
    for (const int pages : {1, 3}) {
        RasterPages raster(pages);
        control->SetRasterDocument(&raster);
        CControlDocuments& d = control->Documents();
        // Sets by hand the state that opening a raster file would leave, so menu 1015 is chosen
        // without a file.
        d.m_nDocKind = osd::KindRaster;
        d.m_cActiveDoc = 'y';
        d.m_bFileOpened = true;
        ASSERT_EQ(control->ChooseContextMenu(), 1015);
        // The caller owns the built menu. It is declared after the raster document and so is
        // destroyed first.
        std::unique_ptr<QMenu> menu(control->BuildContextMenu(1015));
        // Each action carries its command id as object name, which is how findChild locates it.
        for (const char* id : {"32777", "32778", "32779", "32780"})
            EXPECT_EQ(menu->findChild<QAction*>(id) != nullptr, pages > 1) << id;
        // With the page items left out, the menu must not begin with the separator that would have
        // followed them.
        EXPECT_FALSE(menu->actions().front()->isSeparator());
        // The double dies at the end of each pass, so the control has to let go of it here.
        control->SetRasterDocument(nullptr);
    }
}

TEST_F(ControlTest, GroupSubmenuListsTheContentEntries)
{
    ASSERT_EQ(Call(LoadOSDFile, {Fixture("list.osd", processCards("BOM")), ""}).toInt(), 1);
    ASSERT_EQ(control->ChooseContextMenu(), 1004);
    std::unique_ptr<QMenu> menu(control->BuildContextMenu(1004));
    // findChild searches recursively, so it also finds actions inside the group submenu.
    QAction* first = menu->findChild<QAction*>("32791");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), "封面");
    ASSERT_TRUE(menu->findChild<QAction*>("32793"));
    // Triggering the action runs the same path as a user's click: the third entry selects page
    // mode 2 and moves to that group's first page, 4.
    menu->findChild<QAction*>("32793")->trigger();
    EXPECT_EQ(control->Documents().m_baseDoc.m_nPageMode, 2);
    EXPECT_EQ(Page(), 4);
}

TEST_F(ControlTest, PersistedPropertiesAndTheIgnoredOnes)
{
    // Both puts are accepted and then ignored: the properties keep reporting true and false.
    Put(MarginBenchmark, false);
    EXPECT_TRUE(Get(MarginBenchmark).toBool());
    Put(ConvertDwgByMargin, true);
    EXPECT_FALSE(Get(ConvertDwgByMargin).toBool());
    QVariantMap saved = control->SaveProperties();
    EXPECT_EQ(saved.value("MarginBenchmark"), true);
    EXPECT_EQ(saved.value("ClientEdge"), true);
    EXPECT_EQ(saved.value("DlgModalFrame"), false);
    EXPECT_EQ(saved.value("ClickGetRectFlag"), false);
    EXPECT_EQ(saved.value("FileName"), "");
    EXPECT_EQ(saved.value("_Version"), 0x10000);

    const QString card = Fixture("card.osd", processCards("GXK"));
    // Reuses the saved map with two entries changed, so the load sees a complete set of
    // properties.
    saved["FileName"] = card;
    saved["ClientEdge"] = false;
    control->LoadProperties(saved);
    EXPECT_EQ(Get(FileName).toString(), card);
    EXPECT_EQ(control->Documents().m_nDocKind, 0) << "a persisted file name does not open";
    EXPECT_FALSE(control->GetClientEdge());
    // Reset brings back the defaults for both values that were just loaded.
    control->ResetProperties();
    EXPECT_TRUE(control->GetClientEdge());
    EXPECT_EQ(Get(FileName).toString(), "");
}

TEST_F(ControlTest, FileNameSetBeforeTheWindowOpensAndShowsLater)
{
    Put(FileName, Fixture("card.osd", processCards("GXK")));
    // The document is opened at once, while the work on the view and tree waits until there is a
    // window.
    EXPECT_EQ(control->Documents().m_nDocKind, osd::KindProcess);
    EXPECT_FALSE(control->IsWindowCreated());
    EXPECT_EQ(frame->treeRebuilds, 0);
    control->show();
    ASSERT_TRUE(control->IsWindowCreated());
    EXPECT_TRUE(frame->view.scrollBarsVisible);
    // Exactly one rebuild and one node selection: the deferred work must not run again for the
    // same opening.
    EXPECT_EQ(frame->treeRebuilds, 1);
    EXPECT_EQ(frame->nodeSelections, 1);
    EXPECT_FALSE(frame->treeShown) << "the tree starts hidden";
}

TEST_F(ControlTest, FailedOpensAndTheOpenDrawingCount)
{
    Show();
    // The count is static and shared by every control in the process, so the test compares against
    // this starting value and not zero.
    const int before = CPellionApp::m_nOpenDrawingCount;
    EXPECT_FALSE(Call(SetNewFileName, {dir.filePath("missing.dxf")}).toBool());
    // A failed open leaves neither a document kind nor a file name behind.
    EXPECT_EQ(control->Documents().m_nDocKind, 0);
    EXPECT_EQ(Get(FileName).toString(), "");
    EXPECT_FALSE(frame->view.scrollBarsVisible);
    const QString broken = Fixture("broken.osd", osdtest::osdText({"[总体信息]", "图纸类型=OSD"}, "6"));
    EXPECT_EQ(Call(LoadOSDFile, {broken, ""}).toInt(), 0) << "a failed open answers 0";
    EXPECT_FALSE(LastError().isEmpty());
    EXPECT_EQ(CPellionApp::m_nOpenDrawingCount, before);

    QByteArray out;
    const QString dxf = dir.filePath("part.dxf");
    // Writes a real drawing holding a single line from (0, 0) to (50, 20). It needs python3 with
    // the ezdxf module; the tool's output is shown if it fails.
    ASSERT_EQ(testkit::runTool("/usr/bin/python3",
                               {"-c", "import ezdxf,sys\nd=ezdxf.new('R2000')\nd.modelspace().add_line((0,0),(50,20))\n"
                                      "d.saveas(sys.argv[1])",
                                dxf},
                               &out),
              0)
        << out.constData();
    EXPECT_TRUE(Call(SetNewFileName, {dxf}).toBool());
    EXPECT_EQ(frame->toolbarKind, osd::KindDrawing);
    EXPECT_EQ(CPellionApp::m_nOpenDrawingCount, before + 1);
    // Destroying the control is what lowers the count again, so the check has to follow the reset.
    control.reset();
    EXPECT_EQ(CPellionApp::m_nOpenDrawingCount, before) << "the window's destruction gives the drawing back";
}

TEST_F(ControlTest, ClickRectangleNeedsARecordedPoint)
{
    // Filled with ones so that the zero found afterwards must have been written by the failed
    // call.
    float xy[6] = {1, 1, 1, 1, 1, 1};
    Put(7, true);
    EXPECT_FALSE(control->GetCurRectPoint(xy));
    EXPECT_EQ(xy[0], 0);
    // A well-formed rectangle is still refused while no click point has been recorded.
    EXPECT_FALSE(control->SetClickRect(0, 0, 10, 10));
    control->Documents().m_baseDoc.m_fRefX = 100;
    control->Documents().m_baseDoc.m_fRefY = 50;
    // The point is stored relative to the reference point: 130 - 100 = 30 and 70 - 50 = 20, the
    // first two values of the list below.
    control->RecordClickPoint({130, 70});
    EXPECT_FALSE(control->SetClickRect(10, 0, 5, 10)) << "begin must lie before end";
    ASSERT_TRUE(control->SetClickRect(1, 2, 11, 12));
    // An empty variant serves as the out parameter; invoke replaces it with a list of the point
    // followed by the rectangle's begin and end.
    QVariantList args{QVariant()};
    QVariant result;
    ASSERT_EQ(control->invoke(GetCurRectPoint, args, &result), 0);
    EXPECT_TRUE(result.toBool());
    EXPECT_EQ(args[0].value<QList<float>>(), (QList<float>{30, 20, 1, 2, 11, 12}));
}

TEST_F(ControlTest, ToolWindowsAndFlags)
{
    Show();
    EXPECT_EQ(Call(GetToolWindowState, {2}).toInt(), 0);
    EXPECT_EQ(Call(SetToolWindowState, {2, 1}).toInt(), 1);
    EXPECT_TRUE(frame->treeShown);
    *frame->treeFlag = false;  // the docking window's close button
    // The state is read from the flag shared with the docking window, so closing that window is
    // noticed without any call to the control.
    EXPECT_EQ(Call(GetToolWindowState, {2}).toInt(), 0);
    // A second argument of 1 stores the first one; 0 reads the stored value back into the first
    // argument. That is why the 7 reappears in a list that held 0.
    QVariantList args{7, 1};
    ASSERT_EQ(control->invoke(SetGetShowErrorMsgFlag, args), 0);
    args = {0, 0};
    ASSERT_EQ(control->invoke(SetGetShowErrorMsgFlag, args), 0);
    EXPECT_EQ(args[0].toInt(), 7);
}

TEST_F(ControlTest, KeysAreConsumedAndPageThroughTheGroup)
{
    Show();
    ASSERT_EQ(Call(LoadOSDFile, {Fixture("card.osd", processCards("GXK")), ""}).toInt(), 1);
    // Starts on page 2, the first process card, so that Page Down and Home have somewhere to move
    // within the group.
    Call(ExchangeToGchk);
    QSignalSpy down(control.get(), &CPellionCtrl::KeyDown);
    QTest::keyClick(control.get(), Qt::Key_PageDown);
    EXPECT_EQ(Page(), 3);
    QTest::keyClick(control.get(), Qt::Key_Home);
    EXPECT_EQ(Page(), 2);
    // F4 moves on to the next page class, here from process cards to operation cards.
    QTest::keyClick(control.get(), Qt::Key_F4);
    EXPECT_EQ(control->Documents().m_baseDoc.m_nPageMode, osd::ModeOperationCard);
    Call(SetClickState, {QString("w")});
    QTest::keyClick(control.get(), Qt::Key_Escape);
    EXPECT_EQ(control->Documents().m_cClickState, 'n');
    // Every key above was used by the control itself, so none was passed on to the container as an
    // event.
    EXPECT_EQ(down.size(), 0);
}

// The stock KeyUp event carries virtual-key codes, whatever the window system's own key numbers.
TEST_F(ControlTest, KeyUpCarriesVirtualKeyCodes)
{
    Show();
    QList<short> codes;  // a release with modifiers releases them after the key
    // The signal passes the key by pointer, so the value is copied out while the handler runs.
    QObject::connect(control.get(), &CPellionCtrl::KeyUp, [&](short* key, short) { codes.append(*key); });
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The modifier matters for digits: 7 on the main row is 55 and on the keypad 103. A key
        // without a virtual-key code reports 0.
        short want;
    } keys[] = {
        {Qt::Key_PageDown, {}, 34}, {Qt::Key_PageUp, {}, 33}, {Qt::Key_Escape, {}, 27}, {Qt::Key_A, {}, 65},
        {Qt::Key_Z, Qt::ShiftModifier, 90}, {Qt::Key_7, {}, 55}, {Qt::Key_7, Qt::KeypadModifier, 103},
        {Qt::Key_F1, {}, 112}, {Qt::Key_F12, {}, 123}, {Qt::Key_Return, {}, 13}, {Qt::Key_Delete, {}, 46},
        {Qt::Key_Home, {}, 36}, {Qt::Key_Left, {}, 37}, {Qt::Key_Down, {}, 40}, {Qt::Key_Space, {}, 32},
        {Qt::Key_Comma, {}, 188}, {Qt::Key_Minus, Qt::KeypadModifier, 109}, {Qt::Key_yen, {}, 0},
    };
    for (const auto& k : keys) {
        codes.clear();
        QTest::keyRelease(control.get(), k.key, k.modifiers);
        // Only the first code is compared. If no event came, value() returns -1, which matches no
        // expected code.
        EXPECT_EQ(codes.value(0, -1), k.want) << QKeySequence(k.key).toString().toStdString();
    }
}

TEST_F(ControlTest, CommandUpdateRules)
{
    ASSERT_EQ(Call(LoadOSDFile, {Fixture("card.osd", processCards("GXK")), ""}).toInt(), 1);
    // Page 2 is the first of its group, hence the disabled 32777 beside an enabled 32778 in the
    // checks that follow.
    Call(ExchangeToGchk);
    EXPECT_FALSE(control->UpdateCommand(32777).enabled);
    EXPECT_TRUE(control->UpdateCommand(32778).enabled);
    EXPECT_TRUE(control->UpdateCommand(32775).checked);
    EXPECT_TRUE(control->UpdateCommand(32789).enabled);
    EXPECT_TRUE(control->UpdateCommand(32790).enabled);
    EXPECT_FALSE(control->UpdateCommand(32784).enabled);
    EXPECT_FALSE(control->UpdateCommand(32886).enabled) << "no markup file is loaded";
    // Runs a command and then reads the check mark of a different one, 32892, which reflects the
    // state the command set.
    control->OnCommand(32942);
    EXPECT_TRUE(control->UpdateCommand(32892).checked);
    EXPECT_FALSE(control->UpdateCommand(32956).enabled);
}

TEST_F(ControlTest, InvokeRefusesWhatItCannotCall)
{
    QVariantList none;
    EXPECT_EQ(control->invoke(99, none), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(control->invoke(FileName, none), DISP_E_MEMBERNOTFOUND) << "a property is not a method";
    // The number of arguments is checked before any conversion; a missing one isn't filled with a
    // default.
    EXPECT_EQ(control->invoke(GotoPage, none), DISP_E_BADPARAMCOUNT);
    QVariantList text{QString("seven")};
    EXPECT_EQ(control->invoke(GotoPage, text), DISP_E_TYPEMISMATCH);
    // A number its parameter's type cannot hold is refused, not wrapped round.
    const struct {
        int dispid;
        QVariant value;
        // Each value lies just or far outside its type: 40000 and -32769 miss the short range of
        // -32768 to 32767, 5e9 exceeds a 32-bit integer, and 1e39 is finite as a double but too
        // large for a float.
        bool put;
    } overflows[] = {
        {GotoPage, 40000, false}, {GotoPage, -32769, false}, {GetPageNumber, 1e6, false},
        {SetGetShowErrorMsgFlag, 5e9, false}, {ShowScale, std::nan(""), true},
        {ShowScale, std::numeric_limits<double>::infinity(), true}, {ShowScale, 1e39, true},
    };
    for (const auto& c : overflows) {
        QVariantList args{c.value};
        // This method takes two arguments and the oversized one belongs in the second place; a
        // single argument would fail on the count instead.
        if (c.dispid == SetGetShowErrorMsgFlag)
            args = {QVariant(), c.value};
        EXPECT_EQ(control->invoke(c.dispid, args, nullptr, c.put ? CPellionCtrl::PropertyPut : CPellionCtrl::Method),
                  DISP_E_OVERFLOW)
            << c.dispid << " " << c.value.toString().toStdString();
    }
    // The largest short is still accepted. No document is open, so a result of 0 means that the
    // call was dispatched, not that a page was shown.
    QVariantList fits{32767};
    EXPECT_EQ(control->invoke(GotoPage, fits), 0);
    QVariantList out{QVariant(), QVariant()};
    QVariant result;
    ASSERT_EQ(control->invoke(GetCustomBKColor, out, &result), 0);
    EXPECT_TRUE(result.toBool());
    EXPECT_EQ(out[0].toInt(), 0) << "out parameters are written back";
    EXPECT_TRUE(out[1].isValid());
}

TEST(ControlSurface, TypeLibraryOrder)
{
    const TypeDescription t = DescribeType();
    // Asserted before indexing, since the checks below reach into the vector by position.
    ASSERT_EQ(t.functions.size(), 46u);
    EXPECT_STREQ(t.functions[0]->name, "SetZoomFull");
    EXPECT_STREQ(t.functions[1]->name, "Refresh");
    EXPECT_STREQ(t.functions[2]->name, "SetNewFileName");
    // The order of members is what is being fixed here, so inserting or moving one in the table
    // fails this test even if its id is right.
    EXPECT_STREQ(t.functions[3]->name, "GetDimensionCount");
    EXPECT_STREQ(t.functions.back()->name, "AboutBox");
    ASSERT_EQ(t.variables.size(), 9u);
    EXPECT_STREQ(t.variables[0]->name, "ReadyState");
    EXPECT_STREQ(t.variables[8]->name, "DisplayMode");
    // Lookup by name ignores case; the overload below looks up by dispatch id.
    EXPECT_EQ(FindMember(QString("loadosdfile"))->dispid, 38);
    EXPECT_EQ(FindMember(44)->params.size(), 10);
}
