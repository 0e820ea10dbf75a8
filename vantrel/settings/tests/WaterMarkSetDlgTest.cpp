/*
 * Checks how the watermark dialog shows a config, reacts to its controls and writes the result
 * back on OK. A test fills a CWaterMarkConfig, opens the dialog on it, works the controls through
 * the helpers below and calls accept, after which the same config object holds the outcome. The
 * dialog writes to the caller's object, so the config must outlive it. Lengths are stored
 * metrically and shown in the current unit system, a global setting that Units switches for the
 * length of a scope.
 */
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/WaterMarkSetDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using Dlg = CWaterMarkSetDlg;

// Units for one test: 1 millimetres, 0 inches; millimetres again afterwards.
struct Units {
    // Create this before the dialog, so that the dialog opens in the chosen unit and is destroyed
    // before the unit changes back.
    explicit Units(int units) { CSharedGlobals::SetCurrentUnitsSystem(units); }
    // Sets millimetres whatever was current before, so nested Units would not restore the outer
    // one.
    ~Units() { CSharedGlobals::SetCurrentUnitsSystem(1); }
};

template <class T>
T* Control(QWidget& dialog, int id)
{
    // Controls are found by object name, which is the resource id written in decimal.
    T* child = dialog.findChild<T*>(QString::number(id));
    // EXPECT is used because ASSERT needs a function returning void. Callers use the pointer
    // unchecked, so pass only ids that exist with type T.
    EXPECT_NE(child, nullptr) << id;
    return child;
}

QString Text(QWidget& dialog, int id)
{
    // Tries an id as combo box, then as edit, and last as label; only the label lookup reports a
    // missing control.
    if (auto* combo = dialog.findChild<QComboBox*>(QString::number(id)))
        return combo->currentText();
    if (auto* edit = dialog.findChild<QLineEdit*>(QString::number(id)))
        return edit->text();
    return Control<QLabel>(dialog, id)->text();
}

// Replaces the text in one step without key events, unlike Type, which sends real keys.
void SetText(QWidget& dialog, int id, const QString& text) { Control<QComboBox>(dialog, id)->setEditText(text); }

void Type(QWidget& dialog, int id, const QString& text)
{
    auto* edit = Control<QLineEdit>(dialog, id);
    // clear() does not emit textEdited, while the key clicks that follow do, so the dialog sees
    // the new text as typing.
    edit->clear();
    QTest::keyClicks(edit, text);
}

void Arrow(QWidget& dialog, int spin, int delta, int times = 1)
{
    for (int i = 0; i < times; ++i)
        Control<QToolButton>(dialog, spin * 10 + (delta > 0 ? 1 : 2))->click();
}

void ChooseMode(QWidget& dialog, int list, int mode)
{
    auto* combo = Control<QComboBox>(dialog, list);
    combo->setCurrentIndex(mode);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is sent by hand.
    emit combo->activated(mode);
}

// Type 2 is a text watermark. The size is in tenths of a millimetre, so 120 means 12 mm, and 0
// means automatic.
CWaterMarkConfig TextMark(int size, int tile)
{
    CWaterMarkConfig config;
    config.m_nWaterMarkType = 2;
    config.m_nTextSize = size;
    config.m_bTile = tile;
    return config;
}

}  // namespace

TEST(WaterMarkSetDlg, TextSizeOpensInTheUnitAndStoresTyped)
{
    struct Case {
        int units, stored;
        QString shown, typed;
        int result;
    };
    // An empty typed text leaves the box alone. In inches 12 mm shows as 0.47, and reading that
    // back would give 0.47 * 25.4 = 11.9 mm, or 119; a typed 0.5 gives 12.7 mm, or 127.
    const Case cases[] = {
        {1, 120, "12", "12.5", 125},
        {0, 120, "0.47", "", 120},  // left alone in inches: kept, not 119
        {0, 120, "0.47", "0.5", 127},
        {1, 0, "自动", "", 0},
        {1, 120, "12", "自动", 0},
    };
    for (const Case& c : cases) {
        Units units(c.units);
        CWaterMarkConfig config = TextMark(c.stored, 0);
        Dlg dialog(config, nullptr);
        EXPECT_EQ(Text(dialog, Dlg::IDC_SIZE), c.shown);
        EXPECT_EQ(Text(dialog, Dlg::IDC_SIZE_UNIT), c.units ? "mm" : "inch");
        if (!c.typed.isEmpty())
            SetText(dialog, Dlg::IDC_SIZE, c.typed);
        dialog.accept();
        EXPECT_EQ(config.m_nTextSize, c.result) << c.stored << " " << c.typed.toStdString();
    }
}

