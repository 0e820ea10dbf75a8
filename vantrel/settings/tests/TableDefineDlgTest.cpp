/*
 * Exercises the summary-table definition dialog and the class and filter dialog it shares its data
 * with. The fixture puts two extraction tables into the static configuration, from which the
 * dialogs take their sources and fields, and FakePage supplies the definition names already in
 * use. Tests set child widgets by numeric id, call accept or reject and then look at the
 * CBomDefine or class passed in, which changes on a successful accept only. Nested modal dialogs
 * are handled by a callback that has to be queued before the button click that opens them.
 */
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/CustomDlg.h"
#include "vantrel/settings/RenameDlg.h"
#include "vantrel/settings/TableDefineDlg.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using settingstest::OnNextModal;

namespace {

// The summary-table page as the definition dialog sees it.
struct FakePage : CTableDefineOwner {
    QStringList names;
    // -1 stands for no selection; otherwise the index tells the dialog which of the names is its
    // own and may be kept.
    int selected = -1;
    QString GetIndustry() const override { return {}; }
    AllSettingsContext* Context() const override { return nullptr; }
    QStringList DefinitionNames() const override { return names; }
    int SelectedDefinition() const override { return selected; }
};

class TableDefineDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CInforTableConfig parts;
        parts.m_strName = QStringLiteral("明细表");
        for (const char* name : {"材料", "数量", "单重"}) {
            CInforField field;
            field.m_strName = QString::fromUtf8(name);
            parts.m_fields.append(field);
        }
        // Copied after the fields are filled, so this table differs from the active one in name
        // and flag only, and its absence from the source list comes down to the flag.
        CInforTableConfig skipped = parts;
        skipped.m_strName = QStringLiteral("停用表");
        skipped.m_nFlags = CInforTableConfig::kInactive;
        MainUserPreference::m_cInforDiggerConfig.m_tables = {parts, skipped};
    }
    void TearDown() override { MainUserPreference::m_cInforDiggerConfig.m_tables.clear(); }

    template <class T>
    static T* Child(QWidget& dialog, int id)
    {
        return dialog.findChild<T*>(QString::number(id));
    }
    // Opens the "<<" menu of a button and picks entry `entry` of its sub-menu `sub`.
    static void Pick(CTableDefineDlg& dialog, int button, int sub, int entry)
    {
        Child<QPushButton>(dialog, button)->click();
        // Looks at direct children only, so that sub-menus owned by the popup menu are not
        // counted; exactly one menu may exist at this point.
        const QList<QMenu*> menus = dialog.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(menus.size(), 1);
        QMenu* submenu = menus[0]->actions().at(sub)->menu();
        ASSERT_NE(submenu, nullptr);
        submenu->actions().at(entry)->trigger();
        menus[0]->close();
        // Carries out deferred deletions now, as no event loop runs between two picks. A menu left
        // over from this call would make the next Pick find two and stop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    sys::ScriptedPromptService prompts;
    // Built from prompts, so it must be declared after it; members are destroyed in reverse order,
    // which ends the scope first.
    sys::ScopedPrompts scope{prompts};
    FakePage page;
};

}  // namespace

TEST_F(TableDefineDlgTest, OffersTheSourcesAndFieldsOfTheExtractionConfiguration)
{
    CBomDefine define;
    CTableDefineDlg dialog(define, page, true, nullptr);
    auto* source = Child<QComboBox>(dialog, CTableDefineDlg::IDC_SOURCE);
    ASSERT_EQ(source->count(), 1);  // the inactive table is not offered
    EXPECT_EQ(source->currentText(), "明细表");
    EXPECT_EQ(dialog.UserFields(), QStringList({"材料", "数量", "单重"}));
    EXPECT_TRUE(dialog.SysFields().contains("文件名/-FileName-"));
    // Mode by field content: the class controls are off.
    EXPECT_TRUE(Child<QRadioButton>(dialog, CTableDefineDlg::IDC_BY_FIELD)->isChecked());
    EXPECT_FALSE(Child<QListWidget>(dialog, CTableDefineDlg::IDC_CLASSES)->isEnabled());
    // Switching the mode swaps which controls are enabled, but Modify stays off because the class
    // list is still empty.
    Child<QRadioButton>(dialog, CTableDefineDlg::IDC_CUSTOM)->click();
    EXPECT_FALSE(Child<QLineEdit>(dialog, CTableDefineDlg::IDC_FIELD)->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(dialog, CTableDefineDlg::IDC_NEW_CLASS)->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(dialog, CTableDefineDlg::IDC_MODIFY_CLASS)->isEnabled());
}

