#pragma once
// Inside the library: one CAPP_TF_* row into a table-definition node.
class COvCappRecordSet;
class COvDefBase;

namespace ordrane {

// Identifier (FID), name (FNAME) and the properties the node's kind takes from its row, from the record
// set's current row.
void ReadDefinitionRow(COvCappRecordSet& row, COvDefBase& node);

}  // namespace ordrane
