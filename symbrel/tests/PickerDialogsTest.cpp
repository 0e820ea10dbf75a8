// The symbol picker dialogs: pictures, names and captions of each family, and the other-symbol dialog's
// parameter rules and histories in the host's profile.
#include "symbrel/BitmapButton.h"
#include "symbrel/DialogSupport.h"
#include "symbrel/HostProfile.h"
#include "symbrel/PickerDialogs.h"
#include "symbrel/TextParamDialogs.h"
#include "symbrel/ToleranceDialog.h"
#include "symbrel/WeldDialog.h"
#include "symbrel/TemplateLibrary.h"

#include "platform/system/Prompt.h"
#include "TemplateFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {


// Gives each test an in-memory profile and a prompt service that lists what was asked. The dialogs
// run without exec(): a test builds one, finds its widgets by their numeric object names, sets
// them, clicks and then reads the variables the dialog was given.
class Pickers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running.
        ASSERT_EQ(AttachSymbrelModule(), 1);
        symbrel::setHostProfile(&profile);
    }
    // The profile is a member and outlives TearDown, so the host pointer is cleared before its
    // target goes away.
    void TearDown() override { symbrel::setHostProfile(nullptr); }

    static void ok(QDialog& dlg) { dlg.findChild<QPushButton*>("1")->click(); }
    // Converted to an image because pixmaps have no comparison by content.
    static QImage picture(QDialog& dlg) { return dlg.findChild<QLabel*>("1050")->pixmap().toImage(); }

    // Twenty saved texts "t1".."t20" in a history section.
    void fill(const QString& section)
    {
        // Keys count from 1; the history test relies on 20 being a full section.
        for (int key = 1; key <= 20; ++key)
            profile.values[section + '/' + QString::number(key)] = QString("t%1").arg(key);
    }
    QString saved(const QString& section, int key) { return profile.values.value(section + '/' + QString::number(key)); }

    fixture::MapProfile profile;
    sys::ScriptedPromptService prompts;
    // Built from prompts, so it must be declared after it; it is then also destroyed first.
    sys::ScopedPrompts scope{prompts};
};

}  // namespace

TEST_F(Pickers, EachFamilyShowsThePickedSymbol)
{
    // The dialog is given this variable itself and writes the choice into it on OK, so it must
    // outlive the dialog.
    int car = 4;
    symbrel::CCarSymbolDlg dlg(car);
    EXPECT_TRUE(dlg.picturesLoaded());
    EXPECT_EQ(picture(dlg), symbrel::LoadBitmapByName("MC4Up").toImage());
    EXPECT_EQ(dlg.findChild<QLineEdit*>("1002")->text(), "快速切换符号");
    EXPECT_EQ(dlg.windowTitle(), "汽车生产符号标注--快速切换符号");
    // Picking another symbol changes the caption at once but leaves the caller's variable alone.
    dlg.button(7)->click();
    EXPECT_EQ(dlg.windowTitle(), "汽车生产符号标注--环保符号");
    EXPECT_EQ(car, 4);  // nothing written before OK
    ok(dlg);
    EXPECT_EQ(car, 7);

    int steel = 99;
    symbrel::CXingGangSymbolDlg xing(steel);
    EXPECT_EQ(xing.windowTitle(), "型钢符号");  // outside the table: symbol 1's picture, no name
    EXPECT_EQ(picture(xing), symbrel::LoadBitmapByName("XING1Up").toImage());
    EXPECT_EQ(xing.findChild<QWidget*>("1047"), nullptr);

    int tolerance = 10;
    symbrel::CToleranceSymbolDlg tol(tolerance);
    EXPECT_EQ(tol.findChild<QLineEdit*>("1002")->text(), "同轴度");
    EXPECT_EQ(tol.button(1)->isEnabled(), true);

    int weld = 30;
    symbrel::CWeldBasicSymbolDlg basic(weld);
    EXPECT_EQ(basic.windowTitle(), "焊缝基本符号--卷边焊缝");  // outside 1..26 counts as 1
    // All 26 buttons exist, but 22 to 26 stay hidden.
    for (int k = 1; k <= 26; ++k)
        EXPECT_EQ(basic.button(k)->isHidden(), k > 21) << k;
    EXPECT_EQ(basic.button(1)->objectName(), "1340");
    ok(basic);
    // OK writes the symbol really shown, so the 30 passed in is replaced by 1.
    EXPECT_EQ(weld, 1);
}