TEST_F(TableDefineDlgTest, PickMenusBuildTheTexts)
{
    CBomDefine define;
    CTableDefineDlg dialog(define, page, true, nullptr);
    auto* field = Child<QLineEdit>(dialog, CTableDefineDlg::IDC_FIELD);
    Pick(dialog, CTableDefineDlg::IDC_FIELD_MENU, 0, 0);
    EXPECT_EQ(field->text(), "[材料]");
    // The second field is joined with a comma; picking the first one again then adds nothing, as
    // it is already in the text.
    Pick(dialog, CTableDefineDlg::IDC_FIELD_MENU, 0, 1);
    Pick(dialog, CTableDefineDlg::IDC_FIELD_MENU, 0, 0);
    EXPECT_EQ(field->text(), "[材料],[数量]");

    // The sum edits have consecutive ids, so IDC_SUM1 + 1 is the second expression.
    auto* sum2 = Child<QLineEdit>(dialog, CTableDefineDlg::IDC_SUM1 + 1);
    Pick(dialog, CTableDefineDlg::IDC_SUM2_MENU, 2, 0);  // "+" into an empty expression
    EXPECT_EQ(sum2->text(), "");
    Pick(dialog, CTableDefineDlg::IDC_SUM2_MENU, 0, 1);
    // Entry 2 of the operator sub-menu adds "*". Unlike the field and display texts, an expression
    // gets no comma between its parts.
    Pick(dialog, CTableDefineDlg::IDC_SUM2_MENU, 2, 2);
    Pick(dialog, CTableDefineDlg::IDC_SUM2_MENU, 0, 2);
    EXPECT_EQ(sum2->text(), "[数量]*[单重]");

    auto* display = Child<QLineEdit>(dialog, CTableDefineDlg::IDC_DISPLAY);
    // The title differs from the field on purpose: a pick is compared by the part after the slash,
    // so 材料 counts as listed.
    display->setText(QStringLiteral("[物料/材料]"));
    Pick(dialog, CTableDefineDlg::IDC_DISPLAY_MENU, 0, 0);  // already listed under another title
    Pick(dialog, CTableDefineDlg::IDC_DISPLAY_MENU, 2, 2);
    Pick(dialog, CTableDefineDlg::IDC_DISPLAY_MENU, 1, 0);
    EXPECT_EQ(display->text(), "[物料/材料],[Sum2/-Sum2-],[文件名/-FileName-]");
}

