/*
 * Exercises the control's small dialogs without showing them. Each test builds a dialog, finds its
 * widgets by numeric object name, clicks or types as a user would, and reads the outcome from the
 * dialog's getters, its result code or the profile. Where a dialog would put a question or open
 * the desktop, a scripted prompt service is installed for the scope first, so the request is
 * recorded and answered there.
 */
#include "pellion/CommandIcons.h"
#include "pellion/PellionDialogs.h"
#include "pellion/Profile.h"
#include "platform/system/Prompt.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace pellion;

TEST(AboutDialog, VersionLineFromTheFileVersion)
{
    EXPECT_EQ(VersionText("6, 3, 4, 0"), "6.3.4.0");
    EXPECT_EQ(VersionText(""), "");
    CAboutDialog about(nullptr);
    EXPECT_EQ(about.windowTitle(), "关于 Pellion 控件");
    QLabel* version = about.findChild<QLabel*>("1031");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), "Pellion控件 for Windows 6.3.4.0版");
    ASSERT_TRUE(about.findChild<QPushButton*>("488"));
    // The control's own image, drawn at 32 pixels.
    const QImage drawn = ControlIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(drawn.isNull());
    int pictures = 0;
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        if (label->pixmap().isNull())
            continue;
        ++pictures;
        EXPECT_EQ(label->pixmap().toImage(), drawn);
    }
    // Exactly one label may carry a picture; a second label with the same image would pass the
    // comparison above but fail here.
    EXPECT_EQ(pictures, 1);
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    QLabel* link = about.findChild<QLabel*>("1040");
    ASSERT_TRUE(link);
    // The signal is emitted by hand in place of a click. The scripted service records one request
    // of kind "desktop".
    emit link->linkActivated("https://www.harlune.com/");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, "desktop");
}

TEST(BackColorDialog, ColourTextsAndTheTypeSwitch)
{
    struct Case {
        const char* text;
        quint32 colour;
    };
    // Missing or unreadable parts count as 0, and a part keeps its low eight bits: 300 is 0x12C,
    // so 0x2C remains. The first part goes to the lowest byte, which is why "x,1" gives 0x000100.
    for (const Case& c : {Case{"255,0", 0x0000FFu}, Case{"300,0,0", 0x00002Cu}, Case{"", 0u}, Case{"x,1", 0x000100u}}) {
        CBackColorDialog dialog(nullptr, 1, QString::fromUtf8(c.text));
        EXPECT_EQ(dialog.Swatch()->Color(), c.colour) << c.text;
    }
    CBackColorDialog dialog(nullptr, 1, "1,2,3");
    QPushButton* set = dialog.findChild<QPushButton*>("1044");
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->isEnabled());
    dialog.findChild<QRadioButton*>("1042")->click();
    EXPECT_FALSE(set->isEnabled()) << "the system colour disables 设置 at once";
    dialog.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Type(), 0);
    // Accepting with the system colour keeps the text, so the earlier colour is still there
    // although Type() is 0.
    EXPECT_EQ(dialog.ColourText(), "1,2,3");
}

TEST(BackColorDialog, ChooserWritesTheTextAndTheSwatch)
{
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    // The two answers serve the two clicks in order. The lowest byte comes first in the text:
    // 0x40, 0x80 and 0xFF become "64,128,255".
    prompts.colourAnswers = {0x00FF8040u, std::nullopt};
    CBackColorDialog dialog(nullptr, 1, "1,2,3");
    QPushButton* set = dialog.findChild<QPushButton*>("1044");
    set->click();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1045")->text(), "64,128,255");
    EXPECT_EQ(dialog.Swatch()->Color(), 0xFF8040u);
    set->click();  // Cancel in the chooser changes nothing
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1045")->text(), "64,128,255");
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[0].kind, "colour");
}

TEST(FirstPageDialog, StoredValuesOutsideTheRangeShowTheCover)
{
    // 0 and 7 lie outside the choices and fall back to 1; 3 is kept, which shows that the stored
    // value is really read.
    for (const int stored : {0, 7, 3}) {
        ASSERT_TRUE(CPellionProfile::WriteInt("默认显示", "工艺卡", stored));
        CFirstPageDialog dialog(nullptr);
        EXPECT_EQ(dialog.Choice(), stored == 3 ? 3 : 1) << stored;
    }
    CFirstPageDialog dialog(nullptr);
    dialog.findChild<QRadioButton*>("1039")->click();
    dialog.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(CPellionProfile::GetInt("默认显示", "工艺卡", 0), 4);
    // The profile outlives the dialog, so the choice of 4 is replaced by 1 before the test ends.
    ASSERT_TRUE(CPellionProfile::WriteInt("默认显示", "工艺卡", 1));
}

TEST(GoToPageDialog, PageZeroOnlyForOperationCards)
{
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    struct Case {
        int mode;
        bool accepted;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}}) {
        CGoToPageDialog dialog(nullptr, "范围:1-3页", 3, c.mode, 2);
        EXPECT_TRUE(dialog.windowTitle().startsWith("显示指定的页面--"));
        QSpinBox* spin = dialog.findChild<QSpinBox*>("1032");
        ASSERT_TRUE(spin);
        // setValue() would clamp to the spin box's range, so the 0 goes into its inner line edit,
        // as typing would put it.
        spin->findChild<QLineEdit*>()->setText("0");
        dialog.findChild<QPushButton*>("1")->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.mode;
        // A refused number leaves the starting page, 2, in place.
        EXPECT_EQ(dialog.PageNumber(), c.accepted ? 0 : 2);
    }
    EXPECT_EQ(prompts.asked.size(), 1u) << "the refused number is told";
}

TEST(ImagePropertiesDialog, ShowsTheTexts)
{
    CImagePropertiesDialog dialog({"/a/b.png", "PNG", "640", "480", "真彩色(24 位)", "1.00 KB (1,024字节)"});
    EXPECT_EQ(dialog.windowTitle(), "图像属性");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1028")->text(), "真彩色(24 位)");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1030")->text(), "1.00 KB (1,024字节)");
}
