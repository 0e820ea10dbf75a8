// The tolerance tables, the dialog helpers and pictures, and the geometric tolerance dialog with its
// common-character dialog, offscreen, with message boxes scripted through the prompt service.
#include "symbrel/BitmapButton.h"
#include "symbrel/CommonCharDlg.h"
#include "symbrel/DialogSupport.h"
#include "symbrel/HostProfile.h"
#include "symbrel/PickerDialogs.h"
#include "symbrel/TemplateLibrary.h"
#include "symbrel/SpinButton.h"
#include "symbrel/ToleranceDialog.h"
#include "symbrel/ToleranceTable.h"
#include "symbrel/TextParamDialogs.h"
#include "symbrel/WeldDialog.h"

#include "platform/canvas/DeviceContext.h"
#include "platform/system/IniFile.h"
#include "platform/system/Prompt.h"
#include "TemplateFixture.h"
#include "platform/testkit/DialogCheck.h"
#include "platform/testkit/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A table of n ranges (bounds 0, 10, 20, ...) whose cell of grade g in row r reads g + 100 r, except the
// cells given.
QByteArray table(int n, const QMap<std::pair<int, int>, QByteArray>& cells = {})
{
    // The layout is the count, n + 1 bounds each ended by a comma, then twelve cells per range
    // with no separator between them. table(3) gives "3,0,10,20,30," followed by 36 cells.
    QByteArray bytes = QByteArray::number(n) + ',';
    for (int i = 0; i <= n; ++i)
        bytes += QByteArray::number(10 * i) + ',';
    // Ranges run outside and grades inside, so the twelve grades of one range lie together. Each
    // cell is padded to seven characters because its position alone tells where it starts; a given
    // cell longer than seven would shift those after it.
    for (int r = 0; r < n; ++r)
        for (int g = 1; g <= 12; ++g)
            bytes += cells.value({g, r}, QByteArray::number(g + 100 * r)).rightJustified(7, ' ');
    return bytes;
}


// The map profile is keyed by section and key joined with a slash; the ini profile test passes the
// same two parts separately.
const QString kOfn = QStringLiteral("特殊工艺符号_Directory/OFN");

}  // namespace

