// The welding dialog's commands, the welding dialog and the symbol type chooser, driven as a host drives
// them: the symbol object opens the chooser, and scripted steps answer each modal dialog that appears.
#include "symbrel/BitmapButton.h"
#include "symbrel/HostProfile.h"
#include "symbrel/SymbolObject.h"
#include "symbrel/SymbolTypeDlg.h"
#include "symbrel/TemplateLibrary.h"
#include "symbrel/WeldCommand.h"
#include "symbrel/WeldDialog.h"
#include "symbrel/WeldGlyphs.h"

#include "platform/system/Prompt.h"
#include "TemplateFixture.h"
#include "platform/testkit/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Answers modal dialogs as they appear: each step names the dialog it expects and acts on it (the
// action must end it); an unexpected dialog is recorded and cancelled.
class ModalScript {
public:
    struct Step {
        QString dialog;
        std::function<void(QWidget&)> act;
    };
    // Must be constructed before the call that opens a dialog: that call blocks, and the timer
    // keeps firing inside the dialog's own event loop.
    explicit ModalScript(std::vector<Step> steps) : m_steps(steps.begin(), steps.end())
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }
    ~ModalScript() { m_timer.stop(); }

    QStringList seen;
    // A step counts as done once its dialog has been matched, even if its action is still to run.
    bool done() const { return m_steps.empty(); }

private:
    void poll()
    {
        auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Skips a dialog already being answered. Only the latest one is remembered, so an outer
        // dialog that is still modal after a nested one has closed counts as a new appearance.
        if (!w || w == m_acting)
            return;
        m_acting = w;
        seen.append(w->objectName());
        // On a mismatch the expected step stays queued, so done() remains false and the test can
        // notice it.
        if (m_steps.empty() || m_steps.front().dialog != w->objectName()) {
            QMetaObject::invokeMethod(w, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        // Copied before the pop, which destroys the step that holds the function.
        auto act = m_steps.front().act;
        m_steps.pop_front();
        // Acts once this timer's slot has returned, so nested dialogs get their answers too.
        QMetaObject::invokeMethod(w, [w, act] { act(*w); }, Qt::QueuedConnection);
    }

    std::deque<Step> m_steps;
    QTimer m_timer;
    // Becomes null when the dialog is destroyed, so a later dialog created at the same address is
    // not taken for the old one.
    QPointer<QDialog> m_acting;
};

// A failed ASSERT leaves only this helper, not the calling test, which goes on with the failure
// recorded.
void click(QWidget& w, const QString& id)
{
    QAbstractButton* b = w.findChild<QAbstractButton*>(id);
    ASSERT_NE(b, nullptr) << id.toStdString();
    b->click();
}

void type(QWidget& w, const QString& id, const QString& text)
{
    QLineEdit* e = w.findChild<QLineEdit*>(id);
    ASSERT_NE(e, nullptr) << id.toStdString();
    e->setText(text);
}

// The chooser's list on row `row`, then "设置参数".
ModalScript::Step pick(int row)
{
    // The category's dialog opens inside this click, so the script's next step is answered while
    // this action is still running.
    return {"129", [row](QWidget& w) {
                w.findChild<QListWidget*>("1000")->setCurrentRow(row);
                click(w, "1001");
            }};
}

// Fills the dialog through `before`, if given, and then presses button "1"; without it the
// dialog's initial values are confirmed.
ModalScript::Step ok(const QString& dialog, std::function<void(QWidget&)> before = {})
{
    return {dialog, [before](QWidget& w) {
                if (before)
                    before(w);
                click(w, "1");
            }};
}



class Chooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AttachSymbrelModule(), 1);
        symbrel::setHostProfile(&profile);
    }
    // Runs before the fixture's members are destroyed, so the module does not keep a pointer to a
    // dead profile.
    void TearDown() override { symbrel::setHostProfile(nullptr); }

    fixture::MapProfile profile;
    sys::ScriptedPromptService prompts;
    // Declared after the prompts it refers to, and therefore destroyed before them.
    sys::ScopedPrompts scope{prompts};
};

}  // namespace

