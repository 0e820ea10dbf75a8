// The print statistics: counts of the current task's layout and of logs the writer wrote, the dialog's
// modes, deletions seen with sqlite3, and the export read back with iconv.
#include "../../../core/tests/DocFixture.h"

#include "platform/framework/DrawingWindow.h"
#include "platform/system/Clock.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/layout/LayoutModel.h"
#include "vantrel/print/log/PrintLog.h"
#include "vantrel/print/sum/PrintSum.h"
#include "vantrel/print/sum/PrintSumTables.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Reads a table back as text with hidden columns left out, so an index into a row counts visible
// columns only. A cell without an item reads as an empty string instead of failing.
QList<QStringList> Rows(const QTableWidget* list)
{
    QList<QStringList> rows;
    for (int row = 0; row < list->rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < list->columnCount(); ++column)
            if (!list->isColumnHidden(column))
                texts << (list->item(row, column) ? list->item(row, column)->text() : QString());
        rows.append(texts);
    }
    return rows;
}

// Fixture for the statistics. Its clock stands at 18:30 on 7 March 2014, the day on which Log()
// dates its rows, so the dialog's starting window covers a row logged that morning. Questions,
// save paths and opened files go to the scripted prompts, where a test sets the answers beforehand
// and reads what was asked.
class PrintSumTest : public doctest::DocFixture {
protected:
    void SetUp() override
    {
        root = testkit::sandboxDir() + QStringLiteral("/printsum-") +
               QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Emptied first, so that a log or an export left by an earlier run cannot be counted. Only
        // the root is made again: the "log" folder is left out, which lets a test see whether the
        // dialog created it.
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        logPath = root + QStringLiteral("/log/plot.mdb");
        clock.current = QDateTime(QDate(2014, 3, 7), QTime(18, 30));
    }

    // a.pdf: A3 twice; b.pdf: A4 not printed; c.pdf: "a3" (another name than "A3").
    void LayOut()
    {
        // The cases differ in what the counts must tell apart: one size on two pages of a file, a
        // window that is laid out but not printable, and a size name differing only in case.
        const struct {
            const char* file;
            QStringList forms;
            bool print;
        } drawings[] = {{"a.pdf", {"A3", "A3"}, true}, {"b.pdf", {"A4"}, false}, {"c.pdf", {"a3"}, true}};
        for (const auto& drawing : drawings) {
            AddDocument(QString::fromLatin1(drawing.file), int(drawing.forms.size()));
            for (int i = 0; i < drawing.forms.size(); ++i) {
                // The windows just added are the last ones in the layout list, so they are counted
                // from its end. After b.pdf the list holds 3 windows and the file has 1 form,
                // which gives index 3 - 1 + 0 = 2.
                CDrawingWindow* window = Window(LayoutList()[LayoutList().size() - drawing.forms.size() + i]);
                window->GetViewPort()->m_strFormName = drawing.forms[i];
                window->SetEnablePrint(drawing.print);
            }
        }
    }

    void Log(const QList<std::pair<QTime, const char*>>& rows)
    {
        // The size name of a row is the file name up to its first dot, so "a.dxf" is counted under
        // size "a". A failed assertion leaves only this helper, and the calling test runs on.
        for (const auto& [time, name] : rows)
            ASSERT_TRUE(CPrintLog(logPath).AddRow(QDateTime(QDate(2014, 3, 7), time),
                                                  QStringLiteral("/d/图纸/") + QString::fromUtf8(name),
                                                  QString::fromUtf8(name).section(u'.', 0, 0)));
    }

