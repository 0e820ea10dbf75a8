/*
 * Drives the export progress dialog through CExportProgress and checks what the user would see:
 * label, document name, folder, bar and visibility. The progress object gets its dialog from a
 * callback and changes it only while the preference for showing it is on. Cancelling travels the
 * other way: the button sets the process-wide abort flag, which the export has to poll, and leaves
 * the dialog open. A newly built dialog clears that flag, so it has to be created before an output
 * starts, not during one.
 */
#include "vantrel/layout/export/ExportProgress.h"

#include "platform/framework/UserPreference.h"
#include "vantrel/layout/export/ExportAbort.h"
#include "vantrel/layout/export/ExportProgressDlg.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ProgressTest : public ::testing::Test {
protected:
    // The preference is static, so a test that switches it off must not leave it off for the tests
    // after it.
    ~ProgressTest() override { MainUserPreference::m_bShowDrawingExportProgressDlg = 1; }
    // Finds a control by type and object name; the dialog uses numeric ids as object names. The
    // result is null when the type or the id does not match.
    template <class T>
    T* Child(const char* id) const
    {
        return dlg.findChild<T*>(QString::fromLatin1(id));
    }
    CExportProgressDlg dlg;
    // The callback hands out the address of dlg, so dlg is declared first and outlives progress.
    CExportProgress progress{[this] { return &dlg; }};
};

TEST_F(ProgressTest, ControlsCarryTheirIds)
{
    EXPECT_EQ(dlg.objectName(), "1315");
    ASSERT_TRUE(Child<QLabel>("1051"));
    EXPECT_EQ(Child<QLabel>("1051")->text(), QStringLiteral("正在打印"));
    EXPECT_TRUE(Child<QLabel>("1316") && Child<QLabel>("1317") && Child<QProgressBar>("1318"));
    ASSERT_TRUE(Child<QPushButton>("2"));
    EXPECT_EQ(Child<QPushButton>("2")->text(), QStringLiteral("取消"));
}

// Neither the cancel button nor Escape hides the dialog. It has to stay because the running step
// ends later than the click, when it next looks at the flag.
TEST_F(ProgressTest, CancelSetsTheAbortFlagAndTheDialogStays)
{
    progress.StartExportProgress(QStringLiteral("正在输出PDF"));
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_EQ(UserAbortFlag(), 0);
    QTest::mouseClick(Child<QPushButton>("2"), Qt::LeftButton);
    EXPECT_EQ(UserAbortFlag(), 1);
    EXPECT_TRUE(dlg.isVisible());
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    CExportProgressDlg another;
    EXPECT_EQ(UserAbortFlag(), 0) << "a new dialog starts a new output";
}

// Labels hold 16 characters. The first text has 20, so it becomes "~" plus its last 15; the second
// has exactly 16 and passes unchanged.
TEST_F(ProgressTest, ShortensLabels)
{
    progress.SetExportProgressDlgLabel(QStringLiteral("abcdefghij0123456789"));
    EXPECT_EQ(dlg.Label()->text(), QStringLiteral("~f") + QStringLiteral("ghij0123456789"));
    progress.SetExportProgressDlgLabel(QStringLiteral("0123456789abcdef"));
    EXPECT_EQ(dlg.Label()->text(), QStringLiteral("0123456789abcdef"));
}

