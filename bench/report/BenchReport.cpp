// A report sheet of 10^4 rows x 10 columns: the layout and the save, against libxlsxwriter writing the same
// texts into a workbook with no formats.
#include "vantrel/bomviews/ReportLayout.h"
#include "vantrel/bomviews/TreeGridCtrl.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {

constexpr int kRows = 10000, kColumns = 10;

// Groups of ten rows: a parent and nine leaves.
CTreeGridCtrl& Grid()
{
    static CTreeGridCtrl grid;
    if (grid.GetRowCount() == 0) {
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        grid.SetColumnCount(kColumns);
        GV_ITEM item;
        item.mask = GVIF_TEXT;
        CTreeNode* parent = nullptr;
        for (int i = 0; i < kRows; ++i) {
            item.strText = QStringLiteral("零件%1").arg(i);
            CTreeNode* node = grid.InsertItem(item, i % 10 == 0 ? TVI_ROOT : parent, TVI_LAST, false);
            if (i % 10 == 0)
                parent = node;
            const int row = grid.GetNodeRow(node);
            for (int c = 2; c < kColumns; ++c)
                grid.SetItemText(row, c, QStringLiteral("%1:%2").arg(row).arg(c));
        }
    }
    return grid;
}

void ReportSheet(benchmark::State& state)
{
    const CTreeGridCtrl& grid = Grid();
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        CReportWorkbook workbook;
        workbook.m_sheets.emplace_back(QStringLiteral("零件清单"));
        LayoutReportSheet(workbook.m_sheets.front(), grid, QStringLiteral("零件清单"));
        QString error;
        if (!workbook.Save(dir.filePath(QStringLiteral("r%1.xlsx").arg(n++)), &error))
            state.SkipWithError(error.toUtf8().constData());
    }
}

// The floor: the same texts written by libxlsxwriter, in its default mode (shared strings) or with rows in
// order and inline texts (constant memory), the way the report writes its sheets.
void PlainWorkbook(benchmark::State& state, bool rowsInOrder)
{
    const CTreeGridCtrl& grid = Grid();
    QTemporaryDir dir;
    lxw_workbook_options options{};
    options.constant_memory = rowsInOrder;
    int n = 0;
    for (auto _ : state) {
        lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(dir.filePath(QStringLiteral("p%1.xlsx").arg(n++))).constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        for (int row = 1; row < grid.GetRowCount(); ++row)
            for (int col = 0; col < kColumns; ++col)
                worksheet_write_string(sheet, lxw_row_t(row + 2), lxw_col_t(col), grid.GetItemText(row, col).toUtf8().constData(), nullptr);
        workbook_close(workbook);
    }
}

void PlainWorkbookFloor(benchmark::State& state) { PlainWorkbook(state, false); }
void PlainWorkbookRowsInOrder(benchmark::State& state) { PlainWorkbook(state, true); }

}  // namespace

BENCHMARK(ReportSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWorkbookFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWorkbookRowsInOrder)->Unit(benchmark::kMillisecond);