    template <class W>
    static W* Control(CPrintSum& dialog, int id)
    {
        // The dialog's controls carry their decimal id as object name. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value; callers use the pointer at once.
        W* control = dialog.findChild<W*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    static QTableWidget* List(CPrintSum& dialog, int id) { return Control<QTableWidget>(dialog, id); }

    QString Export(CPrintSum& dialog, const QString& name)
    {
        // `name` must end in a four-character extension, since exactly four characters are cut off
        // for the answer: "task.log" is answered as "task", and the full path is returned for
        // reading the file. The answer is queued before the click because the click asks for it.
        const QString path = root + u'/' + name;
        prompts.pathAnswers.push_back(path.chopped(4));  // the ".log" comes from the default extension
        Control<QPushButton>(dialog, CPrintSum::IDC_EXPORT)->click();
        return path;
    }

    QString root, logPath;
    // Each scope is declared after the service it refers to, so it is destroyed before that
    // service.
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts promptScope{prompts};
    sys::ScriptedClock clock;
    sys::ScopedClock clockScope{clock};
};

TEST_F(PrintSumTest, CurrentTaskCountsPrintableWindowsAndListsEachFileOnce)
{
    // Four windows are laid out: 2 of a.pdf, 1 of b.pdf and 1 of c.pdf. b.pdf is not printable, so
    // it counts in the file total of 4 but not in the drawing total of 3, and it appears in
    // neither the sizes nor the file rows.
    LayOut();
    const PrintSumTable table = CurrentTaskSum(doc.GetLayoutModel());
    EXPECT_EQ(table.sizeRows, (QList<QStringList>{{"A3", "2"}, {"a3", "1"}, {"文件数量", "4"}, {"图纸数量", "3"}}));
    EXPECT_EQ(table.fileRows, (QList<QStringList>{{"a.pdf", dir.path() + "/", ""}, {"c.pdf", dir.path() + "/", ""}}));
    const QString a = dir.filePath("a.pdf"), c = dir.filePath("c.pdf");
    // The export has a line for each printable window, so a.pdf stands here twice although the
    // file list names it once. The total in the text is therefore 3, the number of windows, not of
    // distinct files.
    EXPECT_EQ(table.exportLines,
              (QStringList{a + " A3", a + " A3", c + " a3", "共计3个文件 其中:", "\tA3:2", "\ta3:1"}));
    // Without a layout the two total rows are still there, with zeros.
    const PrintSumTable none = CurrentTaskSum(nullptr);
    EXPECT_EQ(none.sizeRows, (QList<QStringList>{{"文件数量", "0"}, {"图纸数量", "0"}}));
    EXPECT_TRUE(none.fileRows.isEmpty());
}

// A moved task found its drawings beside it: the statistics list the folder they were read from.
TEST_F(PrintSumTest, CurrentTaskListsWhereAMovedTasksDrawingsWereRead)
{
    QDir(dir.path()).mkpath(QStringLiteral("job"));
    ASSERT_EQ(doc.AddDrawing(Pdf(QStringLiteral("job/a.pdf"))), 2);
    ASSERT_TRUE(doc.SaveDoc(dir.filePath(QStringLiteral("job/t.vnt"))));
    // The folder is renamed after the save, so nothing is left at the path the drawing was added
    // from. The reopened task can find a.pdf only in the folder it now lies in itself.
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("job"), QStringLiteral("moved")));
    CVantrelDoc reopened;
    reopened.CreateLayoutView();
    ASSERT_TRUE(reopened.OnOpenDocument(dir.filePath(QStringLiteral("moved/t.vnt"))));
    const PrintSumTable table = CurrentTaskSum(reopened.GetLayoutModel());
    ASSERT_EQ(table.fileRows.size(), 1);
    EXPECT_EQ(table.fileRows[0].mid(0, 2), (QStringList{QStringLiteral("a.pdf"), dir.filePath(QStringLiteral("moved/"))}));
}