// A size no page holds is refused with a message and nothing is stored; the dialog stays open.
TEST(WaterMarkSetDlg, TextSizesNoPageHoldsAreRefused)
{
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    // 3201 lies just above the limit. nan needs care because each ordered comparison with it is
    // false, so a test for too small or too large alone would let it pass.
    for (const char* typed : {"99999999999", "inf", "-50", "0", "nan", "3201"}) {
        SCOPED_TRACE(typed);
        // Every case expects exactly one message, so those of the case before are dropped first.
        prompts.asked.clear();
        CWaterMarkConfig config = TextMark(120, 0);
        Dlg dialog(config, nullptr);
        SetText(dialog, Dlg::IDC_SIZE, QString::fromLatin1(typed));
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].text, QStringLiteral("水印文字大小须大于零且不超过 3200 mm，请重新输入！"));
        EXPECT_EQ(config.m_nTextSize, 120);
    }
}

TEST(WaterMarkSetDlg, ScaleTextsStoreTheirLeadingNumber)
{
    // The number at the start counts and whatever follows is ignored. A text without one gives 0,
    // which a reopened dialog shows as 自动.
    const std::pair<QString, int> cases[] = {{"150%", 150}, {"150 %", 150}, {"自动", 0}, {"大", 0}, {"50", 50}};
    for (const auto& [text, scale] : cases) {
        CWaterMarkConfig config;
        config.m_nPictureScale = 80;
        Dlg dialog(config, nullptr);
        EXPECT_EQ(Text(dialog, Dlg::IDC_SCALE), "80%");
        SetText(dialog, Dlg::IDC_SCALE, text);
        dialog.accept();
        EXPECT_EQ(config.m_nPictureScale, scale) << text.toStdString();
        Dlg again(config, nullptr);
        EXPECT_EQ(Text(again, Dlg::IDC_SCALE), scale ? QString::number(scale) + "%" : QString("自动"));
    }
}

TEST(WaterMarkSetDlg, LongPicturePathsShowTheirTail)
{
    // Exactly 36 characters, the longest path here that is shown whole; one more a below makes it
    // 37 and shortens it.
    const QString path36 = "/" + QString(35, u'a');
    const QString path37 = "/data/pictures/watermarks/company/logo-final.png";
    const QString flat = QString(40, u'b');
    EXPECT_EQ(Dlg::ShortPath(path36), path36);
    // The last 32 characters are atermarks/company/logo-final.png. The cut then moves on to the
    // first separator, so no folder name is shown in part.
    EXPECT_EQ(Dlg::ShortPath(path37), ".../company/logo-final.png");
    // No separator lies within the last 32 characters, so all of them are kept after the dots.
    EXPECT_EQ(Dlg::ShortPath(path36 + "a"), "..." + QString(32, u'a'));
    EXPECT_EQ(Dlg::ShortPath(flat), "..." + QString(32, u'b'));
    // A backslash counts as a separator too: the tail is 26 times c followed by \x.png, and only
    // the latter stays.
    EXPECT_EQ(Dlg::ShortPath("C:\\" + QString(40, u'c') + "\\x.png"), "...\\x.png");
    EXPECT_EQ(Dlg::PictureFolder("/pics/a.png"), "/pics");
    // A bare file name has no folder, so the WaterMark folder is used instead.
    EXPECT_TRUE(Dlg::PictureFolder("a.png").endsWith("/WaterMark/"));

    CWaterMarkConfig config;
    config.m_nWaterMarkType = 1;
    Dlg dialog(config, nullptr);
    dialog.SetPicture(path37);
    // The label shows the shortened text while the dialog keeps the full path, which is what OK
    // stores.
    EXPECT_EQ(Text(dialog, Dlg::IDC_PATH), Dlg::ShortPath(path37));
    EXPECT_TRUE(config.m_strPictureFile.isEmpty());  // nothing before OK
    dialog.accept();
    EXPECT_EQ(config.m_strPictureFile, path37);
}

TEST(WaterMarkSetDlg, ArrowsMoveInQuarterSteps)
{
    CWaterMarkConfig config = TextMark(100, 1);
    config.m_nRowSpacingMode = Dlg::kMultiple;
    config.m_strRowSpacing = "3.00";
    Dlg dialog(config, nullptr);
    // Positions count quarters: 3.00 is position 12, and two steps up reach 14, shown as 3.50.
    Arrow(dialog, Dlg::IDC_ROW_SPIN, +1, 2);
    EXPECT_EQ(Text(dialog, Dlg::IDC_ROW_VALUE), " 3.50");
    // A typed whole number moves by one quarter.
    Type(dialog, Dlg::IDC_ROW_VALUE, "5");
    Arrow(dialog, Dlg::IDC_ROW_SPIN, +1);
    EXPECT_EQ(Text(dialog, Dlg::IDC_ROW_VALUE), " 5.25");
    Arrow(dialog, Dlg::IDC_ROW_SPIN, +1);  // from position 21
    EXPECT_EQ(Text(dialog, Dlg::IDC_ROW_VALUE), " 5.50");
    Type(dialog, Dlg::IDC_ROW_VALUE, "5");
    Arrow(dialog, Dlg::IDC_ROW_SPIN, -1);
    EXPECT_EQ(Text(dialog, Dlg::IDC_ROW_VALUE), " 4.75");
    Arrow(dialog, Dlg::IDC_ROW_SPIN, -1);  // from position 19
    EXPECT_EQ(Text(dialog, Dlg::IDC_ROW_VALUE), " 4.50");
    dialog.accept();
    // The box pads the number with a leading space, which is not stored.
    EXPECT_EQ(config.m_strRowSpacing, "4.50");
    EXPECT_EQ(config.m_nRowSpacingMode, Dlg::kMultiple);
}

