#pragma once
// Fields as XML: each field is a child element named like the field; a string list or id list holds one
// <Item> per entry, a group its own fields, a list one <Item> per record. Numbers are written locale-free;
// ids as their handle's text. Reading leaves a field whose element is missing (or unreadable) as it was, so
// files written before a field existed still load.
#include "platform/framework/FieldVisitor.h"
#include "platform/xml/FlatTree.h"
#include "platform/xml/TextWriter.h"
class CInforObject;
class CInforProject;

// The object's content in an element <Object> (no declaration); empty when it cannot be written.
QByteArray ObjectElementXml(const CInforObject& object, int depth);

class XmlFieldWriter final : public FieldVisitor {
public:
    explicit XmlFieldWriter(xml::TextWriter& out) : m_out(out) {}
    void Value(const char* name, int& value, unsigned bit) override;
    void Value(const char* name, double& value, unsigned bit) override;
    void Value(const char* name, QString& value, unsigned bit) override;
    void Value(const char* name, QStringList& value, unsigned bit) override;
    void Value(const char* name, CInforDbObjectID& value, unsigned bit) override;
    void Value(const char* name, QList<CInforDbObjectID>& value, unsigned bit) override;
    void Group(const char* name, const GroupFields& fields, unsigned bit) override;
    void List(const char* name, RecordList& list, unsigned bit) override;

private:
    xml::TextWriter& m_out;
};

class XmlFieldReader final : public FieldVisitor {
public:
    // Ids are looked up in `project` (null: ids read as null).
    XmlFieldReader(xml::FlatNode parent, CInforProject* project) : m_parent(parent), m_project(project) {}
    void Value(const char* name, int& value, unsigned bit) override;
    void Value(const char* name, double& value, unsigned bit) override;
    void Value(const char* name, QString& value, unsigned bit) override;
    void Value(const char* name, QStringList& value, unsigned bit) override;
    void Value(const char* name, CInforDbObjectID& value, unsigned bit) override;
    void Value(const char* name, QList<CInforDbObjectID>& value, unsigned bit) override;
    void Group(const char* name, const GroupFields& fields, unsigned bit) override;
    void List(const char* name, RecordList& list, unsigned bit) override;

private:
    xml::FlatNode m_parent;
    CInforProject* m_project;
};
