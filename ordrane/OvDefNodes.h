#pragma once
// The small table-definition nodes: fields (grid columns and cells), grids, blocks and cell groups.
#include "ordrane/OvDefBase.h"

#include <QStringList>

// A column when its parent is a grid, a cell when its parent is a cell group.
class ORDRANE_EXPORT COvDefField : public COvDefBase {
public:
    COvDefField() : COvDefBase(kField) {}
    using COvDefBase::LoadFromDB;
    // The current CAPP_TF_FIELD row: identifier, name and properties (an empty FCAPTION takes the name, an
    // FDATALENGTH below 1 becomes 4000). 0.
    int LoadFromDB(COvCappRecordSet& row);

    int IsGraph() const { return GetProperty_Int(QStringLiteral("FGRAPH")); }
    QString get_strDBFieldName() const { return GetProperty_Str(QStringLiteral("FDBFIELD")); }
    // FLEFTTOPX; 0.0 for a virtual column (-10000.0).
    float get_fLeftX() const;
};

class ORDRANE_EXPORT COvDefGrid : public COvDefBase {
public:
    enum GridType { kOrdinary = 0, kProcess = 1, kGraph = 2 };

    COvDefGrid() : COvDefBase(kGrid) {}
    // Deep: columns, child grids, key-column name and type (not the postfix).
    COvDefGrid(const COvDefGrid& other);
    COvDefGrid& operator=(const COvDefGrid& other);
    ~COvDefGrid() override;
    void ReleaseData() override;
    using COvDefBase::LoadFromDB;
    // The CAPP_TF_GRID row of that identifier and its columns; then the grid type and key column. 0.
    int LoadFromDB(const QString& id);
    // Inserts the grid (FORDER order, then order + 1 for each grid below it), its columns and its child grids
    // with new identifiers, in one transaction. 0; -6 without an identifier service; -10 without a
    // connection; the first negative code of a record set.
    int SaveToDB(int& order);
    // load 0 writes the grid below its "网格" element, otherwise reads it from there. 0; -707 on an XML fault.
    ORDRANE_INTERNAL int Serialize(xml::Node node, int load);

    // This grid when its name matches (case-sensitive), else the first match depth-first among the children.
    COvDefGrid* FindGrid(const QString& name);
    // Columns (ignoring case), then child grids; then the same with the name cut before its last "_".
    COvDefField* FindField(const QString& name);
    // Inserts the column in ascending left x (unpositioned ones last, in arrival order); takes ownership.
    void AddarCols(COvDefField* field);
    // The child grid of that identifier (case-sensitive), or a new child grid holding only that identifier.
    COvDefGrid* AppendChildByGridID(const QString& id);
    // Takes ownership of a child grid.
    COvDefGrid* AppendChildGrid(COvDefGrid* grid) { return adopt(m_children, grid); }
    // Appends the text to every column name and the key-column name, here and in the child grids.
    void AppendPostFix(const char* postfix);
    // Cuts as many trailing characters as the postfix has, here and in the child grids.
    void RemovePostFix();

    COvDefGrid* GetParentGridNode() const;
    COvDefGrid* GetRootGridNode();
    COvDefGrid* GetChildrenGridNode(int i) const;
    int GetChildrenGridCount() const { return int(m_children.size()); }
    int GetColCount() const { return int(m_cols.size()); }
    COvDefField* GetCol(int i) const;

    int get_ColNames(QStringList& names) const;
    void GetAllGridName(QStringList& names) const;
    // Appends the last graph column of every graph grid (this one, then its children) and its buffer table.
    int GetGraphDef(QStringList& columns, QStringList& buffers);
    QString get_strBuffName() const { return GetProperty_Str(QStringLiteral("FDBTABLE")); }

