/*
 * Works the drawing form editor through its buttons, cells and keys, then compares the table, the
 * dialog's working forms and the stored forms. A dialog built on a given list writes each change
 * through to that list at once, while the variant without one edits the shared preference list and
 * stores it on OK. Message boxes are answered by a scripted prompt service that also records what
 * was asked. The units system and the preference list are global, so the fixture sets the first
 * before each test and resets the second afterwards.
 */
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/FrameListEditDlg.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using settingstest::Child;

namespace {

// The metric flag and the unit value go together, 1 with 25 and 0 with 1; the cell test expects
// the same pair after switching a form to 英寸.
CPredefineDrawingForm Form(const char* name, double length, double width, bool metric = true)
{
    CPredefineDrawingForm form;
    form.m_strName = QString::fromUtf8(name);
    form.m_dLength = length;
    form.m_dWidth = width;
    form.m_nMetric = metric ? 1 : 0;
    form.m_dUnit = metric ? 25 : 1;
    return form;
}

// Needs an item in each cell of the row, since the result of item() is dereferenced.
QStringList Row(QTableWidget& list, int row)
{
    QStringList texts;
    for (int column = 0; column < list.columnCount(); ++column)
        texts << list.item(row, column)->text();
    return texts;
}

QStringList Names(const CPredefineDrawingFormList& forms)
{
    QStringList names;
    for (const CPredefineDrawingForm& form : forms.m_forms)
        names << form.m_strName;
    return names;
}

class FrameListEditDlgTest : public ::testing::Test {
protected:
    FrameListEditDlgTest()
    {
        forms.m_forms = {Form("A3", 420, 297), Form("B", 17, 11, false), Form("A4", 297, 210)};
        forms.m_strSummaryFormName = QStringLiteral("A4");
        CSharedGlobals::SetCurrentUnitsSystem(1);
    }
    // The preference list is static and outlives the test, so it goes back to its initial state
    // even when the test did not touch it.
    ~FrameListEditDlgTest() override { MainUserPreference::m_cPredefineDrawingFormList.Initial(); }

    // The position comes from the cell's item, so the dialog must be shown and the row must exist.
    static void Click(CFrameListEditDlg& dialog, int row, int column)
    {
        QTableWidget& list = dialog.List();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row, column)).center());
    }
    // One edit box serves the name, length and width cells, so a test can keep this reference
    // while the edit moves between them.
    static QLineEdit& CellEdit(CFrameListEditDlg& dialog)
    {
        return *Child<QLineEdit>(dialog, CFrameListEditDlg::IDC_CELL);
    }
    // click() does nothing on a disabled button, so a press only has an effect while the dialog
    // has the button enabled.
    static void Press(CFrameListEditDlg& dialog, int id) { Child<QPushButton>(dialog, id)->click(); }

    CPredefineDrawingFormList forms;
    sys::ScriptedPromptService prompts;
    // Declared after prompts, so it is destroyed first and never refers to a dead service.
    sys::ScopedPrompts scope{prompts};
};

}  // namespace

TEST_F(FrameListEditDlgTest, RowsAndAddedForms)
{
    CFrameListEditDlg dialog(forms, nullptr);
    QTableWidget& list = dialog.List();
    EXPECT_EQ(Row(list, 0), QStringList({"A3", "毫米", "420", "297"}));
    EXPECT_EQ(Row(list, 1), QStringList({"B", "英寸", "17", "11"}));
    EXPECT_EQ(Child<QComboBox>(dialog, CFrameListEditDlg::IDC_SUMMARY)->currentText(), "A4");

    Press(dialog, CFrameListEditDlg::IDC_ADD);  // nothing selected: at the top
    EXPECT_EQ(Row(list, 0), QStringList({"未知", "毫米", "420", "297"}));
    // The units system is read at each press: the same dialog now adds an inch form of 17 by 11
    // instead of a metric one of 420 by 297.
    CSharedGlobals::SetCurrentUnitsSystem(0);
    // Row 2 is B, since the first added form pushed the others down. The new form takes its place
    // and B moves to row 3; the name 未知 is in use, so it becomes 未知1.
    list.selectRow(2);
    Press(dialog, CFrameListEditDlg::IDC_ADD);  // at the selected row
    EXPECT_EQ(Row(list, 2), QStringList({"未知1", "英寸", "17", "11"}));
    EXPECT_EQ(Names(forms), QStringList({"未知", "A3", "未知1", "B", "A4"}));
    EXPECT_EQ(forms.m_forms[2].m_nMetric, 0);
}