TEST(ToleranceTable, CellsRangesAndTheirLimits)
{
    // Cells hold thousandths of the shown unit: "8.0" comes out as 0.008 and "1000.0" as 1,
    // without trailing zeros.
    const auto t = symbrel::ToleranceTable::parse(
        table(12, {{{1, 0}, "8.0"}, {{2, 0}, "1000.0"}, {{3, 0}, "10000.0"}, {{7, 4}, "12.0"}}));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->rangeCount(), 12);
    // Grades and ranges outside the table are pulled to its nearest edge. Range 20 reads range 11,
    // so grade 5 gives 5 + 1100 = 1105, shown as 1.105. Grade 0 reads grade 1 (101), grade 13
    // reads grade 12 (112), and range -3 reads range 0. The coaxial flag puts "@" in front.
    struct Case {
        int grade, range;
        bool coaxial;
        QString text;
    } cases[] = {
        {1, 0, false, "0.008"}, {2, 0, false, "1"},      {3, 0, false, "10"},   {7, 4, true, "@0.012"},
        {5, 20, false, "1.105"}, {0, 1, false, "0.101"}, {13, 1, false, "0.112"}, {4, -3, false, "0.004"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(symbrel::formatTolerance(t->value(c.grade, c.range), c.coaxial), c.text) << c.grade << "/" << c.range;
    EXPECT_EQ(t->clampRange(20), 11);
    // The text clamps as the value does: range 20 becomes 11, whose bounds are 110 and 120.
    EXPECT_EQ(t->rangeText(20), "110--120");
    EXPECT_EQ(t->rangeText(4), "40--50");

    EXPECT_TRUE(symbrel::ToleranceTable::parse(table(16)).has_value());
    EXPECT_FALSE(symbrel::ToleranceTable::parse(table(17)).has_value());  // more than the bounds array holds
    // One missing character leaves the last cell six wide, and the whole table is refused rather
    // than read short. A count of zero is refused as well, even with its single bound present.
    EXPECT_FALSE(symbrel::ToleranceTable::parse(table(3).chopped(1)).has_value());
    EXPECT_FALSE(symbrel::ToleranceTable::parse("0,0,").has_value());
    EXPECT_FALSE(symbrel::ToleranceTable::parse("x").has_value());
    // The file is chosen by the characteristic's letter. An empty name means that the
    // characteristic has no table, which the dialog tests below rely on for E.
    EXPECT_EQ(symbrel::toleranceTableFile(u'J'), "ov012.lib");
    EXPECT_TRUE(symbrel::toleranceTableFile(u'E').isEmpty());
}

TEST(DialogSupport, PreviewArcFromZeroToAWholeTurnIsACircle)
{
    // Probes at 45, 135, 225 and 315 degrees, away from the arcs' end points.
    struct Case {
        float start, end;
        // Entry q belongs to the probe at 45 + 90 q degrees. The last row wraps through 0, so it
        // covers the first and fourth probes; in the first row start and end are the same point,
        // yet all four must be hit.
        std::array<bool, 4> drawn;
    } cases[] = {{0, 360, {true, true, true, true}},
                 {0, 90, {true, false, false, false}},
                 {90, 270, {false, true, true, false}},
                 {270, 90, {true, false, false, true}}};
    for (const Case& c : cases) {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter lives in its own block so that painting has ended before the pixels are
            // read. The context is declared after the painter it draws through and so goes first.
            QPainter painter(&image);
            canvas::DeviceContext dc(painter);
            dc.selectPen(canvas::Pen::plain(canvas::PS_SOLID, 1, canvas::rgb(255, 0, 0)));
            symbrel::DrawPreviewArc(&dc, 32, 32, 20, c.start, c.end, canvas::rgb(255, 0, 0));
        }
        // A 3 by 3 neighbourhood absorbs the rounding of both the probe and the drawn line. The
        // green limit is needed because the white ground also has full red.
        auto red = [&image](int x, int y) {
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (QColor(image.pixel(x + dx, y + dy)).red() > 200 && QColor(image.pixel(x + dx, y + dy)).green() < 100)
                        return true;
            return false;
        };
        for (int q = 0; q < 4; ++q) {
            // Angles run counterclockwise while image rows grow downwards, hence the minus on the
            // sine. At 45 degrees the offset is 14.14, which puts the probe at (46, 18).
            const double a = (45 + 90 * q) * M_PI / 180;
            EXPECT_EQ(red(int(std::lround(32 + 20 * std::cos(a))), int(std::lround(32 - 20 * std::sin(a)))),
                      c.drawn[size_t(q)])
                << c.start << ".." << c.end << " at " << 45 + 90 * q;
        }
    }
    symbrel::DrawPreviewArc(nullptr, 0, 0, 1, 0, 360, 0);  // no context: nothing
}

