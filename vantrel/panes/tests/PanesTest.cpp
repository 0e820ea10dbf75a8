// The panes' option lists, the remove dialogs' process-wide flags and the batch progress dialog's rows.
#include "platform/framework/Configs.h"
#include "vantrel/panes/MultiProgressBarDlg.h"
#include "vantrel/panes/OutputWnd.h"
#include "vantrel/panes/PropertiesWnd.h"
#include "vantrel/panes/RemoveFileDlgs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

TEST(PropertyOptions, UnitsSystemChoosesScalesAndForms)
{
    CProportionList scales;
    scales.m_proportions.clear();
    for (const char* name : {"1:2", "1\"=1'", "2:1", "1=10"})
        scales.m_proportions.append(CDrawingProportion{QString::fromUtf8(name), 1, 1});
    EXPECT_EQ(ScaleOptions(scales, 0), (QStringList{"1\"=1'", "1=10"}));
    EXPECT_EQ(ScaleOptions(scales, 1), (QStringList{"1:2", "2:1"}));

    CPredefineDrawingFormList forms;
    forms.m_forms.clear();
    for (auto [name, metric] : {std::pair{"A3", 1}, {"B", 0}, {"odd", 2}})
        forms.m_forms.append(CPredefineDrawingForm{QString::fromUtf8(name), 1, 1, 25, metric});
    EXPECT_EQ(OutputFormOptions(forms, 0), QStringList{"B"});
    EXPECT_EQ(OutputFormOptions(forms, 1), QStringList{"A3"});  // marker 2 is never offered
}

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
    EXPECT_FALSE(grid->Options(CDrawingPropGridCtrl::kOutputForm).isEmpty());
}

TEST(RemoveDialogs, OnlyTheFirstButtonStoresTheBoxes)
{
    RemoveDrawingFlags::s_bRemoveFromTask = 0;
    {
        CRemoveFileDlg dialog;
        dialog.findChild<QCheckBox*>("1043")->setChecked(true);
        dialog.findChild<QCheckBox*>("1320")->setChecked(true);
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

    CRemoveFileNoPrinting noPrinting;
    noPrinting.findChild<QCheckBox*>("1045")->setChecked(true);
    noPrinting.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(RemoveDrawingFlags::s_bNoAskRemove, 1);
    RemoveDrawingFlags::s_bRemoveFromTask = 0;
    RemoveDrawingFlags::s_bNoAskRemove = 0;
}

TEST(MultiProgressDialog, RowsFollowTheWorkersAndCancelKeepsTheDialog)
{
    int cancels = 0;
    CMultiProgressBarDlg dialog(16, [&] { ++cancels; });
    EXPECT_EQ(dialog.Rows().RowCount(), 8);
    EXPECT_NE(dialog.findChild<QLabel*>("34"), nullptr);        // label of row 7
    EXPECT_NE(dialog.findChild<QProgressBar*>("35"), nullptr);  // bar of row 7

    dialog.show();
    EXPECT_EQ(dialog.Rows().BeginTaskProgress(3, QStringLiteral("a.dxf")), 3);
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

    dialog.findChild<QPushButton*>("2")->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(OutputPane, ContextCommandsClearAndHide)
{
    QMainWindow frame;
    auto* pane = new COutputWnd(&frame);
    frame.addDockWidget(Qt::BottomDockWidgetArea, pane);
    frame.show();
    pane->List()->AppendLine(FormatOutputLine(QStringLiteral("x"), 2));
    EXPECT_EQ(pane->List()->ClearLines(), 1);
    EXPECT_EQ(pane->List()->count(), 0);
    pane->List()->HidePane();
    EXPECT_FALSE(pane->isVisible());
}

}  // namespace
