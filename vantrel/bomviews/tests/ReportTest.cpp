/*
 * Checks report writing from end to end: small grids are filled in memory, written as xlsx
 * workbooks into a temporary folder and read back through a Python script, so the checks rest on
 * what a second program finds in the file. The fixture supplies a scripted clock, a record list
 * and a counting progress meter, and hands the last two to the writer through one context object.
 * In a written sheet the title and the date line take rows 1 and 2, so grid row 0 becomes sheet
 * row 3 and the first data row is row 4. Some tests fill a workbook directly and need no grid.
 */
#include "vantrel/bomviews/ReportLayout.h"
#include "vantrel/bomviews/ReportWorkbook.h"
#include "vantrel/bomviews/ReportWriter.h"
#include "vantrel/bomviews/TreeGridCtrl.h"

#include "platform/framework/Progress.h"
#include "platform/framework/Report.h"
#include "platform/system/Clock.h"
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

// A grid as the views fill it: header row, row numbers, the tree column and further columns.
struct Grid {
    // Row 0 and column 0 are the fixed ones. Header texts start at column 1, so the corner cell
    // gets no text here, although the written sheets show 序号 in that place. With one column, or
    // none, the loop does not run.
    explicit Grid(int columns)
    {
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        grid.SetColumnCount(columns);
        for (int c = 1; c < columns; ++c)
            grid.SetItemText(0, c, QStringLiteral("列%1").arg(c));
    }
    // The row is asked for after the insert, because the place in the tree decides it. Column 2
    // gets a text made from that row, so a node that lands in row 4 carries "v4"; the text is not
    // renewed if a later insert moves the row. Columns 2 and 3 are filled only where the grid has
    // them, and column 3 stays empty unless the caller passes a text.
    CTreeNode* Add(const QString& text, CTreeNode* parent = TVI_ROOT, const QString& third = {})
    {
        GV_ITEM item;
        item.mask = GVIF_TEXT;
        item.strText = text;
        CTreeNode* node = grid.InsertItem(item, parent, TVI_LAST);
        const int row = grid.GetNodeRow(node);
        if (grid.GetColumnCount() > 2)
            grid.SetItemText(row, 2, QStringLiteral("v%1").arg(row));
        if (grid.GetColumnCount() > 3)
            grid.SetItemText(row, 3, third);
        return node;
    }
    CTreeGridCtrl grid;
};

// A meter that counts its steps.
struct CountingMeter : CHostAppProgressMeter {
    // Starts and stops are counted apart, so that a test can compare them and notice a meter left
    // running, after a failed write too.
    void Start(const QString&) override { ++starts; }
    void Stop() override { ++stops; }
    void MeterProgress() override { ++steps; }
    // Keeps the last limit set, not a sum.
    void SetLimit(int count) override { limit = count; }
    void SetLabel(const QString&) override {}
    int starts = 0, stops = 0, steps = 0, limit = 0;
};

// The absolute path goes first, so that another python3 found earlier on the search path, which
// may lack openpyxl, is not picked. The bare name is the fallback.
QString Python()
{
    // openpyxl comes with the system's Python.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

// What openpyxl reads from the workbook.
QJsonObject Read(const QString& path)
{
    QByteArray out;
    // A failing script is recorded but does not end the test here: a fatal assertion cannot be
    // used in a function that returns a value. The output is parsed all the same, and text that is
    // not JSON yields an empty object.
    EXPECT_EQ(testkit::runTool(Python(), {QStringLiteral(READ_REPORT_SCRIPT), path}, &out), 0) << out.toStdString();
    return QJsonDocument::fromJson(out).object();
}

// The context takes the addresses of the report and the meter, so it is declared after them: it is
// built last and destroyed first.
class Reports : public ::testing::Test {
protected:
    Reports() : context(nullptr, &report, &meter)
    {
        // The shading state outlives a single writer and fixture. Without the reset, the fill
        // colours a test expects would depend on the tests that ran before it.
        ResetReportRowAlternationForTest();
        clock.current = QDateTime(QDate(2026, 3, 4), QTime(5, 6));
        sys::setClock(&clock);
    }
    // The destructor body runs before the members are destroyed, so the global clock lets go of
    // the scripted one while that still exists.
    ~Reports() override { sys::setClock(nullptr); }
    QString Folder() const { return dir.path(); }
    // Keeps the order of the records, so a comparison checks their sequence as well as their
    // kinds.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const CReportRecord& record : report.Records())
            codes.push_back(record.code);
        return codes;
    }

    QTemporaryDir dir;
    sys::ScriptedClock clock;
    CReport report;
    CountingMeter meter;
    CDiggerContex context;
};

