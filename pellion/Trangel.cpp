/*
 * Creates converter components through a shared map from ProgID to factory.
 */
#include "pellion/Trangel.h"

#include <map>

namespace pellion {

namespace {
std::map<QString, CTrangelRegistry::Factory>& Factories()
{
    // Built on first use, so registering from another file's static initialiser works.
    static std::map<QString, CTrangelRegistry::Factory> factories;
    return factories;
}
}  // namespace

void CTrangelRegistry::Register(const QString& progId, Factory factory)
{
    // Registering a ProgID again replaces its factory.
    Factories()[progId] = std::move(factory);
}

void CTrangelRegistry::Unregister(const QString& progId)
{
    Factories().erase(progId);
}

std::unique_ptr<CConverterComponent> CTrangelRegistry::Create(const QString& progId)
{
    const auto f = Factories().find(progId);
    return f == Factories().end() ? nullptr : f->second();
}

}  // namespace pellion
