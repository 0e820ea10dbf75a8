#pragma once
// The property exchange of a control: one sequence serves loading from, saving to and resetting a property
// bag (name to value).
#include "pellion/PellionExport.h"

#include <QString>
#include <QVariantMap>

namespace pellion {

class PELLION_EXPORT CPropExchange {
public:
    enum Mode { Load, Save, Reset };
    CPropExchange(QVariantMap& bag, Mode mode) : m_bag(bag), m_mode(mode) {}

    Mode GetMode() const { return m_mode; }
    // Major version in the high word, minor in the low; a stored older version is converted (read as is).
    void ExchangeVersion(quint32 version);
    quint32 LoadedVersion() const { return m_loadedVersion; }
    void Bool(const QString& name, bool& value, bool fallback);
    void Int(const QString& name, int& value, int fallback);
    void String(const QString& name, QString& value, const QString& fallback);

private:
    template <class T>
    void Exchange(const QString& name, T& value, const T& fallback);

    QVariantMap& m_bag;
    Mode m_mode;
    quint32 m_loadedVersion = 0;
};

}  // namespace pellion
