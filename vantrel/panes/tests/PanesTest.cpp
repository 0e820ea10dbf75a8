// The panes' option lists, the remove dialogs' process-wide flags and the batch progress dialog's rows.
#include "platform/framework/Configs.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/system/Prompt.h"
#include "vantrel/core/DrawingProperties.h"
#include "vantrel/panes/DrawingPrintCopyNumDlg.h"
#include "vantrel/panes/InforProperViewBar.h"
#include "vantrel/panes/InforTableViewBar.h"
#include "vantrel/panes/MultiProgressBarDlg.h"
#include "vantrel/panes/OutputWnd.h"
#include "vantrel/panes/PropertiesWnd.h"
#include "vantrel/panes/RemoveFileDlgs.h"
#include "vantrel/res/ResourceBundle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTreeWidget>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <thread>

namespace {

// A list of scales and one of forms are filtered by the units system. With 0 the names written
// with "=" come back, with 1 those written with ":", each in the order the source list has them.
TEST(PropertyOptions, UnitsSystemChoosesScalesAndForms)
{
    CProportionList scales;
    // Emptied first, so the expected lists hold just the names appended below, whatever a new list
    // starts with.
    scales.m_proportions.clear();
    for (const char* name : {"1:2", "1\"=1'", "2:1", "1=10"})
        scales.m_proportions.append(CDrawingProportion{QString::fromUtf8(name), 1, 1});
    EXPECT_EQ(ScaleOptions(scales, 0), (QStringList{"1\"=1'", "1=10"}));
    EXPECT_EQ(ScaleOptions(scales, 1), (QStringList{"1:2", "2:1"}));

    CPredefineDrawingFormList forms;
    forms.m_forms.clear();
    // Only the first element spells out std::pair. The element type is deduced from it, and the
    // braced ones then convert to pair<const char*, int>, so it has to stay first and typed.
    for (auto [name, metric] : {std::pair{"A3", 1}, {"B", 0}, {"odd", 2}})
        forms.m_forms.append(CPredefineDrawingForm{QString::fromUtf8(name), 1, 1, 25, metric});
    EXPECT_EQ(OutputFormOptions(forms, 0), QStringList{"B"});
    EXPECT_EQ(OutputFormOptions(forms, 1), QStringList{"A3"});  // marker 2 is never offered
}

// A pane that has been given no drawing already has its rows, names and descriptions, but none of
// them can be edited.
TEST(PropertiesPane, SevenPropertiesAllDisabledAtStart)
{
    CPropertiesWnd pane;
    CDrawingPropGridCtrl* grid = pane.Grid();
    ASSERT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->Name(0), QStringLiteral("文件全名"));
    EXPECT_EQ(grid->Name(6), QStringLiteral("输出比例"));
    EXPECT_EQ(grid->Description(5), QStringLiteral("图纸的打印输出幅面"));
    for (int p = 0; p < 7; ++p)
        EXPECT_FALSE(grid->IsPropertyEnabled(p)) << p;
    // The forms are filled in at construction, not when a drawing arrives, so they are there while
    // the row is still disabled.
    EXPECT_FALSE(grid->Options(CDrawingPropGridCtrl::kOutputForm).isEmpty());
}