TEST_F(Pickers, OtherSymbolParameterRules)
{
    // Symbols 1 and 11 refuse an empty text, while 2 has its box disabled and needs none. A blank
    // between letters passes for 11 but not for 10, and 9 refuses a text that starts with one.
    struct Case {
        int symbol;
        QString text;  // typed into the box, or the combo for 10 and 12
        bool accepted;
        QString param;
    } cases[] = {
        {1, "A", true, "A"},    {1, "", false, ""},      {2, "", true, ""},        {7, "M", true, "M"},
        {9, " E", false, ""},   {11, "A B", true, "A B"}, {11, "", false, ""},     {10, "A B", false, ""},
        {10, "军检", true, "军检"}, {12, "喆", true, "喆"},
    };
    for (const Case& c : cases) {
        // The list is shared by all the cases, and the count of one below is per case.
        prompts.asked.clear();
        int symbol = 1;
        QString param;
        symbrel::COtherSymbolDlg dlg(symbol, param);
        dlg.button(c.symbol)->click();
        auto* box = dlg.findChild<QLineEdit*>("1016");
        auto* combo = dlg.findChild<QComboBox*>("1069");
        const bool history = c.symbol == 10 || c.symbol == 12;
        EXPECT_EQ(combo->isHidden(), !history) << c.symbol;
        EXPECT_EQ(box->isHidden(), history) << c.symbol;
        // Symbols 2 to 6 take no parameter. For 10 and 12 the box is hidden yet still enabled, so
        // visibility must be tested apart from this.
        EXPECT_EQ(box->isEnabled(), c.symbol < 2 || c.symbol > 6) << c.symbol;
        if (history)
            combo->setEditText(c.text);
        else if (box->isEnabled())
            box->setText(c.text);
        ok(dlg);
        // result() starts as Rejected and changes only when OK is taken, so a refused OK leaves it
        // there.
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << c.symbol << " '" << c.text.toStdString() << "'";
        if (c.accepted) {
            EXPECT_EQ(param, c.param);
            EXPECT_EQ(symbol, c.symbol);
        } else {
            ASSERT_EQ(prompts.asked.size(), 1u) << c.symbol;
            EXPECT_EQ(prompts.asked[0].caption, "指定参数错误！");
        }
    }
}

// The symbol texts are GBK: a character it cannot hold is refused in every dialog, with a message that says
// so, and nothing is taken back; the same dialog then takes a text GBK holds.
TEST_F(Pickers, EveryDialogRefusesCharactersOutsideGbk)
{
    symbrel::ToleranceValues tolerance;
    symbrel::WeldDialogValues weld;
    weld.entries.setText(1, u"a");
    symbrel::DatumValues datum;
    QString numerator = "H7", denominator = "g6", param = "A";
    // Symbol 1 has its text box enabled from the start; 2 to 6 would fail the isEnabled() check
    // below.
    int symbol = 1;
    // Each row builds a fresh dialog on the variables above, names the box to type in and reads
    // back the value that OK would change.
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        const char* box;
        std::function<QString()> taken;
    } cases[] = {
        {"tolerance", [&] { return std::make_unique<symbrel::CToleranceDialog>(tolerance); }, "1002", [&] { return tolerance.tolerance; }},
        {"welding", [&] { return std::make_unique<symbrel::CWeldDialog>(weld); }, "1002", [&] { return weld.entries.text(1); }},
        {"datum", [&] { return std::make_unique<symbrel::CDatumDlg>(datum); }, "1009", [&] { return datum.letter; }},
        {"fraction", [&] { return std::make_unique<symbrel::CFractionDlg>(numerator, denominator); }, "1016", [&] { return denominator; }},
        {"other symbol 1", [&] { return std::make_unique<symbrel::COtherSymbolDlg>(symbol, param); }, "1016", [&] { return param; }},
    };
    for (const auto& c : cases) {
        // The first text mixes a refused character with a plain one. The second is a single
        // character that takes two UTF-16 units.
        for (const auto& [outside, named] : {std::pair{QStringLiteral("กA"), QStringLiteral("ก")},
                                             std::pair{QStringLiteral("😀"), QStringLiteral("😀")}}) {
            SCOPED_TRACE(std::string(c.name) + " " + outside.toStdString());
            prompts.asked.clear();
            // Read anew each round, because the accepted text at the end of the previous round has
            // changed the value.
            const QString before = c.taken();
            std::unique_ptr<QDialog> dlg = c.make();
            auto* box = dlg->findChild<QLineEdit*>(c.box);
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isEnabled());
            box->setText(outside);
            ok(*dlg);
            EXPECT_NE(dlg->result(), QDialog::Accepted);
            ASSERT_EQ(prompts.asked.size(), 1u);
            EXPECT_TRUE(prompts.asked[0].text.contains("GBK")) << prompts.asked[0].text.toStdString();
            if (box->text() == outside)  // not cut by the box's length
                EXPECT_TRUE(prompts.asked[0].text.contains(named)) << prompts.asked[0].text.toStdString();
            EXPECT_EQ(prompts.asked[0].style, unsigned(sys::MB_ICONERROR));
            EXPECT_EQ(c.taken(), before) << "nothing taken back";
            if (QString(c.name) != "welding") {  // the welding dialog needs a symbol besides
                // The dialog that has just refused must still be usable; a new one would not show
                // that.
                box->setText("基B");
                ok(*dlg);
                EXPECT_EQ(dlg->result(), QDialog::Accepted);
            }
        }
    }
}

