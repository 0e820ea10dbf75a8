// The markup tool and its dialogs on a shown control: a drawing opened by LoadOSDFile with the markup
// files of two reviewers, driven by mouse scripts on the view.
#include "ControlFixture.h"

#include "pellion/OpsFile.h"
#include "pellion/PellionView.h"
#include "pellion/PostilDialogs.h"
#include "pellion/PostilTool.h"
#include "platform/system/Clock.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QListWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>

using namespace pellion;
using pelliontest::Child;
using pelliontest::Click;
using pelliontest::OnNextDialog;
using pelliontest::processCards;
using pelliontest::writeFile;

namespace {

// Each test starts from a shown 600 by 400 control with one drawing and two markup files loaded.
// 张三 is loaded first as file 0 and is the main reviewer; 李四 is file 1 and is not. Tests either
// send real mouse events to the view or call the tool directly, then check the lists in memory
// and, for many of them, the file as saved.
class Markup : public testing::Test {
protected:
    void SetUp() override
    {
        control.resize(600, 400);
        control.show();
        const QString document = Document();
        ASSERT_FALSE(document.isEmpty());
        // The load calls return 1 on success. An ASSERT here stops the set-up at once, since every
        // later step needs the drawing and its view.
        ASSERT_EQ(control.LoadOSDFile(document, ""), 1);
        view = control.findChild<CPellionView*>();
        ASSERT_TRUE(view);
        QCoreApplication::processEvents();
        view->repaint();  // the first paint fits the page and makes the page transform
        ASSERT_NE(Transform().m[5], 0) << "the page was not drawn";
        // The order of this loop fixes the file ids the tests rely on: paths[0] and m_files[0]
        // belong to 张三, paths[1] and m_files[1] to 李四. The last flag of each tuple makes 张三 the
        // main reviewer, in whose name new opinions and replies are made.
        for (const auto& [name, colour, main] : {std::tuple{"张三", "RGB(255,0,0)", 1}, std::tuple{"李四", "RGB(0,0,255)", 0}}) {
            const QString path = dir.filePath(QString::fromUtf8(name) + ".ops");
            ASSERT_EQ(control.NewOPSFile(path, ""), 1);
            ASSERT_EQ(control.LoadOPSFile(path, name, name, colour, 1, 1, 1, main, 1, ""), 1);
            paths << path;
        }
    }
    // SetUp calls this, not a constructor, so an override in a derived fixture takes effect. By
    // then dir exists and can hold the drawing. An empty path fails the set-up.
    virtual QString Document() { return writeFile(dir.filePath("card.osd"), processCards("GXK")); }
    CPostilLists& Lists() { return control.Documents().ActivePostil(); }
    CPostilTool& Tool() { return control.Tool(); }
    // Pixels of the picture in a page rectangle (left, top, right, bottom) near a colour.
    int Near(QRgb colour, CPartRect r)
    {
        // Page y grows upwards and client y downwards, so the corners are normalized instead of
        // relying on their order. QRect built from two points includes both, which is why the
        // loops run up to and including bottom() and right().
        const QRect area = QRect(ClientOf({r.left, r.top}), ClientOf({r.right, r.bottom})).normalized();
        // This is the picture of the last paint, so a test must repaint the view after changing
        // opinions and before counting. The area has to lie on the picture, because QImage::pixel
        // has no defined result outside it.
        const QImage& picture = view->Picture();
        int n = 0;
        // All three channels must be less than 90 away. For red (255,0,0), an antialiased
        // (255,80,80) counts, while a half-blended (255,128,128) and white do not.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (const QRgb p = picture.pixel(x, y); std::abs(qRed(p) - qRed(colour)) < 90 &&
                                                         std::abs(qGreen(p) - qGreen(colour)) < 90 &&
                                                         std::abs(qBlue(p) - qBlue(colour)) < 90)
                    ++n;
        return n;
    }
    const CPageTransform& Transform() { return control.Documents().m_baseDoc.m_transform; }
    // The result is a whole pixel, so a page point sent through the mouse comes back slightly
    // shifted. Tests of mouse results therefore compare with PageOf(ClientOf(p)) and not with p
    // itself.
    QPoint ClientOf(QPointF page) { return Transform().Device(page.x(), page.y()); }
    QPointF PageOf(QPoint client) { return control.ClientToPage(client); }
    // An opinion of a file on the displayed page, box left, top, right, bottom.
    CPostilOpinion& Add(int file, CPartRect box, const QString& text = "意见", float height = 10)
    {
        // The opinion goes straight into the lists, without the tool or a dialog. Tests that later
        // check the Modified flag for one particular action clear m_nState first.
        CPostilOpinion o;
        o.m_nFileId = short(file);
        o.m_fLeft = box.left, o.m_fTop = box.top, o.m_fRight = box.right, o.m_fBottom = box.bottom;
        o.m_strText = text;
        o.m_fHeight = height;
        o.m_strAuthor = Lists().m_files[size_t(file)].m_strUserName;
        // One arrow point, 20 right of the box and 10 below its bottom. For the box {40, 60, 100,
        // 40} used in many tests it is at (120, 30), the point they press to select it.
        o.m_points = {{box.right + 20, box.bottom - 10, CPostilLeaderPoint::Arrow, 0, 0}};
        const COvBaseDoc& doc = control.Documents().m_baseDoc;
        // Filed under the page mode and page on display, so that the opinion is drawn and can be
        // hit. Serials count from 1, so the one just added has the serial OpinionCount().
        Lists().AddOpinion(o, short(doc.m_nPageMode), short(doc.m_nCurrentPage));
        return Lists().GetOpinion(Lists().OpinionCount());
    }
    // Selects with a press in the tool at a page point, as the view passes it.
    bool Press(QPointF page) { return Tool().OnViewPress(page, ClientOf(page)); }
    bool Modified(int file) { return Lists().m_files[size_t(file)].m_nState & CPostilFileInfo::Modified; }
    // Saves the file and reads it with the Python reader.
    QJsonArray SavedByPython(int file)
    {
        // Checks here are EXPECT, since ASSERT cannot be used in a function that returns a value.
        // If the reader gives no JSON the array is empty, and a caller that indexes it should
        // check its size first.
        EXPECT_EQ(control.SaveOPSFile(paths[file], 0), 1);
        QByteArray json;
        EXPECT_EQ(testkit::runTool("/usr/bin/python3",
                                   {testkit::sourceDir() + "/pellion/tests/ops_parser.py", "read", paths[file]}, &json),
                  0)
            << json.data();
        return QJsonDocument::fromJson(json).array();
    }

