// Filling a definition document from the table-definition model, and lookups on a document.
#include "ordrane/DefCellConverter.h"
#include "ordrane/ResultCodes.h"
#include "ordrane/DefinitionText.h"
#include "ordrane/OvDefTemplate.h"

#include <cmath>

using namespace ordrane::codes;

namespace {

constexpr int kMostHeads = 254;  // a head is linked by one byte, and 255 links none
constexpr float kNegligible = 1e-7f;

bool isVirtual(const COvDefField& column)
{
    return column.GetProperty_Int(QStringLiteral("FVIRTUAL")) != 0;
}

// The columns of a block, grid after grid in the order of GetAllGridName (a name without a grid ends it).
std::vector<COvDefField*> blockColumns(COvDefBlock& block)
{
    std::vector<COvDefField*> columns;
    QStringList names;
    block.GetAllGridName(names);
    for (const QString& name : std::as_const(names)) {
        const COvDefGrid* grid = block.FindGrid(name);
        if (!grid)
            break;
        for (int c = 0; c < grid->GetColCount(); ++c)
            columns.push_back(grid->GetCol(c));
    }
    return columns;
}

// FCOLSWIDTH in width mode: "start:width,width;" segments; the starts of the second and later segments and
// every width, values of no size left out.
void readColumnWidths(const QString& text, QList<float>& starts, QList<float>& widths)
{
    // For two columns and two repeats, "10:20,30;100:25,35;" splits into two segments and an empty
    // last piece. It gives starts {100} and widths {20, 30, 25, 35}.
    const QStringList segments = text.split(u';');
    for (qsizetype s = 0; s + 1 < segments.size(); ++s) {  // the last piece has no closing semicolon
        const qsizetype colon = segments[s].indexOf(u':');
        // Without a colon the position is -1, so left() gives the whole segment here and mid(0)
        // below gives it again. Text that is no number converts to 0 and is dropped by the size
        // test.
        const float start = segments[s].left(colon).toFloat();
        if (s > 0 && std::fabs(start) > kNegligible)
            starts << start;
        for (const QString& w : segments[s].mid(colon + 1).split(u',')) {
            const float width = w.toFloat();
            if (std::fabs(width) > kNegligible)
                widths << width;
        }
    }
}

}  // namespace

// The running extent of the roll block's heads.
struct COvFileDef::RollArea {
    // The left edge starts high so that the first head's value replaces it in the minimum. Left
    // and right widen over the heads of the roll block, while top and bottom are taken over from
    // the last head.
    float left = 10000.0f;
    float right = 0;
    float top = 0;
    float bottom = 0;
    int virtualColumns = 0;
};

// Cells of the cell groups are numbered first, then the columns of the blocks in block order, and
// the middle area comes last because it sorts columns by the positions of cells that must already
// be filled. A negative result from a block stops the work at once and leaves the document partly
// filled, so a caller must not use it then.
int COvFileDef::SetFileInfo(COvDefTable* table)
{
    ReleaseData();
    CDefCellConverter converter;
    for (int g = 0; g < table->GetCellGroupCount(); ++g) {
        const COvDefCellGroup* group = table->GetCellGroup(g);
        for (int f = 0; f < group->GetCellCount(); ++f) {
            converter.FieldToCell(*group->GetCell(f), this, table_bianhao_head(++m_nCellCount), CDefCellConverter::kCell);
            converter.SelectedParamsToSummary(*group->GetCell(f), this, 0);
        }
    }
    // Just the first roll block becomes the middle area. A later one compares unequal to this
    // pointer and is filled like an ordinary block, with its own heads and repeats.
    COvDefBlock* roll = nullptr;
    for (int b = 0; b < table->GetBlockCount() && !roll; ++b)
        if (table->GetBlock(b)->IsRoll())
            roll = table->GetBlock(b);
    RollArea area;
    int virtualCounter = 1;
    for (int b = 0; b < table->GetBlockCount(); ++b)
        if (const int r = fillBlock(*table->GetBlock(b), table->GetBlock(b) == roll, virtualCounter, area); r < 0)
            return r;
    if (roll)
        fillMiddleArea(*roll, area);
    return 0;
}