TEST_F(TableDefineDlgTest, SumExpressionsMoveUpAndTheDisplayCheckAsks)
{
    CBomDefine define;
    {
        CTableDefineDlg dialog(define, page, true, nullptr);
        Child<QLineEdit>(dialog, CTableDefineDlg::IDC_NAME)->setText(QStringLiteral("零件汇总"));
        // Only the second expression is filled while the display text refers to the first and
        // third, so both references are unmatched.
        Child<QLineEdit>(dialog, CTableDefineDlg::IDC_SUM1 + 1)->setText(QStringLiteral("[数量]*[单重]"));
        Child<QLineEdit>(dialog, CTableDefineDlg::IDC_DISPLAY)->setText(QStringLiteral("[Sum1/-Sum1-],[Sum3/-Sum3-]"));
        // OK lets the dialog replace unmatched references by the expressions that exist: Sum1 and
        // Sum3 go, Sum2 comes in. Nothing is saved until accept is called again.
        prompts.messageAnswers = {sys::IDOK};
        dialog.accept();  // matched: the text is rewritten and the dialog stays open
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].text, "汇总表显示字段中-Sum1-,-Sum3-没有匹配的汇总表达式，是否需要系统自动匹配？");
        EXPECT_EQ(prompts.asked[0].style & sys::MB_BUTTONMASK, unsigned(sys::MB_OKCANCEL));
        EXPECT_EQ(Child<QLineEdit>(dialog, CTableDefineDlg::IDC_DISPLAY)->text(), "[Sum2/-Sum2-]");
        EXPECT_TRUE(define.m_strName.isEmpty());
        Child<QLineEdit>(dialog, CTableDefineDlg::IDC_DISPLAY)->setText(QStringLiteral("[Sum3/-Sum3-]"));
        prompts.messageAnswers = {sys::IDCANCEL};
        dialog.accept();  // not matched: saved as it stands
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(define.m_strName, "零件汇总");
    EXPECT_EQ(define.m_strSource, "明细表");
    EXPECT_EQ(define.m_strDisplayFields, "[Sum3/-Sum3-]");
    // Empty expressions are not stored, so the text of the second edit becomes entry 0 and appears
    // in the first edit on reopening.
    ASSERT_EQ(define.m_sumExpressions.size(), 1);
    EXPECT_EQ(define.m_sumExpressions[0].m_strExpression, "[数量]*[单重]");
    CTableDefineDlg reopened(define, page, false, nullptr);
    EXPECT_EQ(Child<QLineEdit>(reopened, CTableDefineDlg::IDC_SUM1)->text(), "[数量]*[单重]");
    EXPECT_EQ(Child<QLineEdit>(reopened, CTableDefineDlg::IDC_SUM1 + 1)->text(), "");
}

TEST_F(TableDefineDlgTest, DefinitionNamesAreRefusedWhateverTheirCase)
{
    // Whole names are compared without regard to case: bom汇总 clashes with BOM汇总, while 汇总表1 is
    // free although 汇总表10 begins with it.
    page.names = {QStringLiteral("BOM汇总"), QStringLiteral("汇总表10")};
    struct Case {
        const char* name;
        bool isNew;
        int selected;
        bool accepted;
    } cases[] = {
        {"bom汇总", true, -1, false},
        {"汇总表1", true, -1, true},
        {"", true, -1, false},
        {"BOM汇总", false, 0, true},   // its own name
        {"bom汇总", false, 1, false},  // another's
    };
    for (const Case& c : cases) {
        prompts.asked.clear();
        // For an existing definition the selected index exempts its own name: 0 lets BOM汇总 stand,
        // while with 1 the lower-case spelling clashes with entry 0.
        page.selected = c.selected;
        CBomDefine define;
        CTableDefineDlg dialog(define, page, c.isNew, nullptr);
        Child<QLineEdit>(dialog, CTableDefineDlg::IDC_NAME)->setText(QString::fromUtf8(c.name));
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.name;
        if (!c.accepted) {
            ASSERT_EQ(prompts.asked.size(), 1u) << c.name;
            EXPECT_EQ(prompts.asked[0].text, *c.name ? QString::fromUtf8(c.name) + "  已经存在" : "名称不能为空");
        }
    }
}