    // Declared before the control so that it is destroyed after it: the drawing and the markup
    // files stay on disk as long as the control lives.
    QTemporaryDir dir;
    CPellionCtrl control;
    // Found as a child of the control, which owns it.
    CPellionView* view = nullptr;
    QStringList paths;
    sys::ScriptedPromptService prompts;
    // Installs prompts for the life of the fixture, so message boxes are recorded in asked and
    // answered from messageAnswers instead of opening. It must come after prompts, which it refers
    // to.
    sys::ScopedPrompts scope{prompts};
};

// The same markup over a DXF drawing, which Tessmor draws: a square of 100 with its diagonal, written by ezdxf.
class MarkupOnDxf : public Markup {
protected:
    // The rest of the set-up is inherited, so the same two reviewers with the same file ids are
    // loaded over this drawing.
    QString Document() override { return pelliontest::WriteDxf(dir.filePath("part.dxf")); }
};

}  // namespace

TEST_F(Markup, OpinionMadeWithTwoClicksIsCentredOnTheSecond)
{
    // 32880 edits the selected opinion and 32886 starts a new one, so only the second is available
    // without a selection.
    EXPECT_FALSE(control.UpdateCommand(32880).enabled) << "nothing selected";
    ASSERT_TRUE(control.UpdateCommand(32886).enabled);
    control.OnCommand(32886);
    const QPoint first = ClientOf({40, 30}), second = ClientOf({100, 60});
    QTest::mouseClick(view, Qt::LeftButton, {}, first);
    EXPECT_EQ(Tool().m_nStep, 1);
    // Drawn before any move, the placed box and its leader start at the click, not at the page's corner.
    const CPostilOpinion& placed = Tool().WorkingOpinion();
    EXPECT_FLOAT_EQ((placed.m_fLeft + placed.m_fRight) / 2, float(PageOf(first).x()));
    EXPECT_FLOAT_EQ((placed.m_fTop + placed.m_fBottom) / 2, float(PageOf(first).y()));
    QString selectedFont;
    // Armed before the second click, because the opinion dialog opens and closes inside that
    // click. The button with id 1 accepts the dialog.
    OnNextDialog([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "102");
        selectedFont = Child<QComboBox>(d, COpinionDialog::IDC_FONT)->currentText();
        EXPECT_EQ(Child<QLineEdit>(d, COpinionDialog::IDC_AUTHOR)->text(), "张三");
        Child<QPlainTextEdit>(d, COpinionDialog::IDC_TEXT)->setPlainText("abc");
        Click(d, 1);
    });
    QTest::mouseClick(view, Qt::LeftButton, {}, second);
    EXPECT_EQ(selectedFont, "宋体 (CHINESE_GB2312)");
    ASSERT_EQ(Lists().OpinionCount(), 1);
    const CPostilOpinion& o = Lists().GetOpinion(1);
    const QPointF c = PageOf(second);
    // The box is fitted to its text: "abc" is 3 bytes of 0.4 x 10 = 4 units each, so 12 wide, and
    // one line of height 10. It is then centred on the second click, while the first click gives
    // the leader point.
    EXPECT_FLOAT_EQ(o.m_fRight - o.m_fLeft, 12);
    EXPECT_FLOAT_EQ(o.m_fTop - o.m_fBottom, 10);
    EXPECT_FLOAT_EQ((o.m_fLeft + o.m_fRight) / 2, float(c.x()));
    EXPECT_FLOAT_EQ((o.m_fTop + o.m_fBottom) / 2, float(c.y()));
    EXPECT_EQ(o.m_nFileId, 0);
    ASSERT_EQ(o.m_points.size(), 1u);
    EXPECT_EQ(o.m_points[0].m_nRegion, CPostilLeaderPoint::Arrow);
    // The finished opinion ends the command, so the next click does not start another one. It
    // belongs to the main reviewer's file, and only that file becomes modified.
    EXPECT_EQ(Tool().m_nMode, 0);
    EXPECT_TRUE(Modified(0));
    EXPECT_FALSE(Modified(1));
    const QJsonArray saved = SavedByPython(0);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].toObject()["text"].toString(), "abc");
    EXPECT_EQ(saved[0].toObject()["font"].toString(), "宋体 (CHINESE_GB2312)");
}