// Five columns, nine data rows: "Top" with three leaves, a leaf sibling, "Asm" > "Sub" (leaf), "Sub2" > 螺栓.
TEST_F(Reports, TheSheetAsOpenpyxlReadsIt)
{
    REQUIRE_TOOL("python3");
    Grid first(5);
    CTreeNode* top = first.Add(QStringLiteral("Top"));
    first.Add(QStringLiteral("L1"), top, QStringLiteral("1:2"));
    first.Add(QStringLiteral("L2"), top);
    first.Add(QStringLiteral("L3"), top);
    first.Add(QStringLiteral("Leaf"));
    CTreeNode* assembly = first.Add(QStringLiteral("  Asm"));
    first.Add(QStringLiteral("Sub"), assembly);
    CTreeNode* sub2 = first.Add(QStringLiteral("Sub2"), assembly);
    first.Add(QStringLiteral("螺栓"), sub2);
    // One header row and nine nodes. The nodes are added depth first, so each lands at the end and
    // no earlier row moves: Top is grid row 1 and sheet row 4, 螺栓 is grid row 9 and sheet row 12.
    ASSERT_EQ(first.grid.GetRowCount(), 10);
    Grid second(3);
    second.Add(QStringLiteral("x"));
    second.Add(QStringLiteral("y"));

    CReportWriter writer(context);
    // The dialog hands its list bottom up: A stands first in the list, so it comes last here.
    ASSERT_TRUE(writer.WriteOneWorkbook({{QStringLiteral("B"), &second.grid}, {QStringLiteral("A"), &first.grid}}, Folder(),
                                        QStringLiteral("Task")));
    const QString path = dir.filePath(QStringLiteral("Task.xlsx"));
    ASSERT_EQ(writer.WrittenFiles(), QStringList{path});
    EXPECT_EQ(testkit::runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), path}), 0);
    // 1600 steps for a workbook of two tables.
    EXPECT_EQ(meter.steps, 400 + 2 * 600);
    EXPECT_EQ(meter.starts, meter.stops);
    // A successful run leaves a single record, with code -1.
    EXPECT_EQ(Codes(), (std::vector<int>{-1}));

    const QJsonObject book = Read(path);
    const QJsonObject palette = book["palette"].toObject();
    // Expected colours are looked up by index in the palette read from the same workbook, so the
    // test names indexes and not colour values.
    const auto colour = [&](int index) { return palette[QString::number(index)].toString(); };
    const QJsonArray sheets = book["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 2);
    const QJsonObject a = sheets[0].toObject(), b = sheets[1].toObject();
    EXPECT_EQ(a["name"].toString(), QStringLiteral("A"));
    EXPECT_EQ(b["name"].toString(), QStringLiteral("B"));
    // The title and the date line each span the five columns of the table, A to E.
    EXPECT_EQ(a["merged"].toArray(), (QJsonArray{"A1:E1", "A2:E2"}));
    EXPECT_EQ(a["default_height"].toDouble(), 19);
    EXPECT_TRUE(b["default_height"].isNull());
    EXPECT_EQ(a["heights"].toObject()["1"].toDouble(), 24);

    const QJsonObject cells = a["cells"].toObject();
    const auto cell = [&](const char* at) { return cells[QString::fromLatin1(at)].toObject(); };
    EXPECT_EQ(cell("A1")["v"].toString(), QStringLiteral("A"));
    EXPECT_TRUE(cell("A1")["bold"].toBool());
    EXPECT_EQ(cell("A1")["size"].toDouble(), 18);
    EXPECT_EQ(cell("A1")["colour"].toString(), colour(11));
    EXPECT_EQ(cell("A1")["fill"].toString(), colour(36));
    // Only the end of the line is compared. The scripted time 2026-03-04 05:06 shows that month,
    // day, hour and minute are padded to two digits.
    EXPECT_TRUE(cell("A2")["v"].toString().endsWith(QStringLiteral("日期（时间）：2026年 03月 04日  05时 06分")));
    EXPECT_EQ(cell("A2")["font"].toString(), QStringLiteral("宋体"));
    for (const char* header : {"A3", "B3", "E3"}) {
        EXPECT_TRUE(cell(header)["bold"].toBool()) << header;
        EXPECT_EQ(cell(header)["size"].toDouble(), 13);
        EXPECT_EQ(cell(header)["colour"].toString(), colour(23));
        EXPECT_EQ(cell(header)["fill"].toString(), colour(44));
    }
    EXPECT_EQ(cell("A3")["v"].toString(), QStringLiteral("序号"));
    EXPECT_EQ(cell("C3")["v"].toString(), QStringLiteral("列2"));
    EXPECT_EQ(cell("A4")["v"].toString(), QStringLiteral("1"));
    EXPECT_EQ(cell("A4")["align"].toString(), QStringLiteral("center"));
    // Rows 4 and 12 are the first and the last data row, B and E the first and the last column
    // after the row numbers.
    for (const char* data : {"B4", "E4", "B12", "E12"})
        EXPECT_EQ(cell(data)["align"].toString(), QStringLiteral("left")) << data;
    // 螺栓 is a leaf at level 2, below Asm and Sub2, and is indented by four blanks. The blank at
    // the end is added to filled texts as well.
    EXPECT_EQ(cell("B12")["v"].toString(), QStringLiteral("    螺栓 "));
    EXPECT_EQ(cell("B12")["format"].toString(), QStringLiteral("@"));
    EXPECT_EQ(cell("B9")["v"].toString(), QStringLiteral("Asm "));  // a parent's text loses its leading blanks
    // L1 is grid row 2, so its column 3 text lands in D5. A text with a colon gets the text
    // format, which keeps a spreadsheet from taking 1:2 for a time of day.
    EXPECT_EQ(cell("D5")["v"].toString(), QStringLiteral("1:2 "));
    EXPECT_EQ(cell("D5")["format"].toString(), QStringLiteral("@"));
    EXPECT_NE(cell("C5")["format"].toString(), QStringLiteral("@"));  // no colon: between two text cells, not one
    EXPECT_EQ(cell("D6")["v"].toString(), QStringLiteral(" "));  // an empty text is a single space
    // Palette indexes for rows 4 to 12. The parents Top, Asm and Sub2 have 17. Leaves switch
    // between 19 and 24, and the first leaf after a parent has 19: L1, L2, L3 and Leaf give 19,
    // 24, 19, 24, then Sub and 螺栓 both give 19 because each follows a parent.
    const int fills[] = {17, 19, 24, 19, 24, 17, 19, 17, 19};
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(cells[QStringLiteral("C%1").arg(r + 4)].toObject()["fill"].toString(), colour(fills[r])) << r;
    // The alternation goes on in the next sheet.
    const QJsonObject next = b["cells"].toObject();
    // 螺栓 ended sheet A with 19, so the first leaf of sheet B takes 24 and the second 19. This also
    // shows that A is written before B.
    EXPECT_EQ(next["A4"].toObject()["fill"].toString(), colour(24));
    EXPECT_EQ(next["A5"].toObject()["fill"].toString(), colour(19));
}