// Walks the columns once and makes one cell for each. A column also gets a head, except a virtual
// column of the roll block, which exists as a cell alone. Outside the roll block, heads and cells
// therefore advance in step, and repeatBlock relies on that to pair them.
int COvFileDef::fillBlock(COvDefBlock& block, bool roll, int& virtualCounter, RollArea& area)
{
    CDefCellConverter converter;
    const float rowHeight = block.GetFloatProperties().value(QStringLiteral("FROWHEIGHT"), 0.0f);
    const int firstHead = m_nBlockCount + 1;
    const int firstCell = m_nCellCount + 1;
    const std::vector<COvDefField*> columns = blockColumns(block);
    for (size_t i = 0; i < columns.size(); ++i) {
        const COvDefField& column = *columns[i];
        const bool virtualColumn = isVirtual(column);
        if (!virtualColumn || !roll) {
            const int n = ++m_nBlockCount;
            // The head before is copied, not referenced, because asking for head n may grow the
            // array and move its elements.
            const TABLE_BLOCK_HEAD previous = *table_block_head(n - 1);
            TABLE_BLOCK_HEAD& head = *table_block_head(n);
            if (!virtualColumn) {
                head.fLeft = column.GetProperty_Float(QStringLiteral("FLEFTTOPX"));
                head.fTop = column.GetProperty_Float(QStringLiteral("FLEFTTOPY"));
                head.fRight = column.GetProperty_Float(QStringLiteral("FRIGHTBOTTOMX"));
                head.fBottom = column.GetProperty_Float(QStringLiteral("FRIGHTBOTTOMY"));
                head.fRowHeight = rowHeight;
                head.nRows = block.GetRowCount();
            } else if (n != firstHead) {  // a virtual column stands right of the head before it
                // With the head before ending at 50 and FVIRTUALWIDTH 20, this head spans 50 to
                // 70, and a further virtual column would start at 70. When a virtual column opens
                // the block there is no neighbour to follow, and the head keeps the position its
                // slot holds.
                head.fLeft = previous.fRight;
                head.fRight = head.fLeft + column.GetProperty_Float(QStringLiteral("FVIRTUALWIDTH"));
                head.fTop = previous.fTop;
                head.fBottom = previous.fBottom;
                head.fRowHeight = previous.fRowHeight;
                head.nRows = previous.nRows;
            }
            head.strName = column.GetName();
            head.cPrev = n == firstHead ? 255 : static_cast<unsigned char>(n - 1);
            head.cNext = i + 1 == columns.size() ? 255 : static_cast<unsigned char>(n + 1);
            head.cPrevRepeat = head.cNextRepeat = 255;
            if (roll) {
                area.left = std::min(area.left, head.fLeft);
                area.right = std::max(area.right, head.fRight);
                area.top = head.fTop;
                area.bottom = head.fBottom;
            }
        }
        TABLE_BIANHAO& cell = *table_bianhao_head(++m_nCellCount);
        converter.FieldToCell(column, this, &cell, CDefCellConverter::kGridColumn);
        if (roll && virtualColumn) {
            cell.byBlockNo = 255;
            // The count of middle columns listed so far is the number of the column this one
            // follows: after three ordinary columns it is 3. The sequence number runs on over the
            // whole roll block.
            cell.nVirtualAfterCol = m_nMidColCount;
            cell.nVirtualSeq = virtualCounter++;
            ++area.virtualColumns;
        } else if (roll && m_nMidColCount < kMaxMidCols) {
            // The list stores cell indexes, not head numbers. Once it is full, a further column
            // still becomes a cell and a head but is no middle column.
            m_nMidCols[++m_nMidColCount] = m_nCellCount;
        }
        converter.SelectedParamsToSummary(column, this, 1);
    }
    const int heads = m_nBlockCount - firstHead + 1;
    // The roll block is not copied here; its repeat count goes into the middle area instead. For
    // other blocks an FSUM below 1 counts as 1. With 60 heads so far, 50 of them from this block,
    // and FSUM 5, the total would be 60 + 4 * 50 = 260, so the block is refused before any copy is
    // made.
    const int repeats = roll || heads == 0 ? 1 : std::max(block.GetIntProperties().value(QStringLiteral("FSUM"), 1), 1);
    // Every head, the repeats' included, must be one the links can name.
    if (m_nBlockCount + qint64(repeats - 1) * heads > kMostHeads)
        return kInvalidData;
    if (repeats > 1)
        repeatBlock(block, repeats, firstHead, firstCell);
    return 0;
}

