#pragma once
// Inside the library: one CAPP_TF_* row into a table-definition node, and the client-side row filter the
// loaders and the save share.
#include <QString>

class COvCappRecordSet;
class COvDefBase;

namespace ordrane {

// Shows only the rows whose column equals the value (a quoted literal, never SQL) while it lives.
class RowsEqual {
public:
    RowsEqual(COvCappRecordSet& rows, const char* column, QString value);
    ~RowsEqual();
    RowsEqual(const RowsEqual&) = delete;
    RowsEqual& operator=(const RowsEqual&) = delete;

private:
    COvCappRecordSet& m_rows;
};

// Identifier (FID), name (FNAME) and the properties the node's kind takes from its row, from the record
// set's current row.
void ReadDefinitionRow(COvCappRecordSet& row, COvDefBase& node);

}  // namespace ordrane
