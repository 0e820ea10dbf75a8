#pragma once
// A process-route type: the table groups of the cards one kind of document uses, the cells all its tables
// share and the data tables of its grids and cell groups.
#include "ordrane/OvDefTable.h"

class ORDRANE_EXPORT COvDefTemplate : public COvDefBase {
public:
    enum TableGroupKind { kOperationCard = 0, kProcessCard = 1, kContinuation = 3, kCover = 4, kTechnicalDocument = 5 };

    COvDefTemplate() : COvDefTemplate(nullptr) {}
    explicit COvDefTemplate(CADOConnection* connection) : COvDefBase(kTemplate), m_connection(connection) {}
    // Deep, with the connection; the key-column mode of a copy is 0.
    COvDefTemplate(const COvDefTemplate& other);
    COvDefTemplate& operator=(const COvDefTemplate& other);
    ~COvDefTemplate() override;
    void ReleaseData() override;
    using COvDefBase::LoadFromDB;
    // Its table groups out of a record set over CAPP_TF_TABLEGROUP. 0.
    int LoadFromDB(COvCappRecordSet& groups);
    // Everything below the template, down to the fields. 0.
    int LoadFromDBBuildToField();

    // Inserts the template's row into the record set (FORDER order) and its table groups. 0; -6; -10; the
    // first negative code.
    int SaveToDB(COvCappRecordSet& templates, int order);

    // load 0 writes the template below a "规程定义" element of a definition document; otherwise reads it from
    // a "规程" element, with withTables each table's full definition from the document's library (a table
    // missing there is dropped). 0; -707 on an XML fault.
    ORDRANE_INTERNAL int Serialize(xml::Node node, int load, int withTables);
    // The definition document of this template, preceded by the "gb2312" declaration. 0; -707 (xml then
    // holds what was written, or is left as it was when nothing could be).
    int SaveToXml(QString& xml);
    // The first template of the file. 0 (also when the file holds none); -4 without the file.
    int LoadFromXml(const QString& path, int withTables);

    // The tables of a definition document in the groups of their kinds ("过程卡", "过程卡附页", "封面", and
    // "工序卡" or, for a template type other than 0, "技术文档"). 0; -10 for a table of another kind.
    int LoadFromDef(const QString& name, int type, COvFileDef* def);
    COvGridNameList& GridNameList() { return m_gridNames; }

    void SetConnection(CADOConnection* connection) { m_connection = connection; }
    CADOConnection* GetMyConnection() const { return m_connection; }
    // 1 while the template is built from a DEF file: its grids then key on the candidate names.
    int get_nKeyColMode() const { return m_keyColMode; }
    void set_nKeyColMode(int mode) { m_keyColMode = mode; }
    int get_nTemplateType() const { return GetProperty_Int(QStringLiteral("FTYPE")); }

    COvDefTableGroup* GetTableGroup(int kind) const;
    // The first roll block of the process-card tables.
    COvDefBlock* GetRollBlock() const;
    // The name may carry an extension ("x.cha") or "|" and more; a table's own ".cha" is ignored too.
    COvDefTable* GetTableByName(const QString& name) const;
    // The grid holding that column of that table; "" for a cell or an unknown table.
    QString GetGridNameByColName(const QString& tableName, const QString& columnName) const;
    // The cells of all public cell groups of the tables (first of each name), gathered once.
    COvDefCellGroup* GetPubCellGroup();
    // Level 3: some table exists; other levels: some table holds a cell or a column.
    int isLoadedBuildToNode(int level) const;
    // Adds the stored table of that name (".cha" may end it), loaded down to its cells, to the first table
    // group of that kind (made when missing: "过程卡附页" for kind 3, "封面" otherwise). 0; -512 when no such
    // table is stored; the open's negative result.
    int AddTableFromDB(QString name, int kind);
    // Grid and cell-group name -> data table, read from the database (not emptied first). 0; -707 on failure.
    int GetTableMapping(QMap<QString, QString>& map);

    COvDefTableGroup* AppendTableGroup(COvDefTableGroup* group) { return adopt(m_groups, group); }
    int GetTableGroupCount() const { return int(m_groups.size()); }
    COvDefTableGroup* GetTableGroupAt(int i) const;

private:
    std::vector<std::unique_ptr<COvDefTableGroup>> m_groups;
    int m_keyColMode = 0;
    COvDefCellGroup m_publicCells;
    CADOConnection* m_connection;
    COvGridNameList m_gridNames;
};
