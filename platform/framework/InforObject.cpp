/*
 * Implements the handles, ids and base object of the store. An id is just a pointer to its store
 * entry; the parts of the entry that can change are read under a shared lock of the project.
 * Saving and loading both run the object's Fields list through the XML writer or reader, so a
 * subclass normally overrides only Fields.
 */
#include "platform/framework/InforObject.h"

#include "platform/framework/FieldXml.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/Progress.h"
#include "platform/xml/FlatTree.h"
#include "platform/xml/XmlDocument.h"

#include <QHashFunctions>

const CInforDbObjectID CInforDbObjectID::kNull;

CInfoHandle::CInfoHandle(const QString& text)
{
    bool ok = false;
    const quint64 value = text.trimmed().toULongLong(&ok, 16);
    m_value = ok ? value : 0;
}

QString CInfoHandle::ToAscii() const { return QString::number(m_value, 16).toUpper(); }
QByteArray CInfoHandle::ToAsciiA() const { return QByteArray::number(m_value, 16).toUpper(); }

size_t qHash(const CInforDbObjectID& id, size_t seed) { return ::qHash(quintptr(id.Stub()), seed); }

// A null id counts as not erased, so a caller that needs an existing object must test IsNull as
// well.
bool CInforDbObjectID::IsErased() const
{
    if (!m_stub)
        return false;
    std::shared_lock guard(m_stub->project->m_lock);
    return m_stub->erased;
}

CInfoHandle CInforDbObjectID::GetHandle() const
{
    return m_stub ? m_stub->handle : CInfoHandle();  // the handle never changes once the entry exists
}

CInforProject* CInforDbObjectID::Project() const { return m_stub ? m_stub->project : nullptr; }

HlSmartPtr<CInforObject> CInforDbObjectID::SafeOpenObject(int /*openMode*/, bool openErased) const
{
    if (!m_stub)
        return {};
    std::shared_lock guard(m_stub->project->m_lock);
    if (m_stub->erased && !openErased)
        return {};
    // The pointer takes its reference while the lock is still held, so the object stays alive
    // after the guard is gone.
    return HlSmartPtr<CInforObject>(m_stub->object);
}

const CRuntimeClass* CInforObject::GetThisClass()
{
    static const CRuntimeClass info{"CInforObject", nullptr, nullptr};
    return &info;
}

const CRuntimeClass* CInforObject::GetRuntimeClass() const { return GetThisClass(); }

void CInforObject::Release()
{
    // The acquire-release order makes the other threads' earlier writes to the object visible to
    // the thread that deletes it.
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

int CInforObject::AssignHandle(CInforProject* project, int /*flag*/)
{
    return project && project->appendObject(this) ? 0 : -1;
}

int CInforObject::SaveToXML(xml::TextWriter& out, int /*depth*/) const
{
    XmlFieldWriter writer(out);
    const_cast<CInforObject*>(this)->Fields(writer);  // the writer only reads the fields
    return 1;
}

int CInforObject::LoadFromXML(const xml::Node& node, CDiggerContex* context, void* extra)
{
    // The element is converted to a flat tree so that both forms share one reader. The call below
    // is virtual, so a subclass's own loading is used here too.
    xml::FlatTree tree;
    tree.assign(node);
    return LoadFromXML(tree.root(), context, extra);
}

int CInforObject::LoadFromXML(const xml::FlatNode& node, CDiggerContex* context, void* /*extra*/)
{
    if (!node)
        return 0;
    // The context's project comes first, then the object's own store. If there is neither, the
    // project is null and the ids are read as null.
    XmlFieldReader reader(node, context && context->m_pProject ? context->m_pProject : Project());
    Fields(reader);
    return 1;
}