// The folder is shortened in the middle to the label's width: its start and its end stay readable, and a
// wider dialog shows more of it.
TEST_F(ProgressTest, ShowsTheFolderShortenedInTheMiddleToTheDialogsWidth)
{
    progress.StartExportProgress(QStringLiteral("正在输出PDF"));
    QLabel* location = dlg.Location();
    const QString path = QStringLiteral("/home/user/图纸/输出/") + QString(40, 'x') + QStringLiteral("/项目/第一批/end");
    progress.SetExportProgressDlgExportedFilePath(path);
    // The shortening depends on the label's real width, so pending layout and resize events are
    // handled before the text is read.
    QApplication::processEvents();
    const QString shown = location->text();
    ASSERT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    // The ellipsis splits the shown text in two: the part before it must begin the path and the
    // part after it must end the path, which proves that the cut lies in the middle.
    EXPECT_TRUE(path.startsWith(shown.section(QChar(0x2026), 0, 0))) << shown.toStdString();
    EXPECT_TRUE(path.endsWith(shown.section(QChar(0x2026), 1))) << shown.toStdString();
    EXPECT_GT(shown.section(QChar(0x2026), 1).size(), 3) << "the end is kept";
    EXPECT_LE(location->fontMetrics().horizontalAdvance(shown), location->contentsRect().width());
    // The tool tip carries the full path, so nothing is lost by the shortening.
    EXPECT_EQ(location->toolTip(), path);
    EXPECT_LE(dlg.width(), 400) << "the path does not widen the dialog";

    dlg.resize(dlg.width() * 2, dlg.height());
    QApplication::processEvents();
    EXPECT_GT(location->text().size(), shown.size()) << "a wider dialog shows more";
    progress.SetExportProgressDlgExportedFilePath(QStringLiteral("/out"));
    EXPECT_EQ(location->text(), QStringLiteral("/out"));
}

// A limit of 0x10003 keeps its low 16 bits, which gives 3. Each meter call advances the bar by
// one, so two calls give 2, and the null texts of the second call leave name and folder as they
// were. Stopping hides the dialog, sets the idle label and returns the bar to 0.
TEST_F(ProgressTest, MetersStepsAndStops)
{
    progress.SetExportProgressLimit(0x10003);
    EXPECT_EQ(dlg.Bar()->maximum(), 3) << "the limit is taken as 16 bits";
    progress.StartExportProgress(QString());
    EXPECT_EQ(dlg.Label()->text(), QStringLiteral("正在打印")) << "a null text keeps the label";
    progress.MeterExportProgress(QStringLiteral("A1.PDF"), QStringLiteral("/out"));
    progress.MeterExportProgress(QString(), QString());
    EXPECT_EQ(dlg.Document()->text(), QStringLiteral("A1.PDF"));
    EXPECT_EQ(dlg.Location()->text(), QStringLiteral("/out"));
    EXPECT_EQ(dlg.Bar()->value(), 2);
    progress.SetExportProgressDlgExoprtName(QStringLiteral("第 2 页"));
    EXPECT_EQ(dlg.Document()->text(), QStringLiteral("第 2 页"));
    progress.StopExportProgress();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.Label()->text(), QStringLiteral("就绪"));
    EXPECT_EQ(dlg.Bar()->value(), 0);
}

// With the preference off the setters change nothing either, so label and bar keep the values the
// dialog was built with, including the maximum of 100.
TEST_F(ProgressTest, NothingHappensWithThePreferenceOffOrWithoutADialog)
{
    MainUserPreference::m_bShowDrawingExportProgressDlg = 0;
    progress.StartExportProgress(QStringLiteral("x"));
    progress.MeterExportProgress(QStringLiteral("n"), QStringLiteral("/p"));
    progress.SetExportProgressLimit(5);
    progress.SetExportProgressDlgLabel(QStringLiteral("y"));
    progress.SetExportProgressDlgExoprtName(QStringLiteral("z"));
    progress.SetExportProgressDlgExportedFilePath(QStringLiteral("/q"));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.Label()->text(), QStringLiteral("正在打印"));
    EXPECT_EQ(dlg.Document()->text(), QString());
    EXPECT_EQ(dlg.Location()->text(), QString());
    EXPECT_EQ(dlg.Bar()->maximum(), 100);
    MainUserPreference::m_bShowDrawingExportProgressDlg = 1;
    // A callback that returns null stands for a dialog that could not be made; starting and
    // stopping must then simply return.
    CExportProgress failed([] { return nullptr; });
    failed.StartExportProgress(QStringLiteral("x"));
    failed.StopExportProgress();
    EXPECT_FALSE(dlg.isVisible());
}

}  // namespace