// The grid is driven both ways: a record shown in the cells must not come back as an edit, while a
// user's edit must come back once, as a record whose mask marks just what changed.
TEST(PropertiesPane, MixedValuesUnitsAndEditsSentAsRecords)
{
    CPropertiesWnd pane;
    CDrawingPropGridCtrl* grid = pane.Grid();
    QList<tagDRAWINGPROPSTRUCT> sent;
    grid->SetPropertyChanged([&](const tagDRAWINGPROPSTRUCT& record) { sent.append(record); });
    tagDRAWINGPROPSTRUCT record;
    // A bit left out of the mask means the value is not common to the selection. Those two rows
    // then show the mixed text instead of the record's value, and stay editable.
    record.mask = 0xFF & ~(tagDRAWINGPROPSTRUCT::kFileName | tagDRAWINGPROPSTRUCT::kOutputScale);
    // The record holds millimetres and the cells show inches under units system 0: 254 / 25.4 =
    // 10.0 and 127 / 25.4 = 5.0.
    record.recommendedWidth = 254;
    record.recommendedHeight = 127;
    record.scaleFirst = 1;
    record.scaleSecond = 2;
    // The units system is shared by the whole process, so it is saved here and put back as soon as
    // the cells are filled. Otherwise later tests would run in inches.
    const int units = CSharedGlobals::GetCurrentUnitsSystem();
    CSharedGlobals::SetCurrentUnitsSystem(0);
    grid->SetDrawingProperties(&record);
    CSharedGlobals::SetCurrentUnitsSystem(units);
    EXPECT_EQ(grid->Value(CDrawingPropGridCtrl::kFileName), QStringLiteral("*多种*"));
    EXPECT_EQ(grid->Value(CDrawingPropGridCtrl::kOutputScale), QStringLiteral("*多种*"));
    EXPECT_EQ(grid->Value(CDrawingPropGridCtrl::kFrameWidth), QStringLiteral("10.0"));  // inches
    EXPECT_EQ(grid->Value(CDrawingPropGridCtrl::kFrameHeight), QStringLiteral("5.0"));
    EXPECT_TRUE(grid->IsPropertyEnabled(CDrawingPropGridCtrl::kOutputScale));
    EXPECT_TRUE(sent.isEmpty());  // showing values is no edit

    // Scripted prompts stand in for the message box while `scoped` lives. The complaint about a
    // bad scale is recorded in `prompts.asked` and does not block the test.
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scoped(prompts);
    auto* scale = qobject_cast<QComboBox*>(grid->cellWidget(CDrawingPropGridCtrl::kScale, 1));
    scale->setEditText(QStringLiteral("1:2"));  // the value shown: no edit
    // setEditText alone does not end an edit. Qt sends editingFinished on Enter or loss of focus,
    // so the test emits it by hand.
    emit scale->lineEdit()->editingFinished();
    EXPECT_TRUE(sent.isEmpty());
    scale->setEditText(QStringLiteral("1:5"));
    emit scale->lineEdit()->editingFinished();
    emit scale->lineEdit()->editingFinished();  // reported twice, sent once
    ASSERT_EQ(sent.size(), 1);
    // One scale edit sets two bits, 0x10 and 0x20, because the ratio travels in two fields: "1:5"
    // gives scaleFirst 1 and scaleSecond 5.
    EXPECT_EQ(sent[0].mask, 0x30);
    EXPECT_EQ(sent[0].scaleFirst, 1);
    EXPECT_EQ(sent[0].scaleSecond, 5);
    // Text that is no ratio sends no record and asks once. The cell then goes back to the last
    // accepted value, 1:5, not to the 1:2 first shown.
    scale->setEditText(QStringLiteral("ab"));
    emit scale->lineEdit()->editingFinished();
    EXPECT_EQ(sent.size(), 1);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("比例格式输入错误"));
    EXPECT_EQ(scale->currentText(), QStringLiteral("1:5")) << "the bad text does not stay";
    // This cell is a plain table item, so changing its text is the edit itself and needs no signal
    // from an editor. The trailing "x" is dropped and 2.5 is sent.
    grid->item(CDrawingPropGridCtrl::kOutputScale, 1)->setText(QStringLiteral("2.5x"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].mask, 0x80);
    EXPECT_EQ(sent[1].outputScale, 2.5);

    // A null record stands for no selection: the values are emptied and the rows disabled again.
    grid->SetDrawingProperties(nullptr);
    EXPECT_EQ(grid->Value(CDrawingPropGridCtrl::kFileName), QString());
    EXPECT_FALSE(grid->IsPropertyEnabled(CDrawingPropGridCtrl::kScale));
}

