/*
 * Searches and summarises a template's tree of table groups, tables, blocks, grids and cells.
 * Lookups walk the groups in stored order and return the first hit as a pointer the tree still
 * owns, so it dies with ReleaseData or an assignment. The public cells are the exception: they are
 * gathered from the tables on demand into a group the template itself holds. Only the table
 * mapping goes to the database, and it needs a connection.
 */
#include "ordrane/OvDefTemplate.h"
#include "ordrane/ResultCodes.h"

#include "ordrane/ado/TemplateTables.h"

using namespace ordrane::codes;

namespace {

// A name as GetTableByName compares it: cut before its last "." and then before its first "|".
QString wantedTableName(QString name)
{
    // The dot is cut first, so "x|y.cha" becomes "x|y" and then "x", while "x.cha|2" becomes "x"
    // at once. A name with a dot but no extension loses its tail as well: "A.B" gives "A".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    const qsizetype bar = name.indexOf(QLatin1Char('|'));
    if (bar >= 0)
        name.truncate(bar);
    return name;
}

}  // namespace

COvDefTemplate::COvDefTemplate(const COvDefTemplate& other) : COvDefTemplate()
{
    *this = other;
}

COvDefTemplate& COvDefTemplate::operator=(const COvDefTemplate& other)
{
    if (this == &other)
        return *this;
    COvDefBase::operator=(other);
    m_publicCells = other.m_publicCells;
    copyChildren(other.m_groups, m_groups, this);
    // The connection pointer is shared, not duplicated. The key-column mode and the grid-name list
    // are not assigned, so the target keeps its own.
    m_connection = other.m_connection;
    return *this;
}

COvDefTemplate::~COvDefTemplate() = default;

void COvDefTemplate::ReleaseData()
{
    // The connection is left alone, so a released template can be loaded again through it.
    m_keyColMode = 0;
    m_gridNames.ResetCounter();
    m_groups.clear();
    m_publicCells.ReleaseData();
    COvDefBase::ReleaseData();
}

COvDefTableGroup* COvDefTemplate::GetTableGroupAt(int i) const
{
    return childAt(m_groups, i);
}

COvDefTableGroup* COvDefTemplate::GetTableGroup(int kind) const
{
    for (const auto& group : m_groups)
        if (group->get_nTableGPType() == kind)
            return group.get();
    return nullptr;
}

COvDefBlock* COvDefTemplate::GetRollBlock() const
{
    for (const auto& group : m_groups) {
        if (group->get_nTableGPType() != kProcessCard)
            continue;
        for (int t = 0; t < group->GetTableCount(); ++t) {
            const COvDefTable* table = group->GetTableAt(t);
            for (int b = 0; b < table->GetBlockCount(); ++b)
                if (table->GetBlock(b)->IsRoll())
                    return table->GetBlock(b);
        }
    }
    return nullptr;
}

COvDefTable* COvDefTemplate::GetTableByName(const QString& name) const
{
    const QString wanted = wantedTableName(name);
    for (const auto& group : m_groups)
        for (int t = 0; t < group->GetTableCount(); ++t) {
            COvDefTable* table = group->GetTableAt(t);
            QString own = table->GetName();
            // The table's own name is cut at ".cha" in lower case only, but the comparison after
            // it ignores case: a request for "Card.cha|2" becomes "Card" and finds a table named
            // "CARD.cha".
            const qsizetype extension = own.indexOf(QStringLiteral(".cha"));
            if (extension >= 0)
                own.truncate(extension);
            if (own.compare(wanted, Qt::CaseInsensitive) == 0)
                return table;
        }
    return nullptr;
}

QString COvDefTemplate::GetGridNameByColName(const QString& tableName, const QString& columnName) const
{
    COvDefTable* table = GetTableByName(tableName);
    const COvDefField* field = table ? table->FindField(columnName) : nullptr;
    const COvDefBase* holder = field ? field->GetParent() : nullptr;
    // FindField also returns cells of cell groups, so the holder's type must be checked before its
    // name is taken as a grid name.
    return holder && holder->GetNodeType() == kGrid ? holder->GetName() : QString();
}

COvDefCellGroup* COvDefTemplate::GetPubCellGroup()
{
    // Once cells are gathered they are returned as they are; tables added later do not show until
    // ReleaseData empties the group. While there are no cells, each call gathers again.
    if (m_publicCells.GetCellCount() > 0)
        return &m_publicCells;
    for (const auto& group : m_groups)
        for (int t = 0; t < group->GetTableCount(); ++t) {
            const COvDefTable* table = group->GetTableAt(t);
            for (int g = 0; g < table->GetCellGroupCount(); ++g) {
                const COvDefCellGroup* cells = table->GetCellGroup(g);
                if (!cells->isPubCellGroup())
                    continue;
                // With several public cell groups, the name of the last one visited remains.
                m_publicCells.SetName(cells->GetName());
                for (int c = 0; c < cells->GetCellCount(); ++c)
                    m_publicCells.AddField(cells->GetCell(c));
            }
        }
    m_publicCells.SetParent(this);
    return &m_publicCells;
}

int COvDefTemplate::isLoadedBuildToNode(int level) const
{
    const auto holdsData = [](const COvDefTable& table) {
        for (int g = 0; g < table.GetCellGroupCount(); ++g)
            if (table.GetCellGroup(g)->GetCellCount() > 0)
                return true;
        for (int b = 0; b < table.GetBlockCount(); ++b) {
            const COvDefBlock* block = table.GetBlock(b);
            for (int g = 0; g < block->GetGridCount(); ++g)
                if (block->GetGrid(g)->GetColCount() > 0)
                    return true;
        }
        return false;
    };
    for (const auto& group : m_groups)
        for (int t = 0; t < group->GetTableCount(); ++t)
            if (level == 3 || holdsData(*group->GetTableAt(t)))
                return 1;
    return 0;
}

int COvDefTemplate::GetTableMapping(QMap<QString, QString>& map)
{
    CADOConnection* connection = GetConnection();
    return connection ? ordrane::ReadTableMapping(*connection, GetID(), map) : kXmlError;
}