TEST_F(Markup, SelectionPrefersTheLatestAndWidensBoxesBy1Point6)
{
    // The boxes overlap for x 30 to 60 and y 50 to 60, so the press at (40, 55) is inside both.
    Add(0, {10, 60, 60, 40});
    Add(1, {30, 70, 80, 50});
    EXPECT_TRUE(Press({40, 55}));
    EXPECT_EQ(Tool().SelectedSerial(), 2) << "the higher serial of two overlapping opinions";
    struct Case {
        QPointF at;
        int serial;
    } cases[] = {{{8.5, 45}, 1}, {{8.3, 45}, -1}, {{35, 38.5}, 1}, {{35, 38.3}, -1}};
    // The first box reaches to 10 - 1.6 = 8.4 on the left and 40 - 1.6 = 38.4 at the bottom. So x
    // 8.5 and y 38.5 still hit, x 8.3 and y 38.3 do not. The second box is out of reach of all
    // four points, and a miss clears the selection to -1.
    for (const Case& c : cases) {
        Press(c.at);
        EXPECT_EQ(Tool().SelectedSerial(), c.serial) << c.at.x() << "," << c.at.y();
    }
    // Add puts the arrow 20 right of and 10 below the second box. Leader points are numbered from
    // 1 in SelectedPart().
    Press({80 + 20, 50 - 10});
    EXPECT_EQ(Tool().SelectedPart(), 1) << "the arrow point of the second opinion";
}

TEST_F(Markup, ResizeWithHandle7AndFitOnRelease)
{
    // At 60 wide a line holds 60 / 4 = 15 bytes, so the text starts as two lines that exactly fill
    // the height of 20.
    Add(0, {40, 60, 100, 40}, QString(30, 'x'));  // 30 bytes of height 10: 4 per line of a 20-wide box
    // The bottom left corner is pressed with nothing selected before: one press both selects the
    // opinion and takes hold of its handle.
    QTest::mousePress(view, Qt::LeftButton, {}, ClientOf({40, 40}));
    EXPECT_EQ(Tool().Handle(), 7);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(view, ClientOf({80, 30}));
    EXPECT_EQ(view->cursor().shape(), Qt::SizeBDiagCursor) << "the cursor follows the handle under it";
    // The pointer is released at y 30, yet the bottom does not stay there. The release fits the
    // height to the text at the new width, and only the dragged left edge keeps the pointer's
    // position.
    QTest::mouseRelease(view, Qt::LeftButton, {}, ClientOf({80, 30}));
    const CPostilOpinion& o = Lists().GetOpinion(1);
    const QPointF p = PageOf(ClientOf({80, 30}));
    EXPECT_FLOAT_EQ(o.m_fLeft, float(p.x()));
    EXPECT_FLOAT_EQ(o.m_fRight, 100);
    EXPECT_FLOAT_EQ(o.m_fTop, 60);
    // 20 units hold 5 characters of 4 units: 6 lines of 10 take the bottom down to 60 - 60.
    EXPECT_FLOAT_EQ(o.m_fBottom, 0);
    EXPECT_TRUE(Modified(0));

    // With no button down, the cursor shows what a press would do. The box is now 80 to 100 by 0
    // to 60, so (90, 45) is inside it and (100, 30) is the middle of its right edge.
    QTest::mouseMove(view, ClientOf({90, 45}));
    EXPECT_EQ(view->cursor().shape(), Qt::SizeAllCursor);
    QTest::mouseMove(view, ClientOf({100, 30}));
    EXPECT_EQ(view->cursor().shape(), Qt::SizeHorCursor);
}

// A move changes the position only: the width, the wrap and the height stay, also where the moved edges pick
// up float rounding (a width of 71.999984 wraps as 72), and where the box is lower than its text.
TEST_F(Markup, MoveKeepsTheBoxAndItsWrap)
{
    const struct {
        // The second box is only 5 high while its two lines need 20. If a move fitted the box as a
        // resize does, its height would change, and the height check below would fail.
        CPartRect box;
        QPointF from, to;
    } cases[] = {{{40.3f, 60, 112.3f, 40}, {70, 50}, {93.7, 33.1}}, {{10, 60, 82, 55}, {40, 57}, {61.9, 41.3}}};
    for (const auto& c : cases) {
        Add(0, c.box, QString(36, 'x'));  // 36 bytes of height 10 in a 72-wide box: two lines of 18
        // A copy, since the drag changes the stored opinion in place and a reference would compare
        // it with itself.
        const CPostilOpinion before = Lists().GetOpinion(Lists().OpinionCount());
        QTest::mousePress(view, Qt::LeftButton, {}, ClientOf(c.from));
        // Handle 0 is the box itself, which drags the whole opinion. Any other handle would resize
        // it and make the checks below meaningless, so the test stops here.
        ASSERT_EQ(Tool().Handle(), 0);
        QTest::mouseMove(view, ClientOf(c.to));
        QTest::mouseRelease(view, Qt::LeftButton, {}, ClientOf(c.to));
        const CPostilOpinion after = Lists().GetOpinion(Lists().OpinionCount());  // a copy: removed below
        EXPECT_NE(after.m_fLeft, before.m_fLeft) << "moved";
        EXPECT_NEAR(after.m_fRight - after.m_fLeft, before.m_fRight - before.m_fLeft, 1e-3);
        EXPECT_NEAR(after.m_fTop - after.m_fBottom, before.m_fTop - before.m_fBottom, 1e-3);
        // 72 / 4 = 18 bytes per line give two lines. If rounding in the moved edges cut that to
        // 17, the 36 bytes would need a third.
        EXPECT_EQ(PostilTextLines(after.m_strText, after.m_fRight - after.m_fLeft, after.m_fHeight).size(), 2u);
        Lists().RemoveOpinion(after);
    }
}