    // A negative stored type is worked out: process grid of its block, graph grid, else ordinary.
    int get_GridType();
    void set_GridType(int type) { m_gridType = type; }
    bool IsGridType_Graph() { return get_GridType() == kGraph; }
    bool IsGridType_GongXv() { return get_GridType() == kProcess; }
    // The stored name, or one found from the built-in and configured candidates (ovcapp.cfg).
    QString get_KeyColName();
    void set_KeyColName(const QString& name) { m_keyCol = name; }

private:
    QStringList keyCandidates();
    // The first key column names the key; the first column (database) or every column walked (XML) sets the
    // type of a grid that is not the process grid.
    enum class TypeFrom { FirstColumn, EveryColumnWalked };
    void deriveTypeAndKey(TypeFrom rule);
    ORDRANE_INTERNAL void readXml(const xml::Node& node);

    std::vector<std::unique_ptr<COvDefField>> m_cols;
    std::vector<std::unique_ptr<COvDefGrid>> m_children;
    QString m_postfix;
    QString m_keyCol;
    int m_gridType = kOrdinary;
};

class ORDRANE_EXPORT COvDefBlock : public COvDefBase {
public:
    COvDefBlock() : COvDefBase(kBlock) {}
    COvDefBlock(const COvDefBlock& other);
    COvDefBlock& operator=(const COvDefBlock& other);
    ~COvDefBlock() override;
    void ReleaseData() override;
    using COvDefBase::LoadFromDB;
    // The block's grid tree from CAPP_TF_GRID and CAPP_TF_GRIDRELATION. 0.
    int LoadFromDB();

    int IsRoll() const { return GetProperty_Int(QStringLiteral("FROLL")); }
    // Empty for a block that is not the roll block; a roll block without one takes its first grid's name.
    QString get_GxGridName();
    void set_GxGridName(const QString& name) { m_processGrid = name; }
    COvDefGrid* FindGrid(const QString& name);
    COvDefField* FindField(const QString& name);
    void GetAllGridName(QStringList& names) const;

    COvDefGrid* AppendGrid(COvDefGrid* grid) { return adopt(m_grids, grid); }
    int GetGridCount() const { return int(m_grids.size()); }
    COvDefGrid* GetGrid(int i) const;
    // Grid identifier -> grid name, as the loaders fill it.
    QMap<QString, QString>& GridNames() { return m_gridNames; }
    int GetRowCount() const { return m_rowCount; }
    void SetRowCount(int rows) { m_rowCount = rows; }

private:
    QString GetGridNameByID(const QString& id) const { return m_gridNames.value(id); }

    std::vector<std::unique_ptr<COvDefGrid>> m_grids;
    QMap<QString, QString> m_gridNames;
    int m_rowCount = 0;
    QString m_processGrid;
};

class ORDRANE_EXPORT COvDefCellGroup : public COvDefBase {
public:
    enum FillType { kPrivate = 0, kProcessPublic = 2, kPublic = 3 };

    COvDefCellGroup() : COvDefBase(kCellGroup) {}
    COvDefCellGroup(const COvDefCellGroup& other);
    COvDefCellGroup& operator=(const COvDefCellGroup& other);
    ~COvDefCellGroup() override;
    void ReleaseData() override;
    using COvDefBase::LoadFromDB;
    // Its cells out of a record set over CAPP_TF_FIELD (the filter set here is removed again). 0.
    int LoadFromDB(COvCappRecordSet& fields);

    // FFILLTYPE, 3 (public) when absent.
    int get_nCellGroupType() const;
    bool isPubCellGroup() const { return get_nCellGroupType() == kPublic; }
    int get_ColNames(QStringList& names) const;
    // Adds a copy of the field unless a cell of that name (case-sensitive) is there; the caller keeps its field.
    void AddField(const COvDefField* field);
    // Takes ownership of a cell.
    COvDefField* AppendCell(COvDefField* cell) { return adopt(m_cells, cell); }
    COvDefField* FindField(const QString& name) const;
    int GetCellCount() const { return int(m_cells.size()); }
    COvDefField* GetCell(int i) const;
    QString get_strBuffName() const { return GetProperty_Str(QStringLiteral("FDBTABLE")); }

private:
    std::vector<std::unique_ptr<COvDefField>> m_cells;
};
