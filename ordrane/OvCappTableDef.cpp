/*
 * Loads the template tree from the CAPP_TF_* tables, lists stored tables by name or use state, and
 * writes stored or rebuilt definition files to disk. Everything goes through m_connection, so a
 * ConnectDB has to come first. Loading runs top down: the template rows, then one read of the
 * groups shared by the templates, one read of the memberships shared by the groups, then the
 * tables and their parts. Templates hold a pointer to m_connection and must not outlive this
 * object.
 */
#include "ordrane/OvCappTableDef.h"
#include "ordrane/ResultCodes.h"

#include "ordrane/OvDefRows.h"
#include "ordrane/OvFileDef.h"
#include "ordrane/ado/OvCappRecordSet.h"
#include "ordrane/ado/StoredDefinitions.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Paths.h"

#include <cstdio>

using namespace ordrane::codes;

namespace {

const QString kUseState = QStringLiteral("使用状态=");

// Whether a table's FEXTENDED puts it in the use state asked for.
bool inUseState(const QString& extended, const QString& state)
{
    // A table whose FEXTENDED has no 使用状态= entry counts as 正在使用: an empty text matches that state
    // and neither 新建 nor 历史.
    if (state == QStringLiteral("正在使用"))
        return extended.contains(kUseState + state) || !extended.contains(kUseState);
    if (state == QStringLiteral("新建") || state == QStringLiteral("历史"))
        return extended.contains(kUseState + state);
    // A state other than the three known ones matches no table, so the list comes back empty
    // rather than with an error.
    return false;
}

// Whether the table of that FID (or, without one, of that name) is stored: 0, -521 when it is not, or the
// database's negative code.
int storedTable(CADOConnection& db, const QString& name, const QString& id)
{
    COvCappRecordSet row(db);
    const int r = id.isEmpty() ? row.Open(QStringLiteral("SELECT FID FROM CAPP_TF_CHA WHERE FNAME = ?"), {name}, 0)
                               : row.Open(QStringLiteral("SELECT FID FROM CAPP_TF_CHA WHERE FID = ?"), {id}, 0);
    if (r < 0)
        return r;
    return row.GetRecordCount() > 0 ? 0 : kNoSuchTable;
}

// What the writer puts into a stream, in memory: the file is written whole or not at all.
int writtenToMemory(const std::function<int(FILE*)>& write, QByteArray& bytes)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    if (!stream)
        return kFileError;
    const int r = write(stream);
    // open_memstream guarantees buffer and size only after a flush or close, so the stream is
    // closed before they are read, also when the writer failed. The buffer comes from malloc and
    // is freed once copied.
    std::fclose(stream);
    bytes = QByteArray(buffer, qsizetype(size));
    std::free(buffer);
    return r;
}

}  // namespace

COvCappTableDef::COvCappTableDef(const COvCappTableDef& other) : COvCappTableDef()
{
    *this = other;
}

COvCappTableDef& COvCappTableDef::operator=(const COvCappTableDef& other)
{
    if (this == &other)
        return *this;
    // The base assignment calls the virtual ReleaseData, which here also drops the old templates
    // and resets m_ownConnection. The members below must therefore be set after it.
    COvDefBase::operator=(other);
    m_connection = other.m_connection;
    m_ownConnection = other.m_ownConnection;
    for (const auto& t : other.m_templates) {
        auto copy = std::make_unique<COvDefTemplate>(*t);
        // The copy is rebound to this object's connection, so that it does not work through the
        // source's. adopt then takes ownership of the released pointer and makes this object the
        // parent.
        copy->SetConnection(&m_connection);
        adopt(m_templates, copy.release());
    }
    return *this;
}

COvCappTableDef::~COvCappTableDef()
{
    if (m_ownConnection)
        m_connection.CloseDataBase();
}

void COvCappTableDef::ReleaseData()
{
    m_templates.clear();
    m_ownConnection = 0;
    COvDefBase::ReleaseData();
}

int COvCappTableDef::ConnectDB(const QString& connectionString)
{
    m_ownConnection = 1;
    return m_connection.OpenDataBase(connectionString, 0);
}

