#pragma once
// Which columns the table views show and what a row holds in them. Column 0 holds row numbers, column 1
// (the tree column) a record's first value; the columns from 2 on the further visible fields.
#include "platform/framework/Configs.h"

#include <QStringList>

class CBOMTable;

// Titles of the visible fields (hidden flag 8 clear): the display label, or the name when it is empty.
QStringList VisibleFieldTitles(const QList<CInforField>& fields);

// The product-structure view's data columns: the structure's visible fields; a structure without fields
// takes the visible fields of the extraction configuration's first table whose flag word is exactly 2.
struct ProductStructureColumns {
    QStringList titles;
    bool fromConfiguration = false;  // such a view gets no rows
};
ProductStructureColumns ColumnsOfProductStructure(const QList<CInforField>& structureFields,
                                                  const CInforDiggerConfig* extraction);

// The user BOM view's fields: the summed table's, or the definition's when the table has none.
QList<CInforField> FieldsOfUserBom(const CBOMTable& table, const CBomDefine* define);

// The texts of a row from column 1 on: the first value, then per further visible field the value of the
// next field whose hidden flag is clear, starting behind the first visible field. Values a short record
// lacks are empty.
QStringList RowTexts(const QStringList& values, const QList<CInforField>& fields);
