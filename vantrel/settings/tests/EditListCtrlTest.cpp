/*
 * Drives an editable list with simulated mouse clicks and checks cell texts, the open edit box and
 * the calls the list makes on its owner. The owner goes into the list's constructor, so each test
 * declares it first and it outlives the list. Cells are filled and shown before clicking, because
 * a click needs a laid-out cell position. The last test repeats the clicks on two lists inside a
 * dialog page, where no edit box opens.
 */
#include "vantrel/settings/EditListCtrl.h"
#include "vantrel/settings/SignatureDlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Logs each call as one string, so one QStringList comparison covers the kind of call, its
// arguments and the order.
struct RecordingOwner : CEditListCtrl::Owner {
    QStringList calls;
    void ShowSysFieldCombo() override { calls << "chooser"; }
    void ToggleFieldOption(int row, int column) override { calls << QStringLiteral("toggle %1 %2").arg(row).arg(column); }
    // InsertedNumber cuts this string at the name's prefix, so the name has to stay last.
    void InsertField(int row, const QString& name) override { calls << QStringLiteral("insert %1 %2").arg(row).arg(name); }
    void DeleteField(int row) override { calls << QStringLiteral("delete %1").arg(row); }
};

// Two field rows ("a" and an empty display name) and the empty last row, nine columns.
void Fill(CEditListCtrl& list)
{
    list.setColumnCount(9);
    list.setRowCount(3);
    // The other cells get no item at all, so item() returns null for them until something is
    // written there.
    list.setItem(0, 1, new QTableWidgetItem("a"));
    list.setItem(0, 2, new QTableWidgetItem("A"));
    list.setItem(1, 1, new QTableWidgetItem("b"));
    // A size and a processed show event lay out the cells before Click asks for their positions.
    list.resize(900, 300);
    list.show();
    QApplication::processEvents();
}

void Click(CEditListCtrl& list, int row, int column, bool twice = false)
{
    const QPoint at = list.visualRect(list.model()->index(row, column)).center();
    if (twice)
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
}

// The open edit box (a closed one is hidden until it is deleted).
QLineEdit* Editor(CEditListCtrl& list)
{
    for (QLineEdit* edit : list.viewport()->findChildren<QLineEdit*>(QStringLiteral("337")))
        if (edit->isVisible())
            return edit;
    return nullptr;
}

// Inserts at row 0 and reads the number from the owner's last call: "insert 0 属性名3" is cut at 属性名
// and gives 3. The insertion must have reached the owner, since last() needs a non-empty list.
int InsertedNumber(CEditListCtrl& list, RecordingOwner& owner)
{
    list.setCurrentCell(0, 0);
    list.InsertRow();
    return owner.calls.last().section(QStringLiteral("属性名"), 1).toInt();
}

}  // namespace

TEST(EditListCtrl, FilledCellsAreMarkedFirstAndEmptyOnesEditAtOnce)
{
    RecordingOwner owner;
    CEditListCtrl list(&owner);
    Fill(list);
    Click(list, 0, 2);
    EXPECT_EQ(Editor(list), nullptr);  // marked only
    Click(list, 0, 2);
    QLineEdit* edit = Editor(list);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "A");
    EXPECT_TRUE(list.IsEditing());
    edit->setText("Alpha");
    Click(list, 1, 2);  // an empty cell: the first edit is written back, the next opens at once
    EXPECT_EQ(list.item(0, 2)->text(), "Alpha");
    ASSERT_NE(Editor(list), nullptr);
    Editor(list)->setText("Beta");
    // Three short rows may leave no scroll range; with a maximum of 0 the value 1 would be clamped
    // and no scroll would happen.
    list.verticalScrollBar()->setMaximum(100);
    list.verticalScrollBar()->setValue(1);  // scrolling writes the text back too
    // Fill put no item at row 1, column 2, so the write-back has to create it.
    ASSERT_NE(list.item(1, 2), nullptr);
    EXPECT_EQ(list.item(1, 2)->text(), "Beta");
    EXPECT_FALSE(list.IsEditing());

    Click(list, 1, 3, true);  // a double click edits at once
    EXPECT_NE(Editor(list), nullptr);
    EXPECT_TRUE(owner.calls.isEmpty());
}

TEST(EditListCtrl, TheLastRowOnlyChoosesAndTogglesAndTheOwnerHearsOfRows)
{
    RecordingOwner owner;
    CEditListCtrl list(&owner);
    Fill(list);
    // Column 3 of the last row is empty too, yet it opens no box, unlike the empty cell of a field
    // row.
    Click(list, 2, 3);
    EXPECT_EQ(Editor(list), nullptr);
    Click(list, 2, 1);
    Click(list, 2, 5);
    Click(list, 0, 0);
    Click(list, 0, 8);
    // Five clicks give three calls: column 3 of the last row and column 0 of the first leave no
    // entry.
    EXPECT_EQ(owner.calls, (QStringList{"chooser", "toggle 2 5", "toggle 0 8"}));
    EXPECT_EQ(list.HitItem(), 0);

    owner.calls.clear();
    // Later numbers are checked relative to this one, so the test relies on no starting value.
    const int first = InsertedNumber(list, owner);
    EXPECT_EQ(owner.calls, (QStringList{QStringLiteral("insert 0 属性名%1").arg(first)}));
    EXPECT_EQ(list.item(0, 0)->text(), QStringLiteral("属性名%1").arg(first));
    EXPECT_EQ(list.rowCount(), 4);
    EXPECT_EQ(InsertedNumber(list, owner), first + 1);
    RecordingOwner twinOwner;
    CCurEditListCtrl twin(&twinOwner);
    Fill(twin);
    InsertedNumber(twin, twinOwner);
    EXPECT_EQ(InsertedNumber(list, owner), first + 2);  // the twin counts apart
    list.setCurrentCell(1, 0);
    list.DeleteRow();
    EXPECT_EQ(owner.calls.last(), "delete 1");
    // Three rows from Fill, three inserted into this list and one deleted make 5; the twin's row
    // is in its own table.
    EXPECT_EQ(list.rowCount(), 5);
}

TEST(SignatureDlg, TwoListsOfThreeColumnsThatEditNothing)
{
    CSignatureDlg page(nullptr);
    EXPECT_FALSE(page.isVisible());
    for (int id : {CSignatureDlg::IDC_SIGNATURE_FIELDS, CSignatureDlg::IDC_COUNTERSIGN_FIELDS}) {
        auto* list = page.findChild<CEditListCtrl*>(QString::number(id));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->columnCount(), 3);
        EXPECT_EQ(list->horizontalHeaderItem(1)->text(), "左边界位置");
        ASSERT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->rowHeight(0), CSignatureDlg::kRowHeight);
        list->resize(600, 200);
        list->show();
        Click(*list, 0, 1, true);
        Click(*list, 0, 2);
        EXPECT_EQ(Editor(*list), nullptr);
        list->setCurrentCell(0, 0);
        list->InsertRow();
        // An insert request leaves the single row as it was.
        EXPECT_EQ(list->rowCount(), 1);
        list->hide();
    }
}
