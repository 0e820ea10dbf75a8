/*
 * Turns each error code into fixed text and builds an error's full description once, at
 * construction.
 */
#include "platform/drawkit/Errors.h"

namespace drawkit {

QString errorText(ErrorCode code)
{
    switch (code) {
    case ErrorCode::CantOpenFile: return QStringLiteral("Can't open file");
    case ErrorCode::NotADrawing: return QStringLiteral("Can't read the drawing");
    case ErrorCode::FileWriteError: return QStringLiteral("File write error");
    case ErrorCode::DuplicateRecordName: return QStringLiteral("Duplicate record name");
    case ErrorCode::InvalidInput: return QStringLiteral("Invalid input");
    case ErrorCode::NotInDatabase: return QStringLiteral("Object not in database");
    }
    return QStringLiteral("Unknown error");
}

// The initialisers rely on the member order in the class: m_utf8 is made from m_description, and
// what() hands out a pointer into m_utf8, valid while the error lives.
Error::Error(ErrorCode code, const QString& detail)
    : m_code(code),
      m_detail(detail),
      m_description(detail.isEmpty() ? errorText(code) : errorText(code) + QStringLiteral(": ") + detail),
      m_utf8(m_description.toStdString())
{
}

}  // namespace drawkit
