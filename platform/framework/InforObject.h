#pragma once
// Stored objects, their persistent handles and the reference-holding pointer through which they are used.
// An object lives in one store (CInforProject) under a 64-bit handle; a CInforDbObjectID names its store
// entry and stays valid as long as the store lives, also after the object was removed.
#include "platform/framework/FieldVisitor.h"
#include "platform/framework/HlError.h"
#include "platform/framework/RuntimeClass.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <utility>

namespace xml {
class Node;
class FlatNode;
class TextWriter;
}
class CDiggerContex;
class CInforProject;
class CInforObject;
struct CInforDbStub;

// A persistent handle: 64 bits, 0 for none. Its text form is upper-case hexadecimal.
class CInfoHandle {
public:
    CInfoHandle() = default;
    explicit CInfoHandle(quint64 value) : m_value(value) {}
    explicit CInfoHandle(const QString& text);  // 0 for text that is no hexadecimal number
    quint64 Value() const { return m_value; }
    bool IsNull() const { return m_value == 0; }
    QString ToAscii() const;
    QByteArray ToAsciiA() const;
    bool operator==(const CInfoHandle&) const = default;

private:
    quint64 m_value = 0;
};

template <class T>
class HlSmartPtr;

class CInforDbObjectID {
public:
    CInforDbObjectID() = default;
    explicit CInforDbObjectID(CInforDbStub* stub) : m_stub(stub) {}
    static const CInforDbObjectID kNull;

    bool IsNull() const { return m_stub == nullptr; }
    bool IsErased() const;
    CInfoHandle GetHandle() const;
    CInforProject* Project() const;
    CInforDbStub* Stub() const { return m_stub; }

    // Open mode 0 reads, 1 writes (the store does not lock single objects). Empty when the id names no
    // object or an erased one.
    HlSmartPtr<CInforObject> SafeOpenObject(int openMode, bool openErased = false) const;

    bool operator==(const CInforDbObjectID&) const = default;

private:
    CInforDbStub* m_stub = nullptr;
};

size_t qHash(const CInforDbObjectID& id, size_t seed = 0);

class CInforObject {
public:
    static const CRuntimeClass* GetThisClass();
    virtual const CRuntimeClass* GetRuntimeClass() const;

    CInforObject() = default;
    // Copies take the content only: never the references or the store entry.
    CInforObject(const CInforObject&) {}
    CInforObject& operator=(const CInforObject&) { return *this; }
    virtual ~CInforObject() = default;

    bool IsKindOf(const CRuntimeClass* runtimeClass) const { return GetRuntimeClass()->IsDerivedFrom(runtimeClass); }

    // References: the store holds one, each HlSmartPtr one; the last Release deletes the object.
    void AddRef() { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int RefCount() const { return m_refs.load(); }
    // An object that is not on the heap (a member, a static) keeps one reference of its own, so that the
    // pointers handed around for it never delete it.
    void KeepAlive() { AddRef(); }

    CInforDbObjectID ObjectId() const { return CInforDbObjectID(m_stub.load()); }
    CInforProject* Project() const { return ObjectId().Project(); }
    // Binds the object to the store under a new handle (the store takes a reference); 0 on success.
    int AssignHandle(CInforProject* project, int flag = 1);

    // The object's persistent content (nothing for the base).
    virtual void Fields(FieldVisitor&) {}
    // Writes the content as child elements of the element `out` has open; 1 when written.
    virtual int SaveToXML(xml::TextWriter& out, int depth) const;
    // Reads the content from the children of `node`; 1 when read. Ids are resolved in the context's store.
    virtual int LoadFromXML(const xml::FlatNode& node, CDiggerContex* context, void* extra);
    // The same from a document's element.
    int LoadFromXML(const xml::Node& node, CDiggerContex* context, void* extra);

private:
    friend class CInforProject;
    std::atomic<int> m_refs{0};
    std::atomic<CInforDbStub*> m_stub{nullptr};
};

// A reference-holding pointer. Converting from a pointer of another class checks the object's run-time
// class and throws HlErrorNotThatKindOfClass (holding nothing, taking no reference) when it does not fit.
template <class T>
class HlSmartPtr {
public:
    HlSmartPtr() = default;
    HlSmartPtr(std::nullptr_t) {}
    HlSmartPtr(T* object) : m_p(object) { addRef(); }
    HlSmartPtr(const HlSmartPtr& other) : m_p(other.m_p) { addRef(); }
    HlSmartPtr(HlSmartPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    template <class U>
    HlSmartPtr(const HlSmartPtr<U>& other) : m_p(checkedCast(other.get())) { addRef(); }
    ~HlSmartPtr() { Release(); }

    HlSmartPtr& operator=(const HlSmartPtr& other) { return reset(other.m_p); }
    HlSmartPtr& operator=(HlSmartPtr&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_p = std::exchange(other.m_p, nullptr);
        }
        return *this;
    }
    HlSmartPtr& operator=(T* object) { return reset(object); }
    template <class U>
    HlSmartPtr& operator=(const HlSmartPtr<U>& other)
    {
        Release();
        m_p = checkedCast(other.get());
        addRef();
        return *this;
    }

    void Release()
    {
        if (T* p = std::exchange(m_p, nullptr))
            static_cast<CInforObject*>(p)->Release();
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool IsNull() const { return m_p == nullptr; }

private:
    void addRef()
    {
        if (m_p)
            static_cast<CInforObject*>(m_p)->AddRef();
    }
    HlSmartPtr& reset(T* object)
    {
        if (object)
            static_cast<CInforObject*>(object)->AddRef();
        Release();
        m_p = object;
        return *this;
    }
    template <class U>
    static T* checkedCast(U* source)
    {
        if (!source)
            return nullptr;
        CInforObject* object = source;
        if (!object->IsKindOf(T::GetThisClass()))
            throw HlErrorNotThatKindOfClass(object->GetRuntimeClass(), T::GetThisClass());
        return static_cast<T*>(object);
    }

    T* m_p = nullptr;
};

// An object that lives inside another object or in static storage: it holds a reference of its own from
// construction on, so that handing it around through HlSmartPtr never deletes it.
template <class T>
class HlKeptObject : public T {
public:
    HlKeptObject() { this->KeepAlive(); }
    HlKeptObject(const HlKeptObject& other) : T(other) { this->KeepAlive(); }
    HlKeptObject& operator=(const HlKeptObject& other) = default;
    HlKeptObject& operator=(const T& other)
    {
        T::operator=(other);
        return *this;
    }
};