// An opinion's text stays inside its box: a line holds as many bytes as the box is wide at 0.4 text heights
// each, and is drawn at that pitch. Nothing red (张三's colour) right of the box beside its text lines.
TEST_F(Markup, OpinionTextStaysInItsBox)
{
    const CPartRect box{40, 90, 112, 40};
    // The nine Chinese characters are two bytes each, so both lines have 18 bytes and fill the
    // width of 72. The wide W shows whether glyphs are held to the pitch of 4 units.
    Add(0, box, QString(18, 'W') + QStringLiteral("中文中文中文中文中"));  // two lines of 18 bytes
    view->repaint();
    EXPECT_GT(Near(qRgb(255, 0, 0), {box.left + 1, box.top - 1, box.right - 1, box.top - 20}), 0) << "the text";
    // The strip starts one unit right of the box, so that the red edge itself is not counted, and
    // covers the height of both lines.
    EXPECT_EQ(Near(qRgb(255, 0, 0), {box.right + 1, box.top - 1, box.right + 30, box.top - 20}), 0);
}

TEST_F(Markup, LeaderPointsAndDeletions)
{
    Add(0, {40, 60, 100, 40});
    ASSERT_TRUE(Press({120, 30}));
    ASSERT_EQ(Tool().SelectedPart(), 1);
    EXPECT_FALSE(control.UpdateCommand(32882).enabled) << "the only leader point";
    // The command is called although it is disabled: it checks for the last point itself, shows
    // the message and leaves the point in place.
    control.OnCommand(32882);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "这是最后一个引出点，不允许删除!");
    EXPECT_EQ(Lists().GetOpinion(1).m_points.size(), 1u);

    // A second point through the region dialog, then the first deleted after the question.
    Press({70, 50});
    control.OnCommand(32881);
    // Step 3 waits for the click that places the new leader point. The region dialog opens inside
    // that click.
    EXPECT_EQ(Tool().m_nStep, 3);
    OnNextDialog([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "130");
        Child<QComboBox>(d, CLeaderRegionDialog::IDC_REGION)->setCurrentIndex(CPostilLeaderPoint::Ellipse);
        Click(d, 1);
    });
    QTest::mouseClick(view, Qt::LeftButton, {}, ClientOf({150, 80}));
    ASSERT_EQ(Lists().GetOpinion(1).m_points.size(), 2u);
    // A copy, because the first point is deleted below and this one then moves to index 0, where
    // it is compared. The radii 15 and 12 are what the dialog offers, as the test leaves them
    // untouched.
    const CPostilLeaderPoint added = Lists().GetOpinion(1).m_points[1];
    EXPECT_EQ(added.m_nRegion, CPostilLeaderPoint::Ellipse);
    EXPECT_FLOAT_EQ(added.m_fRadiusX, 15);
    EXPECT_FLOAT_EQ(added.m_fRadiusY, 12);
    EXPECT_TRUE(Modified(0)) << "a leader point added through the region dialog";
    EXPECT_EQ(SavedByPython(0)[0].toObject()["points"].toArray().size(), 2);
    ASSERT_TRUE(Press({120, 30}));
    ASSERT_TRUE(control.UpdateCommand(32882).enabled);
    prompts.messageAnswers = {sys::IDOK};
    control.OnCommand(32882);
    EXPECT_EQ(prompts.asked.back().text, "是否确定要删除选中的引出点？");
    ASSERT_EQ(Lists().GetOpinion(1).m_points.size(), 1u);
    EXPECT_EQ(Lists().GetOpinion(1).m_points[0], added);

    // The earlier steps already marked the file. Clearing the state makes the check below depend
    // on the deletion alone.
    Lists().m_files[0].m_nState = 0;
    Press({70, 50});
    prompts.messageAnswers = {sys::IDOK};
    control.OnCommand(32883);
    EXPECT_EQ(prompts.asked.back().text, "是否确定要删除选中的圈阅意见？");
    EXPECT_EQ(Lists().OpinionCount(), 0);
    EXPECT_TRUE(Modified(0)) << "deleting an opinion is saved";
    EXPECT_TRUE(SavedByPython(0).isEmpty());
}

TEST_F(Markup, QuickRepliesAskBeforeTheSameAgain)
{
    // The opinion is in 李四's file while 张三 is the main reviewer, so the replier and the file that
    // has to be saved are different.
    Add(1, {40, 60, 100, 40});
    Press({70, 50});
    ASSERT_TRUE(control.UpdateCommand(32895).enabled);
    control.OnCommand(32895);
    EXPECT_TRUE(prompts.asked.empty());
    // Answers are used up in order, one for each question. The cancelled repeat leaves one reply,
    // the confirmed one makes two, and 32891, whose state is different, adds the third with index
    // 2.
    prompts.messageAnswers = {sys::IDCANCEL, sys::IDOK};
    control.OnCommand(32895);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "最后一条回复与新增的回复相同，是否确实相新增一条？");
    EXPECT_EQ(Lists().GetOpinion(1).m_replies.size(), 1u);
    control.OnCommand(32895);
    control.OnCommand(32891);
    const auto& replies = Lists().GetOpinion(1).m_replies;
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[2].m_nQuickState, CPostilReply::NotAccepted);
    EXPECT_EQ(replies[2].m_nIndex, 2);
    EXPECT_EQ(replies[2].m_strReplier, "张三") << "the main file's reviewer replies";
    EXPECT_TRUE(Modified(1)) << "the opinion's own file is modified";
    const QJsonArray saved = SavedByPython(1);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].toObject()["replies"].toArray().size(), 3);
}

