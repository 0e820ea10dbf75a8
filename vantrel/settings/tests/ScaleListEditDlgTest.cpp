/*
 * Tests the scale list editor: adding, editing, deleting, moving and resetting scales, and where
 * the result goes. The dialog changes a working copy, and nothing leaves it before accept.
 * CCurScaleListEditDlg works on the program's current list, while CScaleListEditDlg gets a
 * settings scope that decides between a saved configuration and a set held in memory. Prompts are
 * answered by a scripted service, which also records what was asked.
 */
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/ScaleListEditDlg.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using settingstest::FakeAllSettings;
using settingstest::OnNextModal;

namespace {

// Keeps the list order, so comparing names also checks where a scale was inserted or moved to.
QStringList Names(const QList<CDrawingProportion>& scales)
{
    QStringList names;
    for (const CDrawingProportion& s : scales)
        names << s.m_strName;
    return names;
}

// Each test starts with the same three scales in the program's static list, and the destructor
// puts the initial list back so that later tests do not see them.
class ScaleListEditDlgTest : public ::testing::Test {
protected:
    ScaleListEditDlgTest() { MainUserPreference::m_cProportionList.m_proportions = {{"1:1", 1, 1}, {"1:100", 1, 100}, {"半", 0.5, 1}}; }
    ~ScaleListEditDlgTest() override { MainUserPreference::m_cProportionList.Initial(); }

    template <class T>
    static T* Child(QWidget& dialog, int id)
    {
        // Null when no control of that type has the id; the tests use the result unchecked.
        return dialog.findChild<T*>(QString::number(id));
    }
    // Runs the scale dialog of a button with the given texts and OK.
    void Enter(QDialog& dialog, int button, const QString& name, const QString& paper, const QString& drawing)
    {
        // Registered before the click that opens the dialog, since the click returns only after it
        // has closed. The texts are captured by value. The name edit is 1042 in the add dialog,
        // and 1043 is taken where there is no 1042.
        OnNextModal([=](QDialog& edit) {
            auto* nameEdit = edit.findChild<QLineEdit*>("1042") ? edit.findChild<QLineEdit*>("1042")
                                                                 : edit.findChild<QLineEdit*>("1043");
            nameEdit->setText(name);
            edit.findChild<QLineEdit*>("1044")->setText(paper);
            edit.findChild<QLineEdit*>("1045")->setText(drawing);
            edit.accept();
        });
        Child<QPushButton>(dialog, button)->click();
    }

    // Declared before the scope that uses it, so it is built first and destroyed last.
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope{prompts};
};

}  // namespace

TEST_F(ScaleListEditDlgTest, DescribesTheCurrentScaleAndFollowsTheSelection)
{
    // The dialog opens with row 0 selected: its scale is described at once, and moving up is not
    // possible from there.
    CCurScaleListEditDlg dialog(nullptr);
    auto* list = Child<QListWidget>(dialog, CScaleListEditDlg::IDC_LIST);
    auto* info = Child<QLabel>(dialog, CScaleListEditDlg::IDC_INFO);
    EXPECT_EQ(info->text(), "1图纸单位=1图形单位.");
    EXPECT_FALSE(Child<QPushButton>(dialog, CScaleListEditDlg::IDC_UP)->isEnabled());
    list->setCurrentRow(1);
    EXPECT_EQ(info->text(), "1图纸单位=100图形单位.");
    list->setCurrentRow(2);
    EXPECT_EQ(info->text(), "0.5图纸单位=1图形单位.");
    EXPECT_FALSE(Child<QPushButton>(dialog, CScaleListEditDlg::IDC_DOWN)->isEnabled());
    // Adds row 0 to the selected row 2. With several rows selected there is no single scale to
    // describe, edit or move.
    list->item(0)->setSelected(true);
    EXPECT_EQ(info->text(), "多种:已选择多个比例!");
    for (int id : {CScaleListEditDlg::IDC_EDIT, CScaleListEditDlg::IDC_UP, CScaleListEditDlg::IDC_DOWN})
        EXPECT_FALSE(Child<QPushButton>(dialog, id)->isEnabled()) << id;
}

