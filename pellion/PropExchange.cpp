/*
 * Runs one sequence of named calls in the mode fixed at construction: Save copies values into the
 * bag, Load takes them out, and Reset assigns the fallbacks without touching the bag.
 */
#include "pellion/PropExchange.h"

namespace pellion {

template <class T>
void CPropExchange::Exchange(const QString& name, T& value, const T& fallback)
{
    switch (m_mode) {
    case Save:
        m_bag.insert(name, QVariant::fromValue(value));
        break;
    case Reset:
        value = fallback;
        break;
    case Load: {
        const QVariant v = m_bag.value(name);
        // A missing entry, or one whose type cannot convert, gives the fallback.
        value = v.isValid() && v.canConvert<T>() ? v.value<T>() : fallback;
        break;
    }
    }
}

void CPropExchange::ExchangeVersion(quint32 version)
{
    int v = int(version);
    // Without a stored version, loading reports the version passed in.
    Exchange(QStringLiteral("_Version"), v, int(version));
    m_loadedVersion = quint32(v);
}

void CPropExchange::Bool(const QString& name, bool& value, bool fallback)
{
    Exchange(name, value, fallback);
}

void CPropExchange::Int(const QString& name, int& value, int fallback)
{
    Exchange(name, value, fallback);
}

void CPropExchange::String(const QString& name, QString& value, const QString& fallback)
{
    Exchange(name, value, fallback);
}

}  // namespace pellion
