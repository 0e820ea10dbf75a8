// Table definitions built from the tables of a DEF or GXK definition document.
#include "ordrane/DefCellConverter.h"
#include "ordrane/ResultCodes.h"
#include "ordrane/OvDefTemplate.h"

#include <QSet>
#include <array>
#include <utility>

using namespace ordrane::codes;

namespace {

// Bounds the walks along head links, which come from the file and may run in a circle. A block so
// gets at most 50 columns and 50 repeats, the first one included.
constexpr int kMostSteps = 49;
// Treated like 0 when cells are sorted into groups: the cell stands under no head.
constexpr unsigned char kNoBlock = 254;
// Spared from the reset to 0 in buildCellGroups, yet not accepted as a loose cell either, so such
// a cell enters no cell group.
constexpr unsigned char kVirtualMiddle = 255;

// Searched for anywhere in a column's name; a match makes the column's grid a graph grid.
const QString kSketchArea = QStringLiteral("工艺简图区");

// One positive edge is enough. A head whose four edges are zero or negative counts as unused, and
// findChains starts no block from it.
bool placed(const TABLE_BLOCK_HEAD& head)
{
    return head.fLeft > 0 || head.fRight > 0 || head.fTop > 0 || head.fBottom > 0;
}

bool placed(const TABLE_BIANHAO& cell)
{
    return cell.fLeft > 0 || cell.fRight > 0 || cell.fTop > 0 || cell.fBottom > 0;
}

// A block's FCOLSWIDTH: the widths of its columns in left-x order (the first grid's, then the others' that
// are not virtual), each "%.6f" without a zero fraction and followed by CR LF.
QString columnWidths(const COvDefBlock& block)
{
    std::vector<const COvDefField*> columns;
    for (int g = 0; g < block.GetGridCount(); ++g) {
        const COvDefGrid* grid = block.GetGrid(g);
        for (int c = 0; c < grid->GetColCount(); ++c) {
            const COvDefField* column = grid->GetCol(c);
            // The first grid keeps its virtual columns; only those of later grids are left out.
            if (g > 0 && column->GetProperty_Int(QStringLiteral("FVIRTUAL")) == 1)
                continue;
            // Inserting before the first column that lies strictly further right keeps columns
            // with the same left x in the order they were met.
            const auto after = std::find_if(columns.begin(), columns.end(),
                                            [&](const COvDefField* listed) { return listed->get_fLeftX() > column->get_fLeftX(); });
            columns.insert(after, column);
        }
    }
    QString text;
    for (const COvDefField* column : columns) {
        QString width = QString::asprintf("%.6f", double(column->GetProperty_Float(QStringLiteral("FRIGHTBOTTOMX")) - column->get_fLeftX()));
        // A width of 25 is written as "25", while 12.5 keeps all its digits as "12.500000".
        if (width.endsWith(QStringLiteral(".000000")))
            width.chop(7);
        text += width + QStringLiteral("\r\n");
    }
    return text;
}

// The horizontal extent of a block's heads and the geometry its first head gives.
struct Extent {
    bool started = false;
    // Starts far to the right so that the first widened head replaces it. If no head is widened,
    // 10000 and a right edge of 0 are what gets written.
    float left = 10000.0f;
    float right = 0;
    float top = 0;
    float bottom = 0;
    float rowHeight = 0;
    int rows = 0;

    // Only the first call has an effect; exchange sets the mark and tells whether it was set
    // already. Callers can therefore call it for each column without a test of their own.
    void first(const TABLE_BLOCK_HEAD& head)
    {
        if (std::exchange(started, true))
            return;
        rows = head.nRows;
        rowHeight = head.fRowHeight;
        top = head.fTop;
        bottom = head.fBottom;
    }
    // Separate from first because a virtual column may give the geometry but must not stretch the
    // block. Only left and right grow; top and bottom stay those of the first head.
    void widen(const TABLE_BLOCK_HEAD& head)
    {
        left = std::min(left, head.fLeft);
        right = std::max(right, head.fRight);
    }
    // Call it after the grids have their columns, since columnWidths reads them from the block.
    void writeTo(COvDefBlock& block) const
    {
        block.SetProperty_Float(QStringLiteral("FROWHEIGHT"), rowHeight);
        block.SetProperty_Float(QStringLiteral("FLEFTTOPX"), left);
        block.SetProperty_Float(QStringLiteral("FLEFTTOPY"), top);
        block.SetProperty_Float(QStringLiteral("FRIGHTBOTTOMX"), right);
        block.SetProperty_Float(QStringLiteral("FRIGHTBOTTOMY"), bottom);
        block.SetProperty_Str(QStringLiteral("FCOLSWIDTH"), columnWidths(block));
    }
};

// The key column of a grid marked as such.
void markKeyColumn(COvDefGrid& grid)
{
    const QString key = grid.get_KeyColName();
    if (COvDefField* field = key.isEmpty() ? nullptr : grid.FindField(key))
        field->SetProperty_Int(QStringLiteral("FKEYFIELD"), 1);
}

}  // namespace

