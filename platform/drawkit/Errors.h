#pragma once
// The kit's error: a code and a description, raised by every kit operation that fails.
#include <QString>
#include <exception>
#include <string>

namespace drawkit {

enum class ErrorCode {
    CantOpenFile = 1,     // the file cannot be opened for reading
    NotADrawing,          // the data is no drawing the kit can read (a DWG the converter cannot read included)
    FileWriteError,       // the file cannot be written
    DuplicateRecordName,  // a table already holds a record of that name
    InvalidInput,         // an argument the kit cannot use
    NotInDatabase,        // an id that names no live object
};

// The kit's text for an error code, without details.
QString errorText(ErrorCode code);

class Error : public std::exception {
public:
    Error(ErrorCode code, const QString& detail = {});
    ErrorCode code() const { return m_code; }
    // The text for the code followed by the detail (a file name, a record name).
    QString description() const { return m_description; }
    QString detail() const { return m_detail; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    ErrorCode m_code;
    QString m_detail;
    QString m_description;
    std::string m_utf8;
};

}  // namespace drawkit