TEST_F(Markup, TipOnlyWhenSmallSelectedAndAfter300ms)
{
    // The tool's waiting time is measured on this clock, which moves only when the test adds
    // milliseconds to tick. That lets the limit be tested exactly and without sleeping.
    sys::ScriptedClock clock;
    sys::ScopedClock clockScope(clock);
    Add(0, {40, 60, 100, 40}, "提示文字");
    Add(1, {120, 60, 180, 40});
    COvBaseDoc& doc = control.Documents().m_baseDoc;
    Tool().Reset(control);
    doc.m_fScale = 0.5f;
    QTest::mouseMove(view, ClientOf({70, 50}));
    // 400 ms is past the waiting time, so the missing tip can only come from the missing
    // selection.
    clock.tick += 400;
    QTest::mouseMove(view, ClientOf({71, 50}));
    EXPECT_FALSE(Tool().TipShown()) << "no selection: the view keeps the moves";

    // The tool is now called directly with the selected first opinion. The clock stands still from
    // here to the tip; a wait is seen only after changing to another opinion.
    Press({70, 50});
    Tool().OnLButtonUp({70, 50});
    Tool().OnMouseMove({71, 50}, ClientOf({71, 50}));
    EXPECT_TRUE(Tool().TipShown());
    const QPointF corner = Transform().Map(100, 40);
    // The tip hangs from the bottom right corner of the box, rounded up to whole pixels. Its four
    // characters count as eight bytes for the width.
    EXPECT_EQ(Tool().TipRect().topLeft(), QPoint(int(std::ceil(corner.x())), int(std::ceil(corner.y()))));
    EXPECT_EQ(Tool().TipRect().width(), 8 * 10) << "eight bytes of 10 pixels";
    Tool().OnMouseMove({150, 50}, ClientOf({150, 50}));
    EXPECT_FALSE(Tool().TipShown()) << "another opinion first hides the tip";
    // The limit itself is excluded: at exactly 300 ms there is still no tip, at 301 there is one.
    // The tip appears over the second opinion although the last press was on the first, so it
    // needs a selection but not of the opinion under the pointer.
    clock.tick += 300;
    Tool().OnMouseMove({151, 50}, ClientOf({151, 50}));
    EXPECT_FALSE(Tool().TipShown()) << "300 ms have not passed";
    clock.tick += 1;
    Tool().OnMouseMove({151, 50}, ClientOf({151, 50}));
    EXPECT_TRUE(Tool().TipShown());

    doc.m_fScale = 1.0f;
    Tool().OnMouseMove({151, 50}, ClientOf({151, 50}));
    EXPECT_FALSE(Tool().TipShown()) << "at scale 1.0 no tip";

    // A reviewer unticked in the filter: no opinion, no tip; its opinion, selected, is no longer (no handles,
    // no commands on it).
    doc.m_fScale = 0.5f;
    // Waits long enough that the tip's absence after filtering is not caused by the delay.
    clock.tick += 1000;
    EXPECT_TRUE(Press({150, 50}));
    ASSERT_TRUE(Tool().HasSelectedOpinion());
    OnNextDialog([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "209");
        auto* list = Child<QListWidget>(d, CReviewerFilterDialog::IDC_REVIEWERS);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->text(), "李四");
        // The list follows the order of the files, so row 1 is file 1, whose opinion is selected
        // at this moment. Accepting the dialog clears m_nShown for that file.
        list->item(1)->setCheckState(Qt::Unchecked);
        Click(d, 1);
    });
    control.OnCommand(32885);
    EXPECT_EQ(Lists().m_files[1].m_nShown, 0);
    EXPECT_FALSE(Tool().HasSelectedOpinion());
    for (int command : {32880, 32883, 32881, 32887})
        EXPECT_FALSE(control.UpdateCommand(command).enabled) << command;
    Tool().OnMouseMove({151, 50}, ClientOf({151, 50}));
    EXPECT_FALSE(Tool().TipShown());
    EXPECT_FALSE(Press({150, 50})) << "hidden opinions are not selected";
    EXPECT_TRUE(Press({70, 50}));
}

