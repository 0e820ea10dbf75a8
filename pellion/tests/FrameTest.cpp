/*
 * Tests the embedded frame around the control: its toolbars, the structure tree and the toolbar's
 * tip window. The fixture shows a control, and the tests write small drawings to a temporary
 * folder and open them with LoadOSDFile. They then act through tree selections, toolbar actions,
 * keys or mouse events and mostly read the effect from the shared document, whose current page and
 * page mode tie tree and paging together. A page change can start on either side, and the other
 * has to follow without starting a second one.
 */
#include "ControlFixture.h"

#include "pellion/EmbeddedFrame.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QToolTip>
#include <QSignalSpy>
#include <QTest>
#include <QWidgetAction>
#include <map>

using namespace pellion;
using namespace pelliontest;

namespace {

// The control with its own inner frame, shown, with the tool-window methods a host calls.
class Frame : public testing::Test {
protected:
    // The control must be on screen, because isVisible() on a toolbar, the tree or the dock is
    // false while a parent window is hidden.
    Frame()
    {
        control.resize(600, 400);
        control.show();
    }
    // The cast is unchecked and holds only while Frame() returns the control's own embedded frame.
    CEmbeddedFrame& EmbeddedFrame() { return *static_cast<CEmbeddedFrame*>(control.Frame()); }
    QToolBar* Toolbar(int id) { return control.findChild<QToolBar*>(QString::number(id)); }
    CStructureTree* Tree() { return control.findChild<CStructureTree*>("106"); }
    QString Fixture(const QString& name, const QByteArray& bytes) { return writeFile(dir.filePath(name), bytes); }
    // A cover of one page, three process cards and four operation cards.
    QString Cards()
    {
        // The third field of a content line is its page count. 1 + 3 + 4 makes the eight pages
        // written below: page 1 is the cover, 2 to 4 are process cards and 5 to 8 operation cards.
        QStringList body{"[总体信息]", "图纸类型=GXK", "源版本号=1", "尺寸数目=0", "[内容]",
                         "0,0,1,封面", "0,0,3,过程卡", "0,0,4,工序卡", "[页信息]"};
        for (int p = 1; p <= 8; ++p)
            body << QString("P%1,0,0,200,100#0,0,1,1,#,%2").arg(p).arg(p == 2 ? QStringLiteral("首页") : QString());
        return Fixture("cards.osd", osdtest::osdText(body));
    }
    // Lists the direct children only, so groups and their pages are checked separately.
    static QStringList Texts(QTreeWidgetItem* item)
    {
        QStringList texts;
        for (int i = 0; i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        return texts;
    }

    // Declared before the control, so it is destroyed after it and the drawings stay on disk as
    // long as the control lives.
    QTemporaryDir dir;
    CPellionCtrl control;
};

}  // namespace

TEST_F(Frame, ToolbarsFollowTheKindOnceShown)
{
    for (const int id : CEmbeddedFrame::ToolbarIds)
        ASSERT_TRUE(Toolbar(id)) << id;
    EXPECT_EQ(Toolbar(212)->windowTitle(), "GXK OVT文件工具条");
    ASSERT_EQ(control.LoadOSDFile(Cards(), ""), 1);
    // isHidden() reports the toolbar's own state whether or not its parents are shown, so it tells
    // a bar that was switched off from one that merely cannot be seen.
    for (const int id : CEmbeddedFrame::ToolbarIds)
        EXPECT_TRUE(Toolbar(id)->isHidden()) << id;
    EXPECT_FALSE(Tree()->isVisible()) << "the tree starts hidden";
    // The first argument picks the tool window, 1 for the toolbar and 2 for the tree; the second
    // switches it on.
    EXPECT_EQ(control.SetToolWindowState(1, 1), 1);
    EXPECT_FALSE(Toolbar(212)->isHidden());
    EXPECT_EQ(control.GetToolWindowState(1), 1);
    // With the toolbar switched on, opening a drawing of another kind swaps bar 212 for bar 211
    // without another call from the host.
    ASSERT_EQ(control.LoadOSDFile(Fixture("list.osd", processCards("OSD")), ""), 1);
    EXPECT_TRUE(Toolbar(212)->isHidden());
    EXPECT_FALSE(Toolbar(211)->isHidden());
    EXPECT_EQ(EmbeddedFrame().CurrentToolbar(), Toolbar(211));
    QComboBox* pages = Toolbar(211)->findChild<QComboBox*>("32963");
    ASSERT_TRUE(pages);
    EXPECT_FALSE(pages->isVisible());
    // The page list is filled even though it stays invisible.
    EXPECT_EQ(pages->count(), 4);
}

TEST_F(Frame, DockCloseButtonClearsTheTreeFlag)
{
    EXPECT_EQ(control.SetToolWindowState(2, 1), 1);
    EXPECT_EQ(control.GetToolWindowState(2), 1);
    EXPECT_TRUE(EmbeddedFrame().Dock()->isVisible());
    // Closes the dock as its own button would, bypassing SetToolWindowState. The state the host
    // reads must follow the user's action too.
    EmbeddedFrame().Dock()->close();
    EXPECT_EQ(control.GetToolWindowState(2), 0);
}

TEST_F(Frame, TreeNodesGroupsAndSelection)
{
    ASSERT_EQ(control.LoadOSDFile(Cards(), ""), 1);
    QTreeWidgetItem* root = Tree()->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), "文件结构");
    EXPECT_EQ(Texts(root), QStringList({"封面", "过程卡", "工序卡"}));
    EXPECT_EQ(Texts(root->child(0)), QStringList({"第1页"}));
    // Pages are numbered within their group, and a page's own title follows after a comma.
    // Document page 2 is therefore the first process card.
    EXPECT_EQ(Texts(root->child(1)), QStringList({"第1页,首页", "第2页", "第3页"}));
    // Operation cards count from 0, so document page 5 is shown as 第0页.
    EXPECT_EQ(Texts(root->child(2)), QStringList({"第0页", "第1页", "第2页", "第3页"}));

    QSignalSpy spy(&control, &CPellionCtrl::PageExchanged);
    // Selecting the process card group moves to document page 2, behind the one-page cover, and
    // sets page mode 1.
    Tree()->setCurrentItem(root->child(1));
    EXPECT_EQ(control.Documents().m_baseDoc.m_nCurrentPage, 2) << "a group node shows its first page";
    EXPECT_EQ(control.Documents().m_baseDoc.m_nPageMode, 1);
    EXPECT_EQ(spy.size(), 1);
    Tree()->setCurrentItem(root);
    EXPECT_EQ(control.Documents().m_baseDoc.m_nCurrentPage, 2) << "the root shows nothing";

    // Cleared so that the next count covers the key press alone.
    spy.clear();
    QTest::keyClick(&control, Qt::Key_PageDown);
    EXPECT_EQ(control.Documents().m_baseDoc.m_nCurrentPage, 3);
    EXPECT_EQ(spy.size(), 1) << "the tree follows without a second page change";
    ASSERT_TRUE(Tree()->currentItem());
    // The item's data keeps the document page above its low eight bits, so shifting right by 8
    // gives 3.
    EXPECT_EQ(Tree()->currentItem()->data(0, Qt::UserRole).toInt() >> 8, 3);
}