TEST(WeldCommand, ByteRulesOfTheCommands)
{
    symbrel::WeldCommand c;
    // Commands work as toggles on a code byte: 0x80 is unset, and 0x93 is 0x80 with the draw bit
    // 0x10 and symbol number 3. The same command again restores 0x80.
    c.apply(3);
    EXPECT_EQ(c.byte(2), 0x93);
    c.apply(3);
    EXPECT_EQ(c.byte(2), 0x80);

    // From here symbols go to byte 3 instead of byte 2: 0x9A is 0x80 + 0x10 + 10, and byte 2 must
    // stay untouched.
    c.apply(27, false);  // "在箭头侧" unchecked
    c.apply(10);
    EXPECT_EQ(c.byte(3), 0x9A);
    EXPECT_EQ(c.byte(2), 0x80);

    // In a symmetric code, symbol 12 is stored in byte 2 alone, because the layout draws it once
    // across the line when bit 0 of byte 0 is set.
    symbrel::WeldCommand spot;
    spot.apply(28);
    spot.apply(12);
    EXPECT_EQ(spot.byte(0), 0x81);
    EXPECT_EQ(spot.byte(2), 0x9C);
    EXPECT_EQ(spot.byte(3), 0x80);
    EXPECT_TRUE(spot.hidden(27));
    EXPECT_TRUE(spot.hidden(29));

    symbrel::WeldCommand special;
    special.apply(26);
    EXPECT_EQ(special.byte(8), 0xAA);
    special.apply(26);
    EXPECT_EQ(special.byte(8), 0);
    // Switching the special symbol off clears byte 8 but leaves the symmetry that came with it.
    EXPECT_EQ(special.symmetric, 'y');
    EXPECT_EQ(special.byte(0) & 1, 1);

    symbrel::WeldCommand extension;
    extension.apply(37);
    // The extension's number, 5, goes into the low nibble of byte 1, and bit 2 of byte 0 marks
    // that an extension is present, giving 0x84.
    EXPECT_EQ(extension.byte(1), 0x85);
    EXPECT_EQ(extension.byte(0), 0x84);
    for (int f = 1; f <= 26; ++f)
        EXPECT_EQ(extension.hidden(f), f <= 21 || f == 26) << f;
    // Command 32 undoes the extension as a whole: the buttons come back and the eight code bytes
    // return to 0x80.
    extension.apply(32);
    for (int f = 1; f <= 31; ++f)
        EXPECT_FALSE(extension.hidden(f)) << f;
    EXPECT_EQ(extension.codeBytes(), QByteArray(8, char(0x80)));

    // Symmetric: weld symbols and contours on both sides; a marked supplementary byte gives way.
    symbrel::WeldCommand both(QByteArray("\x81\x80\x80\x80\x80\x80\x90\x80", 8));
    EXPECT_EQ(both.symmetric, 'y');
    EXPECT_TRUE(both.emptySymmetric() == false);
    both.apply(3);
    EXPECT_EQ(both.byte(3), 0x93);
    // Byte 6 started as 0x90; placing a weld symbol has reset it.
    EXPECT_EQ(both.byte(6), 0x80);
    // One contour command fills both sides: 0xA2 is 0x80 + 0x20 + contour number 2.
    both.apply(15);
    EXPECT_EQ(both.byte(4), 0xA2);
    EXPECT_EQ(both.byte(5), 0xA2);
    // The backing symbol replaces the weld symbol in byte 3 instead of joining it: 0x93 becomes
    // 0x42, the backing bit 0x40 with number 2.
    both.apply(17);
    EXPECT_EQ(both.byte(3), 0x42);
    // Commands 19 and 21 set separate bits of byte 1, so they add up: 0x80 + 0x40 + 0x10 = 0xD0.
    both.apply(19);
    both.apply(21);
    EXPECT_EQ(both.byte(1), 0xD0);
    both.apply(34);
    EXPECT_EQ(both.byte(6), 0x84);
    EXPECT_EQ(both.byte(7), 0x84);

    // A symmetric flag without a symbol is the state the dialog refuses; the second command 28
    // takes the flag away again.
    symbrel::WeldCommand empty;
    empty.apply(28);
    EXPECT_TRUE(empty.emptySymmetric());
    empty.apply(28);
    EXPECT_FALSE(empty.emptySymmetric());
}