// Copies of the block's heads and cells for repeats 2 and later, placed by the column widths of FCOLSWIDTH
// (one "start:widths;" segment per repeat) or, when it has line breaks or too few values, by FBETWEEN.
void COvFileDef::repeatBlock(const COvDefBlock& block, int repeats, int firstHead, int firstCell)
{
    const float gap = block.GetFloatProperties().value(QStringLiteral("FBETWEEN"), 0.0f);
    // The end of the original heads is fixed now, because m_nBlockCount grows with each copy
    // below.
    const int last = m_nBlockCount;
    const int heads = last - firstHead + 1;
    // Repeat links join the same column across neighbouring repeats, one block length apart. With
    // originals 5 to 7 and three repeats, the copies are 8 to 10 and 11 to 13, and head 9 links
    // back to 6 and on to 12.
    for (int h = firstHead; h <= last; ++h)
        table_block_head(h)->cNextRepeat = static_cast<unsigned char>(h + heads);
    QList<float> starts, widths;
    const QString colsWidth = block.GetProperty_Str(QStringLiteral("FCOLSWIDTH"));
    if (!colsWidth.contains(QStringLiteral("\r\n")))
        readColumnWidths(colsWidth, starts, widths);
    // Three repeats of four heads need 2 starts and 8 widths. Values of no size were dropped while
    // reading, so a later segment that starts at 0 can leave too few starts and send the whole
    // block to FBETWEEN.
    const bool widthMode = starts.size() >= repeats - 1 && widths.size() >= qsizetype(repeats - 1) * heads;
    const TABLE_BIANHAO blockFirstCell = *table_bianhao_head(firstCell);
    for (int r = 2; r <= repeats; ++r) {
        const QString suffix = QStringLiteral("_续%1").arg(r - 1);
        for (int h = firstHead; h <= last; ++h) {
            const int n = ++m_nBlockCount;
            // Source head and neighbouring edge are taken as values before head n is asked for,
            // since that call may move the array. The cell below is handled in the same way.
            const TABLE_BLOCK_HEAD source = *table_block_head(h);
            const float previousHeadRight = table_block_head(n - 1)->fRight;
            TABLE_BLOCK_HEAD& head = *table_block_head(n);
            head = source;
            head.strName += suffix;
            head.cPrev = h == firstHead ? 255 : static_cast<unsigned char>(n - 1);
            head.cNext = h == last ? 255 : static_cast<unsigned char>(n + 1);
            head.cPrevRepeat = static_cast<unsigned char>(n - heads);
            head.cNextRepeat = r == repeats ? 255 : static_cast<unsigned char>(n + heads);

            // The offset of the head within the block also finds its cell, because each column of
            // a block that repeats made exactly one head and one cell.
            const TABLE_BIANHAO sourceCell = *table_bianhao_head(firstCell + (h - firstHead));
            const float previousCellRight = table_bianhao_head(m_nCellCount)->fRight;
            TABLE_BIANHAO& cell = *table_bianhao_head(++m_nCellCount);
            cell = sourceCell;
            cell.strName += suffix;
            if (!widthMode) {
                // FBETWEEN is the distance from one repeat to the next, not the blank space
                // between them: with 90, the third repeat lies 2 * 90 = 180 right of the original.
                const float shift = float(r - 1) * gap;
                head.fLeft += shift;
                head.fRight += shift;
                cell.fLeft += shift;
                cell.fRight += shift;
            } else {
                const qsizetype k = qsizetype(r - 2) * heads + (h - firstHead);
                const float start = starts[r - 2];
                if (h == firstHead) {
                    // The head moves by the same amount as the cell, so a difference between their
                    // edges is kept. With head and cell both at 10 to 30, start 100 and width 25,
                    // the left edge becomes 10 + 100 - 10 = 100 and the right 30 + 125 - 30 = 125.
                    head.fLeft += start - blockFirstCell.fLeft;
                    head.fRight += start + widths[k] - blockFirstCell.fRight;
                    cell.fLeft = start;
                } else {
                    // Later columns chain on the right edge of the copy just made, so the repeat
                    // has no gaps even when its widths differ from the original's.
                    head.fLeft = previousHeadRight;
                    head.fRight = head.fLeft + widths[k];
                    cell.fLeft = previousCellRight;
                }
                cell.fRight = cell.fLeft + widths[k];
            }
            cell.byBlockNo = static_cast<unsigned char>(n & 0xFF);
        }
    }
}

