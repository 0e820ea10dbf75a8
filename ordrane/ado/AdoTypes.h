#pragma once
// The column kinds and field attribute of the record sets, by the values hosts and stored settings know.
#include <QString>
#include <stdexcept>

namespace ado {

enum AdoType : int {
    adSmallInt = 2, adInteger = 3, adSingle = 4, adDouble = 5, adBoolean = 11, adBigInt = 20,
    adNumeric = 131, adDBTimeStamp = 135,
    adVarChar = 200, adLongVarChar = 201, adVarWChar = 202, adLongVarWChar = 203,
    adVarBinary = 204, adLongVarBinary = 205,
};
inline constexpr int adFldLong = 0x80;  // large text or binary field

struct Column {
    QString name;
    int type = adVarWChar;
    int definedSize = 0;  // characters or bytes as the database declares; 0 when it declares none
    bool isLong = false;
    bool isKey = false;   // part of the table's primary key
    int attributes() const { return isLong ? adFldLong : 0; }
};

// A failed database operation, carrying the database's own description (secrets already removed).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

// Letters, digits and underscores, not starting with a digit: the only table and column names that reach
// a statement text.
bool isPlainIdentifier(const QString& name);

}  // namespace ado
