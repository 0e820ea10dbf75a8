// Reading the table-definition nodes from the CAPP_TF_* tables. Every compared value is bound or filtered on
// the client; a failed read leaves the node without what it would have given (the record set keeps the error).
#include "ordrane/OvDefRows.h"
#include "ordrane/ResultCodes.h"
#include "ordrane/OvDefTemplate.h"
#include "ordrane/ado/OvCappRecordSet.h"

using namespace ordrane::codes;

namespace {

// The columns of one kind of row and the property map each goes to.
struct Columns {
    std::vector<const char*> strings;
    std::vector<const char*> ints;
    std::vector<const char*> reals;
};

const Columns kTemplateColumns{{"FREMARK", "FEXTENDED"}, {"FTYPE", "FORDER", "FVALID"}, {}};
// Kept apart from kTableColumns because these belong to a table's place in a group. FNEXTCHAID is
// not among kTableColumns, so reading the table's own row afterwards does not write it.
const Columns kMembershipColumns{{"FREMARK", "FNEXTCHAID"}, {"FORDER"}, {}};
// FTABLETYPE and FIMPORTDBEXP are left out on purpose: COvDefTable::LoadFromDB sets them itself
// after testing that the column exists.
const Columns kTableColumns{{"FREMARK", "FCREATEDATE", "FEXTENDED", "FLOCK"}, {"FSIZE", "FVALID"}, {}};
// blockRowCount takes FROWHEIGHT, FLEFTTOPY and FRIGHTBOTTOMY from the node's float properties, so
// these three have to stay in the third list.
const Columns kBlockColumns{{"FCOLSWIDTH", "FGROUPHEAD", "FREMARK", "FEXTENDED"},
                            {"FROLL", "FSUM", "FORDER", "FVALID"},
                            {"FBETWEEN", "FROWHEIGHT", "FLEFTTOPX", "FLEFTTOPY", "FRIGHTBOTTOMX", "FRIGHTBOTTOMY"}};
const Columns kCellGroupColumns{{"FREMARK", "FDBTABLE", "FEXTENDED"}, {"FFILLTYPE", "FORDER", "FVALID"}, {}};
const Columns kGridColumns{{"FREMARK", "FDBTABLE", "FEXTENDED"}, {"FGYGRID", "FORDER", "FVALID"}, {}};
const Columns kFieldColumns{
    {"FREMARK", "FCAPTION", "FEDITFORMULA", "FEDITRSNODE", "FEDITRSFIELD", "FEDITSELECT", "FDEFAULT", "FDATATYPE",
     "FFONT", "FFMTPRINTCHAR", "FFMTSHOWCHAR", "FDBFIELD", "FEDITLIB", "FBOMPROPERTY", "FBOMCOLLET", "FEXTENDED"},
    {"FTYPE", "FVIRTUAL", "FVIRTUALGROUPHEAD", "FGRAPH", "FKEYFIELD", "FCELLPROPERTY", "FEDIT", "FEDITSCRIPT",
     "FDATALENGTH", "FDATAPRECISION", "FDATANULL", "FFONTHORDER", "FFONTVORDER", "FFMTPRINT", "FFMTSHOW",
     "FFMTOVERFLOW", "FFMTNEWLINE", "FFMTCHARADJUST", "FORDER", "FVALID"},
    {"FVIRTUALWIDTH", "FLEFTTOPX", "FLEFTTOPY", "FRIGHTBOTTOMX", "FRIGHTBOTTOMY", "FFONTWIDTH", "FFONTHEIGHT",
     "FFONTGAP", "FFONTROWGAP", "FFMTGAPLEFT", "FFMTGAPTOP", "FFMTGAPRIGHT", "FFMTGAPBOTTOM"}};

// The result of GetFeild is not looked at: if it writes nothing, the caller gets the empty string
// value started with.
QString text(COvCappRecordSet& row, const char* column)
{
    QString value;
    row.GetFeild(column, value, 0);
    return value;
}

// Each listed column is stored under its own name as the property key. A property is written even
// when the read gives nothing, with an empty text or 0, so after this call the node holds the
// whole set.
void readProperties(COvCappRecordSet& row, COvDefBase& node, const Columns& columns)
{
    for (const char* c : columns.strings)
        node.SetProperty_Str(QString::fromLatin1(c), text(row, c));
    for (const char* c : columns.ints) {
        // Declared inside the loop so that a column that gives nothing yields 0 and not the number
        // of the column before it.
        int value = 0;
        row.GetFeild(c, value);
        node.SetProperty_Int(QString::fromLatin1(c), value);
    }
    for (const char* c : columns.reals) {
        float value = 0;
        row.GetFeild(c, value);
        node.SetProperty_Float(QString::fromLatin1(c), value);
    }
}

// The choice follows the node's own type, which lets ReadDefinitionRow serve each kind of row
// through a COvDefBase reference.
const Columns& columnsOf(const COvDefBase& node)
{
    switch (node.GetNodeType()) {
    case COvDefBase::kTable: return kTableColumns;
    case COvDefBase::kBlock: return kBlockColumns;
    case COvDefBase::kCellGroup: return kCellGroupColumns;
    case COvDefBase::kGrid: return kGridColumns;
    case COvDefBase::kField: return kFieldColumns;
    default: return kTemplateColumns;  // templates and table groups
    }
}

// True means only that the query ran. A result without rows is also true, so callers still test
// GetRecordCount or isEOF before they use a row.
bool read(COvCappRecordSet& rows, const QString& sql, const QVariantList& values = {})
{
    return rows.Open(sql, values, 0) >= 0;
}

// Rows of a block: its height over the row height in single precision, an exact half (lifted by 0.00001)
// and more rounding up.
int blockRowCount(const COvDefBlock& block)
{
    const float height = block.GetProperty_Float(QStringLiteral("FROWHEIGHT"));
    // Written as a negated comparison so that a NaN height is caught along with zero and negative
    // ones, before the division.
    if (!(height > 0.0f))
        return 0;
    // With top 100, bottom 72 and height 8 the quotient is 3.5, lifted to 3.50001; the whole part
    // is 3 and the rest is above 0.5, so the block has 4 rows. With bottom 73 it is 3.375 and
    // stays at 3.
    const float q = (block.GetProperty_Float(QStringLiteral("FLEFTTOPY")) -
                     block.GetProperty_Float(QStringLiteral("FRIGHTBOTTOMY"))) / height + 0.00001f;
    int n = int(q);
    const float rest = q - float(n);
    if (rest > 0.5f && rest < 1.0f)
        ++n;
    return n;
}

// The cells of every cell group of the table, from one read of all fields.
void loadCells(COvDefTable& table, CADOConnection& db)
{
    COvCappRecordSet fields(db);
    if (!read(fields, QStringLiteral("SELECT * FROM CAPP_TF_FIELD ORDER BY FORDER")) || fields.GetRecordCount() <= 0)
        return;
    // The groups share one record set. Each call narrows it to its own FGROUPID and lifts that
    // filter on return, so the next group starts from all fields again.
    for (int g = 0; g < table.GetCellGroupCount(); ++g)
        table.GetCellGroup(g)->LoadFromDB(fields);
}

// A table with its blocks' grid trees; the cells come separately.
void loadTableAndGrids(COvDefTable& table)
{
    // The blocks must be read first, since the loop below runs over them and each one finds its
    // grids by the identifier its row gave it.
    table.LoadFromDB(1);
    for (int b = 0; b < table.GetBlockCount(); ++b)
        table.GetBlock(b)->LoadFromDB();
}

}  // namespace

