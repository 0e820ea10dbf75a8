#pragma once
// An interface-call message as hosts see it: the interface, function and server names, the actual
// parameters and the return parameter, all plain text. Every operation answers 0 unless said otherwise.
// The message belongs to its CXMLMessageParser: callers never delete what these interfaces hand out, so
// the destructors are protected.
#include "ordrane/OrdraneExport.h"

#include <QString>

class ORDRANE_EXPORT IActualParameter {
public:
    virtual int set_FormalParameterID(QString value) = 0;
    virtual int set_IOType(QString value) = 0;
    virtual int set_DataType(QString value) = 0;
    virtual int set_IsArray(QString value) = 0;
    virtual int set_Value(QString value) = 0;
    virtual int get_FormalParameterID(QString& value) = 0;
    virtual int get_IOType(QString& value) = 0;
    virtual int get_DataType(QString& value) = 0;
    virtual int get_IsArray(QString& value) = 0;
    virtual int get_Value(QString& value) = 0;

protected:
    ~IActualParameter() = default;
};

// A parameter pointer stays valid until the next AddNew or LoadFromXml on the same message.
class ORDRANE_EXPORT IActualParameters {
public:
    virtual int get_Count(int* count) = 0;
    // -4 for an index outside 0 to count - 1 (the item is left as it was).
    virtual int get_Item(int index, IActualParameter** item) = 0;
    // The first parameter whose FormalParameterID equals the text exactly; -4 when there is none.
    virtual int FindItem(QString formalParameterID, IActualParameter** item) = 0;
    virtual int AddNew(IActualParameter** item) = 0;

protected:
    ~IActualParameters() = default;
};

class ORDRANE_EXPORT IReturnParameter {
public:
    virtual int set_FormalParameterID(QString value) = 0;
    virtual int set_DataType(QString value) = 0;
    virtual int set_Value(QString value) = 0;
    virtual int get_FormalParameterID(QString& value) = 0;
    virtual int get_DataType(QString& value) = 0;
    virtual int get_Value(QString& value) = 0;

protected:
    ~IReturnParameter() = default;
};

class ORDRANE_EXPORT IMsgApplication {
public:
    // Adds what the text carries to the message (names and return fields replaced, parameters appended);
    // -503 for text that is not XML.
    virtual int LoadFromXml(QString xml) = 0;
    // The message as XML text behind the declaration <?xml version="1.0" encoding="GB2312"?>; -707 when a
    // value holds characters XML cannot carry.
    virtual int SaveToXml(QString& xml) = 0;
    virtual int get_InterfaceName(QString& value) = 0;
    virtual int get_InterfaceFunName(QString& value) = 0;
    virtual int get_ServerName(QString& value) = 0;
    virtual int get_ActualParameters(IActualParameters** parameters) = 0;
    virtual int get_ReturnParameter(IReturnParameter** parameter) = 0;
    virtual int set_InterfaceName(QString value) = 0;
    virtual int set_InterfaceFunName(QString value) = 0;
    virtual int set_ServerName(QString value) = 0;
    // The same list and return parameter as the getters, handed out for filling.
    virtual int set_ActualParameters(IActualParameters** parameters) = 0;
    virtual int set_ReturnParameter(IReturnParameter** parameter) = 0;

protected:
    ~IMsgApplication() = default;
};