// The dialog is never run modally here, so its buttons are clicked directly and result() tells
// whether it closed as accepted.
TEST_F(Chooser, WeldDialogRefusesAnEmptySymmetricWeldAndStoresTheTexts)
{
    symbrel::WeldDialogValues values;
    values.entries.setBytes(0, QByteArray(8, char(0x80)));
    symbrel::CWeldDialog dlg(values);
    EXPECT_TRUE(dlg.picturesLoaded());
    click(dlg, "1058");
    click(dlg, "1");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "您至少需要指定焊缝符号、辅助符号、补充符号和特殊符号四种符号中的一种！");
    EXPECT_EQ(prompts.asked[0].caption, "指定焊接符号参数错误！");
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    click(dlg, "1058");  // the same code without the flag
    const char* labels = "abcdefghijk";
    for (int i = 0; i < 11; ++i) {
        // The boxes are listed in the order of the labels, not of the table entries: "b" typed
        // into 1017 ends in entry 3 and "c" from 1016 in entry 2, and "d" and "e" cross over in
        // the same way.
        static const int boxes[] = {1002, 1017, 1016, 1019, 1018, 1020, 1021, 1022, 1063, 1024, 1026};
        type(dlg, QString::number(boxes[i]), QString(QChar(labels[i])));
    }
    click(dlg, "1");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const QString expected[] = {"", "a", "c", "b", "e", "d", "f", "g", "h", "i", "j", "k"};
    for (int e = 1; e <= 11; ++e)
        EXPECT_EQ(values.entries.text(e), expected[e]) << e;

    // Special extension 5 hides the symbol buttons until "重选".
    symbrel::WeldDialogValues more;
    symbrel::CWeldDialog ext(more);
    click(ext, "1371");
    // isHidden() reports an explicit hide, so it works although the dialog is never shown;
    // isVisible() would be false for all its buttons.
    EXPECT_TRUE(ext.symbolButton(3)->isHidden());
    EXPECT_FALSE(ext.symbolButton(22)->isHidden());
    click(ext, "1370");
    EXPECT_FALSE(ext.symbolButton(3)->isHidden());
}

TEST_F(Chooser, WeldDialogPreviewsAStoredCodeAndTellsOnceOfAMissingLibrary)
{
    symbrel::WeldDialogValues values;
    // By the layout's numbering, nibble 15 asks for glyph 15 + 31 = 46. The preview must draw the
    // rest of the symbol and raise no prompt.
    values.entries.setBytes(0, QByteArray("\x80\xF0\x95\x97\xA1\xA3\x8F\x8F\xAA"));  // supplementary nibbles 15
    symbrel::CWeldDialog dlg(values);
    const QImage picture = dlg.grab().toImage();
    const QWidget* preview = dlg.findChild<QWidget*>("1230");
    ASSERT_NE(preview, nullptr);
    int red = 0;
    const QPoint at = preview->mapTo(&dlg, QPoint(0, 0));
    for (int y = 0; y < preview->height(); ++y)
        for (int x = 0; x < preview->width(); ++x)
            red += QColor(picture.pixel(at.x() + x, at.y() + y)).red() > 128;
    EXPECT_GT(red, 30);
    EXPECT_TRUE(prompts.asked.empty());

    // Two grabs with a command between them make the preview paint repeatedly, yet only one
    // message may appear for the dialog.
    symbrel::setWeldGlyphLibraryPath("/nonexistent/ov013s.lib");
    symbrel::CWeldDialog missing(values);
    missing.grab();
    missing.ApplyWeldCommand(3);
    missing.grab();
    // Restored before the assertions, since a failing ASSERT would otherwise leave the bad path to
    // the tests that follow.
    symbrel::setWeldGlyphLibraryPath({});
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("打开库文件ov013s.lib失败！ 库文件路径为：/nonexistent/ov013s.lib"));
}