TEST_F(Markup, EditedOpinionIsSavedWithCrLfLineBreaks)
{
    Add(0, {40, 60, 100, 40}, "旧", 15);
    Lists().m_files[0].m_nState = 0;
    Press({70, 50});
    OnNextDialog([](QDialog& d) {
        auto* height = Child<QComboBox>(d, COpinionDialog::IDC_HEIGHT);
        EXPECT_EQ(height->currentIndex(), -1) << "15 is not in the list";
        EXPECT_EQ(height->currentText(), "");
        // Accepting with the height empty shows the prompt and keeps the dialog open, so the same
        // dialog can be completed and accepted afterwards. The second try asks nothing, which is
        // why one prompt is expected in all.
        Click(d, 1);
        EXPECT_TRUE(d.isVisible()) << "refused without a height";
        height->setEditText("15");
        Child<QPlainTextEdit>(d, COpinionDialog::IDC_TEXT)->setPlainText("第一行\n第二行");
        Click(d, 1);
    });
    control.OnCommand(32880);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "请输入字高");
    const CPostilOpinion& o = Lists().GetOpinion(1);
    EXPECT_EQ(o.m_fHeight, 15);
    // The text box separates lines with \n alone, while the opinion stores \r\n, both in memory
    // and in the file.
    EXPECT_EQ(o.m_strText, "第一行\r\n第二行");
    // Add made the arrow point with radius 0; accepting the edit sets it to 10. It also drops the
    // selection.
    EXPECT_EQ(o.m_points[0].m_fRadiusX, 10);
    EXPECT_FALSE(Tool().HasSelectedOpinion());
    EXPECT_TRUE(Modified(0));
    const QJsonArray saved = SavedByPython(0);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].toObject()["text"].toString(), "第一行\r\n第二行");
}

TEST_F(Markup, ReplyDialogAddsOnlySubmittedReplies)
{
    CPostilOpinion& o = Add(1, {40, 60, 100, 40});
    // One stored reply of 李四, so that the dialogs below can tell an old row from one added in the
    // dialog.
    o.m_replies = {{1, 0, "李四", "2026-01-01-08:00", CPostilReply::Agreed, "旧回复"}};
    o.m_strTime = "2025-12-31-17:30";
    Lists().m_files[1].m_nState = 0;
    Press({70, 50});
    OnNextDialog([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "132");
        EXPECT_EQ(Child<QLineEdit>(d, CReplyDialog::IDC_TIME)->text(), "2025-12-31-17:30") << "the opinion's own time";
        Child<QPlainTextEdit>(d, CReplyDialog::IDC_REPLY_TEXT)->setPlainText("新回复");
        // Adding changes only the dialog's own list. Without IDC_SUBMIT, accepting the dialog
        // drops the new row and leaves the opinion, its time and the file state as they were.
        Click(d, CReplyDialog::IDC_ADD);
        EXPECT_EQ(Child<QTreeWidget>(d, CReplyDialog::IDC_REPLIES)->topLevelItemCount(), 2);
        Click(d, 1);
    });
    control.OnCommand(32887);
    EXPECT_EQ(Lists().GetOpinion(1).m_replies.size(), 1u) << "not submitted";
    EXPECT_EQ(Lists().GetOpinion(1).m_strTime, "2025-12-31-17:30") << "nothing changed, nor its time";
    EXPECT_FALSE(Modified(1));

    OnNextDialog([](QDialog& d) {
        auto* list = Child<QTreeWidget>(d, CReplyDialog::IDC_REPLIES);
        auto* text = Child<QPlainTextEdit>(d, CReplyDialog::IDC_REPLY_TEXT);
        list->topLevelItem(0)->setSelected(true);
        EXPECT_EQ(text->toPlainText(), "旧回复");
        text->setPlainText("改");
        Click(d, CReplyDialog::IDC_CHANGE);
        EXPECT_EQ(list->topLevelItem(0)->text(3), "旧回复") << "a stored reply is not changed";
        // The stored reply is deselected so that the later change applies to the new row alone. A
        // row added in this dialog can still be changed until it is submitted.
        list->clearSelection();
        text->setPlainText("新");
        Click(d, CReplyDialog::IDC_ADD);
        list->topLevelItem(1)->setSelected(true);
        text->setPlainText("新改");
        Click(d, CReplyDialog::IDC_CHANGE);
        EXPECT_EQ(list->topLevelItem(1)->text(3), "新改");
        Click(d, CReplyDialog::IDC_SUBMIT);
        Click(d, 1);
    });
    control.OnCommand(32887);
    const auto& replies = Lists().GetOpinion(1).m_replies;
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1].m_strText, "新改");
    EXPECT_EQ(replies[1].m_strReplier, "张三");
    EXPECT_NE(Lists().GetOpinion(1).m_strTime, "2025-12-31-17:30") << "a change of its replies is its last change";
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}-\\d{2}:\\d{2}$").match(Lists().GetOpinion(1).m_strTime).hasMatch());
    EXPECT_TRUE(Modified(1));
    // In the reader's output each reply is an array with its text at position 4.
    EXPECT_EQ(SavedByPython(1)[0].toObject()["replies"].toArray()[1].toArray()[4].toString(), "新改");
}

