// Saving table definitions into the CAPP_TF_* tables: every row is inserted with a new identifier, and every
// save runs in one transaction (a savepoint inside its caller's), so a failure keeps nothing of it.
#include "ordrane/IdService.h"
#include "ordrane/ResultCodes.h"
#include "ordrane/OvCappTableDef.h"
#include "ordrane/OvDefRows.h"
#include "ordrane/OvFileDef.h"
#include "ordrane/OutsideFile.h"
#include "ordrane/ado/Field.h"
#include "ordrane/ado/OvCappRecordSet.h"
#include "platform/system/Paths.h"

#include <QSet>
#include <exception>
#include <variant>

using namespace ordrane::codes;

namespace {

// A key column of a row and its value.
using Key = std::pair<const char*, std::variant<QString, int>>;

// Runs one save: no exception leaves it (a host's identifier service may raise any); its reason becomes the
// node's connection's last error and the save answers -10.
template <class Body>
int guardedSave(COvDefBase& node, Body body)
{
    QString reason;
    try {
        return body();
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) {
        reason = QStringLiteral("未知异常");
    }
    if (CADOConnection* db = node.GetConnection())
        db->SetLastError(QStringLiteral("保存表格定义时出错：") + reason);
    return kGeneralError;
}

// A save of the library root: the reason of a failure, from whatever part of it failed, is also the root's
// last error.
template <class Body>
int reportedSave(COvDefBase& root, QString& lastError, Body body)
{
    CADOConnection* db = root.GetConnection();
    db->SetLastError({});
    const int result = guardedSave(root, body);
    if (result < 0)
        lastError = db->GetLastError();
    return result;
}

// One node's save: its identifier service, its connection and its transaction, rolled back unless it
// finishes well (also when an exception leaves it).
class NodeSave {
public:
    explicit NodeSave(COvDefBase& node) : m_ids(ordrane::CreateIdService())
    {
        CADOConnection* db = m_ids ? node.GetConnection() : nullptr;
        m_db = db && db->IsOpen() ? db : nullptr;
        m_inTransaction = m_db && m_db->BeginTrans() > 0;
    }
    ~NodeSave()
    {
        if (m_inTransaction)
            m_db->RollbackTrans();
    }
    NodeSave(const NodeSave&) = delete;
    NodeSave& operator=(const NodeSave&) = delete;

    // 0 when the save can start: -6 without a service, -10 without a connection.
    int status() const { return !m_ids ? kNoService : !m_db ? kGeneralError : m_inTransaction ? 0 : kDatabaseError; }
    CADOConnection& db() { return *m_db; }

    // Commits a result that is not negative.
    int finish(int result)
    {
        if (result < 0)
            return result;
        m_inTransaction = false;
        return m_db->CommitTrans() < 0 ? kDatabaseError : 0;
    }

    // Every row of the table, ordered by that column (none: as stored).
    int open(COvCappRecordSet& rows, const char* table, const char* order = "FORDER")
    {
        const QString sql = order ? QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(table), QLatin1String(order))
                                  : QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table));
        return noted(rows, std::min(rows.Open(sql, {}, 0), 0));
    }

    // Writes the record set's pending rows after a result that is not negative.
    int saved(COvCappRecordSet& rows, int result) { return result < 0 ? result : noted(rows, std::min(rows.Save(), 0)); }

    // The result; a negative one leaves the record set's reason on the connection.
    int noted(const COvCappRecordSet& rows, int result)
    {
        if (result < 0 && !rows.GetLastError().isEmpty())
            m_db->SetLastError(rows.GetLastError());
        return result;
    }

    // The node's row: a new FID (the node's identifier from now on), FNAME, the key columns, then the
    // properties that are columns of the table (a property named like a key column is the key's).
    int insert(COvCappRecordSet& rows, const char* table, COvDefBase& node, const std::vector<Key>& keys,
               bool emptyStrings = false)
    {
        QString id = m_ids->NewId(*m_db, QString::fromLatin1(table));
        QString name = node.GetName();
        QSet<QString> own = {QStringLiteral("FID"), QStringLiteral("FNAME")};
        int r = std::min({rows.InsertRow(), rows.SetFeild("FID", id, 0), rows.SetFeild("FNAME", name, 0)});
        node.SetID(id);
        for (const auto& [column, value] : keys) {
            own << QString::fromLatin1(column);
            QString text = std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString();
            r = std::min(r, std::holds_alternative<int>(value) ? rows.SetFeild(column, std::get<int>(value))
                                                               : rows.SetFeild(column, text, 0));
        }
        const auto settable = [&](const QString& key) { return !key.isEmpty() && !own.contains(key) && rows.FieldOf(key); };
        const QMap<QString, QString> texts = node.GetStringProperties();
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            if (!settable(it.key()))
                continue;
            QString value = it.value();
            if (!value.isEmpty())
                r = std::min(r, rows.SetFeild(it.key().toUtf8().constData(), value, 0));
            else if (emptyStrings)  // an empty text, not the NULL SetFeild makes of it
                rows.FieldOf(it.key())->setValue(QString::fromLatin1(""));
        }
        const QMap<QString, int> wholes = node.GetIntProperties();
        for (auto it = wholes.cbegin(); it != wholes.cend(); ++it)
            if (settable(it.key()))
                r = std::min(r, rows.SetFeild(it.key().toUtf8().constData(), it.value()));
        const QMap<QString, float> reals = node.GetFloatProperties();
        for (auto it = reals.cbegin(); it != reals.cend(); ++it)
            if (settable(it.key()))
                r = std::min(r, rows.SetFeild(it.key().toUtf8().constData(), it.value()));
        return noted(rows, std::min({r, rows.Update(), 0}));
    }

