/*
 * Checks how the table settings page turns stored fields into list rows and back again. A PageRig
 * loads a config and runs OnInitDialog; tests then change cells, rows or boxes, and Confirmed runs
 * OnOK and returns the config the page has written. The page's config is thus the input before
 * OnInitDialog and the output after OnOK. The same four numbers of a field read differently by
 * layout: an attribute table shows x and y pairs, a column table a single position and a width.
 */
#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "vantrel/settings/TableSetDlg.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <limits>
#include <tuple>

using settingstest::Child;

namespace {

CInforField Field(const char* name, double left, double bottom, double right, double top)
{
    CInforField field;
    field.m_strName = QString::fromUtf8(name);
    field.m_dLeft = left;
    field.m_dBottom = bottom;
    field.m_dRight = right;
    field.m_dTop = top;
    return field;
}

// A page shown inside a dialog with a default OK button, as the extraction dialogs hold it.
struct PageRig {
    // Declared before page because members are built in this order and outer becomes the page's Qt
    // parent. As parent it also deletes the page, so the rig must not.
    QDialog outer;
    CTableSetDlg* page = new CTableSetDlg(&outer);
    PageRig(const CInforTableConfig& config)
    {
        auto* layout = new QVBoxLayout(&outer);
        page->setWindowFlags(Qt::Widget);  // a page in its owner, as on a tab
        layout->addWidget(page);
        auto* ok = new QPushButton(QStringLiteral("确定"));
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &outer, &QDialog::accept);
        layout->addWidget(ok);
        // The config has to be in place before OnInitDialog, which fills the list and the boxes
        // from it.
        page->m_cTableConfig = config;
        outer.resize(900, 500);
        outer.show();
        page->OnInitDialog();
        QApplication::processEvents();
    }
    CEditListCtrl& List() { return page->FieldList(); }
    // A cell without an item reads as an empty string. SetText has no such check, so use it only
    // on cells that already hold an item.
    QString Text(int row, int column) { return List().item(row, column) ? List().item(row, column)->text() : QString(); }
    void SetText(int row, int column, const QString& text) { List().item(row, column)->setText(text); }
    CInforTableConfig Confirmed()
    {
        page->m_strTableName = QStringLiteral("T");
        // Runs the page's own handler instead of clicking the outer button, so outer is not
        // accepted through that button. The config is returned as a copy and stays valid after the
        // rig is gone.
        page->OnOK();
        return page->m_cTableConfig;
    }
};

CInforTableConfig AttributeTable()
{
    CInforTableConfig table;
    table.m_nFlags = CInforTableConfig::kAttributeTable | CInforTableConfig::kNormalOrder;
    // The last two numbers are edges, not sizes: the first field measures 112 - 12 = 100 by 50.5 -
    // 30.5 = 20.
    table.m_fields = {Field("图号", 12, 30.5, 112, 50.5), Field("名称", 0, 0, 10, 10)};
    return table;
}

}  // namespace

TEST(TableSetDlg, PositionsShowInTheLayoutsFormats)
{
    PageRig attribute(AttributeTable());
    EXPECT_EQ(attribute.Text(0, CTableSetDlg::kPosition), "12, 30.5");
    EXPECT_EQ(attribute.Text(0, CTableSetDlg::kSize), "100, 20");
    EXPECT_EQ(attribute.List().rowCount(), 3);  // and the empty row for a new field
    CInforTableConfig columns;
    // Without kAttributeTable the right value is itself the width: 12 and 40 show as 12.0 and
    // 40.0, not as a width of 28.
    columns.m_fields = {Field("序号", 12, 0, 40, 0)};
    PageRig column(columns);
    EXPECT_EQ(column.Text(0, CTableSetDlg::kPosition), "12.0");
    EXPECT_EQ(column.Text(0, CTableSetDlg::kSize), "40.0");
    EXPECT_FALSE(Child<QCheckBox>(*column.page, CTableSetDlg::IDC_ATTRIBUTE)->isChecked());
}

TEST(TableSetDlg, ConfirmingStoresTheRowsAsShown)
{
    PageRig rig(AttributeTable());
    rig.SetText(0, CTableSetDlg::kPosition, "1.1, 2.2");
    rig.SetText(0, CTableSetDlg::kSize, "3.3, 4.4");
    rig.SetText(1, CTableSetDlg::kPosition, "7");  // no ",": the whole text is y
    const CInforTableConfig table = rig.Confirmed();
    ASSERT_EQ(table.m_fields.size(), 2);
    const CInforField& f = table.m_fields[0];
    EXPECT_DOUBLE_EQ(f.m_dLeft, 1.1);
    EXPECT_DOUBLE_EQ(f.m_dBottom, 2.2);
    // EXPECT_DOUBLE_EQ tolerates only four units in the last place of a double, so a bare float
    // sum would miss 4.4. The rounding to six decimals is what makes this hold.
    EXPECT_DOUBLE_EQ(f.m_dRight, 4.4);  // 1.1f + 3.3f, six decimals
    EXPECT_DOUBLE_EQ(f.m_dTop, 6.6);
    EXPECT_EQ(f.m_nDataType, 8);
    EXPECT_DOUBLE_EQ(table.m_fields[1].m_dLeft, 0);
    EXPECT_DOUBLE_EQ(table.m_fields[1].m_dBottom, 7);
    EXPECT_EQ(table.m_strName, "T");
}

