#pragma once
// Run-time class information of stored objects: the class name written into task files, the base chain for
// checked down-casts, and creation by name. Only registered classes can be created from a name, so a task
// file can never make the reader build an arbitrary class.
#include <QString>

class CInforObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;
    CInforObject* (*m_pfnCreateObject)();  // null: not creatable by name

    QString ClassName() const { return QString::fromLatin1(m_lpszClassName); }
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    CInforObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

    // Makes a creatable class known by its name (the framework's own classes are known from the start).
    static void Register(const CRuntimeClass* runtimeClass);
    // The registered class of that exact name, or null.
    static const CRuntimeClass* FromName(const QString& className);
    // A new object of the registered class of that name, or null for an unknown name.
    static CInforObject* CreateObject(const QString& className);
};

#define HL_DECLARE_DYNAMIC(cls)                                   \
public:                                                           \
    static const CRuntimeClass* GetThisClass();                   \
    const CRuntimeClass* GetRuntimeClass() const override;

#define HL_IMPLEMENT_RUNTIMECLASS(cls, base, creator)            \
    const CRuntimeClass* cls::GetThisClass()                      \
    {                                                             \
        static const CRuntimeClass info{#cls, base::GetThisClass(), creator}; \
        return &info;                                             \
    }                                                             \
    const CRuntimeClass* cls::GetRuntimeClass() const { return GetThisClass(); }

#define HL_IMPLEMENT_DYNAMIC(cls, base) HL_IMPLEMENT_RUNTIMECLASS(cls, base, nullptr)
#define HL_IMPLEMENT_DYNCREATE(cls, base) \
    HL_IMPLEMENT_RUNTIMECLASS(cls, base, []() -> CInforObject* { return new cls; })