TEST_F(ScaleListEditDlgTest, ScalesAreCheckedWhenEntered)
{
    CCurScaleListEditDlg dialog(nullptr);
    // The cases run in order on one dialog, and refused ones must leave the working list alone. A
    // blank name counts as empty. 1e-300 to 1e300 is refused though both numbers are positive,
    // because the quotient is too small for a double and becomes 0; 1e300 to 1 is large but finite
    // and is accepted.
    struct Case {
        const char* name;
        const char* paper;
        const char* drawing;
        const char* refusal;  // empty: accepted
    } cases[] = {
        {"1:100", "1", "100", "1:100为已存在且被引用的比例.请重新输入不同的名称."},
        {"  ", "1", "1", "请输入此比例的名称!"},
        {"负", "-1", "1", "非法的比例值!"},
        {"空", "", "1", "非法的比例值!"},
        {"零", "0", "1", "非法的比例值!"},
        {"无穷", "1e300", "0", "非法的比例值!"},
        {"溢出", "1e-300", "1e300", "非法的比例值!"},
        {"非数", "nan", "1", "非法的比例值!"},
        {"无限", "inf", "1", "非法的比例值!"},
        {"大", "1e300", "1", ""},
    };
    for (const Case& c : cases) {
        // The service collects its prompts, so it is emptied to count those of this case alone.
        prompts.asked.clear();
        OnNextModal([&](QDialog& edit) {
            edit.findChild<QLineEdit*>("1042")->setText(QString::fromUtf8(c.name));
            edit.findChild<QLineEdit*>("1044")->setText(c.paper);
            edit.findChild<QLineEdit*>("1045")->setText(c.drawing);
            edit.accept();
            // A refused entry keeps the dialog open so it can be corrected; an accepted one closes
            // it.
            EXPECT_EQ(edit.isVisible(), *c.refusal != 0) << c.name;
        });
        Child<QPushButton>(dialog, CScaleListEditDlg::IDC_ADD)->click();
        if (*c.refusal) {
            ASSERT_EQ(prompts.asked.size(), 1u) << c.name;
            EXPECT_EQ(prompts.asked[0].text, QString::fromUtf8(c.refusal));
        }
    }
    // The accepted scale goes in after the selected row 0, not at the end, which moves "1:100" to
    // row 2 for the edit below.
    EXPECT_EQ(Names(dialog.WorkingScales()), QStringList({"1:1", "大", "1:100", "半"}));

    // Editing a scale without changing its name is accepted.
    Child<QListWidget>(dialog, CScaleListEditDlg::IDC_LIST)->setCurrentRow(2);
    prompts.asked.clear();
    // The name check must not count the edited scale itself, or keeping "1:100" would be refused
    // as a duplicate.
    Enter(dialog, CScaleListEditDlg::IDC_EDIT, "1:100", "2", "100");
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(dialog.WorkingScales()[2].m_dPaperUnits, 2);
}

