/*
 * Keeps the cards of a template and answers three questions about them: where a grid, cell group
 * or field is found by name, how pages chain, and whether one table can continue another. A table
 * group owns its tables, and a table owns its blocks and cell groups, so copies are deep and
 * releasing a parent drops what lies below it. The paging queries need the table to sit in a
 * group, because they compare it with its siblings. They also fill a cached next-page name on the
 * tables they ask, so reading them changes state.
 */
#include "ordrane/OvDefTable.h"

namespace {

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool holdsGraphGrid(COvDefBlock& block)
{
    for (int i = 0; i < block.GetGridCount(); ++i)
        if (block.GetGrid(i)->IsGridType_Graph())
            return true;
    return false;
}

// The grid of the first page matching a continuation grid: same name, process flag and key column, looked
// for among the top grids before the first graph grid.
COvDefGrid* matchingGrid(COvDefBlock& first, COvDefGrid& wanted)
{
    // The scan ends at the first graph grid, so a like-named grid placed after one is not found,
    // even when it would match in each of the three points.
    for (int i = 0; i < first.GetGridCount(); ++i) {
        COvDefGrid* grid = first.GetGrid(i);
        if (grid->IsGridType_Graph())
            break;
        if (sameText(grid->GetName(), wanted.GetName()) && grid->IsGridType_GongXv() == wanted.IsGridType_GongXv() &&
            sameText(grid->get_KeyColName(), wanted.get_KeyColName()))
            return grid;
    }
    return nullptr;
}

}  // namespace

// Delegating to the default constructor leaves the connection null before the assignment runs, and
// the assignment does not touch it.
COvDefTable::COvDefTable(const COvDefTable& other) : COvDefTable()
{
    *this = other;
}

COvDefTable& COvDefTable::operator=(const COvDefTable& other)
{
    if (this == &other)
        return *this;
    COvDefBase::operator=(other);
    copyChildren(other.m_blocks, m_blocks, this);
    copyChildren(other.m_cellGroups, m_cellGroups, this);
    // The resolved next-page name travels with the copy. The connection and the grid-name counter
    // are left out, so an assigned table keeps the ones it had.
    m_nextPage = other.m_nextPage;
    return *this;
}

COvDefTable::~COvDefTable() = default;

void COvDefTable::ReleaseData()
{
    m_blocks.clear();
    m_cellGroups.clear();
    m_nextPage.clear();
    m_gridNames.ResetCounter();
    COvDefBase::ReleaseData();
}

COvDefBlock* COvDefTable::GetBlock(int i) const
{
    return childAt(m_blocks, i);
}

COvDefCellGroup* COvDefTable::GetCellGroup(int i) const
{
    return childAt(m_cellGroups, i);
}

COvDefGrid* COvDefTable::FindGrid(const QString& name)
{
    for (const auto& block : m_blocks)
        if (COvDefGrid* found = block->FindGrid(name))
            return found;
    return nullptr;
}

COvDefCellGroup* COvDefTable::FindCellGroup(const QString& name) const
{
    for (const auto& group : m_cellGroups)
        if (sameText(group->GetName(), name))
            return group.get();
    return nullptr;
}

COvDefField* COvDefTable::FindField(const QString& name)
{
    // Blocks are asked before cell groups, so when a grid column and a cell share a name the
    // column wins.
    for (const auto& block : m_blocks)
        if (COvDefField* found = block->FindField(name))
            return found;
    for (const auto& group : m_cellGroups)
        if (COvDefField* found = group->FindField(name))
            return found;
    return nullptr;
}

std::vector<COvDefTable*> COvDefTable::siblings() const
{
    std::vector<COvDefTable*> others;
    const COvDefBase* parent = GetParent();
    // The node-type test is what makes the static_cast below valid; a table with no parent, or
    // under another kind of node, simply has no siblings.
    if (!parent || parent->GetNodeType() != kTableGroup)
        return others;
    const auto* group = static_cast<const COvDefTableGroup*>(parent);
    for (int i = 0; i < group->GetTableCount(); ++i)
        if (group->GetTableAt(i) != this)
            others.push_back(group->GetTableAt(i));
    return others;
}

QString COvDefTable::GetNextPageName(int noFallback)
{
    // The identifier is resolved to a name once and kept in m_nextPage. With FNEXTCHAID "t2" and a
    // sibling of identifier "T2" named "B", the first call stores and returns "B" and later calls
    // skip the search. A name set by SetNextPageName also prevents it.
    const QString nextId = GetProperty_Str(QStringLiteral("FNEXTCHAID"));
    if (m_nextPage.isEmpty() && !nextId.isEmpty())
        for (COvDefTable* other : siblings())
            if (sameText(other->GetID(), nextId)) {
                m_nextPage = other->GetName();
                break;
            }
    return noFallback == 0 && m_nextPage.isEmpty() ? GetName() : m_nextPage;
}