ordrane::RowsEqual::RowsEqual(COvCappRecordSet& rows, const char* column, QString value) : m_rows(rows)
{
    // Quotes are doubled so that the value stays one literal: A'B becomes FNAME = 'A''B'. The
    // parameter is taken by value, so the caller's string is not changed.
    const QString filter = QStringLiteral("%1 = '%2'").arg(QString::fromLatin1(column), value.replace(QStringLiteral("'"), QStringLiteral("''")));
    m_rows.SetFilter(filter.toUtf8().constData());
}

// The filter lasts as long as the object. An earlier filter is not remembered or put back, so two
// of these must not overlap on one record set.
ordrane::RowsEqual::~RowsEqual()
{
    m_rows.SetFilter("");
}

// Reads the row the record set stands on and does not move it; stepping is left to the caller. The
// qualified call runs the base's own LoadFromDB for identifier and name, whatever a derived class
// declares.
void ordrane::ReadDefinitionRow(COvCappRecordSet& row, COvDefBase& node)
{
    node.COvDefBase::LoadFromDB(text(row, "FID"), text(row, "FNAME"));
    readProperties(row, node, columnsOf(node));
}

int COvDefField::LoadFromDB(COvCappRecordSet& row)
{
    ordrane::ReadDefinitionRow(row, *this);
    if (GetProperty_Str(QStringLiteral("FCAPTION")).isEmpty())
        SetProperty_Str(QStringLiteral("FCAPTION"), GetName());
    // A stored length of 0 or less, or none at all, becomes 4000; a length of 20 stays 20.
    if (GetProperty_Int(QStringLiteral("FDATALENGTH")) < 1)
        SetProperty_Int(QStringLiteral("FDATALENGTH"), 4000);
    return 0;
}