TEST(WaterMarkSetDlg, ModesWithoutValueBecomeMultipleOnArrowsAndTyping)
{
    CWaterMarkConfig config = TextMark(100, 1);
    config.m_nRowSpacingMode = Dlg::kSingle;
    config.m_nColumnSpacingMode = Dlg::kDouble;
    Dlg dialog(config, nullptr);
    // Single spacing has no value to step from. The arrow switches the mode to multiple, and its
    // first step up shows 0.50.
    Arrow(dialog, Dlg::IDC_ROW_SPIN, +1);
    EXPECT_EQ(Control<QComboBox>(dialog, Dlg::IDC_ROW_MODE)->currentIndex(), Dlg::kMultiple);
    EXPECT_EQ(Text(dialog, Dlg::IDC_ROW_VALUE), " 0.50");
    // The box is empty in double mode, so nothing has to be cleared; the first key alone switches
    // the mode to multiple.
    QTest::keyClicks(Control<QLineEdit>(dialog, Dlg::IDC_COLUMN_VALUE), "2");
    EXPECT_EQ(Text(dialog, Dlg::IDC_COLUMN_MODE), "多倍行距");
    // Typed text stays as typed, without the padding and two decimals that the arrows produce.
    EXPECT_EQ(Text(dialog, Dlg::IDC_COLUMN_VALUE), "2");
    // Choosing a mode puts 3 in its box, with the unit for a fixed value.
    ChooseMode(dialog, Dlg::IDC_ROW_MODE, Dlg::kFixed);
    EXPECT_EQ(Text(dialog, Dlg::IDC_ROW_VALUE), " 3.00 mm");
    ChooseMode(dialog, Dlg::IDC_ROW_MODE, Dlg::kOneAndHalf);
    EXPECT_EQ(Text(dialog, Dlg::IDC_ROW_VALUE), "");
    dialog.accept();
    EXPECT_EQ(config.m_nColumnSpacingMode, Dlg::kMultiple);
    EXPECT_EQ(config.m_strColumnSpacing, "2");
    EXPECT_EQ(config.m_nRowSpacingMode, Dlg::kOneAndHalf);
}

TEST(WaterMarkSetDlg, SpacingTextsOnOk)
{
    struct Case {
        int units, mode;
        QString stored, shown, typed, result;
    };
    // Fixed spacing is stored in millimetres. 3 mm shows as 0.12 inch, which would read back as
    // 3.05, so unedited text must keep its stored number; a typed 1 inch becomes 25.40. Multiples
    // have no unit and look alike in both systems, and a text without a number, such as x, falls
    // back to 3.00.
    const Case cases[] = {
        {0, Dlg::kFixed, " 3.00", " 0.12 inch", "", "3.00"},  // unedited in inches: kept, not 3.05
        {0, Dlg::kFixed, " 3.00", " 0.12 inch", "1 inch", "25.40"},
        {1, Dlg::kFixed, " 3.00", " 3.00 mm", "4.5 mm", "4.5"},
        {1, Dlg::kFixed, "3", "3 mm", "4,5", "12"},
        {1, Dlg::kMultiple, " 2.50", " 2.50", "", "2.50"},
        {0, Dlg::kMultiple, " 2.50", " 2.50", "x", " 3.00"},
    };
    for (const Case& c : cases) {
        Units units(c.units);
        CWaterMarkConfig config = TextMark(100, 1);
        config.m_nRowSpacingMode = c.mode;
        config.m_strRowSpacing = c.stored;
        Dlg dialog(config, nullptr);
        EXPECT_EQ(Text(dialog, Dlg::IDC_ROW_VALUE), c.shown);
        if (!c.typed.isEmpty())
            Type(dialog, Dlg::IDC_ROW_VALUE, c.typed);
        dialog.accept();
        EXPECT_EQ(config.m_strRowSpacing, c.result) << c.typed.toStdString();
        EXPECT_EQ(config.m_nRowSpacingMode, c.mode);
    }
}

