/*
 * Keeps one process-wide table from class name to descriptor, through which objects are created by
 * name, and walks base chains for kind checks. The table starts with the framework's creatable
 * classes on first use; Register adds to it under an exclusive lock, while lookups share the lock.
 */
#include "platform/framework/RuntimeClass.h"

#include "platform/framework/FrameworkClasses.h"

#include <QHash>
#include <mutex>
#include <shared_mutex>

namespace {

struct ClassRegistry {
    std::shared_mutex lock;
    QHash<QString, const CRuntimeClass*> byName;
};

ClassRegistry& registry()
{
    // The registry is never deleted, so it can still be used while other static objects are being
    // destroyed.
    static ClassRegistry* instance = [] {
        auto* r = new ClassRegistry;
        for (const CRuntimeClass* c : FrameworkCreatableClasses())
            r->byName.insert(c->ClassName(), c);
        return r;
    }();
    return *instance;
}

}  // namespace

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // The walk starts at this class itself, so a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return true;
    return false;
}

void CRuntimeClass::Register(const CRuntimeClass* runtimeClass)
{
    ClassRegistry& r = registry();
    std::unique_lock guard(r.lock);
    r.byName.insert(runtimeClass->ClassName(), runtimeClass);
}

const CRuntimeClass* CRuntimeClass::FromName(const QString& className)
{
    ClassRegistry& r = registry();
    std::shared_lock guard(r.lock);
    return r.byName.value(className, nullptr);
}

CInforObject* CRuntimeClass::CreateObject(const QString& className)
{
    // FromName has released the lock by the time the creator runs, so a constructor may use the
    // registry.
    const CRuntimeClass* c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}