// Texts a drawing's title block may carry: characters XML cannot, a NUL, an escape look-alike and a text
// longer than a cell holds. The workbook stays well formed and keeps every cell; the cut one is warned of.
TEST_F(Reports, TextsAWorkbookCannotCarryAreMadeSafe)
{
    REQUIRE_TOOL("python3");
    Grid grid(3);
    // U+FFFE and U+FFFF are not allowed in XML. The next row adds a NUL, a control character and
    // half of a surrogate pair.
    grid.Add(QStringLiteral("x") + QChar(0xFFFF) + QChar(0xFFFE) + QStringLiteral("y"));
    grid.Add(QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0x1) + QChar(0xD800));
    grid.Add(QStringLiteral("_x0041_ and _x12_"));
    // 40000 characters are more than kMaxCellText, so this text must be cut.
    grid.Add(QString(40000, u'长'));
    CReportWriter writer(context);
    ASSERT_TRUE(writer.WriteOneWorkbook({{QStringLiteral("T"), &grid.grid}}, Folder(), QStringLiteral("Safe")));
    const QString path = dir.filePath(QStringLiteral("Safe.xlsx"));
    ASSERT_EQ(writer.WrittenFiles(), QStringList{path});
    ASSERT_EQ(report.GetRecordCount(), 2);
    // The warning about the cut comes before the other record and names the cell: the fourth node
    // is grid row 4, hence sheet row 7, and the tree column is B.
    EXPECT_TRUE(report.Records()[0].text.contains(QStringLiteral("B7"))) << report.Records()[0].text.toStdString();

    const QJsonObject cells = Read(path)["sheets"].toArray()[0].toObject()["cells"].toObject();
    const auto value = [&](const char* at) { return cells[QString::fromLatin1(at)].toObject()["v"].toString(); };
    const QChar replaced(0xFFFD);
    // Each forbidden character becomes one U+FFFD, so the text keeps its length and the characters
    // around it keep their places.
    EXPECT_EQ(value("B4"), QStringLiteral("x") + replaced + replaced + QStringLiteral("y "));
    EXPECT_EQ(value("B5"), QStringLiteral("a") + replaced + QStringLiteral("b") + replaced + replaced + u' ');
    // Stored escaped ("_x005F_" is the underscore), so it reads back as typed, not as "A".
    EXPECT_EQ(value("B6"), QStringLiteral("_x0041_ and _x12_ "));
    // The text is cut to exactly the limit, which leaves no room for the blank that other texts
    // end with.
    EXPECT_EQ(value("B7"), QString(kMaxCellText, u'长'));
    EXPECT_EQ(value("C7"), QStringLiteral("v4 ")) << "the row goes on after the cut cell";
}