// The preview is the schematic fitted into its panel and centred there, over the panel's own background.
TEST_F(Chooser, WeldDialogPreviewIsFittedAndCentredOnThePanel)
{
    symbrel::WeldDialogValues values;
    // The explicit length is needed because the code contains zero bytes; built from the bare
    // string it would end after the first byte.
    values.entries.setBytes(0, QByteArray("\x80\x00\x91\x00\x00\x00\x00\x00\x00", 9));  // a V weld below
    symbrel::CWeldDialog dlg(values);
    dlg.resize(900, 700);
    QWidget* preview = dlg.findChild<QWidget*>("1230");
    ASSERT_NE(preview, nullptr);
    const QImage image = preview->grab().toImage();
    const QColor background = preview->palette().color(QPalette::Window);
    // Starts as a null rectangle; uniting it with each pixel that differs from the background
    // yields the bounding box of the drawing.
    QRect drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) != background)
                drawn |= QRect(x, y, 1, 1);
    ASSERT_FALSE(drawn.isEmpty());
    // Two opposite corners must show the panel's own colour, which rules out a picture with a
    // background of its own.
    EXPECT_EQ(QColor(image.pixel(0, 0)), background);
    EXPECT_EQ(QColor(image.pixel(image.width() - 1, image.height() - 1)), background);
    // Fitted: it fills the panel in one direction; centred: equal room on either side, within a few pixels.
    EXPECT_TRUE(drawn.width() > image.width() / 2 || drawn.height() > image.height() / 2)
        << drawn.width() << "x" << drawn.height() << " in " << image.width() << "x" << image.height();
    EXPECT_NEAR(drawn.center().x(), image.width() / 2, 4);
    EXPECT_NEAR(drawn.center().y(), image.height() / 2, 4);
}

namespace {

// The rows of a run of red pixel counts from its first to its last inked row.
std::vector<int> inkedRows(std::vector<int>::const_iterator from, std::vector<int>::const_iterator to)
{
    // Trims only the ends; blank rows between inked ones stay, since they belong to the glyph's
    // shape. A run without ink gives an empty vector.
    while (from != to && *from == 0)
        ++from;
    while (to != from && *(to - 1) == 0)
        --to;
    return {from, to};
}

int rowDistance(const std::vector<int>& a, const std::vector<int>& b)
{
    // Compares from the top, counting absent rows as 0: {3, 1} against {3, 2, 4} gives 0 + 1 + 4 =
    // 5.
    int d = 0;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        d += std::abs((i < a.size() ? a[i] : 0) - (i < b.size() ? b[i] : 0));
    return d;
}

}  // namespace