// One build of a table from table `page` of a document.
class COvDefTable::DefBuilder {
public:
    // The page number must already be checked, as at() needs a valid index. Heads are numbered
    // from 1, hence the extra slot in m_used; a negative count is taken as 0. m_used is sized from
    // m_page and so has to stay declared after it.
    DefBuilder(COvDefTable& table, COvFileDef& def, int page)
        : m_table(table), m_def(def), m_pageNumber(page), m_page(def.m_arPages.at(page)),
          m_used(size_t(std::max(m_page.nBlockCount, 0)) + 1, false)
    {
    }

    int run();

private:
    // The heads of one block: its chain of columns and its repeats.
    struct Chain {
        int type = COvDefGrid::kOrdinary;
        int rows = 0;
        // Counts the block itself, so a block that is not repeated has 1.
        int repeats = 1;
        float spacing = 0;
        std::vector<std::pair<int, int>> refs;  // head number within the table, cell number (0: none)
    };

    // Turns a number within the table, from 1, into one within the document: with nFirstCell 41,
    // cell 1 is 41 and cell 3 is 43. It returns a reference, so a change to the cell stays in the
    // document.
    TABLE_BIANHAO& cell(int i) { return *m_def.table_bianhao_head(m_page.nFirstCell + i - 1); }
    // Numbered like the cells, but returned as a copy. The number must lie between 1 and
    // nBlockCount, which validHead tests for links taken from the file.
    TABLE_BLOCK_HEAD head(int h) { return *m_def.table_block_head(m_page.nFirstBlock + h - 1); }
    bool validHead(unsigned char link) const { return link >= 1 && link <= m_page.nBlockCount; }
    bool repeatedNames();
    void buildCellGroups();
    int buildRollBlock();
    std::vector<Chain> findChains();
    void indexHeadCells();
    void buildChainBlock(Chain& chain, int position);
    void nameGrids(bool anyChain);

    COvDefTable& m_table;
    COvFileDef& m_def;
    const int m_pageNumber;
    const PAGE_TABLE_INFORMATION m_page;
    // Indexed by head number. The roll block marks its heads here first, so findChains does not
    // build them a second time.
    std::vector<bool> m_used;
    std::array<int, 256> m_headCell{};  // a head's first cell by its one-byte link (0: none)
    // Runs through the whole table, so placeholder names from different blocks do not start again
    // at 1.
    int m_unnamed = 1;
    CDefCellConverter m_converter;
};

// Looks at all cells of the table, including those no group or grid took. Two cells with an empty
// name count as a repeat too.
bool COvDefTable::DefBuilder::repeatedNames()
{
    QSet<QString> seen;
    for (int i = 1; i <= m_page.nCellCount; ++i) {
        const QString name = cell(i).strName;
        if (seen.contains(name))
            return true;
        seen.insert(name);
    }
    return false;
}

// The order of the steps matters: buildCellGroups also resets bad head links, and buildRollBlock
// marks the heads that findChains must leave alone.
int COvDefTable::DefBuilder::run()
{
    buildCellGroups();
    if (m_page.nBlockCount == 0)
        return 0;
    const COvDefBase* group = m_table.GetParent();
    // A table without a parent counts as a process card, as does one in a group whose FTYPE is 1;
    // only these get a roll block.
    const bool processCard = !group || (group->GetNodeType() == kTableGroup && group->GetProperty_Int(QStringLiteral("FTYPE")) == 1);
    if (processCard && m_def.m_nMidColTotal >= 1)
        if (const int r = buildRollBlock(); r < 0)
            return r;
    std::vector<Chain> chains = findChains();
    indexHeadCells();
    for (size_t c = 0; c < chains.size(); ++c)
        buildChainBlock(chains[c], int(c) + 1);
    nameGrids(!chains.empty());
    // Tested after everything is built, so the table is complete even when repeated names are
    // reported. Without chains the names are not checked.
    return !chains.empty() && repeatedNames() ? kRepeatedNames : 0;
}