TEST_F(Markup, AllRepliesOfThePageAndTheCommandStates)
{
    EXPECT_TRUE(control.UpdateCommand(32890).checked);
    control.OnCommand(32893);
    EXPECT_TRUE(prompts.asked.empty()) << "no opinions at all: nothing";
    CPostilOpinion& other = Add(0, {40, 60, 100, 40});
    // Moves the opinion off the displayed page. That separates two cases: with no opinions at all
    // the command is silent, with opinions only on other pages it shows the message.
    other.m_nPage = 2;
    control.OnCommand(32893);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "当前页没有圈阅意见。");
    EXPECT_EQ(prompts.asked[0].caption, "查看圈阅回复的提示");

    CPostilOpinion& o = Add(1, {40, 60, 100, 40}, "看回复");
    o.m_replies = {{1, 0, "张三", "t", CPostilReply::NotAccepted, "不行"}};
    OnNextDialog([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "135");
        // Two opinions exist by now, but only the one on the displayed page is listed.
        EXPECT_EQ(Child<QTreeWidget>(d, CAllRepliesDialog::IDC_OPINIONS)->topLevelItemCount(), 1);
        EXPECT_EQ(Child<QLineEdit>(d, CAllRepliesDialog::IDC_TEXT)->text(), "看回复");
        EXPECT_EQ(Child<QLineEdit>(d, CAllRepliesDialog::IDC_REPLY_TEXT)->text(), "不行");
        EXPECT_EQ(Child<QComboBox>(d, CAllRepliesDialog::IDC_STATE)->currentText(), "不接受");
        Click(d, 1);
    });
    control.OnCommand(32893);

    // Rights: a file that takes no markup lets its opinions be replied to but not edited.
    Lists().m_files[1].m_nMayMarkup = 0;
    Press({70, 50});
    EXPECT_FALSE(control.UpdateCommand(32880).enabled);
    EXPECT_FALSE(control.UpdateCommand(32883).enabled);
    EXPECT_TRUE(control.UpdateCommand(32887).enabled);
    control.OnCommand(32890);
    EXPECT_FALSE(control.UpdateCommand(32890).checked);
    EXPECT_FALSE(control.UpdateCommand(32885).enabled) << "the filter needs the opinions shown";
}

// Opinions on a DXF page are drawn over the drawing, hit, moved and saved as on the pages of an OSD file.
TEST_F(MarkupOnDxf, OpinionsAreDrawnHitMovedAndSaved)
{
    ASSERT_EQ(control.Documents().m_baseDoc.m_strExtension, ".DXF");
    const QRgb red = qRgb(255, 0, 0);
    // Without its leader the opinion has less red outside the box, so the pixel count below is
    // down to the box's top edge at y 80, inside a strip one unit high.
    Add(0, {20, 80, 50, 70}, "abc").m_points.clear();
    view->repaint();
    EXPECT_GT(Near(red, {20, 80.5, 50, 79.5}), 10) << "the box's top edge";

    // A new opinion made with two clicks is drawn too.
    control.OnCommand(32886);
    QTest::mouseClick(view, Qt::LeftButton, {}, ClientOf({60, 30}));
    OnNextDialog([](QDialog& d) {
        Child<QPlainTextEdit>(d, COpinionDialog::IDC_TEXT)->setPlainText("new");
        Click(d, 1);
    });
    QTest::mouseClick(view, Qt::LeftButton, {}, ClientOf({70, 20}));
    ASSERT_EQ(Lists().OpinionCount(), 2);
    const CPostilOpinion& made = Lists().GetOpinion(2);
    view->repaint();
    EXPECT_GT(Near(red, {made.m_fLeft, made.m_fTop + 0.5f, made.m_fRight, made.m_fTop - 0.5f}), 5);

    // Hit and moved by the mouse, then saved where it was moved to.
    QTest::mousePress(view, Qt::LeftButton, {}, ClientOf({35, 75}));
    EXPECT_EQ(Tool().SelectedSerial(), 1);
    QTest::mouseMove(view, ClientOf({45, 65}));
    QTest::mouseRelease(view, Qt::LeftButton, {}, ClientOf({45, 65}));
    const CPostilOpinion& moved = Lists().GetOpinion(1);
    // Both ends of the drag are taken back from whole pixels, so the expected shift is the one the
    // tool received and not exactly (10, -10).
    const QPointF d = PageOf(ClientOf({45, 65})) - PageOf(ClientOf({35, 75}));
    EXPECT_NEAR(moved.m_fLeft, 20 + d.x(), 1e-3);
    EXPECT_NEAR(moved.m_fTop, 80 + d.y(), 1e-3);
    const QJsonArray saved = SavedByPython(0);
    ASSERT_EQ(saved.size(), 2);
    // The box is saved with its left edge first, and the opinions come in the order of their
    // serials.
    EXPECT_NEAR(saved[0].toObject()["box"].toArray()[0].toDouble(), moved.m_fLeft, 1e-3);
    EXPECT_EQ(saved[1].toObject()["text"].toString(), "new");
}

// Text lines hang from the box's top: one line of text fills a box one text height high.
TEST_F(Markup, OpinionTextStartsAtTheBoxTop)
{
    Add(0, {40, 60, 100, 50}, "WWWWWW").m_points.clear();
    view->repaint();
    const QRgb red = qRgb(255, 0, 0);
    EXPECT_GT(Near(red, {42, 58, 98, 52}), 20) << "the line inside its box";
    // A line hung one text height too low would fall between y 50 and 40, which is the strip
    // checked here.
    EXPECT_EQ(Near(red, {42, 48, 98, 41}), 0) << "nothing below the box";
}

