#pragma once
// One card (page layout) of a process-planning document: its blocks and cell groups, the page that continues
// it and whether another table can serve as its continuation.
#include "ordrane/OvDefNodes.h"

class COvFileDef;

class ORDRANE_EXPORT COvDefTable : public COvDefBase {
public:
    COvDefTable() : COvDefTable(nullptr) {}
    explicit COvDefTable(CADOConnection* connection) : COvDefBase(kTable), m_connection(connection) {}
    // Deep; a copy has no connection of its own, an assigned table keeps its own.
    COvDefTable(const COvDefTable& other);
    COvDefTable& operator=(const COvDefTable& other);
    ~COvDefTable() override;
    void ReleaseData() override;
    using COvDefBase::LoadFromDB;
    // The CAPP_TF_CHA row (by name when there is no identifier yet), its extension, and with withChildren its
    // blocks and cell groups (rows only). 0, also when no row is stored.
    int LoadFromDB(int withChildren);
    // Everything: the table, its blocks' grid trees and its cells. 0.
    int LoadFromDbBuildAll();
    // Inserts the table's blocks with their grids and its cell groups with their cells under the table's
    // identifier, in one transaction. 0; -6; -10; the first negative code.
    int SaveToDB();
    // load 0 writes the table below its "表格" element, otherwise adds what that element holds. 0; -707 on
    // an XML fault.
    ORDRANE_INTERNAL int Serialize(xml::Node node, int load);
    // Adds the library table of the file whose FNAME is this table's name. 0; -4 without the file or the
    // table; -707 on an XML fault.
    int LoadFromXml(const QString& path);

    // The table from table `page` of a definition document: its cell groups, the roll block of the middle
    // area and one block per chain of block heads. 0; -105 for a middle column under no block head; -800
    // when cell names repeat in a table with block chains; -10.
    int LoadFromDef(COvFileDef* def, int page);

    CADOConnection* GetMyConnection() const { return m_connection; }
    COvDefGrid* FindGrid(const QString& name);
    COvDefCellGroup* FindCellGroup(const QString& name) const;
    // Grid columns of the blocks first (with the postfix rule), then the cells of the cell groups.
    COvDefField* FindField(const QString& name);
    int isLoaded() const { return !m_blocks.empty() || !m_cellGroups.empty(); }

    // The table of this group whose identifier is FNEXTCHAID (cached); without one, the own name unless
    // noFallback.
    QString GetNextPageName(int noFallback);
    void SetNextPageName(const QString& name) { m_nextPage = name; }
    // 0 when another table of the group names this one as its next page.
    int IsFirstPage();
    QString GetFirstPageName();
    // 1 when next can continue this table: every block of next (but those holding a graph grid) has its
    // like here, grid for grid and column for column; 0 with the reason otherwise.
    int isCanUseToNextPage(COvDefTable* next, QString& reason);

    COvDefBlock* AppendBlock(COvDefBlock* block) { return adopt(m_blocks, block); }
    COvDefCellGroup* AppendCellGroup(COvDefCellGroup* group) { return adopt(m_cellGroups, group); }
    int GetBlockCount() const { return int(m_blocks.size()); }
    COvDefBlock* GetBlock(int i) const;
    int GetCellGroupCount() const { return int(m_cellGroups.size()); }
    COvDefCellGroup* GetCellGroup(int i) const;

private:
    class DefBuilder;
    QString SetPriCellGPName() const { return QStringLiteral("私有单格组"); }
    // The key column's name and "网格", unique among the grids named by the template (or this table).
    void SetGridNameInDef(COvDefGrid* grid);

    // The other tables of the parent group, in order; none without a group.
    std::vector<COvDefTable*> siblings() const;
    QString continuationMismatch(COvDefTable* next, COvDefBlock* nextBlock);

    std::vector<std::unique_ptr<COvDefBlock>> m_blocks;
    std::vector<std::unique_ptr<COvDefCellGroup>> m_cellGroups;
    CADOConnection* m_connection;
    QString m_nextPage;
    COvGridNameList m_gridNames;
};

// The tables of one card kind of a template, in page order.
class ORDRANE_EXPORT COvDefTableGroup : public COvDefBase {
public:
    COvDefTableGroup() : COvDefBase(kTableGroup) {}
    COvDefTableGroup(const COvDefTableGroup& other);
    COvDefTableGroup& operator=(const COvDefTableGroup& other);
    ~COvDefTableGroup() override;
    void ReleaseData() override;
    using COvDefBase::LoadFromDB;
    // Its tables out of a record set over CAPP_TF_TABLE_INGROUP (identifiers and membership rows only). 0.
    int LoadFromDB(COvCappRecordSet& members);

    // Inserts the group's row into the record set (FORDER order), its tables' rows after the stored ones with
    // their content, and the memberships. 0; -6; -10; the first negative code.
    int SaveToDB(COvCappRecordSet& groups, int order);
    COvDefTable* GetTable(const QString& name) const;
    int get_nTableGPType() const { return GetProperty_Int(QStringLiteral("FTYPE")); }
    COvDefTable* AppendTable(COvDefTable* table) { return adopt(m_tables, table); }
    int GetTableCount() const { return int(m_tables.size()); }
    COvDefTable* GetTableAt(int i) const;

private:
    std::vector<std::unique_ptr<COvDefTable>> m_tables;
};