// Cells under no block head go to the public, private or process-public cell group by their area letter;
// cells without a place that are not virtual, and other letters, are dropped.
void COvDefTable::DefBuilder::buildCellGroups()
{
    const std::pair<QString, int> kinds[] = {{QStringLiteral("公有单格组"), COvDefCellGroup::kPublic},
                                             {m_table.SetPriCellGPName(), COvDefCellGroup::kPrivate},
                                             {QStringLiteral("工序公有单格组"), COvDefCellGroup::kProcessPublic}};
    // All three are made up front, but only those that received cells are attached; the others are
    // freed when the function ends.
    std::unique_ptr<COvDefCellGroup> groups[3];
    for (int g = 0; g < 3; ++g) {
        groups[g] = std::make_unique<COvDefCellGroup>();
        groups[g]->SetName(kinds[g].first);
        groups[g]->SetProperty_Int(QStringLiteral("FFILLTYPE"), kinds[g].second);
        groups[g]->SetParent(&m_table);
    }
    for (int i = 1; i <= m_page.nCellCount; ++i) {
        TABLE_BIANHAO& c = cell(i);
        // In a table with 3 heads a link of 7 becomes 0, and the cell is then handled as a loose
        // one. The change is made in the document itself, so indexHeadCells sees it too.
        if (c.byBlockNo > m_page.nBlockCount && c.byBlockNo != kNoBlock && c.byBlockNo != kVirtualMiddle)
            c.byBlockNo = 0;  // a head the table does not have
        // Cells linked to a head are skipped here because they become grid columns in the later
        // steps.
        if ((c.byBlockNo != 0 && c.byBlockNo != kNoBlock) || (!c.sVirtual && !placed(c)))
            continue;
        const int g = c.cAreaKind == 'c' ? 0 : c.cAreaKind == 'p' ? 1 : c.cAreaKind == 'g' ? 2 : -1;
        if (g < 0)
            continue;
        auto* field = new COvDefField;
        m_converter.CellToField(&m_def, m_page.nFirstCell + i - 1, *field, CDefCellConverter::kCell, m_unnamed);
        groups[g]->AppendCell(field);
    }
    for (auto& group : groups)
        if (group->GetCellCount() > 0)
            m_table.AppendCellGroup(group.release());
}

// The roll block of the middle area: a process grid of its columns, a graph grid per sketch column.
int COvDefTable::DefBuilder::buildRollBlock()
{
    COvDefBlock* roll = m_table.AppendBlock(new COvDefBlock);
    roll->SetName(QStringLiteral("滚动块"));
    roll->SetProperty_Int(QStringLiteral("FROLL"), 1);
    COvDefGrid* process = roll->AppendGrid(new COvDefGrid);
    process->set_GridType(COvDefGrid::kProcess);
    process->SetProperty_Int(QStringLiteral("FGYGRID"), 1);
    Extent extent;
    for (int i = 1; i <= m_def.m_nMidColTotal; ++i) {
        // These numbers already count through the whole document, so they go to table_bianhao_head
        // directly and not through cell().
        const int cellNo = m_def.m_nMidCols[i];
        const TABLE_BIANHAO c = *m_def.table_bianhao_head(cellNo);
        if (!c.sVirtual) {
            // A virtual column needs no head, but any other one with a link outside the table ends
            // the build. The block is attached by then and stays in the table.
            if (!validHead(c.byBlockNo))
                return kBadFileData;
            m_used[c.byBlockNo] = true;
            extent.first(head(c.byBlockNo));
            extent.widen(head(c.byBlockNo));
        }
        auto* field = new COvDefField;
        m_converter.CellToField(&m_def, cellNo, *field, CDefCellConverter::kGridColumn, m_unnamed);
        const bool sketch = c.strName.contains(kSketchArea);
        field->SetProperty_Int(QStringLiteral("FGRAPH"), sketch ? 1 : 0);
        field->SetProperty_Int(QStringLiteral("FKEYFIELD"), sketch ? 1 : 0);
        // Each sketch column gets a graph grid of its own, in which it is the only column and the
        // key.
        if (sketch) {
            COvDefGrid* graph = roll->AppendGrid(new COvDefGrid);
            graph->set_GridType(COvDefGrid::kGraph);
            graph->AddarCols(field);
        } else {
            process->AddarCols(field);
        }
    }
    roll->SetRowCount(extent.rows);
    markKeyColumn(*process);
    // The middle-area record of the first two tables (table 0 is a single DEF's).
    const int record = m_pageNumber == 0 ? 1 : m_pageNumber <= 2 ? m_pageNumber : 0;
    // Tables 0 and 1 use record 1 and table 2 uses record 2; from table 3 on there is none, and
    // FSUM, FBETWEEN and FEXTENDED are not set here.
    if (record) {
        const TABLE_MIDDLE_HEAD& middle = m_def.m_middle[record];
        roll->SetProperty_Int(QStringLiteral("FSUM"), middle.nRepeat);
        roll->SetProperty_Float(QStringLiteral("FBETWEEN"), middle.fRepeatGap);
        roll->SetProperty_Str(QStringLiteral("FEXTENDED"), QStringLiteral("标题区高度=") + QString::asprintf("%f", double(middle.fTitleHeight)));
    }
    // Has to wait for the loop above, as the column widths come from the grids filled there.
    extent.writeTo(*roll);
    m_converter.GroupHeadsToProperty(&m_def, *roll);
    return 0;
}

