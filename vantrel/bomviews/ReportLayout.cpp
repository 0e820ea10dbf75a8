/*
 * Turns a tree grid into one report sheet: title in row 1, information line in row 2, headers in
 * row 3 and the grid's rows from row 4. LayoutReportSheet sets the frame and WriteTreeRows walks
 * the tree for the data. Styles only add up: each one sets some properties, and where two set the
 * same property the later one wins, so the order of the Style calls decides the look. The leaf
 * colouring runs on a flag shared by all calls.
 */
#include "vantrel/bomviews/ReportLayout.h"

#include "platform/system/Clock.h"
#include "vantrel/bomviews/TreeGridCtrl.h"

namespace {

constexpr int kParentFill = 17, kLeafFill = 19, kAlternateLeafFill = 24, kTitleFill = 36, kHeaderFill = 44;

// One flag for the whole program: leaf rows alternate across sheets and outputs.
bool s_bAlternateRow = false;

CReportStyle Fill(int index)
{
    CReportStyle style;
    style.fill = index;
    return style;
}

CReportStyle TextFormat()
{
    CReportStyle style;
    style.text = true;
    return style;
}

// An empty bold leaves the weight that earlier styles gave; name, size and colour are set in any
// case.
CReportStyle Font(std::optional<bool> bold, int size, int colour)
{
    CReportStyle style;
    style.font = QStringLiteral("宋体");
    style.bold = bold;
    style.size = size;
    style.fontColour = colour;
    return style;
}

// The cells of one sheet row given the text format, styled as runs of adjacent columns rather than cell by
// cell (the text format sets nothing else, so the order among them does not matter).
class TextColumns {
public:
    TextColumns(CReportSheet& sheet, int row) : m_sheet(sheet), m_row(row) {}
    // Columns must come in ascending order. Adding 2, 3 and 5 styles columns 2 to 3 as one range
    // when 5 arrives, and 5 waits for the final Flush.
    void Add(int col)
    {
        if (m_first > 0 && col == m_last + 1) {
            m_last = col;
            return;
        }
        Flush();
        m_first = m_last = col;
    }
    void Flush()
    {
        if (m_first > 0)
            m_sheet.Style({m_row, m_first, m_row, m_last}, TextFormat());
        // Sheet columns start at 1, so 0 stands for no open run and a second Flush does nothing.
        m_first = 0;
    }

private:
    CReportSheet& m_sheet;
    int m_row, m_first = 0, m_last = 0;
};

// A cell's text: indented by that many blanks, with a blank after it.
QString CellText(QStringView text, qsizetype indent)
{
    QString cell;
    cell.reserve(indent + text.size() + 1);
    cell.resize(indent, u' ');
    cell.append(text).append(u' ');
    return cell;
}

}  // namespace

void ResetReportRowAlternationForTest() { s_bAlternateRow = false; }

QString ReportInformationLine(const QDateTime& when)
{
    const QDate date = when.date();
    const QTime time = when.time();
    // Month, day, hour and minute are padded to two digits: 5 March, 9:07 gives 03, 05, 09 and 07.
    return QStringLiteral("部门：XXX       审核：XXX       负责：XXX                 日期（时间）：") +
           QString::asprintf("%4d年 %.2d月 %.2d日  %.2d时 %.2d分", date.year(), date.month(), date.day(), time.hour(),
                             time.minute());
}

void WriteTreeRows(CReportSheet& sheet, const CTreeGridCtrl& grid, const CTreeNode* node, int level)
{
    const int columns = grid.GetColumnCount();
    for (; node; node = node->m_pNext) {
        // Grid row 1 lands in sheet row 4, below the title, the information line and the headers.
        const int row = grid.GetNodeRow(node), sheetRow = row + 3;
        const bool parent = !node->m_arChildren.empty();
        if (row < grid.GetFixedRowCount())
            continue;  // a node without a row of its own (no tree column)
        TextColumns textColumns(sheet, sheetRow);
        for (int col = 0; col < columns; ++col) {
            const QString gridText = grid.GetItemText(row, col);
            QStringView text = gridText;
            // Only parents lose their leading blanks; the view is shortened, so gridText has to
            // outlive it.
            while (parent && !text.isEmpty() && text.front().isSpace())
                text = text.sliced(1);
            if (text.contains(u':'))
                textColumns.Add(col + 1);
            if (col == 0) {
                sheet.Write(sheetRow, 1, QString::number(row));
                continue;
            }
            if (col == 1)
                sheet.Style({sheetRow, 2, sheetRow, 2}, TextFormat());
            // At level 2 the tree column's text gets four blanks in front; other columns get none.
            sheet.Write(sheetRow, col + 1, CellText(text, col == 1 ? 2 * level : 0));
        }
        // Without this the row's last run of columns would never get its text format.
        textColumns.Flush();
        sheet.Style({sheetRow, 1, sheetRow, columns}, Fill(parent ? kParentFill : (s_bAlternateRow ? kAlternateLeafFill : kLeafFill)));
        if (parent) {
            // The first leaf after a parent row starts with 19 again. A parent with two leaves,
            // followed by a sibling leaf, gives 17, 19, 24, 19.
            s_bAlternateRow = false;
            WriteTreeRows(sheet, grid, node->m_arChildren.front(), level + 1);
        } else {
            s_bAlternateRow = !s_bAlternateRow;
        }
    }
}

void LayoutReportSheet(CReportSheet& sheet, const CTreeGridCtrl& grid, const QString& title)
{
    const int rows = grid.GetRowCount(), columns = std::max(grid.GetColumnCount(), 1);
    CReportStyle centred, left;
    centred.left = false;
    left.left = true;
    sheet.Style(CReportRange::All(), centred);
    // True once there is a data row. Five grid rows, header included, fill sheet rows 4 to 7;
    // column 1 stays centred.
    if (rows + 2 >= 4)
        sheet.Style({4, 2, rows + 2, columns}, left);
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        sheet.Write(3, col + 1, col == 0 ? QStringLiteral("序号") : grid.GetItemText(0, col));
    if (const CTreeNode* root = grid.GetRootNode(); !root->m_arChildren.empty())
        WriteTreeRows(sheet, grid, root->m_arChildren.front(), 0);
    // Measured while rows 1 and 2 are still empty, so their long texts cannot widen the first
    // column.
    sheet.AutoFit();
    // Covers the whole sheet, so the fonts of the header and title rows must be given after it.
    sheet.Style(CReportRange::All(), Font(std::nullopt, 13, 1));
    CReportStyle header = Font(true, 13, 23);
    header.fill = kHeaderFill;
    sheet.Style({3, 1, 3, columns}, header);
    sheet.Style({2, 1, 2, columns}, Fill(kTitleFill));
    sheet.Merge({2, 1, 2, columns});
    sheet.Write(2, 1, ReportInformationLine(sys::clock().now()));
    sheet.Style({1, 1, 1, columns}, Fill(kTitleFill));
    sheet.Merge({1, 1, 1, columns});
    sheet.SetRowHeight(1, 24);
    sheet.Write(1, 1, title);
    sheet.Style({1, 1, 1, columns}, Font(true, 18, 11));
}