// A list document's page chosen in the tree is shown in its group's page mode: paging and the page number
// stay within that group.
TEST_F(Frame, ListDocumentPagesChosenInTheTreeTakeTheirGroup)
{
    // The counts 2, 2 and 3 place the groups at pages 1 to 2, 3 to 4 and 5 to 7.
    QStringList body{"[总体信息]", "图纸类型=BOM", "源版本号=1", "尺寸数目=0", "[内容]",
                     "0,0,2,明细一", "0,0,2,明细二", "0,0,3,明细三", "[页信息]"};
    for (int p = 1; p <= 7; ++p)
        body << QString("P%1,0,0,200,100#0,0,1,1,").arg(p);
    ASSERT_EQ(control.LoadOSDFile(Fixture("list.bom.osd", osdtest::osdText(body)), ""), 1);
    QTreeWidgetItem* root = Tree()->topLevelItem(0);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->childCount(), 3);
    ASSERT_EQ(root->child(2)->childCount(), 3);
    const COvBaseDoc& doc = control.Documents().m_baseDoc;
    // The second page of the third group is document page 2 + 2 + 2 = 6, while GetCurrentPageNO()
    // answers 2, the number within the group.
    Tree()->setCurrentItem(root->child(2)->child(1));
    EXPECT_EQ(doc.m_nCurrentPage, 6);
    EXPECT_EQ(doc.m_nPageMode, 2);
    EXPECT_EQ(control.GetCurrentPageNO(), 2);
    QTest::keyClick(&control, Qt::Key_PageDown);
    EXPECT_EQ(doc.m_nCurrentPage, 7);
    QTest::keyClick(&control, Qt::Key_PageDown);
    EXPECT_EQ(doc.m_nCurrentPage, 5) << "paging wraps within 明细三";
    Tree()->setCurrentItem(root->child(1)->child(1));
    EXPECT_EQ(doc.m_nCurrentPage, 4);
    EXPECT_EQ(doc.m_nPageMode, 1);
    // GotoPage() also takes a number within the group: with the second group current, 1 means
    // document page 3.
    control.GotoPage(1);
    EXPECT_EQ(doc.m_nCurrentPage, 3) << "the first page of 明细二";
}

