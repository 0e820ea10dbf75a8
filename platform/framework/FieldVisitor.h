#pragma once
// The persistent content of a stored object, told once per class as a list of named fields. The same list
// drives XML writing and reading, comparison (with one difference bit per field) and copying checks, so a
// field added to a class is saved, loaded and compared without further code.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class CInforDbObjectID;
class FieldVisitor;

// A list of records (each with a Fields(FieldVisitor&) member) seen through one interface.
class RecordList {
public:
    virtual ~RecordList() = default;
    virtual int Count() const = 0;
    virtual void Resize(int count) = 0;
    virtual void Visit(int index, FieldVisitor& visitor) = 0;
};

template <class T>
class RecordListOf final : public RecordList {
public:
    explicit RecordListOf(QList<T>& list) : m_list(list) {}
    int Count() const override { return int(m_list.size()); }
    void Resize(int count) override { m_list.resize(count); }
    void Visit(int index, FieldVisitor& visitor) override { m_list[index].Fields(visitor); }

private:
    QList<T>& m_list;
};

// `bit` is the difference bit Compare sets when the field differs; 0 inherits the enclosing group's or
// list's bit (0x1 at the top).
class FieldVisitor {
public:
    using GroupFields = std::function<void(FieldVisitor&)>;

    virtual ~FieldVisitor() = default;
    virtual void Value(const char* name, int& value, unsigned bit) = 0;
    virtual void Value(const char* name, double& value, unsigned bit) = 0;
    virtual void Value(const char* name, QString& value, unsigned bit) = 0;
    virtual void Value(const char* name, QStringList& value, unsigned bit) = 0;
    virtual void Value(const char* name, CInforDbObjectID& value, unsigned bit) = 0;
    virtual void Value(const char* name, QList<CInforDbObjectID>& value, unsigned bit) = 0;
    virtual void Group(const char* name, const GroupFields& fields, unsigned bit) = 0;
    virtual void List(const char* name, RecordList& list, unsigned bit) = 0;

    template <class T>
    void Records(const char* name, QList<T>& list, unsigned bit)
    {
        RecordListOf<T> records(list);
        List(name, records, bit);
    }
    template <class T>
    void Record(const char* name, T& record, unsigned bit)
    {
        Group(name, [&record](FieldVisitor& inner) { record.Fields(inner); }, bit);
    }
};