// Orders the ordinary middle columns by the left edge of their cells, so their numbers run from
// left to right whatever order the grids gave them. The area takes its rectangle from the extent
// that fillBlock gathered, and so must run after the roll block is filled.
void COvFileDef::fillMiddleArea(COvDefBlock& roll, const RollArea& area)
{
    for (int i = 1; i < m_nMidColCount; ++i)
        for (int j = i + 1; j <= m_nMidColCount; ++j)
            if (table_bianhao_head(m_nMidCols[j])->fLeft < table_bianhao_head(m_nMidCols[i])->fLeft)
                std::swap(m_nMidCols[i], m_nMidCols[j]);
    m_nMiddleCount = 1;
    TABLE_MIDDLE_HEAD& middle = m_middle[1];
    middle.cKind = 'y';
    middle.nRows = roll.GetRowCount();
    middle.fRowHeight = roll.GetFloatProperties().value(QStringLiteral("FROWHEIGHT"), 0.0f);
    middle.fLeft = area.left;
    middle.fTop = area.top;
    middle.fRight = area.right;
    middle.fBottom = area.bottom;
    middle.cYLetter = 'n';
    // The repeats are only recorded here, as a count and a distance. A missing FSUM gives 0,
    // unlike the 1 that fillBlock assumes for ordinary blocks.
    middle.nRepeat = roll.GetIntProperties().value(QStringLiteral("FSUM"), 0);
    middle.fRepeatGap = roll.GetFloatProperties().value(QStringLiteral("FBETWEEN"), 0.0f);
    // An absent title height means 16, while a text that is no number converts to 0.
    const QString title = roll.GetExtendProperty(QStringLiteral("标题区高度"));
    middle.fTitleHeight = title.isEmpty() ? 16.0f : title.toFloat();
    middle.bVirtualCols = 1;
    m_nMidColTotal = std::min(m_nMidColCount + area.virtualColumns, kMaxMidCols);
    CDefCellConverter().PropertyToGroupHeads(roll, this);
}

