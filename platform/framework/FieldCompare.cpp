#include "platform/framework/FieldCompare.h"

#include "platform/framework/InforObject.h"

#include <QMap>
#include <QVariant>

namespace {

struct Entry {
    unsigned bit;
    QVariant value;
};

// Flattens an object into path -> (bit, value); paths name list items by index.
class FieldSnapshot final : public FieldVisitor {
public:
    FieldSnapshot(QMap<QString, Entry>& entries, QString prefix, unsigned inheritedBit)
        : m_entries(entries), m_prefix(std::move(prefix)), m_bit(inheritedBit) {}

    void Value(const char* name, int& value, unsigned bit) override { put(name, value, bit); }
    void Value(const char* name, double& value, unsigned bit) override { put(name, value, bit); }
    void Value(const char* name, QString& value, unsigned bit) override { put(name, value, bit); }
    void Value(const char* name, QStringList& value, unsigned bit) override { put(name, value, bit); }
    void Value(const char* name, CInforDbObjectID& value, unsigned bit) override
    {
        put(name, QVariant::fromValue(value.GetHandle().Value()), bit);
    }
    void Value(const char* name, QList<CInforDbObjectID>& value, unsigned bit) override
    {
        QVariantList handles;
        for (const CInforDbObjectID& id : value)
            handles.append(QVariant::fromValue(id.GetHandle().Value()));
        put(name, handles, bit);
    }
    void Group(const char* name, const GroupFields& fields, unsigned bit) override
    {
        FieldSnapshot inner(m_entries, path(name) + QLatin1Char('/'), effective(bit));
        fields(inner);
    }
    void List(const char* name, RecordList& list, unsigned bit) override
    {
        put(name, list.Count(), bit);
        for (int i = 0; i < list.Count(); ++i) {
            FieldSnapshot inner(m_entries, path(name) + QStringLiteral("[%1]/").arg(i), effective(bit));
            list.Visit(i, inner);
        }
    }

private:
    unsigned effective(unsigned bit) const { return bit ? bit : m_bit; }
    QString path(const char* name) const { return m_prefix + QString::fromLatin1(name); }
    void put(const char* name, const QVariant& value, unsigned bit)
    {
        m_entries.insert(path(name), Entry{effective(bit), value});
    }

    QMap<QString, Entry>& m_entries;
    QString m_prefix;
    unsigned m_bit;
};

QMap<QString, Entry> snapshot(const CInforObject& object)
{
    QMap<QString, Entry> entries;
    FieldSnapshot visitor(entries, QString(), 0x1);
    // Fields() is the one description for reading and writing; the snapshot only reads.
    const_cast<CInforObject&>(object).Fields(visitor);
    return entries;
}

}  // namespace

unsigned CompareFields(const CInforObject& a, const CInforObject& b)
{
    const QMap<QString, Entry> left = snapshot(a);
    const QMap<QString, Entry> right = snapshot(b);
    unsigned bits = 0;
    // Both objects have one class, so a path missing on one side lies in a record beyond the end of a
    // shorter list: the list's own length entry already differs and carries the list's bit.
    for (auto it = left.cbegin(); it != left.cend(); ++it) {
        auto other = right.constFind(it.key());
        if (other != right.cend() && other->value != it->value)
            bits |= it->bit;
    }
    return bits;
}