// MR (supplementary symbol 4) on both sides of a symmetric weld: the copy on the far side of the line reads as
// the near one does, its rows of ink in the same order, not in the mirrored order that stood it on its head.
TEST_F(Chooser, WeldDialogPreviewShowsTheLetteredGlyphUprightOnBothSides)
{
    symbrel::WeldDialogValues values;
    values.symmetric = 'y';
    // Bit 0 of the first byte matches the symmetric flag set above, and the low nibbles of bytes 6
    // and 7 put symbol 4 on both sides.
    values.entries.setBytes(0, QByteArray("\x81\x80\x80\x80\x80\x80\x84\x84\x00", 9));
    symbrel::CWeldDialog dlg(values);
    dlg.resize(900, 700);
    const QImage image = dlg.findChild<QWidget*>("1230")->grab().toImage();
    std::vector<int> ink(size_t(image.height()));
    // Counts pure red only, so blended edge pixels do not add to a row.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink[size_t(y)] += QColor(image.pixel(x, y)) == QColor(Qt::red);
    const auto line = std::max_element(ink.begin(), ink.end());  // the reference line has the most red
    ASSERT_GT(*line, 0);
    // Leaves out the line's row and one row on either side, so the thickness of the line does not
    // count as glyph ink.
    const std::vector<int> first = inkedRows(ink.cbegin(), line - 1), second = inkedRows(line + 2, ink.cend());
    ASSERT_FALSE(first.empty() || second.empty());
    const std::vector<int> mirrored(first.rbegin(), first.rend());
    // Asks only which order fits better, because rasterising at two heights may change single rows
    // by a few pixels.
    EXPECT_LT(rowDistance(second, first), rowDistance(second, mirrored));
}

// In a dialog wider than its rows of symbols, each row's buttons stay beside the row's label; the room to
// spare lies after them.
TEST_F(Chooser, WeldDialogButtonsStayBesideTheirLabels)
{
    symbrel::WeldDialogValues values;
    symbrel::CWeldDialog dlg(values);
    dlg.resize(1400, 700);
    dlg.show();
    const std::pair<const char*, int> rows[] = {{"焊缝符号", 1340}, {"辅助符号", 1353}, {"补充符号", 1356}, {"特殊符号", 1361}};
    for (const auto& [label, firstButton] : rows) {
        const QLabel* text = nullptr;
        // Labels are looked up by their text; the last match is kept.
        for (const QLabel* l : dlg.findChildren<QLabel*>())
            text = l->text() == QString::fromUtf8(label) ? l : text;
        ASSERT_NE(text, nullptr) << label;
        const QWidget* button = dlg.findChild<QWidget*>(QString::number(firstButton));
        ASSERT_NE(button, nullptr) << label;
        // Uses the label's size hint, not its width, because a layout may stretch the widget well
        // beyond its text. Both positions are mapped to the dialog so that they can be compared.
        const int labelEnd = text->mapTo(&dlg, QPoint(text->sizeHint().width(), 0)).x();
        EXPECT_LT(button->mapTo(&dlg, QPoint(0, 0)).x() - labelEnd, 24) << label;
    }
}

TEST_F(Chooser, EditingOpensTheStoredCategoryAtOnce)
{
    COvSymbolObject o;
    {
        // The first step already names the category's dialog: if the chooser "129" came up first,
        // the script would reject it and done() would stay false.
        ModalScript script({ok("246", [](QWidget& w) { EXPECT_EQ(w.windowTitle(), "汽车生产符号标注--质量检查符号"); })});
        ASSERT_EQ(o.ChangeTemplateParam(fixture::info(1205, {})), 1);
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.seen.contains("246"));
    }
    EXPECT_EQ(o.GetTemplateID(), 1205);
    EXPECT_EQ(o.GetTemplateParam().count, 0);
    {
        ModalScript script({ok("136")});
        ASSERT_EQ(o.ChangeTemplateParam(fixture::info(905, {})), 1);
        EXPECT_EQ(o.GetTemplateID(), 905);
    }
    // Neither id belongs to a category, so the chooser itself opens without a selection. `seen`
    // holding only "129" shows that the click on "1001" opened nothing, and cancelling makes the
    // call return 0.
    for (const int id : {0, 1350}) {
        ModalScript script({{"129", [](QWidget& w) {
                                 EXPECT_TRUE(w.findChild<QListWidget*>("1000")->selectedItems().isEmpty());
                                 click(w, "1001");  // nothing selected: nothing happens
                                 click(w, "2");
                             }}});
        EXPECT_EQ(o.ChangeTemplateParam(fixture::info(id, {})), 0);
        EXPECT_EQ(script.seen, QStringList({"129"}));
    }
    EXPECT_EQ(o.GetTemplateID(), 905);  // cancel changes nothing

    // Kind 15 and characteristics 15..18 are selected when edited.
    {
        // The dialog is confirmed without a choice, so getting 515 back depends on the stored kind
        // being selected when it opens.
        ModalScript script({ok("135", [](QWidget& w) { EXPECT_TRUE(w.windowTitle().endsWith("螺纹钢")); })});
        ASSERT_EQ(o.ChangeTemplateParam(fixture::info(515, {})), 1);
        EXPECT_EQ(o.GetTemplateID(), 515);
    }
    {
        ModalScript script({ok("134")});
        ASSERT_EQ(o.ChangeTemplateParam(fixture::info(601, {"16"})), 1);
        EXPECT_EQ(o.GetTemplateParam().params[1], "16");
    }
}

