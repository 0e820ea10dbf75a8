#pragma once
// The common base of the table-definition nodes: the tree of templates, table groups, tables, blocks, grids,
// cell groups and fields that describes printed process-planning cards. Property names are the upper-case
// database column names (FREMARK, FLEFTTOPX, ...); FNAME and FID are the node's name and identifier.
#include "ordrane/OrdraneExport.h"
#include "ordrane/PropertyXml.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CADOConnection;
class COvCappRecordSet;

// Unique grid names for a table or template built from a DEF file: every call counts, and a name already
// given (letter case ignored) gets the count appended. Not copied with its node; emptying the node resets
// the count and keeps the names.
class ORDRANE_EXPORT COvGridNameList {
public:
    QString Next(const QString& name);
    void ResetCounter() { m_counter = 0; }

private:
    QSet<QString> m_names;  // case-folded
    int m_counter = 0;
};

class ORDRANE_EXPORT COvDefBase : public COvPropertyBag {
public:
    enum NodeType {
        kLibrary = -1,  // the library root, and a bare base node
        kTemplate = 1,
        kTableGroup = 2,
        kTable = 3,
        kBlock = 4,
        kGrid = 5,
        kCellGroup = 6,
        kField = 7,
    };

    COvDefBase() : COvDefBase(kLibrary) {}
    // Copies type, parent pointer (no re-parenting), name, identifier and the four maps.
    COvDefBase(const COvDefBase& other);
    COvDefBase& operator=(const COvDefBase& other);
    ~COvDefBase() override;

    // Sets identifier and name; 0.
    virtual int LoadFromDB(const QString& id, const QString& name);
    // Empties the node (children and properties); type, parent, name and identifier stay.
    virtual void ReleaseData();
    // The connection of the nearest table that has one, else of the nearest template; null without either.
    virtual CADOConnection* GetConnection();

    int GetNodeType() const { return m_type; }
    COvDefBase* GetParent() const { return m_parent; }
    void SetParent(COvDefBase* parent) { m_parent = parent; }
    QString GetID() const { return m_id; }
    void SetID(const QString& id) { m_id = id; }

    QString GetName() const override { return m_name; }
    void SetName(const QString& name) override { m_name = name; }
    QMap<QString, QString> GetStringProperties() const override { return m_strings; }
    QMap<QString, int> GetIntProperties() const override { return m_ints; }
    QMap<QString, float> GetFloatProperties() const override { return m_floats; }
    void SetProperty_Str(const QString& key, const QString& value) override { m_strings.insert(key, value); }
    void SetProperty_Int(const QString& key, int value) override { m_ints.insert(key, value); }
    void SetProperty_Float(const QString& key, float value) override { m_floats.insert(key, value); }

    // Absent properties answer "", 0 and 0.0.
    QString GetProperty_Str(const QString& name) const { return m_strings.value(name); }
    int GetProperty_Int(const QString& name) const { return m_ints.value(name); }
    float GetProperty_Float(const QString& name) const { return m_floats.value(name); }
    // A key of FEXTENDED (read once, on first use, until the node is emptied); "" when absent.
    QString GetExtendProperty(const QString& key);
    // The nearest template from this node up, this node included; null when there is none.
    COvDefBase* GetRoot();

protected:
    explicit COvDefBase(int type) : m_type(type) {}

    // Copies of owned children, each owned by (and parented to) the copy.
    template <class Node>
    static void copyChildren(const std::vector<std::unique_ptr<Node>>& from, std::vector<std::unique_ptr<Node>>& to,
                             COvDefBase* owner)
    {
        for (const auto& child : from) {
            to.push_back(std::make_unique<Node>(*child));
            to.back()->SetParent(owner);
        }
    }
    // Child i of an owning list; null outside it.
    template <class Node>
    static Node* childAt(const std::vector<std::unique_ptr<Node>>& list, int i)
    {
        return i >= 0 && size_t(i) < list.size() ? list[size_t(i)].get() : nullptr;
    }
    // Takes a child into an owning list and parents it here.
    template <class Node>
    Node* adopt(std::vector<std::unique_ptr<Node>>& list, Node* child)
    {
        child->SetParent(this);
        list.emplace_back(child);
        return child;
    }

private:
    int m_type;
    COvDefBase* m_parent = nullptr;
    QString m_name;
    QString m_id;
    QMap<QString, QString> m_strings;
    QMap<QString, int> m_ints;
    QMap<QString, float> m_floats;
    QMap<QString, QString> m_extended;  // FEXTENDED parsed
};