// Title rows are built from a prototype of fields. Hidden fields get no row but still count in the
// numbering of items and values, which is what the checks below pin down.
TEST(NodePropertiesPane, TitleGroupOncePerTaskWithHiddenFieldsSkipped)
{
    CInforProperViewBar pane;
    CInforField hidden, name, code;
    hidden.m_strName = QStringLiteral("内部");
    hidden.m_nOptions = CInforField::kHidden;
    name.m_strName = QStringLiteral("名称");
    code.m_strName = QStringLiteral("图号");
    code.m_strDisplayName = QStringLiteral("代号");
    const QList<CInforField> prototype{hidden, name, code};
    // Only the address of `task` matters. It tells the pane whether it is asked again for the same
    // owner.
    int task = 0;
    pane.InitTitleProperties(&prototype, &task);
    QTreeWidgetItem* group = pane.Item(CInforProperViewBar::kTitleGroup);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->childCount(), 2);
    // A display name, where set, is shown in place of the field's own name; the row above it falls
    // back to m_strName.
    EXPECT_EQ(group->child(1)->text(0), QStringLiteral("代号"));
    // The item number comes from the field's place in the prototype, not from its row. This is the
    // second row but the third field, hence + 2.
    EXPECT_EQ(group->child(1)->data(0, Qt::UserRole).toInt(), CInforProperViewBar::kFirstTitleItem + 2);
    // Values are matched by prototype index as well: "x" belongs to the hidden field and is
    // skipped, and "extra" has no field and is ignored.
    const QStringList values{QStringLiteral("x"), QStringLiteral("泵体"), QStringLiteral("P-01"), QStringLiteral("extra")};
    pane.SetTitleProperties(&values);
    EXPECT_EQ(group->child(0)->text(1), QStringLiteral("泵体"));
    EXPECT_EQ(group->child(1)->text(1), QStringLiteral("P-01"));
    pane.InitTitleProperties(nullptr, &task);  // the same task: kept
    // Comparing pointers shows that the group was not rebuilt. A new group with equal rows would
    // fail here and would leave `group` dangling for the checks below.
    EXPECT_EQ(pane.Item(CInforProperViewBar::kTitleGroup), group);
    pane.SetTitleProperties(nullptr);
    EXPECT_EQ(group->child(0)->text(1), QString());

    CProportionList scales;
    scales.m_proportions.clear();
    for (const char* text : {"1:2", "1=10", "1:5"})
        scales.m_proportions.append(CDrawingProportion{QString::fromUtf8(text), 1, 1});
    // The scales pass the same units filter as in the property grid: with 1, "1=10" is left out.
    pane.InitScaleOptions(&task, &scales, 1);
    EXPECT_EQ(pane.ScaleOptions(), (QStringList{"1:2", "1:5"}));
    const QStringList general{QStringLiteral("a.dxf"), QStringLiteral("A3")};
    pane.SetGeneralProperties(&general);
    // The value at index 1 lands on item 12. The list ends there, so item 13 is not touched.
    EXPECT_EQ(pane.Item(12)->text(1), QStringLiteral("A3"));
    EXPECT_EQ(pane.Item(13)->text(1), QString());  // later items keep their values
}

// Builds a table with fields f0, f1 and so on, and records that hold one value each. Table(name,
// 3, 2) gives three fields and the records v0 and v1.
CInforTable Table(const QString& name, int fields, int records)
{
    CInforTable table;
    table.m_strName = name;
    for (int f = 0; f < fields; ++f) {
        CInforField field;
        field.m_strName = QStringLiteral("f%1").arg(f);
        table.m_fields.append(field);
    }
    for (int r = 0; r < records; ++r)
        table.m_records.append(CInforTableRecord{{QStringLiteral("v%1").arg(r)}});  // short: the rest stay empty
    return table;
}

