#pragma once
// The table-definition library: the templates stored in the CAPP_TF_* tables of one database, loaded into
// the node tree, and the stored definition files.
#include "ordrane/OvDefTemplate.h"
#include "ordrane/ado/ADOConnection.h"

class ORDRANE_EXPORT COvCappTableDef : public COvDefBase {
public:
    COvCappTableDef() = default;
    // Shares the connection; the templates are copied and bound to it.
    COvCappTableDef(const COvCappTableDef& other);
    COvCappTableDef& operator=(const COvCappTableDef& other);
    // Closes a connection opened by ConnectDB(text).
    ~COvCappTableDef() override;
    void ReleaseData() override;
    CADOConnection* GetConnection() override { return &m_connection; }

    // Opens its own connection: OpenDataBase's result (0, -6, -505 or -801).
    int ConnectDB(const QString& connectionString);
    // Shares an open connection: 0; -508 when it is not open.
    int ConnectDB(CADOConnection& connection);

    using COvDefBase::LoadFromDB;
    // The valid templates (FTYPE, FORDER order), or the template of that name whatever its FVALID; template
    // rows only. 0, or the open's negative result (its text is GetLastError's).
    int LoadFromDB(const QString& templateName);
    // Every valid template down to its fields. 0, or LoadFromDB's negative result.
    int LoadAllDBData();
    // Templates, groups and the tables' own rows. 0.
    int LoadFromDBBuildToTable();

    // The database's description of the last failed template read, save or import.
    QString GetLastError() const { return m_lastError; }

    COvDefTemplate* GetTemplate(const QString& name) const;
    int GetTemplateNameList(QStringList& names) const;
    int GetTemplateCount() const { return int(m_templates.size()); }
    COvDefTemplate* GetTemplateAt(int i) const { return childAt(m_templates, i); }

    // Stored table names (FORDER order), all or only FVALID = 1. 0, or the database's negative code.
    int GetChaListFromDB(QStringList* names, int validOnly);
    // Tables by the 使用状态 of their FEXTENDED: "正在使用" (also without one), "新建" or "历史".
    int GetChaListFromDBByUsedState(QStringList* names, const QString& state, int validOnly);
    // The stored "<table>.CHA" or "<table>.DEF" file written to the target path: 0, -4, -512 or the long
    // field's result.
    int DownLoadTable(const QString& fileName, const QString& targetPath);
    // The stored file of a loaded template ("<template>.<any extension>"): 0, -4, -512 or the long field's result.
    int DownLoadGchXml(const QString& fileName, const QString& targetPath);

    // Inserts every template with new identifiers, in one transaction: nothing is kept when a node fails
    // (its negative code is answered) or the identifier service raises (-10). No exception leaves it; the
    // reason of a failure is GetLastError's.
    int SaveToDB();
    // Reads a DEF file (version code 0 or 5: DEF kind 2, 3: 3, 4: 4, other: 1; 5 with the letter 'j') into a
    // table of that name and FID and saves it. 0; -505 without a connection; -101 without the file; -1 when
    // it cannot be opened or is no regular file of at most 64 MB; -105 when it is empty; the reader's, builder's or save's negative
    // code, nothing kept; -10 when anything raises. The reason of a failed save is GetLastError's.
    int ImportDefFileToDBTable(const QString& defPath, const QString& tableName, const QString& tableId, int versionCode);
    // The definition document of every loaded template, without a declaration: the last template's writer
    // result (0 without templates); -707.
    int SaveToXml(QString& xml);
    // The stored template of that name, loaded completely, as SaveToXml of the template gives it. xml is
    // emptied first; -4 for an empty name, -505 without a connection, -10 when no or several templates have
    // that name; the loader's or writer's negative result. The second text is not used.
    int ExportDBTemplateToXml(const QString& templateName, const QString& unused, QString& xml);

    // The stored table (by FID, or by name without one), loaded completely, written as a DEF file. 0; -505
    // without a connection; -521 when no such table is stored; -100 when its heads cannot all be linked; -1
    // when the file cannot be written; -10. On any failure the previous file is kept.
    int ExportDBTableToDefFile(const QString& tableName, const QString& tableId, const QString& defPath);

private:
    // Reads the table groups, then for each template its groups, and gives the memberships to the caller.
    bool loadGroups(COvCappRecordSet& members);

    std::vector<std::unique_ptr<COvDefTemplate>> m_templates;
    CADOConnection m_connection;
    int m_ownConnection = 0;
    QString m_lastError;
};