TEST(DialogSupport, PicturesOfEveryFamilyAndState)
{
    ASSERT_EQ(AttachSymbrelModule(), 1);
    for (const QString name : {"TOL1Up", "TOL18DOWN", "TOL3FOCUS", "TOL1X", "XING15Up", "Weld26Focus", "MC9DOWN",
                               "OTHER12Up", "OTHER1X"}) {
        // The names cover the state suffixes in the differing spellings used here, such as FOCUS
        // and Focus.
        const QPixmap p = symbrel::LoadBitmapByName(name);
        // 36 in the layout, drawn with every pixel of the densest screen.
        EXPECT_EQ(p.deviceIndependentSize(), QSizeF(36, 36)) << name.toStdString();
        // The pixmap must hold real pixels for the screen's ratio, not a scaled-up small picture:
        // at ratio 2 it is 72 by 72 pixels while its layout size stays 36.
        const qreal ratio = qGuiApp->devicePixelRatio();
        EXPECT_EQ(p.size(), QSize(36, 36) * ratio) << name.toStdString();
        // Something is drawn besides the face.
        const QImage image = p.toImage();
        // The outer 4 units are skipped so that a drawn edge doesn't count as content. The
        // threshold grows with the square of the ratio, as the pixel count does: more than 5 dark
        // pixels at ratio 1, more than 20 at ratio 2.
        int dark = 0;
        for (int y = int(4 * ratio); y < int(32 * ratio); ++y)
            for (int x = int(4 * ratio); x < int(32 * ratio); ++x)
                dark += qGray(image.pixel(x, y)) < 225;  // the face is 240
        EXPECT_GT(dark, 5 * ratio * ratio) << name.toStdString();
    }
    for (const int id : {130, 430, 431, 432, 433, 436, 437, 438, 448, 449, 453})
        EXPECT_FALSE(symbrel::LoadBitmapById(id).isNull()) << id;
    // TOL18 and XING15 load above, so TOL19 and XING16 lie just past the end of their families and
    // TOL0 just before the start. Tol3 lacks a state suffix. Unknown names give a null pixmap.
    for (const QString name : {"TOL19Up", "TOL0Up", "XING16Up", "Tol3", "nothing"})
        EXPECT_TRUE(symbrel::LoadBitmapByName(name).isNull()) << name.toStdString();
    EXPECT_TRUE(symbrel::LoadBitmapById(999).isNull());

    symbrel::CBitmapButton button;
    EXPECT_TRUE(button.LoadBitmaps("TOL2Up", "TOL2DOWN", "TOL2FOCUS"));
    EXPECT_EQ(button.sizeHint(), QSize(36, 36));
    // One missing picture is enough for a false result, even though the other two exist.
    EXPECT_FALSE(button.LoadBitmaps("TOL2Up", "TOL2DOWN", "TOL99FOCUS"));
}

namespace {

// Gives each dialog test an in-memory profile in place of a settings file, and a prompt service
// that records message boxes, so a refused entry doesn't stop the run waiting for a user.
class ToleranceDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The module is attached before a dialog is built, since the dialogs load their pictures
        // on construction.
        ASSERT_EQ(AttachSymbrelModule(), 1);
        symbrel::setHostProfile(&profile);
    }
    // The profile is a member of the fixture, so the library's pointer to it has to be cleared
    // before the fixture is destroyed.
    void TearDown() override { symbrel::setHostProfile(nullptr); }

    // Controls are found by their decimal id as object name, and the type must match too. A
    // missing control is recorded as a failure and comes back as null, because EXPECT doesn't
    // leave the function.
    template <typename T = QLineEdit>
    static T* control(QWidget& dlg, int id)
    {
        T* w = dlg.findChild<T*>(QString::number(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    static QString text(QWidget& dlg, int id) { return control(dlg, id)->text(); }

    fixture::MapProfile profile;
    sys::ScriptedPromptService prompts;
    // Declared after the service it installs, so it is destroyed first and the service outlives
    // its use.
    sys::ScopedPrompts scope{prompts};
};

}  // namespace

TEST_F(ToleranceDialogTest, NewSymbolProposesTheTableValueAndFollowsTheSpins)
{
    // The dialog writes its result back into this object on acceptance, so it is declared first
    // and outlives the dialog.
    symbrel::ToleranceValues values;
    symbrel::CToleranceDialog dlg(values);
    EXPECT_TRUE(dlg.picturesLoaded());
    EXPECT_EQ(dlg.windowTitle(), "形位公差--直线度");
    EXPECT_EQ(text(dlg, 1063), "直线度");
    EXPECT_EQ(text(dlg, 1020), "7");
    EXPECT_EQ(text(dlg, 1021), "4");
    // The range text opens at 0--10 although the proposed value is read at range 4. After one step
    // of the range spin it shows the bounds of range 5.
    EXPECT_EQ(text(dlg, 1022), "0--10");
    EXPECT_EQ(text(dlg, 1002), "0.012");  // grade 7 of 40..63 mm
    // ▲ counts up, ▼ down, as the user clicks them.
    const auto click = [&](int spin, bool up) {
        // The arrow's click() works without the dialog being shown. Whether the arrows sit where
        // the user expects them is left to the next test.
        auto* s = control<symbrel::CSpinButton>(dlg, spin);
        (up ? s->upButton() : s->downButton())->click();
    };
    click(1031, true);
    EXPECT_EQ(text(dlg, 1021), "5");
    EXPECT_EQ(text(dlg, 1022), "63--100");
    EXPECT_EQ(text(dlg, 1002), "0.015");
    click(1030, true);
    EXPECT_EQ(text(dlg, 1020), "8");
    // The grade stands at 8 here, so two steps down pass 7 and end at 6.
    click(1030, false);
    click(1030, false);
    EXPECT_EQ(text(dlg, 1020), "6");
    control<symbrel::CSpinButton>(dlg, 1030)->setValue(0);  // grade 0 reads grade 1
    EXPECT_EQ(text(dlg, 1002), "0.0006");
    click(1030, false);  // the range ends at 0
    EXPECT_EQ(text(dlg, 1020), "0");
    // Stepping past the end of the range must be silent, without a message box.
    EXPECT_TRUE(prompts.asked.empty());

    control<QPushButton>(dlg, 1)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(values.tolerance, "0.0006");
    EXPECT_EQ(values.characteristic, u'A');
}

// The user clicks the upper arrow of a spin, then its lower one, where they are drawn: the number beside it
// goes up one, then back down.
TEST_F(ToleranceDialogTest, TheUpperArrowOfASpinCountsUp)
{
    symbrel::ToleranceValues values;
    symbrel::CToleranceDialog dlg(values);
    // Shown first because childAt() finds visible children only, and the positions need a finished
    // layout.
    dlg.show();
    struct Case { int spin, box; QString shown, up; };
    for (const Case& c : {Case{1030, 1020, "7", "8"}, Case{1031, 1021, "4", "5"}}) {
        QWidget* spin = control<QWidget>(dlg, c.spin);
        ASSERT_NE(spin, nullptr);
        // The click goes to the innermost widget under the point, with the point converted to that
        // widget's coordinates, as mouseClick() expects. The spin itself takes it if no child lies
        // there.
        const auto clickAt = [spin](int y) {
            const QPoint p(spin->width() / 2, y);
            QWidget* target = spin->childAt(p) ? spin->childAt(p) : spin;
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(spin, p));
        };
        // A quarter and three quarters of the height are the middles of the upper and lower
        // halves.
        clickAt(spin->height() / 4);
        EXPECT_EQ(text(dlg, c.box), c.up) << c.spin;
        clickAt(spin->height() * 3 / 4);
        EXPECT_EQ(text(dlg, c.box), c.shown) << c.spin;
    }
}