TEST_F(PrintSumTest, OpensInCurrentTaskModeWithALayoutAndInHistoryModeWithout)
{
    LayOut();
    Log({{QTime(9, 0), "x.dxf"}});
    CPrintSum current(doc.GetLayoutModel(), nullptr, logPath);
    EXPECT_TRUE(Control<QRadioButton>(current, CPrintSum::IDC_CURRENT_TASK)->isChecked());
    // The dialog is never shown, so isVisible() would be false for every control. isHidden() tells
    // the ones hidden on purpose from the rest.
    for (int id : {CPrintSum::IDC_FROM_LABEL, CPrintSum::IDC_FROM, CPrintSum::IDC_TO_LABEL, CPrintSum::IDC_TO, CPrintSum::IDC_QUERY})
        EXPECT_TRUE(current.findChild<QWidget*>(QString::number(id))->isHidden()) << id;
    EXPECT_FALSE(Control<QPushButton>(current, CPrintSum::IDC_DELETE)->isEnabled());
    // Two sizes, "A3" and "a3", and the two totals.
    EXPECT_EQ(Rows(List(current, CPrintSum::IDC_SIZES)).size(), 4);
    EXPECT_EQ(List(current, CPrintSum::IDC_FILES)->horizontalHeaderItem(1)->text(), QStringLiteral("文件路径"));
    // The window starts out as midnight of the clock's day up to the clock's present time.
    EXPECT_EQ(Control<QDateTimeEdit>(current, CPrintSum::IDC_FROM)->dateTime(), QDateTime(QDate(2014, 3, 7), QTime(0, 0)));
    EXPECT_EQ(Control<QDateTimeEdit>(current, CPrintSum::IDC_TO)->dateTime(), clock.current);

    // The row logged at 9:00 lies inside the starting window, so it is listed without a click on
    // the query button.
    CPrintSum history(nullptr, nullptr, logPath);
    EXPECT_TRUE(Control<QRadioButton>(history, CPrintSum::IDC_HISTORY)->isChecked());
    EXPECT_FALSE(Control<QPushButton>(history, CPrintSum::IDC_QUERY)->isHidden());
    EXPECT_TRUE(Control<QPushButton>(history, CPrintSum::IDC_DELETE)->isEnabled());
    EXPECT_EQ(Rows(List(history, CPrintSum::IDC_FILES)),
              (QList<QStringList>{{"2014-03-07 09:00", "x.dxf", "/d/图纸/"}}));
    EXPECT_EQ(Rows(List(history, CPrintSum::IDC_SIZES)), (QList<QStringList>{{"x", "1"}, {"图纸数量", "1"}}));
    // The current-task mode can be chosen without a layout too; it then shows the zero totals, not
    // the history rows left from before.
    Control<QRadioButton>(history, CPrintSum::IDC_CURRENT_TASK)->click();
    EXPECT_EQ(Rows(List(history, CPrintSum::IDC_SIZES)), (QList<QStringList>{{"文件数量", "0"}, {"图纸数量", "0"}}));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(PrintSumTest, HistoryQueryTakesTheWindowEitherWayRound)
{
    // The rows at 9:00 and 10:00 lie exactly on the limits and must be found, while those one
    // minute outside must not. The second pass swaps the limits and expects the same result.
    Log({{QTime(8, 59), "early.dxf"}, {QTime(9, 0), "a.dxf"}, {QTime(10, 0), "b.dxf"}, {QTime(10, 1), "late.dxf"}});
    CPrintSum dialog(nullptr, nullptr, logPath);
    auto* from = Control<QDateTimeEdit>(dialog, CPrintSum::IDC_FROM);
    auto* to = Control<QDateTimeEdit>(dialog, CPrintSum::IDC_TO);
    const QDateTime nine(QDate(2014, 3, 7), QTime(9, 0)), ten(QDate(2014, 3, 7), QTime(10, 0));
    for (const auto& [f, t] : {std::pair{nine, ten}, std::pair{ten, nine}}) {
        from->setDateTime(f);
        to->setDateTime(t);
        Control<QPushButton>(dialog, CPrintSum::IDC_QUERY)->click();
        EXPECT_EQ(Rows(List(dialog, CPrintSum::IDC_SIZES)), (QList<QStringList>{{"a", "1"}, {"b", "1"}, {"图纸数量", "2"}}));
        EXPECT_EQ(List(dialog, CPrintSum::IDC_FILES)->rowCount(), 2);
    }
}

TEST_F(PrintSumTest, DeletionsAskFirstAndTakeTheWindowOrEverything)
{
    Log({{QTime(8, 59), "early.dxf"}, {QTime(9, 0), "a.dxf"}, {QTime(10, 1), "late.dxf"}});
    CPrintSum dialog(nullptr, nullptr, logPath);
    // The limits are set the wrong way round on purpose: the deletion must order them as the query
    // does. Only a.dxf at 9:00 lies between them.
    Control<QDateTimeEdit>(dialog, CPrintSum::IDC_FROM)->setDateTime(QDateTime(QDate(2014, 3, 7), QTime(10, 0)));
    Control<QDateTimeEdit>(dialog, CPrintSum::IDC_TO)->setDateTime(QDateTime(QDate(2014, 3, 7), QTime(9, 0)));
    const auto names = [&] {
        // The inner select orders the rows by time, so the joined names can be compared as one
        // string.
        return testkit::sqlite(logPath, "select group_concat(PrintName) from (select PrintName from PrintLog order by PrintTime)");
    };
    // The first click is answered with no and must leave all three rows; the second, answered with
    // yes, removes the one inside the window.
    prompts.messageAnswers = {sys::IDNO, sys::IDYES};
    Control<QPushButton>(dialog, CPrintSum::IDC_DELETE)->click();
    EXPECT_EQ(names(), QStringLiteral("/d/图纸/early.dxf,/d/图纸/a.dxf,/d/图纸/late.dxf"));
    Control<QPushButton>(dialog, CPrintSum::IDC_DELETE)->click();
    EXPECT_EQ(names(), QStringLiteral("/d/图纸/early.dxf,/d/图纸/late.dxf"));
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].text, QStringLiteral("是否删除当前记录？"));
    EXPECT_EQ(prompts.asked[1].style, unsigned(sys::MB_YESNO | sys::MB_ICONQUESTION));
    EXPECT_EQ(List(dialog, CPrintSum::IDC_FILES)->rowCount(), 0) << "the query runs again";

    prompts.messageAnswers = {sys::IDNO, sys::IDYES};
    Control<QPushButton>(dialog, CPrintSum::IDC_DELETE_ALL)->click();
    // Two rows are left from the deletion above, both outside the window. Deleting everything
    // takes them as well, so it does not depend on the two dates.
    EXPECT_EQ(testkit::sqlite(logPath, "select count(*) from PrintLog"), QStringLiteral("2"));
    Control<QPushButton>(dialog, CPrintSum::IDC_DELETE_ALL)->click();
    EXPECT_EQ(testkit::sqlite(logPath, "select count(*) from PrintLog"), QStringLiteral("0"));
    EXPECT_EQ(prompts.asked.back().text, QStringLiteral("是否删除全部历史记录？"));
}