// The two extremes of the column count. The list is again given in reverse, so narrow becomes the
// first sheet although it stands last here.
TEST_F(Reports, NarrowAndWideGrids)
{
    REQUIRE_TOOL("python3");
    Grid narrow(1);  // only the row numbers: a view without fields has no rows either
    Grid wide(30);
    wide.Add(QStringLiteral("a"));
    CReportWriter writer(context);
    ASSERT_TRUE(writer.WriteOneWorkbook({{QStringLiteral("wide"), &wide.grid}, {QStringLiteral("narrow"), &narrow.grid}},
                                        Folder(), QStringLiteral("T")));
    const QJsonArray sheets = Read(dir.filePath(QStringLiteral("T.xlsx")))["sheets"].toArray();
    EXPECT_TRUE(sheets[0].toObject()["merged"].toArray().isEmpty());  // one column: nothing to merge
    EXPECT_EQ(sheets[0].toObject()["cells"].toObject()["A1"].toObject()["v"].toString(), QStringLiteral("narrow"));
    EXPECT_EQ(sheets[0].toObject()["cells"].toObject()["A3"].toObject()["v"].toString(), QStringLiteral("序号"));
    EXPECT_FALSE(sheets[0].toObject()["cells"].toObject().contains(QStringLiteral("B3")));
    // Column 30 is AD: 30 = 1 * 26 + 4. The header there reads 列29 because grid columns count from
    // 0.
    EXPECT_EQ(sheets[1].toObject()["merged"].toArray(), (QJsonArray{"A1:AD1", "A2:AD2"}));
    EXPECT_EQ(sheets[1].toObject()["cells"].toObject()["AD3"].toObject()["v"].toString(), QStringLiteral("列29"));
    // Letters count from 1 and have no zero digit, so Z is followed by AA. The last name of two
    // letters is 26 * 26 + 26 = 702.
    EXPECT_EQ(ColumnLetters(26), QStringLiteral("Z"));
    EXPECT_EQ(ColumnLetters(27), QStringLiteral("AA"));
    EXPECT_EQ(ColumnLetters(702), QStringLiteral("ZZ"));
}