TEST_F(ToleranceDialogTest, CharacteristicsChooseTheirTablesAndBoxes)
{
    symbrel::ToleranceValues values;
    values.characteristic = u'G';
    values.tolerance = "0.05";
    values.datums = {"A", "B", "", ""};
    symbrel::CToleranceDialog dlg(values);
    EXPECT_EQ(text(dlg, 1002), "0.05");  // an edited symbol keeps its text
    EXPECT_EQ(text(dlg, 1016), "A");

    // Button 1032 + n stands for the letter n places after A: 9 is J, 4 is E and 2 is C. Choosing
    // a characteristic with a table replaces the edited 0.05 by the table's value.
    control<symbrel::CBitmapButton>(dlg, 1032 + 9)->click();  // 同轴度
    EXPECT_EQ(text(dlg, 1002), "@0.012");
    EXPECT_EQ(dlg.windowTitle(), "形位公差--同轴度");

    control<symbrel::CBitmapButton>(dlg, 1032 + 4)->click();  // 线轮廓度
    // E has no table, so the previous text stays and the boxes for grade and range are disabled.
    EXPECT_EQ(text(dlg, 1002), "@0.012");
    for (const int id : {1020, 1021, 1022})
        EXPECT_FALSE(control(dlg, id)->isEnabled()) << id;
    EXPECT_TRUE(control(dlg, 1016)->isEnabled());

    control<symbrel::CBitmapButton>(dlg, 1032 + 11)->click();  // 位置度: no datums change, no size boxes
    EXPECT_FALSE(control(dlg, 1020)->isEnabled());
    // Going back to a characteristic with a table must enable again what the earlier choices
    // disabled.
    control<symbrel::CBitmapButton>(dlg, 1032 + 2)->click();  // 圆度
    for (const int id : {1002, 1016, 1020, 1021, 1022})
        EXPECT_TRUE(control(dlg, id)->isEnabled()) << id;
    control<QPushButton>(dlg, 1)->click();
    EXPECT_EQ(values.characteristic, u'C');
    // The datums survive the changes of characteristic.
    EXPECT_EQ(values.datums[1], "B");
}