int COvDefTable::IsFirstPage()
{
    for (COvDefTable* other : siblings()) {
        // Passing 1 suppresses the fallback to the sibling's own name, so an empty result means
        // that it has no next page.
        const QString next = other->GetNextPageName(1);
        if (!next.isEmpty() && sameText(next, GetName()))
            return 0;
    }
    return 1;
}

QString COvDefTable::GetFirstPageName()
{
    // Besides answering, IsFirstPage makes the siblings it visits resolve their next page, which
    // the loop below reads straight from m_nextPage.
    if (IsFirstPage())
        return GetName();
    for (COvDefTable* other : siblings())
        if (other->GetName() != GetName() && other->IsFirstPage() && sameText(other->m_nextPage, GetName()))
            return other->GetName();
    return {};
}

int COvDefTable::isCanUseToNextPage(COvDefTable* next, QString& reason)
{
    reason.clear();
    for (const auto& block : next->m_blocks) {
        if (holdsGraphGrid(*block))
            continue;
        reason = continuationMismatch(next, block.get());
        if (!reason.isEmpty())
            return 0;
    }
    // Two tables without blocks fit each other. A next page without blocks is refused when this
    // one has some, and the reason then stays empty.
    return next->m_blocks.empty() && !m_blocks.empty() ? 0 : 1;
}

// Why a block of the continuation page has no like on this first page; empty when it has.
QString COvDefTable::continuationMismatch(COvDefTable* next, COvDefBlock* nextBlock)
{
    // The first block with the same name and roll flag is the only one compared; a later block
    // that also qualifies is not tried.
    const auto first = std::find_if(m_blocks.begin(), m_blocks.end(), [&](const auto& b) {
        return sameText(b->GetName(), nextBlock->GetName()) && b->IsRoll() == nextBlock->IsRoll();
    });
    if (first == m_blocks.end())
        return QStringLiteral("续页中的(%1.%2)在首页(%3)中未找到“同名、同滚动属性”的块")
            .arg(next->GetName(), nextBlock->GetName(), GetName());
    for (int g = 0; g < nextBlock->GetGridCount(); ++g) {
        COvDefGrid* grid = nextBlock->GetGrid(g);
        const COvDefGrid* like = matchingGrid(**first, *grid);
        if (!like)
            return QStringLiteral("续页中的(%1.%2.%3)在首页(%4)中未找到“同名、同工序网格属性、同主关键列”的网格")
                .arg(next->GetName(), nextBlock->GetName(), grid->GetName(), GetName());
        if (like->GetColCount() != grid->GetColCount())
            return QStringLiteral("续页中的(%1.%2.%3)与首页(%4)中的同名网格的列总数不一致")
                .arg(next->GetName(), nextBlock->GetName(), grid->GetName(), GetName());
        // Equal column counts were established above, so here only the names are looked up,
        // ignoring case. Column order does not matter: A, B, C is accepted against C, A, B.
        for (int c = 0; c < grid->GetColCount(); ++c) {
            const QString column = grid->GetCol(c)->GetName();
            QStringList names;
            like->get_ColNames(names);
            if (!names.contains(column, Qt::CaseInsensitive))
                return QStringLiteral("续页中的(%1.%2.%3.%4)在首页(%5)中未找到“同名”的列")
                    .arg(next->GetName(), nextBlock->GetName(), grid->GetName(), column, GetName());
        }
    }
    return {};
}

// Table group --------------------------------------------------------------------------------------------

COvDefTableGroup::COvDefTableGroup(const COvDefTableGroup& other) : COvDefTableGroup()
{
    *this = other;
}

COvDefTableGroup& COvDefTableGroup::operator=(const COvDefTableGroup& other)
{
    if (this == &other)
        return *this;
    COvDefBase::operator=(other);
    copyChildren(other.m_tables, m_tables, this);
    return *this;
}

COvDefTableGroup::~COvDefTableGroup() = default;

void COvDefTableGroup::ReleaseData()
{
    m_tables.clear();
    COvDefBase::ReleaseData();
}

COvDefTable* COvDefTableGroup::GetTable(const QString& name) const
{
    for (const auto& table : m_tables)
        if (sameText(table->GetName(), name))
            return table.get();
    return nullptr;
}

COvDefTable* COvDefTableGroup::GetTableAt(int i) const
{
    return childAt(m_tables, i);
}