TEST_F(Chooser, ToleranceResultsDropEmptyDatumsAndWriteTheDiameterSign)
{
    COvSymbolObject o;
    ModalScript script({pick(2), ok("113", [](QWidget& w) {
                                      // A leading "@" is the typed form of the diameter sign and
                                      // comes back as U+03C6, which the GBK check below expects as
                                      // the bytes A6 D5.
                                      type(w, "1002", "@0.02");
                                      type(w, "1016", "A");
                                      type(w, "1018", "C");
                                  })});
    ASSERT_EQ(o.SetTemplateParam2(), 1);
    const SET_TEMPLATE_INFO r = o.GetTemplateParam();
    EXPECT_EQ(r.id, 303);
    // Characteristic, value and two datums: "C" moves up to parameter 4 directly behind "A",
    // without an empty parameter between them.
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.params[1], "1");
    EXPECT_EQ(r.params[2], QString(QChar(0x03C6)) + "0.02");
    EXPECT_EQ(testkit::gbkByIconv(r.params[2]).left(2), QByteArray("\xA6\xD5"));
    EXPECT_EQ(r.params[3], "A");
    EXPECT_EQ(r.params[4], "C");
}

TEST_F(Chooser, RoughnessAndOtherSymbolResults)
{
    COvSymbolObject o;
    {
        ModalScript script({pick(0), ok("116", [](QWidget& w) {
                                          click(w, "1023");
                                          w.findChild<QComboBox*>("1028")->setEditText("3.5");
                                      })});
        ASSERT_EQ(o.SetTemplateParam2(), 1);
        EXPECT_EQ(o.GetTemplateID(), 104);
        EXPECT_EQ(o.GetTemplateParam().count, 1);
        EXPECT_EQ(o.GetTemplateParam().params[1], "3.5");
    }
    {
        // Without a value the result is template 101 with no parameters, not 102, which the dialog
        // gives when confirmed as it opens.
        ModalScript script({pick(0), ok("116", [](QWidget& w) { w.findChild<QComboBox*>("1028")->setEditText(""); })});
        ASSERT_EQ(o.SetTemplateParam2(), 1);
        EXPECT_EQ(o.GetTemplateID(), 101);
        EXPECT_EQ(o.GetTemplateParam().count, 0);
    }
    {
        ModalScript script({pick(11), ok("136", [](QWidget& w) { type(w, "1016", "AB"); })});
        ASSERT_EQ(o.SetTemplateParam2(), 1);
        EXPECT_EQ(o.GetTemplateID(), 901);
        // Only the first character of "AB" is kept as the letter.
        EXPECT_EQ(o.GetTemplateParam().params[1], "A");
    }
    {
        // A double-byte letter is kept, and editing the symbol opens with it.
        ModalScript script({pick(11), ok("136", [](QWidget& w) { type(w, "1016", "甲"); })});
        ASSERT_EQ(o.SetTemplateParam2(), 1);
        EXPECT_EQ(o.GetTemplateID(), 901);
        EXPECT_EQ(o.GetTemplateParam().params[1], "甲");
    }
    {
        ModalScript script({ok("136", [](QWidget& w) { EXPECT_EQ(w.findChild<QLineEdit*>("1016")->text(), "甲"); })});
        ASSERT_EQ(o.ChangeTemplateParam(fixture::info(901, {"甲"})), 1);
        EXPECT_TRUE(script.done());
        EXPECT_EQ(o.GetTemplateParam().params[1], "甲");
    }
    // Button 1032 + k - 1 belongs to template 900 + k: k = 2 clicks 1033 and gives 902, k = 6
    // clicks 1037 and gives 906. These symbols carry no parameter.
    for (int k = 2; k <= 6; ++k) {
        ModalScript script({pick(11), ok("136", [k](QWidget& w) { click(w, QString::number(1032 + k - 1)); })});
        ASSERT_EQ(o.SetTemplateParam2(), 1);
        EXPECT_EQ(o.GetTemplateID(), 900 + k);
        EXPECT_EQ(o.GetTemplateParam().count, 0);
    }
}