// Replaces the table list only; cells, heads and summaries of the document stay. The list is
// already emptied when a template without tables is refused. The tables are gathered with their
// kinds first, because the pages are then added kind by kind and not in template order.
int COvFileDef::SetTableInfo(COvDefTemplate* tmpl)
{
    m_arPages = {PAGE_TABLE_INFORMATION()};
    m_nPageCount = 0;
    std::vector<std::pair<const COvDefTable*, int>> tables;  // each with its DEF kind
    for (int g = 0; g < tmpl->GetTableGroupCount(); ++g) {
        const COvDefTableGroup* group = tmpl->GetTableGroupAt(g);
        for (int t = 0; t < group->GetTableCount(); ++t)
            tables.emplace_back(group->GetTableAt(t), ordrane::TableGroupTypeToDefKind(group->get_nTableGPType()));
    }
    if (tables.empty())
        return kNoTables;
    const auto addPage = [&](const COvDefTable* table, int kind, const QString& caption) {
        PAGE_TABLE_INFORMATION page(1);
        page.strFileName = table->GetName() + QStringLiteral(".cha");
        page.strCaption = caption;
        page.cType = char(kind);
        // Element 0 is in place before the first page, so the number given here is also the
        // position of the page in m_arPages.
        page.nIndex = ++m_nPageCount;
        m_arPages.append(page);
    };
    const auto addAll = [&](int kind, const QString& caption) {
        for (const auto& [table, tableKind] : tables)
            if (tableKind == kind)
                addPage(table, kind, caption);
    };
    // A template of a type other than 0 yields its tables of kind 2 and then those of kind 4.
    // Tables of other kinds are passed over, and the result is 0 even when no page was added.
    if (tmpl->get_nTemplateType() != 0) {
        addAll(2, QStringLiteral("技术文档"));
        addAll(4, QStringLiteral("封面"));
        return 0;
    }
    int processCards = 0;  // a first page and one continuation; a third process card ends the pass
    for (const auto& [table, kind] : tables) {
        if (kind != 1)
            continue;
        if (processCards == 2)
            break;
        addPage(table, 1, processCards++ == 0 ? QStringLiteral("过程卡首页") : QStringLiteral("过程卡续页"));
    }
    // Attached pages come before operation cards although their kind number is higher, so the
    // order of these calls sets the table numbers.
    addAll(3, QStringLiteral("过程卡附页"));
    addAll(2, QStringLiteral("工序卡"));
    addAll(4, QStringLiteral("封面"));
    return 0;
}

// Appends at the end of both arrays, taking each element by value first because the append may
// move the array it came from. Block numbers in the cells are copied unchanged;
// makeup_GLBlock_VirtualCol counts such numbers from the first head of a table. Summaries are not
// copied.
void COvFileDef::CopyAppend(int firstCell, int cellCount, int firstHead, int headCount, int owner)
{
    for (int i = firstCell; i < firstCell + cellCount; ++i) {
        TABLE_BIANHAO copy = *table_bianhao_head(i);
        copy.nOwnerPage = owner;
        *table_bianhao_head(++m_nCellCount) = copy;
    }
    for (int i = firstHead; i < firstHead + headCount; ++i) {
        TABLE_BLOCK_HEAD copy = *table_block_head(i);
        copy.nOwnerPage = owner;
        *table_block_head(++m_nBlockCount) = copy;
    }
}

void COvFileDef::GetMidColNames(QStringList* names)
{
    names->clear();
    // Negative entries are left out, so a place in the list can differ from the number GetMidColNo
    // returns. If entry 2 is negative, the name of column 3 stands second in the list.
    for (int i = 1; i <= m_nMidColTotal; ++i)
        if (m_nMidCols[i] >= 0)
            names->append(table_bianhao_head(m_nMidCols[i])->strName);
}

int COvFileDef::GetMidColNo(const QString& name)
{
    for (int i = 1; i <= m_nMidColTotal; ++i)
        if (m_nMidCols[i] >= 0 && table_bianhao_head(m_nMidCols[i])->strName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int COvFileDef::GetTablePoint(const QString& fileName)
{
    const QString wanted = fileName.right(4).compare(QStringLiteral(".cha"), Qt::CaseInsensitive) == 0
                               ? fileName : fileName + QStringLiteral(".cha");
    // Table 0 is not searched, and of several tables with the same file name the lowest number
    // wins. The second test keeps the loop inside the list if the count is larger than it.
    for (int t = 1; t <= m_nPageCount && t < m_arPages.size(); ++t)
        if (m_arPages[t].strFileName.compare(wanted, Qt::CaseInsensitive) == 0)
            return t;
    return -1;
}