TEST_F(PrintSumTest, WithoutALogNothingIsCreatedAndTheExportStaysEmptyAndUnopened)
{
    CPrintSum dialog(nullptr, nullptr, logPath);
    // With no log there is not even a total row, unlike the current-task mode without a layout.
    EXPECT_EQ(List(dialog, CPrintSum::IDC_SIZES)->rowCount(), 0);
    // Both deletions are confirmed, so it is not a refusal that keeps the log's folder from
    // appearing.
    prompts.messageAnswers = {sys::IDYES, sys::IDYES};
    Control<QPushButton>(dialog, CPrintSum::IDC_DELETE)->click();
    Control<QPushButton>(dialog, CPrintSum::IDC_DELETE_ALL)->click();
    const QString exported = Export(dialog, QStringLiteral("Plot.log"));
    EXPECT_EQ(testkit::readFile(exported, "missing"), QByteArray());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(logPath).absolutePath()));
    // A "desktop" prompt stands for opening the exported file; an empty export must not lead to
    // one.
    for (const auto& prompt : prompts.asked)
        EXPECT_NE(prompt.kind, QStringLiteral("desktop"));
}

TEST_F(PrintSumTest, ExportIsGbkWithCrLfAndOpened)
{
    REQUIRE_TOOL("iconv");
    LayOut();
    Log({{QTime(9, 0), "甲.dxf"}, {QTime(9, 1), "乙.dxf"}, {QTime(9, 2), "甲.dxf"}});
    CPrintSum dialog(doc.GetLayoutModel(), nullptr, logPath);
    const struct {
        int mode;
        const char* file;
        QStringList lines;
    } cases[] = {
        {CPrintSum::IDC_HISTORY, "history.log",
         {"2014-03-07 09:00 /d/图纸/甲.dxf 甲", "2014-03-07 09:01 /d/图纸/乙.dxf 乙", "2014-03-07 09:02 /d/图纸/甲.dxf 甲",
          "共打印3个文件 其中:", "\t甲:2", "\t乙:1"}},
        {CPrintSum::IDC_CURRENT_TASK, "task.log",
         {dir.filePath("a.pdf") + " A3", dir.filePath("a.pdf") + " A3", dir.filePath("c.pdf") + " a3", "共计3个文件 其中:",
          "\tA3:2", "\ta3:1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Control<QRadioButton>(dialog, c.mode)->click();
        // Cleared on each pass, so that the two prompts counted below, the save path and then the
        // opening, belong to this export alone.
        prompts.asked.clear();
        const QString path = Export(dialog, QString::fromLatin1(c.file));
        const QByteArray bytes = testkit::readFile(path);
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "every line ends in CR LF";
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(testkit::textByIconv(bytes), c.lines.join("\r\n") + "\r\n");
        ASSERT_EQ(prompts.asked.size(), 2u);
        EXPECT_EQ(prompts.asked[0].kind, QStringLiteral("save"));
        EXPECT_EQ(prompts.asked[1].kind, QStringLiteral("desktop"));
        EXPECT_EQ(prompts.asked[1].text, path);
    }
}

TEST_F(PrintSumTest, FileColumnsSortAscendingThenReversed)
{
    // By time the names run b, B, a, which is neither of the sorted orders, so an unsorted list
    // cannot pass. Capital letters come before small ones, which puts "B" ahead of "a".
    Log({{QTime(9, 0), "b.dxf"}, {QTime(9, 1), "B.dxf"}, {QTime(9, 2), "a.dxf"}});
    CPrintSum dialog(nullptr, nullptr, logPath);
    QTableWidget* files = List(dialog, CPrintSum::IDC_FILES);
    const auto names = [&] {
        QStringList column;
        for (const QStringList& row : Rows(files))
            column << row[1];
        return column;
    };
    dialog.OnSortFiles(0);  // another column first, so the next click on 1 is a new column
    dialog.OnSortFiles(1);
    EXPECT_EQ(names(), (QStringList{"B.dxf", "a.dxf", "b.dxf"})) << "case counts";
    // Sends the header's own signal instead of calling the dialog, which also checks that the two
    // are connected.
    files->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(names(), (QStringList{"b.dxf", "a.dxf", "B.dxf"}));
    // The last column sorted was 1, so column 2 is new and ascends, then reverses with each
    // further click. Column 1 ascends again at the end although it was last left descending: only
    // the latest column's direction is kept.
    EXPECT_TRUE(CFileListSort::Click(2));
    EXPECT_FALSE(CFileListSort::Click(2));
    EXPECT_TRUE(CFileListSort::Click(2));
    EXPECT_TRUE(CFileListSort::Click(1));
}

}  // namespace