int COvDefGrid::LoadFromDB(const QString& id)
{
    CADOConnection* db = GetConnection();
    // Set before the connection is tested, so the grid carries its identifier even when nothing
    // can be read.
    SetID(id);
    if (!db)
        return 0;
    COvCappRecordSet grids(*db);
    if (read(grids, QStringLiteral("SELECT * FROM CAPP_TF_GRID ORDER BY FORDER"))) {
        const ordrane::RowsEqual only(grids, "FID", id);
        if (grids.GetRecordCount() > 0) {
            grids.MoveFirst();
            ordrane::ReadDefinitionRow(grids, *this);
        }
    }
    COvCappRecordSet columns(*db);
    if (read(columns, QStringLiteral("SELECT * FROM CAPP_TF_FIELD WHERE FTYPE = 1 ORDER BY FORDER"))) {
        // The filter must be in place before MoveFirst, and it keeps the FORDER order of the
        // query, so columns are added in stored order. They must all be in before
        // deriveTypeAndKey, which is told to go by the first one.
        const ordrane::RowsEqual only(columns, "FGROUPID", GetID());
        for (columns.MoveFirst(); !columns.isEOF(); columns.MoveNext()) {
            auto* column = new COvDefField;
            column->LoadFromDB(columns);
            AddarCols(column);
        }
    }
    // A grid without a stored row counts as the process grid, as one whose FGYGRID is 1.
    deriveTypeAndKey(TypeFrom::FirstColumn);
    return 0;
}

// Works in three steps: collect the block's grids by identifier, load the top grids, then hang the
// remaining ones under their parents by the stored relations. A block without grids stops after
// the first step.
int COvDefBlock::LoadFromDB()
{
    CADOConnection* db = GetConnection();
    if (!db)
        return 0;
    {
        COvCappRecordSet rows(*db);
        if (read(rows, QStringLiteral("SELECT FID, FNAME FROM CAPP_TF_GRID WHERE FBLOCKID = ? ORDER BY FORDER"), {GetID()}))
            for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext())
                m_gridNames.insert(text(rows, "FID"), text(rows, "FNAME"));
    }
    if (m_gridNames.isEmpty())
        return 0;

    std::vector<std::pair<QString, QString>> links;  // parent grid, child grid of this block
    COvCappRecordSet relations(*db);
    if (read(relations, QStringLiteral("SELECT FID1, FID2 FROM CAPP_TF_GRIDRELATION WHERE FRELATION = 0")))
        for (relations.MoveFirst(); !relations.isEOF(); relations.MoveNext())
            if (!GetGridNameByID(text(relations, "FID2")).isEmpty())
                links.emplace_back(text(relations, "FID1"), text(relations, "FID2"));
    const auto linked = [&](const QString& id, bool asParent) {
        return std::any_of(links.begin(), links.end(), [&](const auto& l) { return (asParent ? l.first : l.second) == id; });
    };
    // Tops are parents that are nobody's child, then grids without any link. With links A to B and
    // B to C and a lone grid D, the tops are A and D; B and C wait for the passes below.
    QStringList tops;
    for (const auto& l : links)
        if (!linked(l.first, false) && !tops.contains(l.first))
            tops << l.first;
    for (auto it = m_gridNames.cbegin(); it != m_gridNames.cend(); ++it)
        if (!linked(it.key(), true) && !linked(it.key(), false))
            tops << it.key();
    // The grid is attached before it is loaded: it is made without a connection, and LoadFromDB
    // gives up when GetConnection finds none.
    for (const QString& id : std::as_const(tops))
        AppendGrid(new COvDefGrid)->LoadFromDB(id);

    // Children are attached pass after pass; links a whole pass cannot attach (a cycle, a parent outside the
    // block) never will and are dropped.
    for (size_t before = 0; !links.empty() && links.size() != before;) {
        // A pass that removes nothing leaves the size equal to before and ends the loop. With
        // links B to C and A to B in that order, the first pass attaches only B, the second then
        // finds B and attaches C.
        before = links.size();
        for (auto l = links.begin(); l != links.end();) {
            const QString parentName = GetGridNameByID(l->first);
            COvDefGrid* parent = parentName.isEmpty() ? nullptr : FindGrid(parentName);
            if (!parent) {
                ++l;
                continue;
            }
            parent->AppendChildByGridID(l->second);
            // erase returns the link after the removed one, so the iterator is not advanced here.
            l = links.erase(l);
        }
    }
    return 0;
}