// The pane rebuilds its columns only when the owner, the mode or the shown table changes. Widths
// the user has dragged must survive repeated calls with the same arguments.
TEST(InforTablePane, ColumnsSplitTheWidthAndRepeatedCallsChangeNothing)
{
    CInforTableViewBar pane;
    pane.resize(403, 300);
    pane.show();
    const CInforTable first = Table(QStringLiteral("明细表"), 2, 1), second = Table(QStringLiteral("签字"), 3, 2);
    int owner = 0;
    // With -1 as the selection the first table is shown, so there are two columns, while the combo
    // box lists both tables.
    pane.InitInforTableView({first, second}, &owner, 1, -1);
    EXPECT_EQ(pane.Combo()->count(), 2);
    EXPECT_EQ(pane.List()->columnCount(), 2);
    // The null entry is passed over without taking a place, and only the records of the table
    // being shown are listed: one row now, two once the second table is chosen.
    pane.UpdateInforTableView(&owner, {&first, nullptr, &second}, -1);
    ASSERT_EQ(pane.List()->topLevelItemCount(), 1);
    EXPECT_EQ(pane.List()->topLevelItem(0)->text(1), QString());
    // 77 serves as a marker: a rebuild would share out the width again and overwrite it.
    pane.List()->setColumnWidth(0, 77);
    pane.InitInforTableView({first, second}, &owner, 1, -1);  // same owner, mode, selection
    EXPECT_EQ(pane.List()->columnWidth(0), 77);
    EXPECT_EQ(pane.List()->topLevelItemCount(), 1);

    emit pane.Combo()->activated(0);  // the table shown: nothing
    EXPECT_EQ(pane.List()->columnWidth(0), 77);
    emit pane.Combo()->activated(1);
    ASSERT_EQ(pane.List()->columnCount(), 3);
    const int width = pane.List()->viewport()->width();
    // The sum must match exactly, so the pixels left over by the division have to go to some
    // column. A width of 400 gives 3 × 133 = 399, with one pixel still to place.
    EXPECT_EQ(pane.List()->columnWidth(0) + pane.List()->columnWidth(1) + pane.List()->columnWidth(2), width);
    EXPECT_EQ(pane.List()->topLevelItemCount(), 2);

    pane.InitInforTableView({}, nullptr, 1, -1);
    EXPECT_EQ(pane.Combo()->count(), 0);
    EXPECT_EQ(pane.List()->columnCount(), 0);
}

// The boxes are read from static flags when a dialog is made and written back only by button "1".
// The child widgets are found by their numeric object names.
TEST(RemoveDialogs, OnlyTheFirstButtonStoresTheBoxes)
{
    // The flag outlives the dialogs and the tests, so the starting value is set rather than
    // assumed.
    RemoveDrawingFlags::s_bRemoveFromTask = 0;
    {
        CRemoveFileDlg dialog;
        dialog.findChild<QCheckBox*>("1043")->setChecked(true);
        dialog.findChild<QCheckBox*>("1320")->setChecked(true);
        // Button "2" leaves the dialog, and both checked boxes are forgotten.
        dialog.findChild<QPushButton*>("2")->click();
        EXPECT_EQ(RemoveDrawingFlags::s_bRemoveFromTask, 0);
        EXPECT_EQ(RemoveDrawingFlags::s_bNoAskRemoveFromLayout, 0);
    }
    {
        CRemoveFileDlg dialog;
        EXPECT_FALSE(dialog.findChild<QCheckBox*>("1043")->isChecked());
        dialog.findChild<QCheckBox*>("1043")->setChecked(true);
        dialog.findChild<QPushButton*>("1")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(RemoveDrawingFlags::s_bRemoveFromTask, 1);
    }
    CRemoveFileDlg again;
    EXPECT_TRUE(again.findChild<QCheckBox*>("1043")->isChecked());

    // This dialog keeps its box in a flag of its own, s_bNoAskRemove.
    CRemoveFileNoPrinting noPrinting;
    noPrinting.findChild<QCheckBox*>("1045")->setChecked(true);
    noPrinting.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(RemoveDrawingFlags::s_bNoAskRemove, 1);
    // Put back for later tests in the same process, whose dialogs would otherwise open with the
    // boxes checked.
    RemoveDrawingFlags::s_bRemoveFromTask = 0;
    RemoveDrawingFlags::s_bNoAskRemove = 0;
}

