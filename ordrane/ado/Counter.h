#pragma once
// Numbers handed out from a one-row counter table (document ids: CAPP_DBINFO.f_max_docid), so that no two
// clients ever get the same number.
#include "ordrane/ado/ADOConnection.h"

#include <QString>
#include <optional>

namespace ordrane {

// Raises the counter by one and answers the new number (1 when the table has no row or no number yet; the
// row is then made). Making, locking, reading and raising are one transaction (a savepoint inside the
// caller's). Empty, with the reason in error, when the database fails or the counter is at its largest.
std::optional<int> ReserveNextNumber(CADOConnection& connection, const QString& table, const QString& column,
                                     QString& error);

}  // namespace ordrane