// Each chain is found from whichever of its heads comes first by number, then walked from its
// leftmost link on. Heads already used, without a place or marked as repeats start no chain.
std::vector<COvDefTable::DefBuilder::Chain> COvDefTable::DefBuilder::findChains()
{
    std::vector<Chain> chains;
    for (int h = 1; h <= m_page.nBlockCount; ++h) {
        const TABLE_BLOCK_HEAD start = head(h);
        // The byte is read as signed: 1 to 127 marks a repeat, while 0 and 128 to 255 do not.
        if (m_used[size_t(h)] || !placed(start) || static_cast<signed char>(start.cPrevRepeat) > 0)
            continue;  // a repeat of another head, or no head at all
        // The first head of the block: back along cPrev, the starting head itself after too long a walk.
        int first = h;
        // Starting at head 2 with cPrev 1, the walk ends at head 1. If 49 steps have been made and
        // there is still a valid link, the links are taken for a circle and the walk is given up.
        for (int steps = 0; validHead(head(first).cPrev); ++steps) {
            if (steps == kMostSteps) {
                first = h;
                break;
            }
            first = head(first).cPrev;
        }
        Chain chain;
        // The row count comes from the head where the search started, which need not be the first
        // column.
        chain.rows = start.nRows;
        m_used[size_t(first)] = true;
        chain.refs.push_back({first, 0});
        for (int steps = 0, at = first; steps < kMostSteps; ++steps) {
            const unsigned char next = head(at).cNext;
            // The test of m_used also ends a circle, because each head is marked as soon as it
            // joins the chain.
            if (!validHead(next) || m_used[next])
                break;
            m_used[next] = true;
            chain.refs.push_back({next, 0});
            at = next;
        }
        // Follows the repeats of the first column only. They are not marked in m_used; their
        // cPrevRepeat is what keeps them from starting chains.
        for (int steps = 1, at = first; steps <= kMostSteps; ++steps) {
            const unsigned char next = head(at).cNextRepeat;
            if (!validHead(next))
                break;
            ++chain.repeats;
            // Measured once, between the first column and its first repeat: left edges at 10 and
            // 110 give 100.
            if (steps == 1)
                chain.spacing = head(next).fLeft - head(first).fLeft;
            at = next;
        }
        chains.push_back(chain);
    }
    return chains;
}

// One pass over the cells: a cell links its head by one byte, so a head past 255 has none.
void COvDefTable::DefBuilder::indexHeadCells()
{
    // Runs backwards so that the lowest cell of a head is written last and stays. The numbers
    // stored count through the whole document.
    for (int i = m_page.nCellCount; i >= 1; --i)
        m_headCell[cell(i).byBlockNo] = m_page.nFirstCell + i - 1;
}