// Row changes are only noted when they are made and reach the labels and bars when the event loop
// runs. This is why processEvents comes before each look at a widget.
TEST(MultiProgressDialog, RowsFollowTheWorkersAndCancelKeepsTheDialog)
{
    int cancels = 0;
    // 16 is asked for, but the dialog has eight rows, numbered 0 to 7.
    CMultiProgressBarDlg dialog(16, [&] { ++cancels; });
    EXPECT_EQ(dialog.Rows().RowCount(), 8);
    EXPECT_NE(dialog.findChild<QLabel*>("34"), nullptr);        // label of row 7
    EXPECT_NE(dialog.findChild<QProgressBar*>("35"), nullptr);  // bar of row 7

    dialog.show();
    EXPECT_EQ(dialog.Rows().BeginTaskProgress(3, QStringLiteral("a.dxf")), 3);
    // Row 3 is busy, so the second task does not get it, and the label checked below still names
    // a.dxf.
    EXPECT_EQ(dialog.Rows().BeginTaskProgress(3, QStringLiteral("b.dxf")), 0);
    dialog.Rows().SetTaskProgressLimit(10, 3);
    dialog.Rows().StepTaskProgress(3);
    QApplication::processEvents();
    EXPECT_EQ(dialog.RowLabel(3)->text(), QStringLiteral("a.dxf"));
    EXPECT_EQ(dialog.RowBar(3)->maximum(), 10);
    EXPECT_EQ(dialog.RowBar(3)->value(), 1);
    dialog.Rows().EndTaskProgress(3);
    QApplication::processEvents();
    EXPECT_EQ(dialog.RowLabel(3)->text(), QStringLiteral("就绪"));

    // A worker's many steps come to one refresh showing the last of them.
    dialog.Rows().BeginTaskProgress(5, QStringLiteral("c.dxf"));
    // The main thread waits in join, so no refresh can run while the worker steps. All of them
    // collapse into the one done by processEvents afterwards.
    std::thread worker([&] {
        dialog.Rows().SetTaskProgressLimit(1000, 5);
        for (int i = 0; i < 700; ++i)
            dialog.Rows().StepTaskProgress(5);
    });
    worker.join();
    QApplication::processEvents();
    EXPECT_EQ(dialog.RowLabel(5)->text(), QStringLiteral("c.dxf"));
    EXPECT_EQ(dialog.RowBar(5)->maximum(), 1000);
    // 0.7 % of 1000 is 7, and a step is drawn only when it moves further than that, so every 8.
    // The last multiple of 8 within 700 is 87 × 8 = 696.
    EXPECT_EQ(dialog.RowBar(5)->value(), 696) << "the last drawn step (more than 0.7 % each)";

    // Cancel calls the callback given at construction and nothing more; the dialog does not close
    // itself.
    dialog.findChild<QPushButton*>("2")->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(dialog.isVisible());
}

// The output form is chosen from the list only, yet a mixed selection or a form the list lacks shows as
// the value it is.
TEST(PropertiesPane, OutputFormsOutsideTheListAreShown)
{
    CPropertiesWnd pane;
    CDrawingPropGridCtrl* grid = pane.Grid();
    auto* forms = qobject_cast<QComboBox*>(grid->cellWidget(CDrawingPropGridCtrl::kOutputForm, 1));
    // A combo box that is not editable takes only texts from its list through setCurrentText, so
    // the values from outside the list below need a way of their own.
    ASSERT_FALSE(forms->isEditable());
    ASSERT_GT(forms->count(), 0);
    tagDRAWINGPROPSTRUCT record;
    // The listed form comes last on purpose: it shows that a text from outside the list does not
    // stick once a normal value follows.
    const struct {
        int mask;
        const char* form;
        QString shown;
    } cases[] = {
        {0xFF & ~tagDRAWINGPROPSTRUCT::kOutputFormName, "", QStringLiteral("*多种*")},
        {0xFF, "X9", QStringLiteral("X9")},
        {0xFF, "", forms->itemText(0)},
    };
    for (const auto& c : cases) {
        record.mask = c.mask;
        record.outputFormName = QString::fromUtf8(c.form).isEmpty() ? forms->itemText(0) : QString::fromUtf8(c.form);
        grid->SetDrawingProperties(&record);
        EXPECT_EQ(grid->Value(CDrawingPropGridCtrl::kOutputForm), c.shown) << c.form;
    }
}

