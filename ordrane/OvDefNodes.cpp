/*
 * Keeps a table definition as a tree in memory: blocks hold grids, grids hold columns and child
 * grids, and cell groups hold cells. Parents own their children through unique_ptr vectors, while
 * upward walks along GetParent find the enclosing grid or block, so a node should be attached
 * before its type or key column is worked out. A block and its grids share the process grid's
 * name: deriveTypeAndKey writes it to the block and get_GridType compares against it. Searches
 * return borrowed pointers, which die when the owner releases its children.
 */
#include "ordrane/OvDefNodes.h"

#include "basnell/CappStr.h"
#include "basnell/OvConfigReader.h"
#include "ordrane/OvDefTemplate.h"

namespace {

// Exactly representable as a float, so get_fLeftX can compare it with ==.
constexpr float kVirtualLeftX = -10000.0f;

COvDefField* fieldNamed(const std::vector<std::unique_ptr<COvDefField>>& fields, const QString& name)
{
    for (const auto& f : fields)
        if (f->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

}  // namespace

float COvDefField::get_fLeftX() const
{
    const float x = GetProperty_Float(QStringLiteral("FLEFTTOPX"));
    return x == kVirtualLeftX ? 0.0f : x;
}

// Grid ---------------------------------------------------------------------------------------------------

COvDefGrid::COvDefGrid(const COvDefGrid& other) : COvDefGrid()
{
    *this = other;
}

COvDefGrid& COvDefGrid::operator=(const COvDefGrid& other)
{
    if (this == &other)
        return *this;
    COvDefBase::operator=(other);
    copyChildren(other.m_cols, m_cols, this);
    copyChildren(other.m_children, m_children, this);
    m_keyCol = other.m_keyCol;
    m_gridType = other.m_gridType;
    return *this;
}

COvDefGrid::~COvDefGrid() = default;

void COvDefGrid::ReleaseData()
{
    m_cols.clear();
    m_children.clear();
    m_keyCol.clear();
    // The reset goes to kOrdinary and not to a negative value, so get_GridType reports a released
    // grid as ordinary without working the type out.
    m_gridType = kOrdinary;
    COvDefBase::ReleaseData();
}

COvDefGrid* COvDefGrid::FindGrid(const QString& name)
{
    if (GetName() == name)
        return this;
    for (const auto& child : m_children)
        if (COvDefGrid* found = child->FindGrid(name))
            return found;
    return nullptr;
}

COvDefField* COvDefGrid::FindField(const QString& name)
{
    // The name loses one postfix per round: "A_2_1", then "A_2", then "A". Every cut shortens it,
    // so the loop ends once no underscore is left. A child call runs its own whole series of cuts,
    // so for "A_2" a child's column "A" is returned ahead of this grid's own "A".
    for (QString wanted = name;;) {
        if (COvDefField* own = fieldNamed(m_cols, wanted))
            return own;
        for (const auto& child : m_children)
            if (COvDefField* found = child->FindField(wanted))
                return found;
        // A name carrying a postfix ("_2") finds the column named without it.
        const qsizetype underscore = wanted.lastIndexOf(QLatin1Char('_'));
        if (underscore < 0)
            return nullptr;
        wanted.truncate(underscore);
    }
}

void COvDefGrid::AddarCols(COvDefField* field)
{
    const float x = field->get_fLeftX();
    // A left x of 0.0 means no position, and such a column goes to the end. With columns at 10 and
    // 30, one at 20 lands before the 30; one at 10 lands after the existing 10, because the test
    // is strictly greater.
    auto place = m_cols.end();
    if (x != 0.0f)
        place = std::find_if(m_cols.begin(), m_cols.end(), [x](const auto& c) { return c->get_fLeftX() > x; });
    field->SetParent(this);
    m_cols.emplace(place, field);
}

COvDefGrid* COvDefGrid::AppendChildByGridID(const QString& id)
{
    for (const auto& child : m_children)
        if (child->GetID() == id)
            return child.get();
    COvDefGrid* grid = AppendChildGrid(new COvDefGrid);
    grid->LoadFromDB(id);
    return grid;
}

void COvDefGrid::AppendPostFix(const char* postfix)
{
    // One postfix is remembered per grid, so each call needs its RemovePostFix before the next
    // one.
    m_postfix = QString::fromUtf8(postfix);
    for (const auto& c : m_cols)
        c->SetName(c->GetName() + m_postfix);
    m_keyCol += m_postfix;
    for (const auto& child : m_children)
        child->AppendPostFix(postfix);
}

void COvDefGrid::RemovePostFix()
{
    const qsizetype cut = m_postfix.size();
    // The cut goes by length and the characters are not compared: with "_2", "A_2" becomes "A",
    // but a column added meanwhile as "ABC" would become "A". chopped() must not get more than the
    // string's length, hence the min; chop() on the key name accepts a larger count.
    for (const auto& c : m_cols)
        c->SetName(c->GetName().chopped(std::min(cut, c->GetName().size())));
    m_keyCol.chop(cut);
    m_postfix.clear();
    for (const auto& child : m_children)
        child->RemovePostFix();
}

COvDefGrid* COvDefGrid::GetParentGridNode() const
{
    COvDefBase* parent = GetParent();
    return parent && parent->GetNodeType() == kGrid ? static_cast<COvDefGrid*>(parent) : nullptr;
}

COvDefGrid* COvDefGrid::GetRootGridNode()
{
    COvDefGrid* grid = this;
    while (COvDefGrid* up = grid->GetParentGridNode())
        grid = up;
    // A topmost grid without a parent gives null, so callers have to check the result even though
    // the walk starts from a grid.
    return grid->GetParent() ? grid : nullptr;
}

COvDefGrid* COvDefGrid::GetChildrenGridNode(int i) const
{
    return childAt(m_children, i);
}

COvDefField* COvDefGrid::GetCol(int i) const
{
    return childAt(m_cols, i);
}

int COvDefGrid::get_ColNames(QStringList& names) const
{
    names.clear();
    for (const auto& c : m_cols)
        names << c->GetName();
    return 1;
}

void COvDefGrid::GetAllGridName(QStringList& names) const
{
    names.clear();
    names << GetName();
    for (const auto& child : m_children) {
        // The child's call clears the list it is given, so passing names straight down would wipe
        // what has been gathered so far.
        QStringList below;
        child->GetAllGridName(below);
        names << below;
    }
}

int COvDefGrid::GetGraphDef(QStringList& columns, QStringList& buffers)
{
    if (IsGridType_Graph()) {
        const auto last = std::find_if(m_cols.rbegin(), m_cols.rend(), [](const auto& c) { return c->IsGraph() != 0; });
        if (last != m_cols.rend()) {
            // Both lists grow together, so equal indexes belong to the same grid. Neither is
            // cleared here, which lets the recursion append; the caller supplies them empty if it
            // wants this tree alone.
            columns << (*last)->GetName();
            buffers << get_strBuffName();
        }
    }
    for (const auto& child : m_children)
        child->GetGraphDef(columns, buffers);
    return 0;
}

int COvDefGrid::get_GridType()
{
    if (m_gridType >= 0)
        return m_gridType;
    COvDefGrid* root = GetRootGridNode();
    COvDefBase* holder = root ? root->GetParent() : nullptr;
    if (holder && holder->GetNodeType() == kBlock && static_cast<COvDefBlock*>(holder)->get_GxGridName() == GetName())
        return m_gridType = kProcess;
    if (std::any_of(m_cols.begin(), m_cols.end(), [](const auto& c) { return c->IsGraph() != 0; }))
        return m_gridType = kGraph;
    // Not stored, unlike the other two results: the type stays negative and is worked out again
    // next time, so a graph column added later still counts.
    return kOrdinary;
}

// A grid whose FGYGRID is 1 or absent is the process grid and names itself to its block.
void COvDefGrid::deriveTypeAndKey(TypeFrom rule)
{
    const bool process = !GetIntProperties().contains(QStringLiteral("FGYGRID")) ||
                         GetProperty_Int(QStringLiteral("FGYGRID")) == 1;
    if (process) {
        m_gridType = kProcess;
        // The nearest block may be several grids up, so the parent chain and this grid's name must
        // be in place before this runs.
        for (COvDefBase* up = GetParent(); up; up = up->GetParent())
            if (up->GetNodeType() == kBlock) {
                static_cast<COvDefBlock*>(up)->set_GxGridName(GetName());
                break;
            }
    }
    // The walk stops at the first key column, or after the first column if a key name was already
    // stored. Under EveryColumnWalked the last column walked decides the type: a graph column
    // followed by a plain key column gives kOrdinary, whereas FirstColumn gives kGraph.
    for (size_t i = 0; i < m_cols.size(); ++i) {
        if (m_cols[i]->GetProperty_Int(QStringLiteral("FKEYFIELD")) == 1)
            m_keyCol = m_cols[i]->GetName();
        if (!process && (i == 0 || rule == TypeFrom::EveryColumnWalked))
            m_gridType = m_cols[i]->IsGraph() ? kGraph : kOrdinary;
        if (!m_keyCol.isEmpty())
            break;
    }
}

// The reader of ovcapp.cfg beside the library, made once: a missing file is told once, and every lookup
// after it reads nothing and keeps to the built-in names.
static COvConfigReader& keyColumnConfig()
{
    static COvConfigReader reader(QStringLiteral("ovcapp.cfg"));
    return reader;
}

// Key-column candidates: the built-in names first, then those of ovcapp.cfg.
QStringList COvDefGrid::keyCandidates()
{
    const bool process = IsGridType_GongXv();
    QStringList names = process ? QStringList{QStringLiteral("工序号"), QStringLiteral("序号"), QStringLiteral("编号")}
                                : QStringList{QStringLiteral("工步号"), QStringLiteral("序号")};
    const QString configured =
        keyColumnConfig().ReadField(QStringLiteral("排序关键列"), process ? QStringLiteral("工序") : QStringLiteral("工步"),
                                    process ? QStringLiteral("工序号;序号;编号;") : QStringLiteral("工步号;序号;"));
    if (configured.isEmpty())
        return names;
    int count = 0;
    QStringList pieces;
    CCappStr::GetStrList(configured, count, pieces, QStringLiteral(";"));
    // An empty piece ends the list, so names after it are ignored. Names repeating the built-in
    // ones are harmless, since get_KeyColName stops at the first match.
    for (const QString& piece : std::as_const(pieces)) {
        if (piece.isEmpty())
            break;
        names << piece;
    }
    return names;
}

QString COvDefGrid::get_KeyColName()
{
    if (!m_keyCol.isEmpty())
        return m_keyCol;
    const COvDefBase* root = GetRoot();
    // The cast requires any root returned here to be a COvDefTemplate; without a root, mode 1
    // applies.
    const int mode = root ? static_cast<const COvDefTemplate*>(root)->get_nKeyColMode() : 1;
    if (mode == 1) {
        // Candidates form the outer loop, so their order outranks column order: an ordinary grid
        // with columns 序号, 工步号 gets 工步号. The result is stored and later column changes do not
        // alter it until the key name is set or released.
        for (const QString& candidate : keyCandidates())
            for (const auto& c : m_cols)
                if (c->GetName() == candidate)
                    return m_keyCol = candidate;
    }
    if (!m_cols.empty())
        m_keyCol = m_cols.front()->GetName();
    return m_keyCol;
}

// Block --------------------------------------------------------------------------------------------------

COvDefBlock::COvDefBlock(const COvDefBlock& other) : COvDefBlock()
{
    *this = other;
}

COvDefBlock& COvDefBlock::operator=(const COvDefBlock& other)
{
    if (this == &other)
        return *this;
    COvDefBase::operator=(other);
    copyChildren(other.m_grids, m_grids, this);
    m_gridNames = other.m_gridNames;
    m_rowCount = other.m_rowCount;
    // Held as a name rather than a pointer, so it fits the copied grids without being remapped.
    m_processGrid = other.m_processGrid;
    return *this;
}

COvDefBlock::~COvDefBlock() = default;

void COvDefBlock::ReleaseData()
{
    m_grids.clear();
    m_gridNames.clear();
    m_processGrid.clear();
    m_rowCount = 0;
    COvDefBase::ReleaseData();
}

QString COvDefBlock::get_GxGridName()
{
    // A block that is not a roll block also drops a name set earlier by a grid. In a roll block
    // the first grid's name is stored on first use, so grids appended before it later do not
    // change the answer.
    if (!IsRoll())
        m_processGrid.clear();
    else if (m_processGrid.isEmpty() && !m_grids.empty())
        m_processGrid = m_grids.front()->GetName();
    return m_processGrid;
}

COvDefGrid* COvDefBlock::FindGrid(const QString& name)
{
    for (const auto& grid : m_grids)
        if (COvDefGrid* found = grid->FindGrid(name))
            return found;
    return nullptr;
}

COvDefField* COvDefBlock::FindField(const QString& name)
{
    // Each grid tries its shortened names before the next grid is asked: for "A_2", a column "A"
    // in the first grid wins over "A_2" in the second.
    for (const auto& grid : m_grids)
        if (COvDefField* found = grid->FindField(name))
            return found;
    return nullptr;
}

void COvDefBlock::GetAllGridName(QStringList& names) const
{
    names.clear();
    for (const auto& grid : m_grids) {
        QStringList below;
        grid->GetAllGridName(below);
        names << below;
    }
}

COvDefGrid* COvDefBlock::GetGrid(int i) const
{
    return childAt(m_grids, i);
}

// Cell group ---------------------------------------------------------------------------------------------

COvDefCellGroup::COvDefCellGroup(const COvDefCellGroup& other) : COvDefCellGroup()
{
    *this = other;
}

COvDefCellGroup& COvDefCellGroup::operator=(const COvDefCellGroup& other)
{
    if (this == &other)
        return *this;
    COvDefBase::operator=(other);
    copyChildren(other.m_cells, m_cells, this);
    return *this;
}

COvDefCellGroup::~COvDefCellGroup() = default;

void COvDefCellGroup::ReleaseData()
{
    m_cells.clear();
    COvDefBase::ReleaseData();
}

int COvDefCellGroup::get_nCellGroupType() const
{
    // The default is passed explicitly because a stored 0 means kPrivate and must stay distinct
    // from an absent property.
    return GetIntProperties().value(QStringLiteral("FFILLTYPE"), kPublic);
}

int COvDefCellGroup::get_ColNames(QStringList& names) const
{
    names.clear();
    for (const auto& c : m_cells)
        names << c->GetName();
    return 1;
}

void COvDefCellGroup::AddField(const COvDefField* field)
{
    // Names differing in case count as different here, while FindField ignores case and returns
    // whichever was added first. The field must not be null.
    for (const auto& c : m_cells)
        if (c->GetName() == field->GetName())
            return;
    m_cells.push_back(std::make_unique<COvDefField>(*field));  // keeps the given field's parent
}

COvDefField* COvDefCellGroup::FindField(const QString& name) const
{
    return fieldNamed(m_cells, name);
}

COvDefField* COvDefCellGroup::GetCell(int i) const
{
    return childAt(m_cells, i);
}