TEST_F(TableDefineDlgTest, ClassesAreWrittenOnOkOnly)
{
    CBomDefine define;
    define.m_strName = QStringLiteral("分类汇总");
    define.m_nClassifyMode = 1;
    CUserClassifyDefine steel;
    steel.m_strName = QStringLiteral("钢");
    steel.m_conditions = {{QStringLiteral("[材料]"), 6, QStringLiteral("Q235")}};
    define.m_userClasses = {steel};
    // The definition is listed under its own name and selected, so the accept at the end does not
    // refuse it as a duplicate.
    page.names = {define.m_strName};
    page.selected = 0;

    {
        CTableDefineDlg dialog(define, page, false, nullptr);
        // A new class, then a modified one, then the whole dialog cancelled.
        OnNextModal([](QDialog& custom) {
            // 1134 is the class name; 1135, 1140 and 1145 are the field, comparison and value of
            // the first condition row, and each further row adds one to these ids.
            custom.findChild<QLineEdit*>("1134")->setText(QStringLiteral("铜"));
            custom.findChild<QComboBox*>("1135")->setCurrentIndex(0);
            custom.findChild<QComboBox*>("1140")->setCurrentIndex(6);
            custom.findChild<QLineEdit*>("1145")->setText(QStringLiteral("H62"));
            custom.accept();
        });
        // The click returns only after the modal class dialog has closed, so the callback that
        // fills and accepts it had to be queued first.
        Child<QPushButton>(dialog, CTableDefineDlg::IDC_NEW_CLASS)->click();
        auto* classes = Child<QListWidget>(dialog, CTableDefineDlg::IDC_CLASSES);
        ASSERT_EQ(classes->count(), 2);
        EXPECT_EQ(classes->currentRow(), 1);
        // Modify works on the current row, which the new class has just taken.
        classes->setCurrentRow(0);
        OnNextModal([](QDialog& custom) {
            custom.findChild<QLineEdit*>("1145")->setText(QStringLiteral("Q345"));
            custom.accept();
        });
        Child<QPushButton>(dialog, CTableDefineDlg::IDC_MODIFY_CLASS)->click();
        dialog.reject();
    }
    // Both edits stayed in the dialog's own list, so after the reject define still has its one
    // class with the old value.
    ASSERT_EQ(define.m_userClasses.size(), 1);
    EXPECT_EQ(define.m_userClasses[0].m_conditions[0].m_strValue, "Q235");

    CTableDefineDlg dialog(define, page, false, nullptr);
    OnNextModal([](QDialog& custom) {
        // A name alone is enough for a class; no condition has to be filled in.
        custom.findChild<QLineEdit*>("1134")->setText(QStringLiteral("铜"));
        custom.accept();
    });
    Child<QPushButton>(dialog, CTableDefineDlg::IDC_NEW_CLASS)->click();
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(define.m_userClasses.size(), 2);
    EXPECT_EQ(define.m_userClasses[1].m_strName, "铜");
}

TEST_F(TableDefineDlgTest, ClassNamesAreRefusedWhateverTheirCase)
{
    CBomDefine define;
    define.m_nClassifyMode = 1;
    for (const char* name : {"Steel", "类10"}) {
        CUserClassifyDefine c;
        c.m_strName = QString::fromUtf8(name);
        define.m_userClasses.append(c);
    }
    CTableDefineDlg dialog(define, page, true, nullptr);
    auto* classes = Child<QListWidget>(dialog, CTableDefineDlg::IDC_CLASSES);
    auto rename = [&](const char* to) {
        prompts.asked.clear();
        OnNextModal([to](QDialog& d) {
            d.findChild<QLineEdit*>("1089")->setText(QString::fromUtf8(to));
            // A refused name leaves the rename dialog open. OnNextModal then rejects it, so the
            // click below still returns.
            d.accept();
        });
        Child<QPushButton>(dialog, CTableDefineDlg::IDC_RENAME_CLASS)->click();
    };
    classes->setCurrentRow(1);
    rename("STEEL");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "STEEL  已经存在");
    EXPECT_EQ(classes->item(1)->text(), "类10");
    rename("类10");  // its own name
    EXPECT_TRUE(prompts.asked.empty());
    rename("类1");
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(classes->item(1)->text(), "类1");
    EXPECT_EQ(classes->currentRow(), 1);

    // A new class named like another in other letter case is refused, one that only begins like it not.
    OnNextModal([&](QDialog& custom) {
        // One dialog gets two tries, so the checks sit inside the callback: "steel" clashes with
        // Steel and keeps it open, while "类" merely begins like 类1 and is accepted.
        custom.findChild<QLineEdit*>("1134")->setText(QStringLiteral("steel"));
        custom.accept();
        EXPECT_TRUE(custom.isVisible());
        custom.findChild<QLineEdit*>("1134")->setText(QStringLiteral("类"));
        custom.accept();
        EXPECT_FALSE(custom.isVisible());
    });
    Child<QPushButton>(dialog, CTableDefineDlg::IDC_NEW_CLASS)->click();
    EXPECT_EQ(classes->count(), 3);

    prompts.messageAnswers = {sys::IDOK};
    classes->setCurrentRow(0);
    Child<QPushButton>(dialog, CTableDefineDlg::IDC_DELETE_CLASS)->click();
    EXPECT_EQ(prompts.asked.back().text, "确定要删除 Steel 配置吗？注：此选项不可恢复！");
    EXPECT_EQ(classes->count(), 2);
    EXPECT_EQ(classes->currentRow(), 0);
}