TEST(OutputPane, ContextCommandsClearAndHide)
{
    QMainWindow frame;
    // The frame is the parent and deletes the pane, so there is no delete here.
    auto* pane = new COutputWnd(&frame);
    frame.addDockWidget(Qt::BottomDockWidgetArea, pane);
    frame.show();
    pane->List()->AppendLine(FormatOutputLine(QStringLiteral("x"), 2));
    // A message of several lines shows all of them.
    pane->List()->AppendLine(FormatOutputLine(QStringLiteral("first\nsecond\nthird"), -1));
    // The list must be laid out before visualItemRect gives real heights.
    QApplication::processEvents();
    const QRect one = pane->List()->visualItemRect(pane->List()->item(0));
    const QRect three = pane->List()->visualItemRect(pane->List()->item(1));
    // The two pixels allow for spacing that an item has once, however many lines it shows.
    EXPECT_GE(three.height(), 3 * one.height() - 2) << one.height() << " " << three.height();
    EXPECT_EQ(pane->List()->ClearLines(), 1);
    EXPECT_EQ(pane->List()->count(), 0);
    pane->List()->HidePane();
    EXPECT_FALSE(pane->isVisible());
}

}  // namespace

namespace {

// The arrows and the accept check keep different limits: stepping stops at 1 but may pass the
// upper end, and only accept refuses such a number.
TEST(CopyNumberDialog, MixedStartArrowsAndTheAcceptedRange)
{
    // One prompt service covers all the dialogs of this test, so the count of questions runs on
    // from one to the next: 1, then 2.
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scoped(prompts);
    CDrawingPrintCopyNumDlg mixed(1, 1);
    EXPECT_EQ(mixed.Edit()->text(), QStringLiteral("*"));
    mixed.accept();  // no number: said, the dialog stays
    EXPECT_EQ(mixed.result(), 0);
    EXPECT_EQ(prompts.asked.size(), 1u);

    CDrawingPrintCopyNumDlg shown(3, 0);
    // Focus and selection are checked on a shown, active window. The whole number is selected, so
    // typing replaces it.
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
    EXPECT_EQ(QApplication::focusWidget(), shown.Edit()) << "the number box has the focus";
    EXPECT_EQ(shown.Edit()->selectedText(), QStringLiteral("3"));
    shown.hide();

    CDrawingPrintCopyNumDlg one(1, 0);
    one.Step(-1);
    EXPECT_EQ(one.Edit()->text(), QStringLiteral("1"));
    CDrawingPrintCopyNumDlg top(1000, 0);
    QTest::keyClick(top.Edit(), Qt::Key_Up);
    EXPECT_EQ(top.Edit()->text(), QStringLiteral("1001"));
    top.accept();  // beyond the range: refused
    EXPECT_EQ(top.result(), 0);
    EXPECT_EQ(prompts.asked.size(), 2u);
    // A refusal leaves the dialog usable: a corrected number is then accepted by the same dialog.
    top.Edit()->setText(QStringLiteral("5"));
    top.accept();
    EXPECT_EQ(top.result(), int(QDialog::Accepted));
    EXPECT_EQ(top.CopyNumber(), 5);
}

// The two pictures beside the number come from the bundle, and they are not the same picture.
TEST(CopyNumberDialog, ShowsItsTwoPictures)
{
    CResourceBundle bundle;
    ASSERT_TRUE(bundle.Load(QStringLiteral(VANTREL_RES_BUNDLE)));
    CDrawingPrintCopyNumDlg dialog(2, 0);
    QImage pictures[2];
    for (int i = 0; i < 2; ++i) {
        const auto* label = dialog.findChild<QLabel*>(QString::number(40900 + i));
        ASSERT_TRUE(label) << i;
        pictures[i] = label->pixmap().toImage();
        EXPECT_EQ(pictures[i].size(), QSize(32, 32)) << i;
    }
    // QImage compares pixels, so this fails if both labels were given the same picture, even as
    // separate copies.
    EXPECT_NE(pictures[0], pictures[1]);
}

}  // namespace