// Content lines announce page counts; the tree shows only the pages the document holds.
TEST_F(Frame, TreeHoldsOnlyPagesThatExist)
{
    // The content lines announce 5000 and 7 pages, but just P1 and P2 follow. The first group
    // takes both, and the second keeps its node without children.
    const QStringList body{"[总体信息]", "图纸类型=OSD", "源版本号=1", "尺寸数目=0", "[内容]", "1,0,5000,x",
                           "1,0,7,y", "[页信息]", "P1,0,0,200,100#0,0,1,1,", "P2,0,0,200,100#0,0,1,1,"};
    ASSERT_EQ(control.LoadOSDFile(Fixture("announced.osd", osdtest::osdText(body)), ""), 1);
    QTreeWidgetItem* root = Tree()->topLevelItem(0);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(Texts(root->child(0)), QStringList({"第1页", "第2页"}));
    EXPECT_EQ(root->child(1)->childCount(), 0);
}

TEST_F(Frame, ButtonsRunTheControlsCommands)
{
    ASSERT_EQ(control.LoadOSDFile(Cards(), ""), 1);
    control.SetToolWindowState(1, 1);
    QAction* next = Toolbar(212)->findChild<QAction*>("32912");
    ASSERT_TRUE(next);
    const int page = control.Documents().m_baseDoc.m_nCurrentPage;
    next->trigger();
    // The cover is a group of one page, so the next page from there is page 1 again; from any
    // other start the page goes up by one.
    EXPECT_EQ(control.Documents().m_baseDoc.m_nCurrentPage, page == 1 ? 1 : page + 1);
    QAction* state = Toolbar(212)->findChild<QAction*>("32905");
    state->trigger();
    EXPECT_EQ(control.RectMode(), 1);
    EXPECT_EQ(Toolbar(212)->findChild<QAction*>("32909")->toolTip(), "工序卡或文挡内容");
}