private:
    std::unique_ptr<IdService> m_ids;
    CADOConnection* m_db = nullptr;
    bool m_inTransaction = false;
};

}  // namespace

int COvDefGrid::SaveToDB(int& order)
{
    return guardedSave(*this, [&] {
        NodeSave save(*this);
        if (const int r = save.status())
            return r;
        const COvDefBase* block = GetParent();
        while (block && block->GetNodeType() != kBlock)
            block = block->GetParent();
        COvCappRecordSet grids(save.db());
        int r = save.open(grids, "CAPP_TF_GRID", "FID");
        if (r >= 0)
            r = save.saved(grids, save.insert(grids, "CAPP_TF_GRID", *this, {{"FBLOCKID", block ? block->GetID() : QString()}, {"FORDER", order}}));
        COvCappRecordSet columns(save.db());
        r = r < 0 ? r : save.open(columns, "CAPP_TF_FIELD");
        for (size_t c = 0; r >= 0 && c < m_cols.size(); ++c)
            r = save.insert(columns, "CAPP_TF_FIELD", *m_cols[c], {{"FGROUPID", GetID()}, {"FORDER", int(c)}}, true);
        r = r < 0 ? r : save.saved(columns, r);
        COvCappRecordSet relations(save.db());
        r = r < 0 ? r : save.open(relations, "CAPP_TF_GRIDRELATION", nullptr);
        for (size_t c = 0; r >= 0 && c < m_children.size(); ++c) {
            ++order;
            r = m_children[c]->SaveToDB(order);
            QString parent = GetID(), child = m_children[c]->GetID();
            if (r >= 0)
                r = std::min({relations.InsertRow(), relations.SetFeild("FID1", parent, 0), relations.SetFeild("FID2", child, 0),
                              relations.SetFeild("FRELATION", 0), relations.Update(), 0});
        }
        return save.finish(r < 0 ? r : save.saved(relations, r));
    });
}

int COvDefTable::SaveToDB()
{
    return guardedSave(*this, [&] {
        NodeSave save(*this);
        if (const int r = save.status())
            return r;
        COvCappRecordSet blocks(save.db());
        int r = save.open(blocks, "CAPP_TF_BLOCK");
        for (int b = 0, grid = 0; r >= 0 && b < GetBlockCount(); ++b) {
            COvDefBlock* block = GetBlock(b);
            r = save.insert(blocks, "CAPP_TF_BLOCK", *block, {{"FCHAID", GetID()}, {"FORDER", b}});
            for (int g = 0; r >= 0 && g < block->GetGridCount(); ++g, ++grid)
                r = block->GetGrid(g)->SaveToDB(grid);
        }
        r = r < 0 ? r : save.saved(blocks, r);
        COvCappRecordSet groups(save.db()), cells(save.db());
        r = r < 0 ? r : std::min(save.open(groups, "CAPP_TF_CELLGROUP"),
                                 std::min(cells.Open(QStringLiteral("SELECT * FROM CAPP_TF_FIELD WHERE FTYPE = 0 ORDER BY FORDER"), {}, 0), 0));
        for (int g = 0; r >= 0 && g < GetCellGroupCount(); ++g) {
            COvDefCellGroup* group = GetCellGroup(g);
            r = save.insert(groups, "CAPP_TF_CELLGROUP", *group, {{"FCHAID", GetID()}, {"FORDER", g}});
            for (int c = 0; r >= 0 && c < group->GetCellCount(); ++c)
                r = save.insert(cells, "CAPP_TF_FIELD", *group->GetCell(c), {{"FGROUPID", group->GetID()}, {"FORDER", c}});
        }
        r = r < 0 ? r : save.saved(groups, r);
        return save.finish(r < 0 ? r : save.saved(cells, r));
    });
}

