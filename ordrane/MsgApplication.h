/*
 * Declares the classes that hold a message and implement the host interfaces. The message object
 * owns its parameter list and return parameter by value, and the list owns its parameters the same
 * way, so destroying the message ends them all. Hosts work through the interface pointers, while
 * loading and saving pass down the tree through ReadXml and WriteXml, which the interfaces do not
 * offer.
 */
#pragma once
// The message model behind the interfaces, and its XML form.
#include "ordrane/MsgInterfaces.h"

#include <QList>

namespace xml { class Node; }

namespace ordrane {

class CActualParameter : public IActualParameter {
public:
    // The interface's destructor is protected and not virtual, so an object can be deleted through
    // this class but not through an interface pointer.
    virtual ~CActualParameter() = default;
    int set_FormalParameterID(QString value) override;
    int set_IOType(QString value) override;
    int set_DataType(QString value) override;
    int set_IsArray(QString value) override;
    int set_Value(QString value) override;
    int get_FormalParameterID(QString& value) override;
    int get_IOType(QString& value) override;
    int get_DataType(QString& value) override;
    int get_IsArray(QString& value) override;
    int get_Value(QString& value) override;

    // Reads the fields from the element's direct children; the caller chooses the element and its
    // name is not checked.
    void ReadXml(const xml::Node& element);
    void WriteXml(xml::Node& element) const;

private:
    QString m_formalParameterID, m_ioType, m_dataType, m_isArray, m_value;
};

class CActualParameters : public IActualParameters {
public:
    virtual ~CActualParameters() = default;
    int get_Count(int* count) override;
    int get_Item(int index, IActualParameter** item) override;
    int FindItem(QString formalParameterID, IActualParameter** item) override;
    int AddNew(IActualParameter** item) override;

    void ReadXml(const xml::Node& element);
    void WriteXml(xml::Node& element) const;

private:
    // The elements themselves, not pointers to them: anything that grows the list may move them
    // and end the pointers given out by get_Item, FindItem and AddNew.
    QList<CActualParameter> m_items;
};

class CReturnParameter : public IReturnParameter {
public:
    virtual ~CReturnParameter() = default;
    int set_FormalParameterID(QString value) override;
    int set_DataType(QString value) override;
    int set_Value(QString value) override;
    int get_FormalParameterID(QString& value) override;
    int get_DataType(QString& value) override;
    int get_Value(QString& value) override;

    void ReadXml(const xml::Node& element);
    void WriteXml(xml::Node& element) const;

private:
    QString m_formalParameterID, m_dataType, m_value;
};

class CMsgApplication : public IMsgApplication {
public:
    virtual ~CMsgApplication() = default;
    int LoadFromXml(QString xml) override;
    int SaveToXml(QString& xml) override;
    int get_InterfaceName(QString& value) override;
    int get_InterfaceFunName(QString& value) override;
    int get_ServerName(QString& value) override;
    int get_ActualParameters(IActualParameters** parameters) override;
    int get_ReturnParameter(IReturnParameter** parameter) override;
    int set_InterfaceName(QString value) override;
    int set_InterfaceFunName(QString value) override;
    int set_ServerName(QString value) override;
    int set_ActualParameters(IActualParameters** parameters) override;
    int set_ReturnParameter(IReturnParameter** parameter) override;

private:
    QString m_interfaceName, m_interfaceFunName, m_serverName;
    // A member of the message, so a pointer to the list itself survives AddNew and LoadFromXml,
    // unlike pointers to its parameters.
    CActualParameters m_parameters;
    CReturnParameter m_return;
};

}  // namespace ordrane