// Expects a record set of fields that is already open; its position is changed, but the filter set
// here ends with the call.
int COvDefCellGroup::LoadFromDB(COvCappRecordSet& fields)
{
    const ordrane::RowsEqual only(fields, "FGROUPID", GetID());
    for (fields.MoveFirst(); !fields.isEOF(); fields.MoveNext()) {
        auto* cell = new COvDefField;
        cell->LoadFromDB(fields);
        AppendCell(cell);
    }
    return 0;
}

// Makes the tables with their identifiers and membership properties only. Their own rows, blocks
// and cells are read later, by that identifier.
int COvDefTableGroup::LoadFromDB(COvCappRecordSet& members)
{
    const ordrane::RowsEqual only(members, "FTABLEGROUPID", GetID());
    for (members.MoveFirst(); !members.isEOF(); members.MoveNext()) {
        auto* table = new COvDefTable;
        table->SetID(text(members, "FCHAID"));
        // ReadDefinitionRow would not do here: it would take FID and FNAME from the membership row
        // and overwrite the table identifier just set.
        readProperties(members, *table, kMembershipColumns);
        AppendTable(table);
    }
    return 0;
}

int COvDefTable::LoadFromDB(int withChildren)
{
    CADOConnection* db = GetConnection();
    if (!db)
        return 0;
    COvCappRecordSet row(*db);
    // An identifier wins over a name. After a search by name the row sets the identifier, so the
    // queries below can all go by GetID.
    const bool byName = GetID().isEmpty() && !GetName().isEmpty();
    const QString sql = byName ? QStringLiteral("SELECT * FROM CAPP_TF_CHA WHERE FNAME = ? ORDER BY FORDER")
                               : QStringLiteral("SELECT * FROM CAPP_TF_CHA WHERE FID = ? ORDER BY FORDER");
    if (!read(row, sql, {byName ? GetName() : GetID()}) || row.GetRecordCount() <= 0)
        return 0;
    row.MoveFirst();
    ordrane::ReadDefinitionRow(row, *this);
    // Columns an older database may lack read as empty texts.
    SetProperty_Str(QStringLiteral("FTABLETYPE"), row.FieldOf(QStringLiteral("FTABLETYPE")) ? text(row, "FTABLETYPE") : QString());
    COvCappRecordSet extension(*db);
    // The order matters: the row count is tested before the move, and the move comes before the
    // read. The comma expression makes the move count as true whatever it returns.
    const bool hasExtension = read(extension, QStringLiteral("SELECT * FROM CAPP_TF_CHAEX WHERE FID = ?"), {GetID()}) &&
                              extension.GetRecordCount() > 0 && (extension.MoveFirst(), true) &&
                              extension.FieldOf(QStringLiteral("FIMPORTDBEXP"));
    SetProperty_Str(QStringLiteral("FIMPORTDBEXP"), hasExtension ? text(extension, "FIMPORTDBEXP") : QString());
    if (!withChildren)
        return 0;

    COvCappRecordSet blocks(*db);
    if (read(blocks, QStringLiteral("SELECT * FROM CAPP_TF_BLOCK WHERE FCHAID = ? ORDER BY FORDER"), {GetID()}))
        for (blocks.MoveFirst(); !blocks.isEOF(); blocks.MoveNext()) {
            COvDefBlock* block = AppendBlock(new COvDefBlock);
            ordrane::ReadDefinitionRow(blocks, *block);
            // Must follow ReadDefinitionRow, because the count is worked out from the geometry
            // properties that call stores.
            block->SetRowCount(blockRowCount(*block));
        }
    COvCappRecordSet groups(*db);
    if (read(groups, QStringLiteral("SELECT * FROM CAPP_TF_CELLGROUP WHERE FCHAID = ? ORDER BY FORDER"), {GetID()}))
        for (groups.MoveFirst(); !groups.isEOF(); groups.MoveNext())
            ordrane::ReadDefinitionRow(groups, *AppendCellGroup(new COvDefCellGroup));
    return 0;
}