int COvCappTableDef::ConnectDB(CADOConnection& connection)
{
    // The check comes before the assignment, so a refused call leaves the previous connection in
    // place.
    if (!connection.IsOpen())
        return kNotConnected;
    m_connection = connection;
    return 0;
}

int COvCappTableDef::LoadFromDB(const QString& templateName)
{
    // Emptying the tree leaves m_connection as it is, so the read below still goes through it.
    // Pointers to earlier templates are invalid from here on, also when the read fails.
    ReleaseData();
    COvCappRecordSet rows(m_connection);
    const int r = templateName.isEmpty()
        ? rows.Open(QStringLiteral("SELECT * FROM CAPP_TF_GCHTYPE WHERE FVALID = 1 ORDER BY FTYPE, FORDER"), {}, 0)
        : rows.Open(QStringLiteral("SELECT * FROM CAPP_TF_GCHTYPE WHERE FNAME = ?"), {templateName}, 0);
    if (r < 0) {
        // The text is saved now because the record set that holds it is gone when this method
        // returns.
        m_lastError = rows.GetLastError();
        return r;
    }
    // Each template is owned and parented before its row is read into it. A query without rows
    // leaves the tree empty and still answers 0.
    for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext())
        ordrane::ReadDefinitionRow(rows, *adopt(m_templates, new COvDefTemplate(&m_connection)));
    return 0;
}

bool COvCappTableDef::loadGroups(COvCappRecordSet& members)
{
    COvCappRecordSet groups(m_connection);
    // False means there is nothing below the templates to load, whether the read failed or found
    // no rows. Both callers then stop and answer 0 with the templates they have.
    if (groups.Open(QStringLiteral("SELECT * FROM CAPP_TF_TABLEGROUP ORDER BY FORDER"), {}, 0) < 0 ||
        groups.GetRecordCount() <= 0)
        return false;
    for (const auto& t : m_templates)
        t->LoadFromDB(groups);
    // The memberships are opened in the caller's record set because the caller's loop still reads
    // them after this method has returned.
    return members.Open(QStringLiteral("SELECT * FROM CAPP_TF_TABLE_INGROUP ORDER BY FORDER"), {}, 0) >= 0 &&
           members.GetRecordCount() > 0;
}

int COvCappTableDef::LoadAllDBData()
{
    const int r = LoadFromDB(QString());
    if (r < 0)
        return r;
    COvCappRecordSet members(m_connection);
    if (!loadGroups(members))
        return 0;
    COvCappRecordSet fields(m_connection);  // every cell group takes its cells from one read
    fields.Open(QStringLiteral("SELECT * FROM CAPP_TF_FIELD ORDER BY FORDER"), {}, 0);
    for (const auto& t : m_templates)
        for (int g = 0; g < t->GetTableGroupCount(); ++g) {
            COvDefTableGroup* group = t->GetTableGroupAt(g);
            // The order matters: the group's table count is read only after this load, and the
            // block and cell group counts only after the table's own.
            group->LoadFromDB(members);
            for (int i = 0; i < group->GetTableCount(); ++i) {
                COvDefTable* table = group->GetTableAt(i);
                table->LoadFromDB(1);
                for (int b = 0; b < table->GetBlockCount(); ++b)
                    table->GetBlock(b)->LoadFromDB();
                // When the fields could not be opened, the cells are skipped while tables and
                // blocks still load, and the result stays 0.
                for (int c = 0; fields.IsOpen() && c < table->GetCellGroupCount(); ++c)
                    table->GetCellGroup(c)->LoadFromDB(fields);
            }
        }
    return 0;
}

int COvCappTableDef::LoadFromDBBuildToTable()
{
    // A failed read leaves no templates and its text in m_lastError, while the result here is
    // still 0; LoadAllDBData passes the negative code on.
    LoadFromDB(QString());
    COvCappRecordSet members(m_connection);
    if (!loadGroups(members))
        return 0;
    for (const auto& t : m_templates)
        for (int g = 0; g < t->GetTableGroupCount(); ++g) {
            COvDefTableGroup* group = t->GetTableGroupAt(g);
            group->LoadFromDB(members);
            for (int i = 0; i < group->GetTableCount(); ++i)
                group->GetTableAt(i)->LoadFromDB(0);
        }
    return 0;
}

