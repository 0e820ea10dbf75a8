/*
 * Keeps the state that nodes share and answers lookups by climbing the parent pointers at the time
 * of the call. The result thus depends on where the node hangs, and every parent above it must
 * still be alive.
 */
#include "ordrane/OvDefBase.h"

#include "ordrane/DefinitionText.h"
#include "ordrane/OvDefTable.h"
#include "ordrane/OvDefTemplate.h"

QString COvGridNameList::Next(const QString& name)
{
    // The counter rises on every call, not only on a clash: "A", "B", "a" come back as "A", "B",
    // "a3".
    ++m_counter;
    const QString given = m_names.contains(name.toCaseFolded()) ? name + QString::number(m_counter) : name;
    m_names.insert(given.toCaseFolded());
    return given;
}

COvDefBase::COvDefBase(const COvDefBase& other)
    : m_type(other.m_type), m_parent(other.m_parent), m_name(other.m_name), m_id(other.m_id),
      m_strings(other.m_strings), m_ints(other.m_ints), m_floats(other.m_floats), m_extended(other.m_extended)
{
}

COvDefBase& COvDefBase::operator=(const COvDefBase& other)
{
    if (this == &other)
        return *this;
    // This call is virtual, so a derived node drops its children too before the new values are
    // copied.
    ReleaseData();
    m_type = other.m_type;
    m_parent = other.m_parent;
    m_name = other.m_name;
    m_id = other.m_id;
    m_strings = other.m_strings;
    m_ints = other.m_ints;
    m_floats = other.m_floats;
    m_extended = other.m_extended;
    return *this;
}

COvDefBase::~COvDefBase() = default;

int COvDefBase::LoadFromDB(const QString& id, const QString& name)
{
    m_id = id;
    m_name = name;
    return 0;
}

void COvDefBase::ReleaseData()
{
    m_strings.clear();
    m_ints.clear();
    m_floats.clear();
    m_extended.clear();
}

CADOConnection* COvDefBase::GetConnection()
{
    for (COvDefBase* node = this; node; node = node->m_parent) {
        // A table without its own connection lets the climb go on, while a template ends it even
        // with a null answer. The casts rely on m_type matching the node's real class.
        if (node->m_type == kTable) {
            if (CADOConnection* own = static_cast<COvDefTable*>(node)->GetMyConnection())
                return own;
        } else if (node->m_type == kTemplate) {
            return static_cast<COvDefTemplate*>(node)->GetMyConnection();
        }
    }
    return nullptr;
}

QString COvDefBase::GetExtendProperty(const QString& key)
{
    if (m_extended.isEmpty()) {
        const QString text = m_strings.value(QStringLiteral("FEXTENDED"));
        if (text.isEmpty())
            return {};
        ordrane::ParseKeyValueText(text, m_extended);
    }
    return m_extended.value(key);
}

COvDefBase* COvDefBase::GetRoot()
{
    for (COvDefBase* node = this; node; node = node->m_parent)
        if (node->m_type == kTemplate)
            return node;
    return nullptr;
}