TEST_F(ToleranceDialogTest, FreeStateNeedsBothValuesAndEmptyToleranceIsRefused)
{
    symbrel::ToleranceValues values;
    values.characteristic = u'E';
    symbrel::CToleranceDialog dlg(values);
    EXPECT_TRUE(text(dlg, 1002).isEmpty());  // no table for 线轮廓度
    control<QPushButton>(dlg, 1)->click();
    // ASSERT, because the next lines index the recorded prompts.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "“公差”不能为空，请填写！");
    EXPECT_EQ(prompts.asked[0].caption, "数据错误！");
    EXPECT_EQ(prompts.asked[0].style, unsigned(sys::MB_ICONERROR));

    control<QCheckBox>(dlg, 1064)->click();
    EXPECT_FALSE(control(dlg, 1002)->isEnabled());
    EXPECT_TRUE(control(dlg, 1024)->isEnabled());
    // isHidden() rather than isVisible(): this dialog isn't shown, so isVisible() would be false
    // for every control.
    EXPECT_TRUE(control(dlg, 1020)->isHidden());
    EXPECT_FALSE(dlg.findChild<QWidget*>("1052")->isHidden());
    control<QPushButton>(dlg, 1)->click();
    ASSERT_EQ(prompts.asked.size(), 2u);
    // The two values are checked in order, and each refusal leaves the dialog open. Filling the
    // first one moves the complaint on to the second.
    EXPECT_EQ(prompts.asked[1].text, "“公差值一”不能为空，请填写！");
    control(dlg, 1024)->setText("0.1");
    control<QPushButton>(dlg, 1)->click();
    EXPECT_EQ(prompts.asked.back().text, "“公差值二”不能为空，请填写！");
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    control(dlg, 1026)->setText("0.2");
    control<QPushButton>(dlg, 1)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(values.freeState);
    EXPECT_EQ(values.value2, "0.2");
}

TEST_F(ToleranceDialogTest, CommonCharactersComeFromTheProfile)
{
    {
        symbrel::ToleranceValues values;
        symbrel::CToleranceDialog dlg(values);
        // An empty profile makes the dialog store its default of eleven characters, one button for
        // each.
        EXPECT_EQ(profile.values.value(kOfn), "Φ°′″±αβγδεζ");  // the default is written
        EXPECT_EQ(dlg.commonCharButtons().size(), 11);
    }
    // Fifteen characters give thirteen buttons. The profile is changed before the second dialog is
    // built, as the buttons are made on construction.
    profile.values[kOfn] = "AB&DEFGHIJKLMNO";
    symbrel::ToleranceValues values;
    symbrel::CToleranceDialog dlg(values);
    const QList<QPushButton*> buttons = dlg.commonCharButtons();
    ASSERT_EQ(buttons.size(), 13);
    // Qt takes a single "&" in a button text as a shortcut mark, so it is doubled for display; the
    // inserted character further down is still one "&".
    EXPECT_EQ(buttons[2]->text(), "&&");
    EXPECT_EQ(buttons[2]->objectName(), "1421");
    EXPECT_EQ(buttons[1]->geometry().left() - buttons[0]->geometry().left(), 22);

    // A character goes into the box that last had the focus, at its cursor.
    dlg.show();
    QLineEdit* datum = control(dlg, 1017);
    // Focus needs a shown window and delivered events. setText() leaves the cursor at the end, so
    // the character lands behind the "x".
    datum->setFocus();
    QApplication::processEvents();
    datum->setText("x");
    buttons[2]->click();
    EXPECT_EQ(datum->text(), "x&");
    control<QCheckBox>(dlg, 1064)->click();  // forgets the box
    buttons[0]->click();
    EXPECT_EQ(datum->text(), "x&");
}