TEST(TableSetDlg, ANewTableStoresItsFlagsAndNoFields)
{
    CInforTableConfig empty;
    empty.m_nFlags = 0;
    QDialog outer;
    // Built by hand because PageRig runs OnInitDialog in its constructor, which would be too early
    // for a test that has to set m_bNewTable first.
    auto* page = new CTableSetDlg(&outer);
    page->m_bNewTable = true;
    page->m_cTableConfig = empty;
    page->OnInitDialog();
    // The single row is the empty one kept for a new field. Nothing was entered in it, so OK
    // stores no field for it.
    EXPECT_EQ(page->FieldList().rowCount(), 1);
    page->OnOK();
    EXPECT_EQ(page->m_cTableConfig.m_nFlags, 0x23);
    EXPECT_TRUE(page->m_cTableConfig.m_fields.isEmpty());
}

// Rows inserted, deleted and toggled keep the fields and their options with their rows.
TEST(TableSetDlg, RowsKeepTheirFieldsAndOptions)
{
    PageRig rig(AttributeTable());
    CEditListCtrl& list = rig.List();
    list.setCurrentCell(1, 0);
    list.InsertRow();  // before 名称
    // Only the start of the generated name is checked, so the full text is kept to recognise the
    // row after others have moved.
    const QString inserted = rig.Text(1, CTableSetDlg::kName);
    EXPECT_TRUE(inserted.startsWith(QStringLiteral("属性名")));
    EXPECT_EQ(rig.Text(1, CTableSetDlg::kPosition), "0, 0");
    const auto clickOption = [&](int row, int column) {
        // An item view takes its mouse events through the viewport, and visualRect gives viewport
        // coordinates, so the click goes there and not to the list itself.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(row, column)).center());
    };
    clickOption(2, CTableSetDlg::kKey);
    clickOption(2, CTableSetDlg::kHidden);
    clickOption(0, CTableSetDlg::kKey);
    clickOption(0, CTableSetDlg::kKey);  // twice: off again
    clickOption(3, CTableSetDlg::kKey);  // the empty row changes nothing
    list.setCurrentCell(0, 0);
    // The rows were 图号, the inserted one, 名称 and the empty row. Deleting the first moves 名称 from 2
    // to 1, so options tied to row numbers instead of fields would now be on the wrong row.
    list.DeleteRow();
    const CInforTableConfig table = rig.Confirmed();
    ASSERT_EQ(table.m_fields.size(), 2);
    EXPECT_EQ(table.m_fields[0].m_strName, inserted);
    EXPECT_EQ(table.m_fields[0].m_nOptions, 0);
    EXPECT_EQ(table.m_fields[1].m_strName, "名称");
    EXPECT_EQ(table.m_fields[1].m_nOptions, CInforField::kKey | CInforField::kHidden);
    EXPECT_DOUBLE_EQ(table.m_fields[1].m_dRight, 10);
}

TEST(TableSetDlg, TheChooserAddsASystemFieldOnTheLastRow)
{
    ASSERT_GT(CSharedGlobals::GetSysFieldsCount(), 0);
    const tagSysField* system = CSharedGlobals::GetSysFieldAt(0);
    PageRig rig(AttributeTable());
    CEditListCtrl& list = rig.List();
    // Row 2 is the empty row below the two fields; clicking its name cell brings up the chooser.
    const QPoint lastName = list.visualRect(list.model()->index(2, CTableSetDlg::kName)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, lastName);
    auto* chooser = Child<QComboBox>(*rig.page, CTableSetDlg::IDC_FIELD_COMBO);
    ASSERT_TRUE(chooser->isVisible());
    chooser->setCurrentIndex(0);
    QTest::keyClick(chooser, Qt::Key_Return);  // ends the choice, never the dialog
    EXPECT_FALSE(chooser->isVisible());
    // Zero is both the initial result and QDialog::Rejected, so this only rules out acceptance;
    // the visibility check below also rules out a rejected dialog.
    EXPECT_EQ(rig.outer.result(), 0);
    EXPECT_TRUE(rig.outer.isVisible());
    EXPECT_EQ(rig.Text(2, CTableSetDlg::kName), system->name);
    // The chosen field took over the empty row and a new empty row followed, so 3 rows became 4.
    EXPECT_EQ(list.rowCount(), 4);
    const CInforTableConfig table = rig.Confirmed();
    ASSERT_EQ(table.m_fields.size(), 3);
    EXPECT_EQ(table.m_fields[2].m_strName, system->name);
    EXPECT_EQ(table.m_fields[2].m_strDisplayName, CResourceString(system->labelId, system->label).Text());
    EXPECT_EQ(table.m_fields[2].m_nOptions, CInforField::kSystem);
}

