/*
 * Derives column titles, field lists and row texts for the table views from field definitions,
 * leaving out hidden fields.
 */
#include "vantrel/bomviews/TableColumns.h"

#include "platform/framework/BomTable.h"

namespace {

bool IsVisible(const CInforField& field) { return !(field.m_nOptions & CInforField::kHidden); }

}  // namespace

QStringList VisibleFieldTitles(const QList<CInforField>& fields)
{
    QStringList titles;
    for (const CInforField& field : fields)
        if (IsVisible(field))
            titles << (field.m_strDisplayName.isEmpty() ? field.m_strName : field.m_strDisplayName);
    return titles;
}

ProductStructureColumns ColumnsOfProductStructure(const QList<CInforField>& structureFields,
                                                  const CInforDiggerConfig* extraction)
{
    // Fields that are all hidden still count as fields: the titles are then empty, but the
    // configuration is not consulted.
    if (!structureFields.isEmpty())
        return {VisibleFieldTitles(structureFields), false};
    if (extraction)
        for (const CInforTableConfig& table : extraction->m_tables)
            if (table.m_nFlags == CInforTableConfig::kAttributeTable)
                return {VisibleFieldTitles(table.m_fields), true};
    return {{}, true};
}

QList<CInforField> FieldsOfUserBom(const CBOMTable& table, const CBomDefine* define)
{
    if (!table.GetFields().isEmpty() || !define)
        return table.GetFields();
    return CBOMTable::FieldsOf(*define);
}

// Values are indexed by position among all fields, hidden ones included. With fields A hidden, B
// visible, C hidden, D visible and values a, b, c, d there are two columns: the first takes a,
// then the scan moves from B past C to D and gives d.
QStringList RowTexts(const QStringList& values, const QList<CInforField>& fields)
{
    const int columns = int(VisibleFieldTitles(fields).size());
    QStringList texts;
    if (columns == 0)
        return texts;
    texts << values.value(0);
    qsizetype field = 0;
    while (field < fields.size() && !IsVisible(fields[field]))
        ++field;
    for (int column = 1; column < columns; ++column) {
        ++field;
        while (field < fields.size() && !IsVisible(fields[field]))
            ++field;
        // value() returns an empty string beyond the end, which covers short records.
        texts << values.value(field);
    }
    return texts;
}
