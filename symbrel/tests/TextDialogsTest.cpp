// The text parameter dialogs: what they propose, refuse and write back. Offscreen, with message boxes
// scripted through the prompt service.
#include "symbrel/TextParamDialogs.h"

#include "platform/system/Prompt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Drives the dialogs without showing them. Controls are found by object names that are their
// numeric ids, "1" being the OK button, and message boxes end up in prompts.asked. The order of
// the members matters: prompts is built before scope and destroyed after it, so the service
// outlives the scope that refers to it.
class TextDialogs : public ::testing::Test {
protected:
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope{prompts};

    static void ok(QDialog& dlg) { dlg.findChild<QPushButton*>("1")->click(); }
    // A missing control makes findChild return null, and the call through it would crash the test
    // run instead of failing one check.
    static void type(QDialog& dlg, int id, const QString& text) { dlg.findChild<QLineEdit*>(QString::number(id))->setText(text); }
};

}  // namespace

TEST_F(TextDialogs, RoughnessProposesTheRememberedGrade)
{
    // The remembered grade outlives each dialog and test, so it is set to a known value first; 9
    // is proposed as "3.2".
    symbrel::rememberedRoughnessGrade() = 9;
    symbrel::RoughnessValues values;
    {
        symbrel::CRoughnessDlg dlg(values);
        auto* combo = dlg.findChild<QComboBox*>("1028");
        EXPECT_EQ(combo->currentText(), "3.2");
        EXPECT_TRUE(dlg.findChild<QRadioButton*>("1025")->isChecked());
        // List positions count from 0 and grades from 1: position 6 is grade 7, with the text
        // "0.8".
        combo->setCurrentIndex(6);
        dlg.findChild<QRadioButton*>("1027")->click();
        ok(dlg);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(values.grade, 7);
    EXPECT_EQ(values.value, "0.8");
    EXPECT_EQ(values.type, 16);
    {
        symbrel::RoughnessValues again;
        symbrel::CRoughnessDlg dlg(again);
        EXPECT_EQ(dlg.findChild<QComboBox*>("1028")->currentText(), "0.8");
        // A typed text that belongs to no grade is kept as the value, while the selection becomes
        // -1 and the grade 0.
        dlg.findChild<QComboBox*>("1028")->setEditText("7.5");
        ok(dlg);
        EXPECT_EQ(again.selection, -1);
        EXPECT_EQ(again.grade, 0);
        EXPECT_EQ(again.value, "7.5");
        EXPECT_EQ(again.type, 7);
    }
    symbrel::RoughnessValues third;
    third.type = 15;
    symbrel::CRoughnessDlg dlg(third);
    EXPECT_EQ(dlg.findChild<QComboBox*>("1028")->currentText(), "3.2");  // a typed value proposes 9 again
    EXPECT_TRUE(dlg.findChild<QRadioButton*>("1023")->isChecked());
    EXPECT_EQ(dlg.findChild<QComboBox*>("1028")->lineEdit()->maxLength(), 10);
}

TEST_F(TextDialogs, ByteRulesOfTheShortTexts)
{
    // A lone Chinese character passes as a datum just as "AB" does. For the weld number the place
    // of the space decides: "A 1", with a space in second place, is refused, but "12 4", with one
    // in third place, is accepted. The surface number refuses "1 2" as well.
    struct Case {
        int which;  // 0 datum, 1 surface number, 2 weld number
        QString text;
        bool accepted;
    } cases[] = {
        {0, " A", false}, {0, "AB", true}, {0, "基", true}, {0, "", false},
        {1, "   ", false}, {1, "12", true}, {1, "1 2", false},
        {2, "A 1", false}, {2, "12 4", true}, {2, " ", false},
    };
    const QString messages[] = {"形位基准代号不能为空，也不能包含空格。请重新输入！", "加工面编号不能为空，也不能包含空格。请重新输入！",
                                "焊缝编号不能为空或空格，请重新输入！"};
    const QString captions[] = {"指定形位基准代号错误！", "指定加工面编号错误！", "指定焊缝编号错误！"};
    for (const Case& c : cases) {
        // Emptied for each case, so that the single message expected below belongs to this text
        // and not to an earlier one.
        prompts.asked.clear();
        symbrel::DatumValues datum;
        QString number;
        std::unique_ptr<QDialog> dlg;
        int box = 0;
        if (c.which == 0)
            dlg = std::make_unique<symbrel::CDatumDlg>(datum), box = 1009;
        else if (c.which == 1)
            dlg = std::make_unique<symbrel::CSurfaceNumberDlg>(number), box = 1053;
        else
            dlg = std::make_unique<symbrel::CWeldNumberDlg>(number), box = 1068;
        type(*dlg, box, c.text);
        ok(*dlg);
        // A QDialog that has not been closed reports Rejected, since its result starts at 0; a
        // refused text therefore counts as not accepted even while the dialog stays open.
        EXPECT_EQ(dlg->result() == QDialog::Accepted, c.accepted) << c.which << " '" << c.text.toStdString() << "'";
        if (c.accepted) {
            EXPECT_TRUE(prompts.asked.empty());
            EXPECT_EQ(c.which == 0 ? datum.letter : number, c.text);
        } else {
            ASSERT_EQ(prompts.asked.size(), 1u);
            EXPECT_EQ(prompts.asked[0].text, messages[c.which]);
            EXPECT_EQ(prompts.asked[0].caption, captions[c.which]);
            EXPECT_EQ(prompts.asked[0].style, unsigned(sys::MB_ICONERROR));
        }
    }
}

TEST_F(TextDialogs, DatumTypeAndFractionTexts)
{
    symbrel::DatumValues datum;
    // Type and button ids run in parallel here: type 3 checks 1012, and clicking 1013 gives type
    // 4.
    datum.type = 3;
    symbrel::CDatumDlg d(datum);
    EXPECT_TRUE(d.findChild<QRadioButton*>("1012")->isChecked());
    d.findChild<QRadioButton*>("1013")->click();
    ok(d);
    EXPECT_EQ(datum.type, 4);
    // No letter was typed, so this is the one the dialog proposed.
    EXPECT_EQ(datum.letter, "A");

    QString a, b = "B";
    symbrel::CFractionDlg f(a, b);
    ok(f);
    // The datum dialog above raised no message, which leaves this as the first one recorded.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "“分子标注字符”不能为空，请填写！");
    EXPECT_EQ(prompts.asked[0].caption, "数据错误！");
    // A refusal leaves the dialog usable, so the same one is corrected and confirmed until both
    // texts are filled. The messages pile up meanwhile, hence the look at the last one.
    type(f, 1002, "H7");
    type(f, 1016, "");
    ok(f);
    EXPECT_EQ(prompts.asked.back().text, "“分母标注字符”不能为空，请填写！");
    type(f, 1016, "g6");
    ok(f);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(a, "H7");
    EXPECT_EQ(b, "g6");
}
