#pragma once
// Test helper: changes one leaf field of an object (by its position in Fields order), or all of them, so
// tests can show that every field is saved, loaded and compared without naming each one.
#include "platform/framework/InforObject.h"

class FieldMutator final : public FieldVisitor {
public:
    static constexpr int kAll = -1;
    explicit FieldMutator(int target) : m_target(target) {}
    int Leaves() const { return m_seen; }
    // Difference bit of the changed field as the class told it (0 when it inherits one).
    unsigned ChangedBit() const { return m_changedBit; }
    QString ChangedPath() const { return m_changedPath; }

    void Value(const char* name, int& value, unsigned bit) override { hit(name, bit, [&] { value += 7; }); }
    void Value(const char* name, double& value, unsigned bit) override { hit(name, bit, [&] { value += 0.5; }); }
    void Value(const char* name, QString& value, unsigned bit) override
    {
        hit(name, bit, [&] { value += QStringLiteral("改<&>"); });
    }
    void Value(const char* name, QStringList& value, unsigned bit) override
    {
        hit(name, bit, [&] { value.append(QStringLiteral("项")); });
    }
    void Value(const char*, CInforDbObjectID&, unsigned) override {}
    void Value(const char*, QList<CInforDbObjectID>&, unsigned) override {}
    void Group(const char*, const GroupFields& fields, unsigned) override { fields(*this); }
    void List(const char*, RecordList& list, unsigned) override
    {
        for (int i = 0; i < list.Count(); ++i)
            list.Visit(i, *this);
    }

private:
    template <class F>
    void hit(const char* name, unsigned bit, F change)
    {
        if (m_target == kAll || m_seen == m_target) {
            change();
            m_changedBit = bit;
            m_changedPath = QString::fromLatin1(name);
        }
        ++m_seen;
    }

    int m_target;
    int m_seen = 0;
    unsigned m_changedBit = 0;
    QString m_changedPath;
};

inline int LeafCount(CInforObject& object)
{
    FieldMutator counter(-2);
    object.Fields(counter);
    return counter.Leaves();
}