TEST(WaterMarkSetDlg, ControlsFollowTypeSizeAndTiling)
{
    CWaterMarkConfig config = TextMark(0, 1);
    Dlg dialog(config, nullptr);
    // Looked up as a plain QWidget, since the ids belong to controls of several types.
    auto enabled = [&](int id) { return dialog.findChild<QWidget*>(QString::number(id))->isEnabled(); };
    // Size automatic: no tiling whatever the tile box says.
    EXPECT_TRUE(enabled(Dlg::IDC_TEXT));
    EXPECT_FALSE(enabled(Dlg::IDC_TILE));
    EXPECT_FALSE(enabled(Dlg::IDC_ROW_VALUE));
    EXPECT_FALSE(enabled(Dlg::IDC_SELECT_PICTURE));
    // The tile box is still checked from the config, so a real size enables the box and the
    // spacing controls together.
    SetText(dialog, Dlg::IDC_SIZE, "20");
    EXPECT_TRUE(enabled(Dlg::IDC_TILE));
    EXPECT_TRUE(enabled(Dlg::IDC_COLUMN_SPIN));
    Control<QCheckBox>(dialog, Dlg::IDC_TILE)->click();
    EXPECT_FALSE(enabled(Dlg::IDC_COLUMN_SPIN));
    // The text size is still 20 here, yet tiling goes off: it needs the text type as well as a
    // size.
    Control<QRadioButton>(dialog, Dlg::IDC_PICTURE)->click();
    EXPECT_TRUE(enabled(Dlg::IDC_SCALE));
    EXPECT_FALSE(enabled(Dlg::IDC_FONT));
    EXPECT_FALSE(enabled(Dlg::IDC_TILE));
    Control<QRadioButton>(dialog, Dlg::IDC_NONE)->click();
    EXPECT_FALSE(enabled(Dlg::IDC_SCALE));
    EXPECT_FALSE(enabled(Dlg::IDC_TEXT));
}

TEST(WaterMarkSetDlg, OkStoresTheFormAndCancelNothing)
{
    CWaterMarkConfig config = TextMark(150, 0);
    config.m_strText = "审阅样本";
    config.m_crTextColor = 0x0000FF;
    config.m_nTransparency = 76;
    config.m_nAngle = 450;
    const CWaterMarkConfig before = config;
    {
        Dlg dialog(config, nullptr);
        EXPECT_EQ(dialog.windowTitle(), "水印设置");
        EXPECT_EQ(dialog.objectName(), "1046");
        EXPECT_TRUE(Control<QRadioButton>(dialog, Dlg::IDC_TEXT_TYPE)->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(dialog, Dlg::IDC_DIAGONAL)->isChecked());
        Control<QRadioButton>(dialog, Dlg::IDC_PICTURE)->click();
        // The type was already changed in the form, so this shows that a click alone writes
        // nothing to the config.
        dialog.reject();
    }
    EXPECT_EQ(config.m_nWaterMarkType, before.m_nWaterMarkType);
    Dlg dialog(config, nullptr);
    Control<QRadioButton>(dialog, Dlg::IDC_HORIZONTAL)->click();
    // click() toggles, so this relies on the box opening checked for transparency 76; unchecking
    // it stores 0.
    Control<QCheckBox>(dialog, Dlg::IDC_TRANSPARENT)->click();
    Control<QCheckBox>(dialog, Dlg::IDC_WASHOUT)->setChecked(true);
    SetText(dialog, Dlg::IDC_TEXT, "草稿");
    dialog.accept();
    EXPECT_EQ(config.m_nWaterMarkType, 2);
    EXPECT_EQ(config.m_nAngle, 0);
    EXPECT_EQ(config.m_nTransparency, 0);
    EXPECT_EQ(config.m_bWashout, 1);
    EXPECT_EQ(config.m_strText, "草稿");
    // Colour and size were not touched in the form, so OK must hand them back unchanged.
    EXPECT_EQ(config.m_crTextColor, 0x0000FF);
    EXPECT_EQ(config.m_nTextSize, 150);
}

TEST(CurWaterMarkSetDlg, EditsTheDefaultsWatermark)
{
    // This dialog takes no config but edits the program-wide defaults directly. The reference lets
    // the test see the change; the copy below is needed to put them back for later tests.
    CWaterMarkConfig& defaults = MainUserPreference::m_cPrintSettingConfig.m_cWaterMarkConfig;
    const CWaterMarkConfig saved = defaults;
    defaults.m_nWaterMarkType = 0;
    CCurWaterMarkSetDlg dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "1474");
    EXPECT_EQ(dialog.windowTitle(), "水印设置");
    Control<QRadioButton>(dialog, Dlg::IDC_TEXT_TYPE)->click();
    dialog.accept();
    EXPECT_EQ(defaults.m_nWaterMarkType, 2);
    // Reached even when a check fails, because EXPECT, unlike ASSERT, does not leave the function.
    defaults = saved;
}
