#pragma once
// Why a reader could not read a file; the accept helper turns it into a code 2 record.
#include <QString>
#include <stdexcept>

namespace plugins {

class AcceptError : public std::runtime_error {
public:
    explicit AcceptError(QString reason) : std::runtime_error(reason.toStdString()), m_reason(std::move(reason)) {}
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

}  // namespace plugins
