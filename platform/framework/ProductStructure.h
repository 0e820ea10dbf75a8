#pragma once
// The product structure of a task: a tree of product units built from the drawings' extracted tables.
// A drawing (its design archive) names its unit by the key field of its title block; the rows of its
// parts list name the units it is made of, which become its children. A unit whose drawing is added later
// takes that drawing; a top-level unit that another drawing's parts list names moves under that drawing.
// Nodes are stored objects linked by ids (parent, first child, previous and next sibling) under one root
// node that stands for the whole product and has no unit of its own.
#include "platform/framework/DrawingWindow.h"

#include <vector>

class CDiggerContex;
class CInforDiggerConfig;
class CInforProject;

// A drawing window standing for a product unit's drawing.
struct CEngineerArchive {
    CEngineerArchive(CInforDbObjectID drawingWindow, int kind) : m_idDrawingWindow(drawingWindow), m_nKind(kind) {}
    CInforDbObjectID m_idDrawingWindow;
    int m_nKind;  // 1 a drawing window
};

struct CProductUnit {
    void Fields(FieldVisitor& v);
    QString m_strCode;  // the key field's value
    QString m_strName;
};

class CProductStructureNode : public CInforObject {
    HL_DECLARE_DYNAMIC(CProductStructureNode)
public:
    void Fields(FieldVisitor& v) override;

    const CProductUnit& GetProductUnit() const { return m_unit; }
    // The unit's drawing, or null when the unit has none (a bought part, a drawing not added).
    HlSmartPtr<CDrawingWindow> GetDesignArchive() const;
    // The codes from the top-level unit down to this one, joined by '/' (the root adds none).
    QString GetFullPath() const;
    const CInforTable* GetInforTableFromName(const QString& name) const;
    bool IsAssembly() const { return !m_idFirstChild.IsNull(); }
    // The children, first to last through the sibling links (bounded against a damaged chain).
    std::vector<HlSmartPtr<CProductStructureNode>> GetChildNodes() const;
    // Unlinks the node from its tree; with a store, also removes it from the store.
    void Free(CInforProject* project);
    // Set while the unit is known only from a parts-list row (no drawing of its own).
    bool IsComponent() const { return m_bComponent != 0; }
    // One value per field of the structure's field list (CProductStructure::GetFields).
    const QStringList& GetValues() const { return m_values; }

    CProductUnit m_unit;
    int m_bComponent = 0;
    QStringList m_values;
    CInforDbObjectID m_idDesignArchive;
    CInforDbObjectID m_idParent, m_idFirstChild, m_idPrevious, m_idNext;
};

class CProductStructure : public CInforObject {
    HL_DECLARE_DYNAMIC(CProductStructure)
public:
    void Fields(FieldVisitor& v) override;

    // Takes the title block (the first active attribute table with the title-block flag, else the first
    // active attribute table) and the parts list (the first active table with the parts-list flag) with
    // their key fields (the first field with the key option, else the first field). 0, or -1 when the
    // configuration has no title block.
    int InitUsingConfig(const CInforDiggerConfig* config);
    // Adds a drawing window's unit and the units of its parts list. 0, or -1 (last error code set) when the
    // context has no store or the archive is no drawing window.
    int AddArchive(const CEngineerArchive& archive, CProductUnit* unit, CDiggerContex* context);
    // Empties the structure; with removeNodes set, its nodes also leave the store.
    void Clear(int removeNodes, CInforProject* project);
    bool IsEmpty() const { return m_units.isEmpty(); }
    // True when a unit's drawing shows the view port.
    bool IsReferenced(const CViewPort* viewPort) const;
    // The root node (null until a unit was added); the top-level nodes are its children.
    CInforDbObjectID GetRootNode() const { return m_idRoot; }
    QList<CInforDbObjectID> GetTopLevelNodes() const;
    // Every unit's node (the root aside).
    QList<CInforDbObjectID> GetUnits() const { return m_units; }
    // Drops the first equal id from the unit list; false when it holds none.
    bool RemoveUnit(const CInforDbObjectID& id);
    // The title block's fields (hidden flag 8 included): the order of every node's values.
    const QList<CInforField>& GetFields() const { return m_fields; }

private:
    HlSmartPtr<CProductStructureNode> findUnit(const QString& code) const;
    // The record's values in the order of the field list (empty where the table lacks a field).
    QStringList valuesOf(const CInforTable* table, int record) const;
    HlSmartPtr<CProductStructureNode> newNode(CInforProject* project, const CProductUnit& unit);
    void appendChild(CProductStructureNode* parent, CProductStructureNode* child);
    void detach(CProductStructureNode* node);
    bool isAncestor(const CProductStructureNode* maybeAncestor, const CProductStructureNode* node) const;

    QString m_strTitleTable, m_strTitleKey, m_strPartsTable, m_strPartsKey, m_strPartsName;
    bool isTopLevel(const CProductStructureNode& node) const { return node.m_idParent == m_idRoot; }

    QList<CInforField> m_fields;
    CInforDbObjectID m_idRoot;
    QList<CInforDbObjectID> m_units;
};