void COvDefTable::DefBuilder::buildChainBlock(Chain& chain, int position)
{
    for (auto& [h, cellNo] : chain.refs) {
        if (h >= 1 && size_t(h) < m_headCell.size())
            cellNo = m_headCell[size_t(h)];
        // One sketch column turns the whole block into a graph block, so this loop must finish
        // before the block is named and its grid typed.
        if (cellNo && m_def.table_bianhao_head(cellNo)->strName.contains(kSketchArea))
            chain.type = COvDefGrid::kGraph;
    }
    COvDefBlock* block = m_table.AppendBlock(new COvDefBlock);
    block->SetRowCount(chain.rows);
    block->SetProperty_Int(QStringLiteral("FROLL"), 0);
    block->SetProperty_Int(QStringLiteral("FSUM"), chain.repeats);
    block->SetProperty_Float(QStringLiteral("FBETWEEN"), chain.spacing);
    // The number is the chain's position, graph blocks counted: an ordinary, a graph and another
    // ordinary chain are named 块1, 图形块 and 块3.
    block->SetName(chain.type == COvDefGrid::kGraph ? QStringLiteral("图形块") : QStringLiteral("块%1").arg(position));
    COvDefGrid* grid = block->AppendGrid(new COvDefGrid);
    grid->set_GridType(chain.type);
    grid->SetProperty_Int(QStringLiteral("FGYGRID"), 0);
    Extent extent;
    for (const auto& [h, cellNo] : chain.refs) {
        const TABLE_BLOCK_HEAD columnHead = head(h);
        extent.first(columnHead);
        auto* field = new COvDefField;
        // A head without a cell still becomes a column, with a made-up name and the head's own
        // rectangle, so the columns keep matching the heads.
        if (!cellNo) {
            field->SetName(QStringLiteral("!未定义%1").arg(m_unnamed++));
            for (const char* key : {"FTYPE", "FFMTSHOW", "FFMTPRINT", "FDATANULL", "FEDIT"})
                field->SetProperty_Int(QString::fromLatin1(key), 1);
            field->SetProperty_Str(QStringLiteral("FFMTSHOWCHAR"), {});
            field->SetProperty_Str(QStringLiteral("FFMTPRINTCHAR"), {});
            field->SetProperty_Str(QStringLiteral("FDATATYPE"), QStringLiteral("0"));
            field->SetProperty_Float(QStringLiteral("FLEFTTOPX"), columnHead.fLeft);
            field->SetProperty_Float(QStringLiteral("FLEFTTOPY"), columnHead.fTop);
            field->SetProperty_Float(QStringLiteral("FRIGHTBOTTOMX"), columnHead.fRight);
            field->SetProperty_Float(QStringLiteral("FRIGHTBOTTOMY"), columnHead.fBottom);
        } else {
            m_converter.CellToField(&m_def, cellNo, *field, CDefCellConverter::kGridColumn, m_unnamed);
        }
        // The test for 0 comes first because 0 is not a cell number and must not reach
        // table_bianhao_head.
        if (!cellNo || !m_def.table_bianhao_head(cellNo)->sVirtual)
            extent.widen(columnHead);
        field->SetProperty_Int(QStringLiteral("FGRAPH"), chain.type == COvDefGrid::kGraph ? 1 : 0);
        grid->AddarCols(field);
    }
    markKeyColumn(*grid);
    extent.rows = chain.rows;
    extent.writeTo(*block);
}

// Top grids named by their key columns: with chains the ordinary grids first, then the process grids
// (naming their blocks' process grid), then the graph grids; without, in block and grid order.
void COvDefTable::DefBuilder::nameGrids(bool anyChain)
{
    // A negative type stands for grids of any type.
    const auto pass = [&](int onlyType) {
        for (int b = 0; b < m_table.GetBlockCount(); ++b) {
            COvDefBlock* block = m_table.GetBlock(b);
            for (int g = 0; g < block->GetGridCount(); ++g) {
                COvDefGrid* grid = block->GetGrid(g);
                const int type = grid->get_GridType();
                if (onlyType >= 0 && type != onlyType)
                    continue;
                // Names are handed out by a running list, so the order of the passes decides which
                // grid gets which name. The block takes over the process grid's name only after it
                // is set.
                m_table.SetGridNameInDef(grid);
                if (type == COvDefGrid::kProcess)
                    block->set_GxGridName(grid->GetName());
            }
        }
    };
    if (!anyChain)
        return pass(-1);
    for (const int type : {COvDefGrid::kOrdinary, COvDefGrid::kProcess, COvDefGrid::kGraph})
        pass(type);
}