// With every reviewer unticked, the context menu still offers the filter and the show command.
TEST_F(Markup, FilterAndShowStayReachableWhenEveryOpinionIsHidden)
{
    Add(0, {40, 60, 100, 40});
    Add(1, {40, 90, 100, 70});
    // Hides the opinions reviewer by reviewer and leaves m_bShowMarkup set. That is why the show
    // command is still ticked below, although no opinion can be seen.
    for (CPostilFileInfo& f : Lists().m_files)
        f.m_nShown = 0;
    const int menuId = control.ChooseContextMenu();
    // The caller owns the menu it gets. The actions found in it live only as long as the menu.
    std::unique_ptr<QMenu> menu(control.BuildContextMenu(menuId));
    QAction* filter = menu->findChild<QAction*>("32885");
    QAction* show = menu->findChild<QAction*>("32890");
    ASSERT_TRUE(filter && show) << menuId;
    EXPECT_EQ(show->text(), "显示圈阅意见");
    EXPECT_TRUE(show->isChecked());
    ASSERT_TRUE(filter->isEnabled());
    OnNextDialog([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "209");
        auto* list = Child<QListWidget>(d, CReviewerFilterDialog::IDC_REVIEWERS);
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Checked);
        Click(d, 1);
    });
    filter->trigger();
    EXPECT_TRUE(Lists().m_files[0].m_nShown && Lists().m_files[1].m_nShown);

    ASSERT_TRUE(show->isEnabled());
    show->trigger();
    EXPECT_FALSE(control.Documents().m_bShowMarkup);
    // The reset deletes the old menu together with filter and show, so the show action has to be
    // looked up again in the new one.
    menu.reset(control.BuildContextMenu(control.ChooseContextMenu()));
    show = menu->findChild<QAction*>("32890");
    ASSERT_TRUE(show && show->isEnabled());
    EXPECT_FALSE(show->isChecked());
    show->trigger();
    EXPECT_TRUE(control.Documents().m_bShowMarkup);
}

// A reviewer without the markup right makes no opinion: both new-opinion commands are off and do nothing.
TEST_F(Markup, NoNewOpinionWithoutTheMarkupRight)
{
    const QString path = dir.filePath("王五.ops");
    ASSERT_EQ(control.NewOPSFile(path, ""), 1);
    // The first number after the colour is the right to make markup, here 0. The file is loaded as
    // the main one, so new opinions would belong to 王五.
    ASSERT_EQ(control.LoadOPSFile(path, "王五", "王五", "RGB(0,128,0)", 0, 1, 1, 1, 1, ""), 1);
    for (const int id : {32886, 32906}) {
        EXPECT_FALSE(control.UpdateCommand(id).enabled) << id;
        // Called although disabled, as a caller may do: the command must refuse by itself and
        // leave the tool in mode 0.
        control.OnCommand(id);
        EXPECT_EQ(Tool().m_nMode, 0) << id;
    }
    // The same two clicks that make an opinion after a successful 32886. Here they reach a tool
    // without a mode, and the saved file holds nothing but its head.
    QTest::mouseClick(view, Qt::LeftButton, {}, ClientOf({40, 30}));
    QTest::mouseClick(view, Qt::LeftButton, {}, ClientOf({100, 60}));
    EXPECT_EQ(Lists().OpinionCount(), 0);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(control.SaveOPSFile(path, 0), 1);
    EXPECT_EQ(testkit::readFile(path), COpsFile::Head()) << "no empty box is written";
}

TEST(PostilDialogs, FontListHoldsChineseFacesPerScript)
{
    QWidget parent;
    CFontList list(&parent);
    // The name is set before the list has entries. Fill then finds the entry of the same name and
    // selects it, so a font known beforehand survives the filling.
    list.setEditText("宋体 (CHINESE_GB2312)");
    list.Fill();
    EXPECT_TRUE(list.HasSelection());
    EXPECT_EQ(list.currentText(), "宋体 (CHINESE_GB2312)");
    // A face has one entry for each script, named with the script in brackets: 宋体 is present both
    // as Western and as CHINESE_GB2312.
    for (const char* face : {"宋体 (Western)", "黑体 (CHINESE_GB2312)", "仿宋_GB2312 (CHINESE_GB2312)", "楷体_GB2312 (Western)"})
        EXPECT_GE(list.findText(QString::fromUtf8(face)), 0) << face;
    list.setEditText("no such face");
    EXPECT_FALSE(list.HasSelection()) << "a typed name is not an entry";
}

TEST(PostilText, LinesByBoxWidthKeepDoubleBytesWhole)
{
    // A line holds 12 / (0.4 x 10) = 3 bytes.
    EXPECT_EQ(PostilTextLines("abcdefg", 12, 10), (std::vector<QByteArray>{"abc", "def", "g"}));
    const auto chinese = PostilTextLines("中文字", 12, 10);
    ASSERT_EQ(chinese.size(), 2u) << "3 bytes per line: a character never splits";
    // The second character starts within the 3 bytes and ends beyond them. It is kept whole on the
    // first line, which gives lines of 4 and 2 bytes, so a line may be one byte over its limit.
    EXPECT_EQ(chinese[0].size(), 4);
    EXPECT_TRUE(PostilTextLines("", 12, 10).empty());
    // 71.999984 / 4 is 17.999996 and must count as 18, or a box with rounded edges would wrap
    // differently after a move. The tolerance is small: 71.9 / 4 = 17.975 stays 17, which splits
    // 36 bytes into 17, 17 and 2.
    EXPECT_EQ(PostilTextLines(QString(36, 'x'), 71.999984f, 10), PostilTextLines(QString(36, 'x'), 72, 10))
        << "a width a hair under whole wraps as the whole";
    EXPECT_EQ(PostilTextLines(QString(36, 'x'), 71.9f, 10).size(), 3u) << "a width of 71.9 holds 17 bytes";
}