int COvDefTableGroup::SaveToDB(COvCappRecordSet& groups, int order)
{
    return guardedSave(*this, [&] {
        NodeSave save(*this);
        if (const int r = save.status())
            return r;
        // The next pages are found before the tables get their new identifiers.
        QStringList nextPages;
        for (const auto& table : m_tables)
            nextPages << table->GetNextPageName(1);
        const QString templateId = GetParent() ? GetParent()->GetID() : QString();
        int r = save.saved(groups, save.insert(groups, "CAPP_TF_TABLEGROUP", *this, {{"FGCHID", templateId}, {"FORDER", order}}));
        COvCappRecordSet tables(save.db());
        r = r < 0 ? r : save.open(tables, "CAPP_TF_CHA");
        int next = tables.GetRecordCount();  // new tables follow the stored ones
        for (size_t t = 0; r >= 0 && t < m_tables.size(); ++t) {
            r = save.insert(tables, "CAPP_TF_CHA", *m_tables[t], {{"FORDER", next++}});
            r = r < 0 ? r : m_tables[t]->SaveToDB();
        }
        r = r < 0 ? r : save.saved(tables, r);
        COvCappRecordSet members(save.db());
        r = r < 0 ? r : save.open(members, "CAPP_TF_TABLE_INGROUP");
        for (size_t t = 0; r >= 0 && t < m_tables.size(); ++t) {
            QString chaId = m_tables[t]->GetID(), groupId = GetID(), nextId;
            if (!nextPages[t].isEmpty()) {
                // A table of that name saved here; else the first stored one in FORDER order.
                const auto own = std::find_if(m_tables.begin(), m_tables.end(), [&](const auto& x) { return x->GetName() == nextPages[t]; });
                if (own != m_tables.end()) {
                    nextId = (*own)->GetID();
                } else if (tables.Open(QStringLiteral("SELECT * FROM CAPP_TF_CHA ORDER BY FORDER"), {}, 0) >= 0) {
                    const ordrane::RowsEqual named(tables, "FNAME", nextPages[t]);
                    if (tables.GetRecordCount() > 0 && tables.MoveFirst() >= 0)
                        tables.GetFeild("FID", nextId, 0);
                }
            }
            r = std::min({members.InsertRow(), members.SetFeild("FCHAID", chaId, 0), members.SetFeild("FTABLEGROUPID", groupId, 0),
                          members.SetFeild("FORDER", int(t)), members.SetFeild("FNEXTCHAID", nextId, 0), members.Update(), 0});
        }
        return save.finish(r < 0 ? r : save.saved(members, r));
    });
}

int COvDefTemplate::SaveToDB(COvCappRecordSet& templates, int order)
{
    return guardedSave(*this, [&] {
        NodeSave save(*this);
        if (const int r = save.status())
            return r;
        int r = save.saved(templates, save.insert(templates, "CAPP_TF_GCHTYPE", *this, {{"FORDER", order}}));
        COvCappRecordSet groups(save.db());
        r = r < 0 ? r : save.open(groups, "CAPP_TF_TABLEGROUP");
        for (int g = 0; r >= 0 && g < GetTableGroupCount(); ++g)
            r = GetTableGroupAt(g)->SaveToDB(groups, g);
        return save.finish(r);
    });
}

int COvCappTableDef::SaveToDB()
{
    return reportedSave(*this, m_lastError, [&] {
        NodeSave save(*this);
        if (const int r = save.status())
            return r;
        COvCappRecordSet templates(save.db());
        int r = save.open(templates, "CAPP_TF_GCHTYPE");
        for (size_t t = 0; r >= 0 && t < m_templates.size(); ++t)
            r = m_templates[t]->SaveToDB(templates, int(t));
        return save.finish(r);
    });
}

int COvCappTableDef::ImportDefFileToDBTable(const QString& defPath, const QString& tableName, const QString& tableId,
                                            int versionCode)
{
    if (!m_connection.IsOpen())
        return kNotOpen;
    ordrane::FileRefusal why = ordrane::FileRefusal::None;
    const ordrane::FilePtr in = ordrane::OpenOutsideFile(sys::path::normalized(defPath), ordrane::kMostDefinitionBytes, &why);
    if (!in)
        return why == ordrane::FileRefusal::Missing ? kNoFile : kFileError;
    if (std::fgetc(in.get()) == EOF)
        return kBadFileData;  // an empty file defines nothing
    std::rewind(in.get());
    return reportedSave(*this, m_lastError, [&] {
        const int kind = versionCode == 0 || versionCode == 5 ? 2 : versionCode == 3 ? 3 : versionCode == 4 ? 4 : 1;
        COvFileDef doc;
        if (const int r = doc.ReadFile_DEF(in.get(), -kind, versionCode == 5 ? 'j' : 'p'); r < 0)
            return r;
        COvDefTable table(&m_connection);
        table.SetName(tableName);
        table.SetID(tableId);
        if (const int r = table.LoadFromDef(&doc, 0); r < 0)
            return r;
        return table.SaveToDB();
    });
}