// A sheet written out of order, with a merge and a height on rows that hold no cell, saved with and without
// a merge that spans rows (its blank cells reach the row below, beside the cells written there).
TEST_F(Reports, SheetsKeepEveryCellMergeAndHeightWhateverTheWriteOrder)
{
    REQUIRE_TOOL("python3");
    // The same sheet is built anew in both passes, so a difference in the result can come only
    // from the spanning merge.
    for (const bool spanningMerge : {false, true}) {
        CReportWorkbook workbook;
        CReportSheet& sheet = workbook.m_sheets.emplace_back(QStringLiteral("S"));
        sheet.Write(3, 2, QStringLiteral("c"));
        sheet.Write(1, 1, QStringLiteral("a"));
        sheet.Write(3, 1, QStringLiteral("b"));
        sheet.Write(1, 3, QStringLiteral("beside"));
        sheet.Write(3, 2, QStringLiteral("d"));  // written again: the last text stays
        CReportStyle text;
        text.text = true;
        // Ranges give first row, first column, last row, last column: this one is the single cell
        // B3, and {5, 4, 5, 6} below is D5:F5.
        sheet.Style({3, 2, 3, 2}, text);
        sheet.Merge({5, 4, 5, 6});
        sheet.SetRowHeight(8, 30);
        if (spanningMerge)
            sheet.Merge({1, 1, 2, 2});
        // Each pass needs its own file name, since Save refuses a path that already exists.
        const QString path = dir.filePath(QStringLiteral("m%1.xlsx").arg(spanningMerge));
        QString error;
        ASSERT_TRUE(workbook.Save(path, &error)) << error.toStdString();

        const QJsonObject read = Read(path)["sheets"].toArray()[0].toObject();
        const QJsonObject cells = read["cells"].toObject();
        const auto value = [&](const char* at) { return cells[QString::fromLatin1(at)].toObject()["v"].toString(); };
        EXPECT_EQ(value("A1"), QStringLiteral("a")) << spanningMerge;
        // With the merge A1:B2 the blank B1 falls between the written A1 and C1, and C1 must still
        // keep its text.
        EXPECT_EQ(value("C1"), QStringLiteral("beside")) << spanningMerge;
        EXPECT_EQ(value("A3"), QStringLiteral("b")) << spanningMerge;
        EXPECT_EQ(value("B3"), QStringLiteral("d")) << spanningMerge;
        EXPECT_EQ(cells["B3"].toObject()["format"].toString(), QStringLiteral("@")) << spanningMerge;
        EXPECT_EQ(read["heights"].toObject()["8"].toDouble(), 30) << spanningMerge;
        const QJsonArray merged = read["merged"].toArray();
        EXPECT_TRUE(merged.contains(QStringLiteral("D5:F5"))) << spanningMerge;
        EXPECT_EQ(merged.contains(QStringLiteral("A1:B2")), spanningMerge);
    }
}

// A workbook of a hundred sheets saved while the process may hold few files open more.
TEST_F(Reports, ManySheetsSaveWithFewFilesToSpare)
{
    REQUIRE_TOOL("python3");
    CReportWorkbook workbook;
    for (int i = 0; i < 100; ++i)
        workbook.m_sheets.emplace_back(QStringLiteral("S%1").arg(i)).Write(1, 1, QString::number(i));
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit kept = limit;
    // The soft limit becomes the number of entries listed for this process plus 32. That is fewer
    // than the hundred sheets, so a save that held one file open for each sheet would fail. The
    // hard limit stays as it is, which allows the soft one to be raised again.
    limit.rlim_cur = rlim_t(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size()) + 32;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    const QString path = dir.filePath(QStringLiteral("many.xlsx"));
    QString error;
    const bool saved = workbook.Save(path, &error);
    // The old limit is restored before the result is checked, because a fatal assertion leaves the
    // test at once and would keep the low limit for the rest of the process.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &kept), 0);
    ASSERT_TRUE(saved) << error.toStdString();
    const QJsonArray sheets = Read(path)["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 100);
    EXPECT_EQ(sheets[99].toObject()["cells"].toObject()["A1"].toObject()["v"].toString(), QStringLiteral("99"));
}

TEST_F(Reports, NamesNeverMeetAnExistingEntry)
{
    for (const char* name : {"Task.xlsx", "Task1.xlsx", "Tasks.xlsx"})
        testkit::writeFile(dir.filePath(QString::fromUtf8(name)), "x");
    EXPECT_EQ(FreeReportBaseName(Folder(), QStringLiteral("Task")), QStringLiteral("Task2"));
    EXPECT_EQ(FreeReportBaseName(Folder(), QStringLiteral("Other")), QStringLiteral("Other"));
    QDir(Folder()).mkdir(QStringLiteral("Job"));
    EXPECT_EQ(FreeReportBaseName(Folder(), QStringLiteral("Job")), QStringLiteral("Job1"));

    Grid table(3);
    table.Add(QStringLiteral("a"));
    CReportWriter writer(context);
    ASSERT_TRUE(writer.WriteWorkbookPerTable({{QStringLiteral("零件清单"), &table.grid}}, Folder(), QStringLiteral("Task")));
    ASSERT_TRUE(writer.WriteWorkbookPerTable({{QStringLiteral("零件清单"), &table.grid}}, Folder(), QStringLiteral("Task")));
    // The number goes behind the closing bracket of the table name. The writer collects its files
    // over both calls, so the list holds the two paths in the order written.
    EXPECT_EQ(writer.WrittenFiles(), (QStringList{dir.filePath(QStringLiteral("Task(零件清单).xlsx")),
                                                  dir.filePath(QStringLiteral("Task(零件清单)1.xlsx"))}));
    // Names from imported definitions are cleaned before they name files and sheets; the title keeps them.
    ASSERT_TRUE(writer.WriteWorkbookPerTable({{QStringLiteral("a/b:c*"), &table.grid}}, Folder(), QStringLiteral("T?")));
    // Each character that a file name cannot hold becomes an underscore, in the base name as in
    // the table name.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("T_(a_b_c_).xlsx"))));
    // Quotes at the two ends are dropped and the brackets and the question mark become
    // underscores. The next checks cover the limit of 31 characters for a sheet name and names
    // that differ only in case, which count as the same.
    EXPECT_EQ(ReportSheetName(QStringLiteral("'[x]?'"), {}), QStringLiteral("_x__"));
    EXPECT_EQ(ReportSheetName(QString(40, u'长'), {}).size(), 31);
    EXPECT_EQ(ReportSheetName(QStringLiteral("A"), {QStringLiteral("a")}), QStringLiteral("A1"));
}

TEST_F(Reports, PerTableOrderProgressAndSkippedTables)
{
    Grid a(3), b(3), c(3);
    for (Grid* g : {&a, &b, &c})
        g->Add(QStringLiteral("x"));
    CReportWriter writer(context);
    ASSERT_TRUE(writer.WriteWorkbookPerTable({{QStringLiteral("C"), &c.grid}, {QStringLiteral("B"), &b.grid}, {QStringLiteral("A"), &a.grid}},
                                             Folder(), QStringLiteral("T")));
    // With one file per table the given order is kept: C comes first in the list and is written
    // first. A single workbook reverses its list.
    EXPECT_EQ(writer.WrittenFiles().first(), dir.filePath(QStringLiteral("T(C).xlsx")));
    // 990 steps for three tables, which stays within the limit of 1000.
    EXPECT_EQ(meter.steps, 3 * 10 * 33);
    EXPECT_EQ(meter.limit, 1000);

    // A table without grid, or whose grid has no column: no file, a record naming it.
    report.Empty();
    Grid empty(0);
    EXPECT_FALSE(writer.WriteWorkbookPerTable({{QStringLiteral("missing"), nullptr}, {QStringLiteral("bare"), &empty.grid}},
                                              Folder(), QStringLiteral("U")));
    // One record for each skipped table, in list order. With no file written at all, the call
    // returns false.
    EXPECT_EQ(Codes(), (std::vector<int>{7, 7}));
    EXPECT_EQ(report.Records()[0].userMessage1, QStringLiteral("missing"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("U(bare).xlsx"))));
}