// Returns kGeneralError for a page outside the document and for any exception. Old content is
// released before the check, so it is gone even then, and whatever was built before an exception
// stays attached.
int COvDefTable::LoadFromDef(COvFileDef* def, int page)
{
    try {
        ReleaseData();
        if (page < 0 || page >= def->m_arPages.size())
            return kGeneralError;
        SetProperty_Int(QStringLiteral("FVALID"), 1);  // a table read from a file is one in use
        return DefBuilder(*this, *def, page).run();
    } catch (...) {
        return kGeneralError;
    }
}

// Inside a template the names are shared by all its tables; a table without a root uses its own
// list. The cast is unchecked, so a root must be a COvDefTemplate. A key column 工序号 gives the base
// name 工序号网格.
void COvDefTable::SetGridNameInDef(COvDefGrid* grid)
{
    COvDefBase* root = GetRoot();
    COvGridNameList& names = root ? static_cast<COvDefTemplate*>(root)->GridNameList() : m_gridNames;
    grid->SetName(names.Next(grid->get_KeyColName() + QStringLiteral("网格")));
}

int COvDefTemplate::LoadFromDef(const QString& name, int type, COvFileDef* def)
{
    try {
        ReleaseData();
        set_nKeyColMode(1);
        SetName(name);
        SetProperty_Int(QStringLiteral("FTYPE"), type);
        SetProperty_Int(QStringLiteral("FVALID"), 1);
        // The groups in the order they are attached; a table's kind picks its group.
        const std::pair<QString, int> kinds[] = {{QStringLiteral("封面"), kCover}, {QStringLiteral("过程卡"), kProcessCard},
                                                 {QStringLiteral("过程卡附页"), kContinuation},
                                                 {QStringLiteral("工序卡"), kOperationCard},
                                                 {QStringLiteral("技术文档"), kTechnicalDocument}};
        std::unique_ptr<COvDefTableGroup> groups[5];
        for (int g = 0; g < 5; ++g) {
            groups[g] = std::make_unique<COvDefTableGroup>();
            groups[g]->SetName(kinds[g].first);
            groups[g]->SetProperty_Int(QStringLiteral("FTYPE"), kinds[g].second);
            groups[g]->SetProperty_Int(QStringLiteral("FVALID"), 1);
            // The groups are not attached yet, but their tables need the way up to this template
            // for the shared grid names.
            groups[g]->SetParent(this);
        }
        // Starts at 1 because table 0 is the one of a single DEF, and stops at the stored pages if
        // the count claims more.
        for (int t = 1; t <= def->m_nPageCount && t < def->m_arPages.size(); ++t) {
            const PAGE_TABLE_INFORMATION& page = def->m_arPages[t];
            // Kind 1 goes to 过程卡, 3 to 过程卡附页 and 4 to 封面. Kind 2 goes to 工序卡 when the template's
            // type is 0 and to 技术文档 otherwise. Any other kind ends the load before a group is
            // attached.
            const int g = page.cType == 1 ? 1 : page.cType == 3 ? 2 : page.cType == 4 ? 0 : page.cType == 2 ? (type != 0 ? 4 : 3) : -1;
            if (g < 0)
                return kGeneralError;
            auto* table = new COvDefTable;
            // Drops the last four characters, the dot and extension of a name such as A.cha; a
            // shorter name becomes empty.
            table->SetName(page.strFileName.left(std::max<qsizetype>(page.strFileName.size() - 4, 0)));
            // Must come before LoadFromDef, which reads the group's FTYPE to decide on a roll
            // block and climbs to the template to name the grids.
            table->SetParent(groups[g].get());
            table->LoadFromDef(def, t);
            groups[g]->AppendTable(table);
        }
        for (auto& group : groups)
            if (group->GetTableCount() > 0)
                AppendTableGroup(group.release());
        // Looks among the attached groups, so it has to follow the loop above. Only the first
        // process card is linked, to the second one.
        if (const COvDefTableGroup* cards = GetTableGroup(kProcessCard); cards && cards->GetTableCount() > 1)
            cards->GetTableAt(0)->SetNextPageName(cards->GetTableAt(1)->GetName());
        return 0;
    } catch (...) {
        return kGeneralError;
    }
}
