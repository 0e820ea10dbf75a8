#pragma once
// A summed table (BOM) of a task: the records of one information table of the product structure's
// drawings, filtered, classified into subtotals and summed as a summary-table definition says.
// - Details: for each node summed (and its descendants when asked), every record of the definition's
//   source table in the node's design drawing, then the drawing's system fields; each keeps the node's id.
// - Filter: the definition's filter conditions and expression; a detail that fails is left out.
// - Classes: by field content, the classification text with its field references replaced by the detail's
//   values; by custom classes, the name of the first class whose conditions hold (a detail no class takes is
//   left out). Subtotals come in the order their first detail arrived.
// - Columns: the display entries "[title/source]"; a source "-Type-" is the class, "-Sum1-" to "-Sum5-" the
//   sum of that expression over the subtotal's details, any other the first detail's value of that field.
#include "platform/framework/FieldExpression.h"
#include "platform/framework/ProductStructure.h"

#include <optional>

struct CBomDetail {
    QStringList m_values;  // per detail field (CBOMTable::GetDetailFields)
    CInforDbObjectID m_idSource;  // the product-structure node it came from
};

struct CSubtotal {
    QString m_strType;
    QStringList m_values;  // per column of the table prototype
    QList<CBomDetail> m_details;
};

class CBOMTable : public CInforObject {
    HL_DECLARE_DYNAMIC(CBOMTable)
public:
    void Fields(FieldVisitor& v) override;

    QString GetName() const { return m_strName; }
    void SetName(const QString& name) { m_strName = name; }

    // Starts a new summation with a copy of the definition; 0 without a definition, else 1.
    int BeginSum(const CBomDefine* define, CDiggerContex* context);
    // Adds the details of a node (with its descendants when withDescendants is set); 0 when no summation
    // was begun or the node is null, else 1.
    int AddDetail(const CProductStructureNode* node, int withDescendants, CDiggerContex* context);
    // Computes the subtotals' values; 0 when no summation was begun, else 1.
    int EndSum(CDiggerContex* context);

    int GetSubtotalCount() const { return int(m_subtotals.size()); }
    const CSubtotal* GetSubtotalAt(int index) const;
    // The columns (name and display name: the entry's title; the source in the display name when the title
    // is empty).
    const QList<CInforField>& GetTablePrototype() const { return m_columns; }
    const QList<CInforField>& GetDetailFields() const { return m_detailFields; }

private:
    struct Column {
        QString title, source;
    };
    void addNodeDetails(const CProductStructureNode& node);
    QString classOf(const FieldLookup& lookup) const;
    FieldLookup lookupOf(const CBomDetail& detail) const;
    QString columnValue(const Column& column, const CSubtotal& subtotal) const;

    QString m_strName;
    std::optional<CBomDefine> m_define;
    QList<Column> m_sources;
    QList<CInforField> m_columns;
    QList<CInforField> m_detailFields;
    QList<CSubtotal> m_subtotals;
};
