#pragma once
// The conversion components of Trangel, created by ProgID and driven by dispatch id like an automation
// object. None ships: a host (or a test) registers the components it has.
#include "pellion/PellionExport.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace pellion {

class PELLION_EXPORT CConverterComponent {
public:
    virtual ~CConverterComponent() = default;
    // Runs method `dispid` with its arguments; an error is thrown as an exception.
    virtual QVariant Invoke(int dispid, const QVariantList& args) = 0;
};

class PELLION_EXPORT CTrangelRegistry {
public:
    using Factory = std::function<std::unique_ptr<CConverterComponent>()>;
    static constexpr int ClassNotRegistered = int(0x80040154u);  // the code a missing component reports

    static void Register(const QString& progId, Factory factory);
    static void Unregister(const QString& progId);
    // The component, or null when no component of that ProgID is registered.
    static std::unique_ptr<CConverterComponent> Create(const QString& progId);
};

}  // namespace pellion