TEST_F(ScaleListEditDlgTest, DeleteMoveResetAndOk)
{
    {
        CCurScaleListEditDlg dialog(nullptr);
        auto* list = Child<QListWidget>(dialog, CScaleListEditDlg::IDC_LIST);
        for (int row : {0, 1, 2})
            list->item(row)->setSelected(true);
        Child<QPushButton>(dialog, CScaleListEditDlg::IDC_DELETE)->click();
        EXPECT_TRUE(dialog.WorkingScales().isEmpty());
        EXPECT_EQ(list->count(), 0);
        EXPECT_FALSE(Child<QPushButton>(dialog, CScaleListEditDlg::IDC_DELETE)->isEnabled());
        // The answers are used in order: the first reset is declined and the list stays empty, the
        // second is confirmed and brings back the default scales.
        prompts.messageAnswers = {sys::IDNO, sys::IDYES};
        Child<QPushButton>(dialog, CScaleListEditDlg::IDC_RESET)->click();
        EXPECT_EQ(list->count(), 0);
        Child<QPushButton>(dialog, CScaleListEditDlg::IDC_RESET)->click();
        EXPECT_EQ(dialog.WorkingScales().size(), CProportionList().m_proportions.size());
        // Both the deletion and the reset were confined to the working copy, so the program's list
        // still has its three scales.
        dialog.reject();
    }
    EXPECT_EQ(Names(MainUserPreference::m_cProportionList.m_proportions), QStringList({"1:1", "1:100", "半"}));

    CCurScaleListEditDlg dialog(nullptr);
    Child<QListWidget>(dialog, CScaleListEditDlg::IDC_LIST)->setCurrentRow(2);
    Child<QPushButton>(dialog, CScaleListEditDlg::IDC_UP)->click();
    // The selection moves along with the scale, from row 2 to row 1, so a further click would move
    // the same one again.
    EXPECT_EQ(Child<QListWidget>(dialog, CScaleListEditDlg::IDC_LIST)->currentRow(), 1);
    dialog.accept();
    EXPECT_EQ(Names(MainUserPreference::m_cProportionList.m_proportions), QStringList({"1:1", "半", "1:100"}));
}

TEST_F(ScaleListEditDlgTest, PagesReadAndDeliverByTheirScope)
{
    const QString config = QStringLiteral("比例");
    CProportionList saved;
    // A single scale unlike the fixture's three, so the page's list shows that it came from the
    // saved configuration and not from the program's list.
    saved.m_proportions = {{"3:1", 3, 1}};
    ASSERT_TRUE(saved.Save(config));
    FakeAllSettings all;
    all.name = config;
    {
        CScaleListEditDlg page(&all, nullptr);
        EXPECT_EQ(Names(page.WorkingScales()), QStringList({"3:1"}));
        Enter(page, CScaleListEditDlg::IDC_ADD, "4:1", "4", "1");
        // Outside memory mode accept delivers twice: to the saved configuration and to the
        // program's current list.
        page.accept();
    }
    CProportionList loaded;
    ASSERT_TRUE(loaded.Load(config));
    EXPECT_EQ(Names(loaded.m_proportions), QStringList({"3:1", "4:1"}));
    EXPECT_EQ(Names(MainUserPreference::m_cProportionList.m_proportions), QStringList({"3:1", "4:1"}));

    // In memory mode accept changes the scope's own set instead. The configuration is loaded again
    // below to show that it still has both scales.
    all.inMemory = true;
    CScaleListEditDlg page(&all, nullptr);
    Child<QListWidget>(page, CScaleListEditDlg::IDC_LIST)->item(0)->setSelected(true);
    Child<QPushButton>(page, CScaleListEditDlg::IDC_DELETE)->click();
    page.accept();
    EXPECT_EQ(Names(all.set.m_cProportionList.m_proportions), QStringList({"4:1"}));
    ASSERT_TRUE(loaded.Load(config));
    EXPECT_EQ(loaded.m_proportions.size(), 2);  // in memory: nothing saved
}

TEST_F(ScaleListEditDlgTest, DeleteTakesTheSelectedRowsThemselves)
{
    // All three names are equal, so a deletion that went by name would take the wrong rows or too
    // many. Only the drawing units tell the scales apart.
    MainUserPreference::m_cProportionList.m_proportions = {{"同", 1, 1}, {"同", 1, 2}, {"同", 1, 3}};
    CCurScaleListEditDlg dialog(nullptr);
    auto* list = Child<QListWidget>(dialog, CScaleListEditDlg::IDC_LIST);
    // Row 0 is selected on opening and would otherwise be deleted together with rows 1 and 2.
    list->clearSelection();
    list->item(1)->setSelected(true);
    list->item(2)->setSelected(true);
    Child<QPushButton>(dialog, CScaleListEditDlg::IDC_DELETE)->click();
    ASSERT_EQ(dialog.WorkingScales().size(), 1);
    EXPECT_EQ(dialog.WorkingScales()[0].m_dDrawingUnits, 1);
}