TEST(TableSetDlg, EnterEndsACellEditAndNotTheDialog)
{
    PageRig rig(AttributeTable());
    CEditListCtrl& list = rig.List();
    const QPoint cell = list.visualRect(list.model()->index(0, CTableSetDlg::kDisplayName)).center();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell);
    auto* edit = list.viewport()->findChild<QLineEdit*>(QStringLiteral("337"));
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("图样代号"));
    // A Return key that reached the dialog would press its default OK button and close it, so the
    // list has to consume the key while ending the edit.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(rig.outer.isVisible());
    EXPECT_EQ(rig.Text(0, CTableSetDlg::kDisplayName), "图样代号");
    EXPECT_FALSE(list.IsEditing());
}

// Deleting every field row of an existing table stores no fields.
TEST(TableSetDlg, DeletingEveryRowStoresNoFields)
{
    PageRig rig(AttributeTable());
    for (int i = 0; i < 2; ++i) {
        // The rows below move up after each deletion, so row 0 is the next field both times and
        // only the empty row remains.
        rig.List().setCurrentCell(0, 0);
        rig.List().DeleteRow();
    }
    EXPECT_TRUE(rig.Confirmed().m_fields.isEmpty());
}

// Switching the layout off and on keeps the positions: typed ones as typed, the others as stored.
TEST(TableSetDlg, SwitchingTheLayoutKeepsThePositions)
{
    PageRig rig(AttributeTable());
    rig.SetText(1, CTableSetDlg::kPosition, "3.5, 4");
    auto* attribute = Child<QCheckBox>(*rig.page, CTableSetDlg::IDC_ATTRIBUTE);
    attribute->click();
    // The column layout shows x alone. The hidden y values, 30.5 and the typed 4, must survive
    // until the second click brings them back.
    EXPECT_EQ(rig.Text(0, CTableSetDlg::kPosition), "12.0");
    EXPECT_EQ(rig.Text(1, CTableSetDlg::kPosition), "3.5");
    attribute->click();
    EXPECT_EQ(rig.Text(0, CTableSetDlg::kPosition), "12, 30.5");
    EXPECT_EQ(rig.Text(0, CTableSetDlg::kSize), "100, 20");
    EXPECT_EQ(rig.Text(1, CTableSetDlg::kPosition), "3.5, 4");
    const CInforTableConfig table = rig.Confirmed();
    EXPECT_DOUBLE_EQ(table.m_fields[0].m_dBottom, 30.5);
    EXPECT_DOUBLE_EQ(table.m_fields[1].m_dLeft, 3.5);
}

// Positions shown rounded and left alone keep their stored numbers; a typed count past what an int holds
// ends at the largest one.
TEST(TableSetDlg, UntouchedPositionsAndHugeCountsStoreWhatTheyHold)
{
    CInforTableConfig attribute = AttributeTable();
    // Two decimals are more than the cells show. Numbers rebuilt from rounded text could not
    // match, and the tuple comparison below is exact, without tolerance.
    attribute.m_fields[0] = Field("图号", 12.34, 30.25, 112.37, 50.26);
    PageRig rig(attribute);
    // Editing one row must not make the page rewrite the other from its text. Here the right edge
    // becomes 0 + 5 = 5.
    rig.SetText(1, CTableSetDlg::kSize, "5, 5");
    const CInforTableConfig stored = rig.Confirmed();
    const CInforField& f = stored.m_fields[0];
    EXPECT_EQ(std::tuple(f.m_dLeft, f.m_dBottom, f.m_dRight, f.m_dTop), std::tuple(12.34, 30.25, 112.37, 50.26));
    EXPECT_DOUBLE_EQ(stored.m_fields[1].m_dRight, 5);

    CInforTableConfig columns;
    columns.m_nFlags = CInforTableConfig::kNormalOrder | CInforTableConfig::kSegmented;
    columns.m_fields = {Field("序号", 30.25, 0, 40.07, 0)};
    PageRig column(columns);
    // Converting a double beyond the int range is undefined in C++, so the count has to be limited
    // before the conversion.
    settingstest::Type(*column.page, CTableSetDlg::IDC_SEGMENT_ROWS, QStringLiteral("1e20"));
    const CInforTableConfig table = column.Confirmed();
    EXPECT_EQ(std::pair(table.m_fields[0].m_dLeft, table.m_fields[0].m_dRight), std::pair(30.25, 40.07));
    EXPECT_EQ(table.m_nSegmentRows, std::numeric_limits<int>::max());
}