// Letter case is ignored and the first match in load order wins. The tree keeps ownership, so the
// pointer is good only until the next load or ReleaseData.
COvDefTemplate* COvCappTableDef::GetTemplate(const QString& name) const
{
    for (const auto& t : m_templates)
        if (t->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    return nullptr;
}

int COvCappTableDef::GetTemplateNameList(QStringList& names) const
{
    // Names are appended to what the caller's list already holds, whereas the two GetChaList
    // methods replace its contents.
    for (const auto& t : m_templates)
        names << t->GetName();
    return 0;
}

int COvCappTableDef::GetChaListFromDB(QStringList* names, int validOnly)
{
    QStringList read;
    const int r = ordrane::ReadTableNames(m_connection, validOnly != 0, read);
    // The caller's list is replaced even when the read failed, and a null list is allowed when
    // only the result matters.
    if (names)
        *names = read;
    return r;
}

int COvCappTableDef::GetChaListFromDBByUsedState(QStringList* names, const QString& state, int validOnly)
{
    QStringList found;
    COvCappRecordSet rows(m_connection);
    const QString sql = validOnly
        ? QStringLiteral("SELECT FNAME, FEXTENDED FROM CAPP_TF_CHA WHERE FVALID = 1 ORDER BY FORDER")
        : QStringLiteral("SELECT FNAME, FEXTENDED FROM CAPP_TF_CHA ORDER BY FORDER");
    const int r = rows.Open(sql, {}, 0);
    if (r >= 0)
        for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext()) {
            QString name, extended;
            // The state is one entry inside the FEXTENDED text, so rows are filtered here, after
            // the query, and keep their FORDER order.
            rows.GetFeild("FEXTENDED", extended, 0);
            if (!inUseState(extended, state))
                continue;
            rows.GetFeild("FNAME", name, 0);
            found << name;
        }
    if (names)
        *names = found;
    return r < 0 ? r : 0;
}

int COvCappTableDef::DownLoadTable(const QString& fileName, const QString& targetPath)
{
    return ordrane::DownLoadTable(m_connection, fileName, targetPath);
}

int COvCappTableDef::DownLoadGchXml(const QString& fileName, const QString& targetPath)
{
    // Only the text before the last dot names the template: "A.B.xml" looks up "A.B". A name
    // without a dot, or one whose template is not loaded, gives kInvalidArgument.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const COvDefTemplate* t = dot < 0 ? nullptr : GetTemplate(fileName.left(dot));
    if (!t)
        return kInvalidArgument;
    return ordrane::DownLoadStoredFile(m_connection, t->GetID(), targetPath);
}

int COvCappTableDef::ExportDBTableToDefFile(const QString& tableName, const QString& tableId, const QString& defPath)
{
    if (!m_connection.IsOpen())
        return kNotOpen;
    // Whatever is thrown while loading, building or writing ends here as kGeneralError, so callers
    // need to handle only result codes.
    try {
        if (const int r = storedTable(m_connection, tableName, tableId); r < 0)
            return r;
        COvDefTable table(&m_connection);
        // Name and identifier are set before the load because they are all that tells the new
        // table which stored one to read.
        table.SetName(tableName);
        table.SetID(tableId);
        table.LoadFromDbBuildAll();
        COvFileDef doc;
        if (const int r = doc.SetFileInfo(&table); r < 0)
            return r;
        QByteArray bytes;
        // The document is completed in memory first, so a failing writer returns before anything
        // at defPath is touched.
        if (writtenToMemory([&](FILE* stream) { return doc.SaveFile_DEF(stream, 0); }, bytes) < 0)
            return kFileError;
        return sys::writeFileAtomically(sys::path::normalized(defPath), bytes) ? 0 : kFileError;
    } catch (...) {
        return kGeneralError;
    }
}