// Every button of the four bars shows an image of 16 pixels, and no two buttons of a bar show the same one.
TEST_F(Frame, EveryButtonShowsItsOwnImage)
{
    for (const int id : CEmbeddedFrame::ToolbarIds) {
        QToolBar* bar = Toolbar(id);
        ASSERT_TRUE(bar) << id;
        EXPECT_EQ(bar->iconSize(), QSize(16, 16));
        std::map<QString, QImage> images;
        for (QAction* action : bar->actions()) {
            if (action->isSeparator() || qobject_cast<QWidgetAction*>(action))  // the hidden page list
                continue;
            const QImage image = action->icon().pixmap(16).toImage();
            ASSERT_FALSE(image.isNull()) << id << " " << action->objectName().toStdString();
            // Compared before the image is stored, so a button meets the earlier ones of its bar
            // and not itself. The map is new for each bar, so two bars may share an image.
            for (const auto& [other, seen] : images)
                EXPECT_NE(seen, image) << action->objectName().toStdString() << " looks like " << other.toStdString();
            images[action->objectName()] = image;
        }
    }
}

TEST_F(Frame, TipFollowsTheButtonsAndGoesOnAClickOrLeaving)
{
    ASSERT_EQ(control.LoadOSDFile(Cards(), ""), 1);
    control.SetToolWindowState(1, 1);
    QApplication::processEvents();  // lays the shown toolbar out
    QApplication::setActiveWindow(&control);
    // Together with the active window this gives the application a focus widget; without one the
    // tip would ignore the moves below.
    control.setFocus();
    ASSERT_TRUE(QApplication::focusWidget()) << "the tip follows moves only while a window has the focus";
    CMainToolBar* bar = static_cast<CMainToolBar*>(Toolbar(212));
    CTipWnd* tip = bar->Tip();
    const auto button = [&](const char* id) { return bar->widgetForAction(bar->findChild<QAction*>(id)); };
    // A move carries no button, and a press carries the left one both as its cause and as held.
    // sendEvent() delivers at once, so the tip can be checked straight after.
    const auto send = [](QWidget* w, QEvent::Type type) {
        const QPoint p(4, 4);
        QMouseEvent e(type, p, w->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
        QApplication::sendEvent(w, &e);
    };

    send(button("32912"), QEvent::MouseMove);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->Text(), "下一页");
    EXPECT_EQ(tip->ShownId(), 32912);
    // The move was sent at (4, 4) inside the button, and 4 + 21 gives the 25.
    EXPECT_EQ(tip->pos(), button("32912")->mapToGlobal(QPoint(4, 25))) << "21 pixels below the cursor";
    EXPECT_EQ(control.CursorLocation(), CPellionCtrl::CursorOverToolbar);

    // Changing buttons takes two moves: the first hides the old tip, the second shows the new one.
    send(button("32910"), QEvent::MouseMove);
    EXPECT_FALSE(tip->isVisible()) << "another button first hides the tip";
    send(button("32910"), QEvent::MouseMove);
    EXPECT_EQ(tip->Text(), "第一页");
    EXPECT_TRUE(tip->isVisible());

    send(button("32910"), QEvent::MouseButtonPress);
    EXPECT_FALSE(tip->isVisible());
    // A press also forgets which button the tip belonged to; -1 stands for none.
    EXPECT_EQ(tip->ShownId(), -1);

    send(button("32903"), QEvent::MouseMove);
    // Two moves again; the test asks only that the tip is up after the second.
    send(button("32903"), QEvent::MouseMove);
    ASSERT_TRUE(tip->isVisible());
    QEvent leave(QEvent::Leave);
    // The leave event goes to the bar itself, not to the button that was under the cursor.
    QApplication::sendEvent(bar, &leave);
    EXPECT_FALSE(tip->isVisible());

    // Qt's own tool tips stay off: the toolbar's tip window shows them.
    QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), button("32903")->mapToGlobal(QPoint(4, 4)));
    // A tool tip event would normally make Qt show the button's text in its own window, so this
    // one has to be swallowed.
    QApplication::sendEvent(button("32903"), &help);
    EXPECT_FALSE(QToolTip::isVisible());
}