TEST_F(Chooser, AWeldingSymbolConfirmedUnchangedKeepsItsCode)
{
    COvSymbolObject o;
    // The first parameter holds nine code bytes as hex digits. The code is symmetric, yet bytes 6
    // and 7 differ (83 and 84), so opening and confirming the dialog must not copy one side onto
    // the other.
    ASSERT_EQ(o.SetTemplateParam1(fixture::info(801, {"81F09595A1A18384AA", "a", "6", "", "", "", "", "", "", "", "60°", ""})), 1);
    const SET_TEMPLATE_INFO before = o.GetTemplateParam();
    ModalScript script({ok("243")});
    ASSERT_EQ(o.ChangeTemplateParam(before), 1);
    const SET_TEMPLATE_INFO after = o.GetTemplateParam();
    EXPECT_EQ(after.params[1], "81F09595A1A18384AA");
    EXPECT_EQ(after.params[3], "6");
    EXPECT_EQ(after.params[11], "60°");
    // Empty texts keep their places, so the count stays 12 and the later texts do not shift.
    EXPECT_EQ(after.count, 12);
}

TEST_F(Chooser, EveryCategoryGivesASymbolThatDraws)
{
    // Each case gives the chooser row, the dialog it opens, the input and the expected template
    // id; an empty `fill` confirms the dialog's defaults.
    struct Case {
        int row;
        QString dialog;
        std::function<void(QWidget&)> fill;
        int id;
    } cases[] = {
        {0, "116", {}, 102},
        {1, "131", {}, 201},
        {2, "113", {}, 301},
        {3, "132", {}, 401},
        {4, "135", [](QWidget& w) { click(w, "1040"); }, 509},
        {5, "134", [](QWidget& w) { click(w, "1039"); }, 601},
        {6, "137", [](QWidget& w) { type(w, "1002", "H7"), type(w, "1016", "g6"); }, 701},
        {7, "243", [](QWidget& w) { click(w, "1342"); }, 801},
        {8, "244", {}, 1001},
        {9, "245", [](QWidget& w) { click(w, "1349"); }, 1110},
        {10, "246", [](QWidget& w) { click(w, "1034"); }, 1203},
        {11, "136", [](QWidget& w) { click(w, "1038"); type(w, "1016", "M"); }, 907},
    };
    for (const Case& c : cases) {
        // A new object for every case, so no template or parameter carries over from the row
        // before.
        COvSymbolObject o;
        ModalScript script({pick(c.row), ok(c.dialog, c.fill)});
        ASSERT_EQ(o.SetTemplateParam2(), 1) << c.row;
        EXPECT_EQ(o.GetTemplateID(), c.id) << c.row;
        // The chosen id alone is not enough: the symbol must also lay out and yield at least one
        // line, circle or word.
        ASSERT_EQ(o.MakeOutData(0, 0, 60, 0), 1) << c.row;
        EXPECT_GT(o.GetLineCount() + o.GetCircleCount() + o.GetWordCount(), 0) << c.row;
    }
}