int COvDefTable::LoadFromDbBuildAll()
{
    // Without this a second load would append its blocks and cell groups after those of the first.
    ReleaseData();
    loadTableAndGrids(*this);
    if (CADOConnection* db = GetConnection())
        loadCells(*this, *db);
    return 0;
}

int COvDefTemplate::LoadFromDB(COvCappRecordSet& groups)
{
    const ordrane::RowsEqual only(groups, "FGCHID", GetID());
    for (groups.MoveFirst(); !groups.isEOF(); groups.MoveNext())
        ordrane::ReadDefinitionRow(groups, *AppendTableGroup(new COvDefTableGroup));
    return 0;
}

// Goes from the top down: groups, then their tables, then each table's content. The two queries
// for groups and memberships run once and are filtered per parent; a failed or empty one ends the
// load with what is there so far.
int COvDefTemplate::LoadFromDBBuildToField()
{
    CADOConnection* db = GetConnection();
    if (!db)
        return 0;
    COvCappRecordSet groups(*db);
    if (!read(groups, QStringLiteral("SELECT * FROM CAPP_TF_TABLEGROUP ORDER BY FORDER")) || groups.GetRecordCount() <= 0)
        return 0;
    LoadFromDB(groups);
    COvCappRecordSet members(*db);
    if (!read(members, QStringLiteral("SELECT * FROM CAPP_TF_TABLE_INGROUP ORDER BY FORDER")) || members.GetRecordCount() <= 0)
        return 0;
    for (int g = 0; g < GetTableGroupCount(); ++g) {
        COvDefTableGroup* group = GetTableGroupAt(g);
        group->LoadFromDB(members);
        for (int t = 0; t < group->GetTableCount(); ++t) {
            loadTableAndGrids(*group->GetTableAt(t));
            loadCells(*group->GetTableAt(t), *db);
        }
    }
    return 0;
}

int COvDefTemplate::AddTableFromDB(QString name, int kind)
{
    if (name.right(4).compare(QStringLiteral(".cha"), Qt::CaseInsensitive) == 0)
        name.chop(4);
    CADOConnection* db = GetConnection();
    COvCappRecordSet tables(db ? *db : CADOConnection());
    // Opened directly and not through read, because the caller is given the record set's own error
    // code.
    const int r = tables.Open(QStringLiteral("SELECT * FROM CAPP_TF_CHA ORDER BY FORDER"), {}, 0);
    if (r < 0)
        return r;
    QString id;
    {
        const ordrane::RowsEqual only(tables, "FNAME", name);
        if (tables.GetRecordCount() <= 0)
            return kNoData;
        tables.MoveFirst();
        // The identifier is copied out while the filter holds. Among tables of the same name the
        // first in FORDER order is taken.
        id = text(tables, "FID");
    }
    // Not in a tree yet, so the table is given the connection directly. The pointer frees it if
    // loading throws; release hands it over only once the group exists.
    auto table = std::make_unique<COvDefTable>(db);
    table->SetID(id);
    loadTableAndGrids(*table);
    loadCells(*table, *db);

    COvDefTableGroup* group = GetTableGroup(kind);
    if (!group) {
        group = AppendTableGroup(new COvDefTableGroup);
        group->SetName(kind == kContinuation ? QStringLiteral("过程卡附页") : QStringLiteral("封面"));
        group->SetProperty_Int(QStringLiteral("FTYPE"), kind);
    }
    group->AppendTable(table.release());
    return 0;
}
