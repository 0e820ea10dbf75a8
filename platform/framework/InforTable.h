#pragma once
// One information table extracted from a drawing frame: the table configuration's name, flags and fields,
// and the values read for them. An attribute table (title block, signatures) has one record; a column
// table (parts list) one record per row, in the order the configuration asks for.
#include "platform/framework/Configs.h"

#include <QList>
#include <QStringList>

struct CInforTableRecord {
    void Fields(FieldVisitor& v);
    QStringList m_values;  // one per field, in the table's field order
};

class CInforTable {
public:
    void Fields(FieldVisitor& v);

    // A table shaped by its configuration, with no records yet.
    static CInforTable FromConfig(const CInforTableConfig& config);

    int FieldIndex(const QString& fieldName) const;  // -1 when the table has no such field
    int GetRecordCount() const { return int(m_records.size()); }
    // The value of a field in a record; empty for an unknown field or record.
    QString Value(const QString& fieldName, int record = 0) const;
    bool IsEmpty() const;  // no value in any record

    QString m_strName;
    int m_nFlags = 0;
    QList<CInforField> m_fields;
    QList<CInforTableRecord> m_records;
};