TEST_F(ToleranceDialogTest, CommonCharacterDialogRefusesEmptyAndWarnsAboveThirteen)
{
    QString chars;
    symbrel::CCommonCharDlg empty(chars);
    empty.accept();
    EXPECT_NE(empty.result(), QDialog::Accepted);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "您没有设置常用字符！请重新设置！");

    chars = "ΦΦΦ";
    symbrel::CCommonCharDlg many(chars);
    // Fifteen characters exceed the limit, yet this is a warning and not a refusal: the dialog
    // closes accepted and all fifteen are kept.
    many.findChild<QLineEdit*>("1002")->setText("123456789012345");
    many.accept();
    EXPECT_EQ(many.result(), QDialog::Accepted);
    EXPECT_EQ(chars, "123456789012345");
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_TRUE(prompts.asked[1].text.startsWith("您设置的常用字符不能超过13个！"));
}

TEST(HostProfile, IniFileInTheConfigurationFolder)
{
    // The sandbox folder keeps the test away from the user's own settings.
    const QString file = testkit::sandboxDir() + "/profile.ini";
    symbrel::IniHostProfile profile(file);
    EXPECT_TRUE(profile.writeString("特殊工艺符号_Directory", "OFN", "Φ°"));
    // Reading through the ini functions instead of the profile shows that the value reached the
    // file.
    EXPECT_EQ(sys::ini::getString(file, "特殊工艺符号_Directory", "OFN", {}), "Φ°");
    EXPECT_EQ(profile.getString("特殊工艺符号_其他符号_KEY", "1", "none"), "none");
    EXPECT_TRUE(symbrel::IniHostProfile().file().endsWith(".ini"));
}

// Every dialog of the library as it shows: no lone "&", nothing cut off by its edge, no empty tab widget or
// blank list row.
TEST_F(ToleranceDialogTest, EveryDialogOpensWhole)
{
    // The dialogs refer to these variables, some of them shared by several dialogs, so they must
    // outlive the loop below.
    symbrel::ToleranceValues tolerance;
    symbrel::RoughnessValues roughness;
    symbrel::DatumValues datum;
    symbrel::WeldDialogValues weld;
    QString chars = QStringLiteral("ABC"), number = QStringLiteral("1"), param, numerator = QStringLiteral("1"),
            denominator = QStringLiteral("2");
    int symbol = 0;
    // Factories rather than finished dialogs, so that each dialog is built in its turn and
    // destroyed before the next one.
    const std::function<std::unique_ptr<QDialog>()> dialogs[] = {
        [&] { return std::make_unique<symbrel::CToleranceDialog>(tolerance); },
        [&] { return std::make_unique<symbrel::CCommonCharDlg>(chars); },
        [&] { return std::make_unique<symbrel::CRoughnessDlg>(roughness); },
        [&] { return std::make_unique<symbrel::CDatumDlg>(datum); },
        [&] { return std::make_unique<symbrel::CSurfaceNumberDlg>(number); },
        [&] { return std::make_unique<symbrel::CWeldNumberDlg>(number); },
        [&] { return std::make_unique<symbrel::CFractionDlg>(numerator, denominator); },
        [&] { return std::make_unique<symbrel::CWeldDialog>(weld); },
        [&] { return std::make_unique<symbrel::CXingGangSymbolDlg>(symbol); },
        [&] { return std::make_unique<symbrel::CToleranceSymbolDlg>(symbol); },
        [&] { return std::make_unique<symbrel::CWeldBasicSymbolDlg>(symbol); },
        [&] { return std::make_unique<symbrel::CCarSymbolDlg>(symbol); },
        [&] { return std::make_unique<symbrel::COtherSymbolDlg>(symbol, param); },
    };
    for (const auto& make : dialogs) {
        const std::unique_ptr<QDialog> dialog = make();
        dialog->show();
        // The layout must have settled before geometry is judged. Comparing with an empty list
        // makes a failure print the faults themselves.
        QApplication::processEvents();
        EXPECT_EQ(testkit::dialogFaults(*dialog), QStringList()) << dialog->windowTitle().toStdString();
    }
}