TEST_F(FrameListEditDlgTest, CellsAreEditedInPlace)
{
    CFrameListEditDlg dialog(forms, nullptr);
    dialog.show();
    QTableWidget& list = dialog.List();
    QLineEdit& cell = CellEdit(dialog);
    auto* unit = Child<QComboBox>(dialog, CFrameListEditDlg::IDC_UNIT);

    Click(dialog, 0, CFrameListEditDlg::kWidth);  // row 0 is marked before any click
    ASSERT_TRUE(cell.isVisible());
    cell.setText(QStringLiteral("500"));
    QTest::keyClick(&cell, Qt::Key_Return);
    // Return normally triggers a dialog's default button; here it must end the cell edit and leave
    // the dialog open.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(list.item(0, CFrameListEditDlg::kWidth)->text(), "500");  // the list keeps what was typed
    // The row now reads length 420 and width 500. The stored form takes the larger value as its
    // length, so it becomes 500 by 420, while the working form keeps the width as typed.
    EXPECT_EQ(forms.m_forms[0].m_dLength, 500);                          // the saved form is exchanged
    EXPECT_EQ(forms.m_forms[0].m_dWidth, 420);
    EXPECT_EQ(dialog.WorkingForms().m_forms[0].m_dWidth, 500);

    Click(dialog, 2, CFrameListEditDlg::kName);  // a first click on another row only marks it
    EXPECT_FALSE(cell.isVisible());
    Click(dialog, 2, CFrameListEditDlg::kName);
    ASSERT_TRUE(cell.isVisible());
    cell.setText(QStringLiteral("A3"));
    QTest::keyClick(&cell, Qt::Key_Return);
    // A3 is the name of row 0, so the edit is refused with one message and the cell goes back to
    // A4.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "A3为已存在的幅面.请重新输入不同的名称.");
    EXPECT_EQ(list.item(2, CFrameListEditDlg::kName)->text(), "A4");

    // Tab walks name, unit, length, width; past the width it is the dialog's again.
    Click(dialog, 2, CFrameListEditDlg::kName);
    cell.setText(QStringLiteral("A5"));
    QTest::keyClick(&cell, Qt::Key_Tab);
    ASSERT_TRUE(unit->isVisible());
    QTest::keyClick(unit, Qt::Key_Down);  // the arrows switch the two units
    QTest::keyClick(unit, Qt::Key_Tab);
    ASSERT_TRUE(cell.isVisible());
    EXPECT_EQ(cell.text(), "297");
    // The list accepts a text that is no number and shows it unchanged; only the stored form turns
    // it into a value.
    cell.setText(QStringLiteral("abc"));
    QTest::keyClick(&cell, Qt::Key_Tab);
    EXPECT_EQ(cell.text(), "210");
    QTest::keyClick(&cell, Qt::Key_Return);
    EXPECT_EQ(Row(list, 2), QStringList({"A5", "英寸", "abc", "210"}));
    const CPredefineDrawingForm& edited = forms.m_forms[2];
    EXPECT_EQ(edited.m_strName, "A5");
    EXPECT_EQ(edited.m_nMetric, 0);
    EXPECT_EQ(edited.m_dUnit, 1);
    // With "abc" as 0 the form would be 0 by 210, so the exchange leaves length 210 and width 0.
    EXPECT_EQ(edited.m_dLength, 210);  // no number is 0, then exchanged
    EXPECT_EQ(edited.m_dWidth, 0);
}

TEST_F(FrameListEditDlgTest, DeleteTakesTheSelectedRowsThemselves)
{
    // Three forms share a name, so a deletion that looked forms up by name could take the wrong
    // ones; the lengths tell them apart.
    forms.m_forms = {Form("X", 1, 1), Form("X", 2, 2), Form("X", 3, 3), Form("Y", 4, 4)};
    CFrameListEditDlg dialog(forms, nullptr);
    QTableWidget& list = dialog.List();
    // In this mode the second selectRow adds to the selection; in the extended mode used below it
    // replaces it.
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    list.selectRow(1);
    list.selectRow(2);
    Press(dialog, CFrameListEditDlg::IDC_DELETE);
    ASSERT_EQ(forms.m_forms.size(), 2);
    EXPECT_EQ(forms.m_forms[0].m_dLength, 1);
    EXPECT_EQ(forms.m_forms[1].m_strName, "Y");
    // Nothing is selected after the deletion, which leaves these three buttons nothing to act on.
    for (int id : {CFrameListEditDlg::IDC_UP, CFrameListEditDlg::IDC_DOWN, CFrameListEditDlg::IDC_DELETE})
        EXPECT_FALSE(Child<QPushButton>(dialog, id)->isEnabled()) << id;

    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.selectRow(1);
    Press(dialog, CFrameListEditDlg::IDC_UP);
    EXPECT_EQ(Names(forms), QStringList({"Y", "X"}));
    EXPECT_EQ(Row(list, 0), QStringList({"Y", "毫米", "4", "4"}));
    // The selection moved up with the form, and the top row cannot go higher.
    EXPECT_FALSE(Child<QPushButton>(dialog, CFrameListEditDlg::IDC_UP)->isEnabled());
}