TEST_F(TableDefineDlgTest, CustomClassStoresCompleteRowsWithTheirReferences)
{
    CBomDefine define;
    CUserClassifyDefine edited;
    struct Owner : CCustomDlgOwner {
        QString Source() const override { return QStringLiteral("明细表"); }
        QString Industry() const override { return {}; }
        AllSettingsContext* Context() const override { return nullptr; }
        QStringList ClassNames() const override { return {}; }
        int SelectedClass() const override { return -1; }
    } owner;
    {
        CCustomDlg dialog(owner, edited, CCustomDlg::Mode::kClass, true, nullptr);
        auto* fields = dialog.findChild<QComboBox*>("1135");
        // The table's own fields take items 0 to 2, and the system fields follow from item 3.
        EXPECT_EQ(fields->itemText(0), "[材料]");
        EXPECT_EQ(fields->itemText(3), "[-FileName-]");
        dialog.findChild<QLineEdit*>("1134")->setText(QStringLiteral("类A"));
        for (int row : {0, 1, 2}) {
            dialog.findChild<QComboBox*>(QString::number(1135 + row))->setCurrentIndex(row);
            dialog.findChild<QComboBox*>(QString::number(1140 + row))->setCurrentIndex(6);
        }
        // Overwrites the text chosen by index, so the stored field must come from the edit text
        // and not from the list item.
        dialog.findChild<QComboBox*>("1137")->setEditText(QStringLiteral("[自定字段]"));  // typed
        dialog.findChild<QLineEdit*>("1145")->setText(QStringLiteral("1"));
        dialog.findChild<QLineEdit*>("1147")->setText(QStringLiteral("3"));  // row 2 has no value
        // The typed numbers count rows from 1. Row 2 is incomplete and is dropped, so row 3
        // becomes the second condition: #3 turns into #2, and the reference to the dropped row
        // into #0.
        dialog.findChild<QLineEdit*>("1489")->setText(QStringLiteral("#3 Or #2"));
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    ASSERT_EQ(edited.m_conditions.size(), 2);
    EXPECT_EQ(edited.m_conditions[1].m_strField, "[自定字段]");
    EXPECT_EQ(edited.m_strExpression, "#2 Or #0");

    // Stored conditions fill the rows from the top, so the former third row now sits in the second
    // (1136 and 1146) and the third is blank.
    CCustomDlg reopened(owner, edited, CCustomDlg::Mode::kClass, false, nullptr);
    EXPECT_EQ(reopened.findChild<QComboBox*>("1136")->currentText(), "[自定字段]");
    EXPECT_EQ(reopened.findChild<QLineEdit*>("1146")->text(), "3");
    EXPECT_EQ(reopened.findChild<QComboBox*>("1137")->currentText(), "");

    // The filter: captions of its own, no name to type and OK never refuses.
    CUserClassifyDefine filter;
    CCustomDlg filterDlg(owner, filter, CCustomDlg::Mode::kFilter, false, nullptr);
    EXPECT_EQ(filterDlg.windowTitle(), "过滤条件");
    EXPECT_FALSE(filterDlg.findChild<QLineEdit*>("1134")->isEnabled());
    // Both dialogs were opened as not new, so this contrast shows that the filter mode is what
    // locks the name edit.
    EXPECT_TRUE(reopened.findChild<QLineEdit*>("1134")->isEnabled());
    filterDlg.accept();
    EXPECT_EQ(filterDlg.result(), QDialog::Accepted);
    EXPECT_TRUE(filter.m_strName.isEmpty());
}
