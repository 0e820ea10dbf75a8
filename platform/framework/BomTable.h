#pragma once
// A summed table (BOM) of a task: the records of one information table of the product structure's
// drawings, filtered, classified into subtotals and summed as a summary-table definition says.
// - Details: per node summed (depth first, first child before next sibling), every record of the
//   definition's source table in the node's design drawing; each keeps the node's id. Detail fields are the
//   source table's fields followed by the system fields the definition names and the table lacks (read
//   from the node's drawing).
// - Filter and custom classes: condition sets (FieldExpression.h). Mode 0 groups by the exact texts of the
//   classification field's references (-Type- is them joined by ","); mode 1 takes the first class whose
//   expression holds (-Type- is its name); a record no class takes is left out. Subtotals stand in the order
//   of their first record (mode 0) or of the classes (mode 1).
// - Columns: the display entries "[title/source]" (no "/": title and source alike). Source "-Type-", "-SumN-"
//   (the N-th sum expression over the subtotal; empty when it fails for any of its records), a field list
//   with commas (the first detail's values joined by ","), else a field (the first detail's value).
// - Faulty texts warn once per summation (codes 32 to 35, the definition's name and the text); the summation
//   goes on.
#include "platform/framework/FieldExpression.h"
#include "platform/framework/ProductStructure.h"

#include <QSet>
#include <optional>

class CDiggerContex;

struct CBomDetail {
    void Fields(FieldVisitor& v);
    QStringList m_values;         // per detail field (CBOMTable::GetDetailFields)
    CInforDbObjectID m_idSource;  // the product-structure node it came from
};

struct CSubtotal {
    void Fields(FieldVisitor& v);
    QString m_strType;
    QStringList m_values;  // per column (CBOMTable::GetFields)
    QList<CBomDetail> m_details;
};

class CBOMTable : public CInforObject {
    HL_DECLARE_DYNAMIC(CBOMTable)
public:
    CBOMTable();
    ~CBOMTable() override;
    CBOMTable(const CBOMTable& other);
    CBOMTable& operator=(const CBOMTable& other);
    void Fields(FieldVisitor& v) override;

    QString GetName() const { return m_strName; }
    void SetName(const QString& name) { m_strName = name; }
    // The name of the definition last summed (a table's own name may carry a number: 零件清单1).
    QString GetDefineName() const { return m_strDefineName; }

    // Starts a summation with a copy of the definition; 0 without a definition, else 1.
    int BeginSum(const CBomDefine* define, CDiggerContex* context);
    // Adds the records of the node (flag 1: and of every node below it). 0 when no summation was begun, the
    // node is null or a node's drawing cannot be opened (a record with code 7 then), else 1.
    int AddDetail(const CProductStructureNode* node, int flag, CDiggerContex* context);
    // Computes the subtotals' values; 0 when no summation was begun, else 1.
    int EndSum(CDiggerContex* context);

    int GetSubtotalCount() const { return int(m_subtotals.size()); }
    const CSubtotal* GetSubtotalAt(int index) const;
    // The columns: name and display name are the entry's title.
    const QList<CInforField>& GetFields() const { return m_columns; }
    // The columns a summation of the definition gives, one per display entry.
    static QList<CInforField> FieldsOf(const CBomDefine& define);
    // The source table's fields.
    const QList<CInforField>& GetTablePrototype() const { return m_prototype; }
    const QList<CInforField>& GetDetailFields() const { return m_detailFields; }

private:
    class Summation;
    void addNodeDetails(const CProductStructureNode& node, CDiggerContex* context, bool* ok);

    QString m_strName, m_strDefineName;
    QList<CInforField> m_columns, m_prototype, m_detailFields;
    QList<CSubtotal> m_subtotals;
    std::unique_ptr<Summation> m_sum;  // while a summation runs
};