TEST_F(FrameListEditDlgTest, ResetAndOk)
{
    MainUserPreference::m_cPredefineDrawingFormList = forms;
    CCurFrameListEditDlg dialog(nullptr);
    // The first reset is cancelled and the second confirmed, so the same button is seen leaving
    // the list alone and then replacing it.
    prompts.messageAnswers = {sys::IDCANCEL, sys::IDOK};
    Press(dialog, CFrameListEditDlg::IDC_RESET);
    EXPECT_EQ(Names(MainUserPreference::m_cPredefineDrawingFormList), QStringList({"A3", "B", "A4"}));
    Press(dialog, CFrameListEditDlg::IDC_RESET);
    EXPECT_EQ(prompts.asked.back().text, "此操作将恢复为默认的幅面,自定义的幅面将被移除.恢复默认幅面吗?");
    EXPECT_EQ(dialog.List().rowCount(), CPredefineDrawingFormList().m_forms.size());
    EXPECT_EQ(Names(MainUserPreference::m_cPredefineDrawingFormList), QStringList({"A3", "B", "A4"}));  // until OK
    // Up disabled and Down enabled is the state of a selected first row.
    EXPECT_FALSE(Child<QPushButton>(dialog, CFrameListEditDlg::IDC_UP)->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(dialog, CFrameListEditDlg::IDC_DOWN)->isEnabled());

    // Two added forms renamed alike pass the cell check only if the cell is skipped; OK refuses them.
    dialog.List().clearSelection();
    Press(dialog, CFrameListEditDlg::IDC_ADD);
    // Setting the item's text directly goes round the edit box and its duplicate check, which
    // leaves the check in accept to find the clash with the default A0.
    dialog.List().item(0, CFrameListEditDlg::kName)->setText(QStringLiteral("A0"));
    prompts.asked.clear();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "A0为已存在的幅面.请重新输入不同的名称.");
    dialog.List().item(0, CFrameListEditDlg::kName)->setText(QStringLiteral("A9"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // A9 was written into the table only. The duplicate check reads the table, but the names
    // stored are those of the working forms, so the added form is saved as 未知 ahead of the
    // defaults.
    EXPECT_EQ(Names(MainUserPreference::m_cPredefineDrawingFormList),
              QStringList{"未知"} + Names(CPredefineDrawingFormList()));
}

// Cancel keeps nothing of the edit, so the next dialog's first added form is the only "未知".
TEST_F(FrameListEditDlgTest, CancelKeepsNothing)
{
    MainUserPreference::m_cPredefineDrawingFormList = forms;
    // Had the first run stored its added form, the second would find 未知 taken and name its own
    // 未知1, with five rows instead of four.
    for (int run = 0; run < 2; ++run) {
        CCurFrameListEditDlg dialog(nullptr);
        dialog.List().clearSelection();
        Press(dialog, CFrameListEditDlg::IDC_ADD);
        EXPECT_EQ(Row(dialog.List(), 0)[0], "未知");
        EXPECT_EQ(dialog.List().rowCount(), 4);
        Child<QComboBox>(dialog, CFrameListEditDlg::IDC_SUMMARY)->setCurrentIndex(0);
        // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand.
        emit Child<QComboBox>(dialog, CFrameListEditDlg::IDC_SUMMARY)->activated(0);
        dialog.reject();
        EXPECT_EQ(Names(MainUserPreference::m_cPredefineDrawingFormList), QStringList({"A3", "B", "A4"}));
        EXPECT_EQ(MainUserPreference::m_cPredefineDrawingFormList.m_strSummaryFormName, "A4");
    }
}
