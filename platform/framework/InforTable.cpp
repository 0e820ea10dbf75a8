/*
 * Shapes a table from its configuration and reads values by turning a field name into a position
 * in the record's value list.
 */
#include "platform/framework/InforTable.h"

#include "platform/framework/FieldVisitor.h"

void CInforTableRecord::Fields(FieldVisitor& v) { v.Value("Values", m_values, 0); }

void CInforTable::Fields(FieldVisitor& v)
{
    v.Value("Name", m_strName, 0);
    v.Value("Flags", m_nFlags, 0);
    v.Records("Fields", m_fields, 0);
    v.Records("Records", m_records, 0);
}

CInforTable CInforTable::FromConfig(const CInforTableConfig& config)
{
    CInforTable table;
    table.m_strName = config.m_strName;
    table.m_nFlags = config.m_nFlags;
    table.m_fields = config.m_fields;
    return table;
}

int CInforTable::FieldIndex(const QString& fieldName) const
{
    // The comparison is case-sensitive, and among fields of equal name the first wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].m_strName == fieldName)
            return i;
    return -1;
}

QString CInforTable::Value(const QString& fieldName, int record) const
{
    const int field = FieldIndex(fieldName);
    if (field < 0 || record < 0 || record >= m_records.size())
        return {};
    // A record may hold fewer values than the table has fields: position 3 in a record of three
    // values gives an empty string.
    return m_records[record].m_values.value(field);
}

bool CInforTable::IsEmpty() const
{
    // A table without records counts as empty too.
    for (const CInforTableRecord& record : m_records)
        for (const QString& value : record.m_values)
            if (!value.isEmpty())
                return false;
    return true;
}