TEST_F(Reports, AFailedWriteIsReportedAndLeavesNoFile)
{
    Grid table(3);
    table.Add(QStringLiteral("x"));
    CReportWriter writer(context);
    // The replaced saver writes nothing and sets no error text, so the writer has just the false
    // result to go by.
    writer.SetSaver([](const CReportWorkbook&, const QString&, QString*) { return false; });  // a full disk
    EXPECT_FALSE(writer.WriteOneWorkbook({{QStringLiteral("A"), &table.grid}}, Folder(), QStringLiteral("T")));
    // The record with 17 carries the path that could not be written, and the closing record is 0
    // where a successful run has -1.
    EXPECT_EQ(Codes(), (std::vector<int>{17, 0}));
    EXPECT_EQ(report.Records()[0].userMessage1, QDir::toNativeSeparators(dir.filePath(QStringLiteral("T.xlsx"))));
    EXPECT_EQ(meter.starts, meter.stops);
    EXPECT_TRUE(QDir(Folder()).entryList(QDir::Files).isEmpty());

    // The real file service: a folder that does not exist takes no file and leaves nothing behind.
    CReportWorkbook workbook;
    workbook.m_sheets.emplace_back(QStringLiteral("A"));
    QString error;
    // This calls Save on the workbook itself, so the saver set on the writer above plays no part.
    EXPECT_FALSE(workbook.Save(dir.filePath(QStringLiteral("none/T.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
    // An existing file is never replaced.
    testkit::writeFile(dir.filePath(QStringLiteral("kept.xlsx")), "old");
    EXPECT_FALSE(workbook.Save(dir.filePath(QStringLiteral("kept.xlsx")), &error));
    EXPECT_EQ(testkit::readFile(dir.filePath(QStringLiteral("kept.xlsx"))), QByteArray("old"));
    // The final listing also shows that neither failed save left a partial file in the folder.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{QStringLiteral("kept.xlsx")});
}

}  // namespace