TEST_F(Pickers, OtherSymbolHistoriesShiftWhenFull)
{
    const QString s10 = symbrel::COtherSymbolDlg::HistorySection, s12 = symbrel::COtherSymbolDlg::HistorySection12;
    fill(s10);
    fill(s12);
    profile.values[s10 + "/5"] = "一二三四五六七八九十十一";  // 24 bytes: cut to 20 when read
    {
        int symbol = 10;
        QString param;
        symbrel::COtherSymbolDlg dlg(symbol, param);
        // The shortened text is written back as soon as the dialog is built, before OK.
        EXPECT_EQ(saved(s10, 5), "一二三四五六七八九十");
        auto* combo = dlg.findChild<QComboBox*>("1069");
        // The 20 saved texts and three more entries.
        EXPECT_EQ(combo->count(), 23);
        combo->setEditText("新");
        ok(dlg);
    }
    // A full section drops its oldest text: t1 goes, t2 to t20 move down one key and the new text
    // takes key 20.
    EXPECT_EQ(saved(s10, 1), "t2");
    EXPECT_EQ(saved(s10, 19), "t20");
    EXPECT_EQ(saved(s10, 20), "新");
    {
        int symbol = 12;
        QString param;
        symbrel::COtherSymbolDlg dlg(symbol, param);
        dlg.findChild<QComboBox*>("1069")->setEditText("新");
        ok(dlg);
    }
    // The section of symbol 12 does not shift. Keys 1 to 19 keep their texts and only key 20 is
    // replaced, so t20 is lost.
    EXPECT_EQ(saved(s12, 1), "t1");
    EXPECT_EQ(saved(s12, 19), "t19");
    EXPECT_EQ(saved(s12, 20), "新");

    // A text already in the list is not saved again; a short history grows by one key.
    profile.values.clear();
    profile.values[s10 + "/1"] = "old";
    int symbol = 10;
    QString param;
    {
        symbrel::COtherSymbolDlg dlg(symbol, param);
        // The profile holds only "old", so this text is in the list without having been saved.
        dlg.findChild<QComboBox*>("1069")->setEditText("重要");
        ok(dlg);
    }
    EXPECT_EQ(profile.values.size(), 1);
    {
        symbrel::COtherSymbolDlg dlg(symbol, param);
        dlg.findChild<QComboBox*>("1069")->setEditText("new");
        ok(dlg);
    }
    EXPECT_EQ(saved(s10, 1), "old");
    EXPECT_EQ(saved(s10, 2), "new");
}

// The frame goes round the symbols and ends above the OK and Cancel row: it crosses no row of buttons.
TEST_F(Pickers, TheFrameEnclosesEveryRowOfSymbols)
{
    // The weld dialog has hidden buttons as well, which the loop skips.
    int car = 1, steel = 1, tolerance = 1, weld = 1, other = 1;
    QString param;
    symbrel::CCarSymbolDlg a(car);
    symbrel::CXingGangSymbolDlg b(steel);
    symbrel::CToleranceSymbolDlg c(tolerance);
    symbrel::CWeldBasicSymbolDlg d(weld);
    symbrel::COtherSymbolDlg e(other, param);
    for (QDialog* dlg : std::initializer_list<QDialog*>{&a, &b, &c, &d, &e}) {
        // Shown first so that the layout has given the widgets their final positions.
        dlg->show();
        const QWidget* frame = dlg->findChild<QWidget*>("1004");
        ASSERT_NE(frame, nullptr);
        // geometry() is relative to the frame's parent and the buttons are mapped to the dialog,
        // so the comparison needs the frame to be a direct child of the dialog.
        const QRect inside = frame->geometry();
        for (const symbrel::CBitmapButton* button : dlg->findChildren<symbrel::CBitmapButton*>()) {
            if (button->isHidden())
                continue;
            const QRect at(button->mapTo(dlg, QPoint(0, 0)), button->size());
            EXPECT_TRUE(inside.contains(at)) << dlg->objectName().toStdString() << " " << button->objectName().toStdString();
        }
        const QWidget* okButton = dlg->findChild<QWidget*>("1");
        // bottom() is the last pixel row inside the frame, so a greater y starts below it.
        EXPECT_GT(okButton->mapTo(dlg, QPoint(0, 0)).y(), inside.bottom()) << dlg->objectName().toStdString();
        dlg->hide();
    }
}
