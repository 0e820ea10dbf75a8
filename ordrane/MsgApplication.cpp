/*
 * Keeps an interface-call message in memory and converts it to and from XML. Loading parses the
 * text, fills the plain name fields from the root's children, then hands the parameter and return
 * elements to the member objects, which read their own children. Saving walks the same tree in the
 * other direction under a new root. Both directions share the helpers readFields and writeFields,
 * so an element name has to be spelled alike in a class's ReadXml and WriteXml lists or the field
 * is lost on a round trip.
 */
#include "ordrane/MsgApplication.h"
#include "ordrane/ResultCodes.h"

#include "basnell/XmlHelpers.h"
#include "platform/xml/XmlDocument.h"

#include <utility>

using namespace ordrane::codes;

namespace ordrane {

namespace {

// Element name and the text it carries.
using ReadFields = std::initializer_list<std::pair<const char*, QString*>>;
using WriteFields = std::initializer_list<std::pair<const char*, QString>>;

// Children are visited in order: a later child of the same name replaces the value.
void readFields(const xml::Node& element, ReadFields fields)
{
    // Children with a name outside the list are ignored, and a field whose element is absent keeps
    // its earlier value. This is what lets a second load merge into the first.
    for (const xml::Node& child : element.childElements())
        for (const auto& [name, target] : fields)
            if (child.name() == QLatin1String(name))
                *target = child.text();
}

void writeFields(xml::Node& element, WriteFields fields)
{
    // Elements are appended in the order of the list, and a field with empty text is passed on
    // like the others, not skipped.
    for (const auto& [name, text] : fields)
        basnell::XmlAppendTextElement(element, QLatin1String(name), text);
}

int copyOut(const QString& from, QString& to)
{
    to = from;
    return 0;
}

int copyIn(QString& to, const QString& from)
{
    to = from;
    return 0;
}

}  // namespace

// The setters accept any text, empty included: IOType, DataType and IsArray are not checked
// against Value or against each other.
int CActualParameter::set_FormalParameterID(QString value) { return copyIn(m_formalParameterID, value); }
int CActualParameter::set_IOType(QString value) { return copyIn(m_ioType, value); }
int CActualParameter::set_DataType(QString value) { return copyIn(m_dataType, value); }
int CActualParameter::set_IsArray(QString value) { return copyIn(m_isArray, value); }
int CActualParameter::set_Value(QString value) { return copyIn(m_value, value); }
int CActualParameter::get_FormalParameterID(QString& value) { return copyOut(m_formalParameterID, value); }
int CActualParameter::get_IOType(QString& value) { return copyOut(m_ioType, value); }
int CActualParameter::get_DataType(QString& value) { return copyOut(m_dataType, value); }
int CActualParameter::get_IsArray(QString& value) { return copyOut(m_isArray, value); }
int CActualParameter::get_Value(QString& value) { return copyOut(m_value, value); }

void CActualParameter::ReadXml(const xml::Node& element)
{
    readFields(element, {{"FormalParameterID", &m_formalParameterID}, {"IOType", &m_ioType},
                         {"DataType", &m_dataType}, {"IsArray", &m_isArray}, {"Value", &m_value}});
}

void CActualParameter::WriteXml(xml::Node& element) const
{
    writeFields(element, {{"FormalParameterID", m_formalParameterID}, {"IOType", m_ioType},
                          {"DataType", m_dataType}, {"IsArray", m_isArray}, {"Value", m_value}});
}

int CActualParameters::get_Count(int* count)
{
    *count = int(m_items.size());
    return 0;
}

int CActualParameters::get_Item(int index, IActualParameter** item)
{
    // With three parameters the indexes 0 to 2 pass, while -1 and 3 are refused before *item is
    // written.
    if (index < 0 || index >= m_items.size())
        return kNotFound;
    *item = &m_items[index];
    return 0;
}

int CActualParameters::FindItem(QString formalParameterID, IActualParameter** item)
{
    // A linear search in list order, so of two parameters with equal identifiers the earlier one
    // is found. Nothing prevents such duplicates, and *item stays unwritten when no identifier
    // matches.
    for (CActualParameter& parameter : m_items) {
        QString id;
        parameter.get_FormalParameterID(id);
        if (id == formalParameterID) {
            *item = &parameter;
            return 0;
        }
    }
    return kNotFound;
}

// The new parameter goes to the end with all its texts empty, and the caller fills it through the
// pointer. Growing the list may move its elements, which is why pointers handed out earlier end
// here.
int CActualParameters::AddNew(IActualParameter** item)
{
    *item = &m_items.emplace_back();
    return 0;
}

void CActualParameters::ReadXml(const xml::Node& element)
{
    // Appends to what the list already holds: two parameters followed by three read elements make
    // five, even when identifiers repeat.
    for (const xml::Node& child : element.childElements(QStringLiteral("ActualParameter")))
        m_items.emplace_back().ReadXml(child);
}

void CActualParameters::WriteXml(xml::Node& element) const
{
    // Written in list order, so a parameter keeps its index when the text is loaded into an empty
    // message.
    for (const CActualParameter& parameter : m_items) {
        xml::Node child = element.appendElement(QStringLiteral("ActualParameter"));
        parameter.WriteXml(child);
    }
}

int CReturnParameter::set_FormalParameterID(QString value) { return copyIn(m_formalParameterID, value); }
int CReturnParameter::set_DataType(QString value) { return copyIn(m_dataType, value); }
int CReturnParameter::set_Value(QString value) { return copyIn(m_value, value); }
int CReturnParameter::get_FormalParameterID(QString& value) { return copyOut(m_formalParameterID, value); }
int CReturnParameter::get_DataType(QString& value) { return copyOut(m_dataType, value); }
int CReturnParameter::get_Value(QString& value) { return copyOut(m_value, value); }

void CReturnParameter::ReadXml(const xml::Node& element)
{
    readFields(element, {{"FormalParameterID", &m_formalParameterID}, {"DataType", &m_dataType},
                         {"Value", &m_value}});
}

void CReturnParameter::WriteXml(xml::Node& element) const
{
    writeFields(element, {{"FormalParameterID", m_formalParameterID}, {"DataType", m_dataType},
                          {"Value", m_value}});
}

// Whatever the root is named, its children are read by their names; nothing is cleared first.
int CMsgApplication::LoadFromXml(QString xml)
{
    // The parameter has the same name as the namespace, but before :: only namespaces and types
    // are looked up, so xml::Document still names the class.
    const xml::Document document = xml::Document::parseText(xml, {.dropBlankText = true});
    // Returns before a field has been touched, so refused text leaves the message as it was.
    if (document.isNull())
        return kReadFailed;
    const xml::Node root = document.root();
    readFields(root, {{"InterfaceName", &m_interfaceName}, {"InterfaceFunName", &m_interfaceFunName},
                      {"ServerName", &m_serverName}});
    // A second pass over the same children picks up the nested elements, which readFields does not
    // list. Several ActualParameters elements add their parameters one after another; of several
    // ReturnParameter elements the later replaces the earlier field by field.
    for (const xml::Node& child : root.childElements()) {
        if (child.name() == QLatin1String("ActualParameters"))
            m_parameters.ReadXml(child);
        else if (child.name() == QLatin1String("ReturnParameter"))
            m_return.ReadXml(child);
    }
    return 0;
}

int CMsgApplication::SaveToXml(QString& xml)
{
    xml::Document document = xml::Document::create();
    xml::Node root = document.createRoot(QStringLiteral("Application"));
    writeFields(root, {{"InterfaceName", m_interfaceName}, {"InterfaceFunName", m_interfaceFunName},
                       {"ServerName", m_serverName}});
    // The container element is appended even when there are no parameters, so the saved text has
    // the same outline for an empty message.
    xml::Node parameters = root.appendElement(QStringLiteral("ActualParameters"));
    m_parameters.WriteXml(parameters);
    xml::Node returned = root.appendElement(QStringLiteral("ReturnParameter"));
    m_return.WriteXml(returned);
    // A value XML cannot carry would make text no reader accepts.
    if (document.save().isEmpty())
        return kXmlFailed;
    // Assigned only after the check, so the caller's text is unchanged on failure. The result is
    // still a QString: the declaration names GB2312, but no conversion to bytes happens here.
    xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>") + document.xml();
    return 0;
}

int CMsgApplication::get_InterfaceName(QString& value) { return copyOut(m_interfaceName, value); }
int CMsgApplication::get_InterfaceFunName(QString& value) { return copyOut(m_interfaceFunName, value); }
int CMsgApplication::get_ServerName(QString& value) { return copyOut(m_serverName, value); }
int CMsgApplication::set_InterfaceName(QString value) { return copyIn(m_interfaceName, value); }
int CMsgApplication::set_InterfaceFunName(QString value) { return copyIn(m_interfaceFunName, value); }
int CMsgApplication::set_ServerName(QString value) { return copyIn(m_serverName, value); }

// Hands out the address of a member, so the pointer lives as long as the message and shows later
// changes, including those of another load.
int CMsgApplication::get_ActualParameters(IActualParameters** parameters)
{
    *parameters = &m_parameters;
    return 0;
}

int CMsgApplication::get_ReturnParameter(IReturnParameter** parameter)
{
    *parameter = &m_return;
    return 0;
}

// The argument is an output here too: what the pointer holds on entry is ignored and overwritten,
// and no list is taken over from the caller.
int CMsgApplication::set_ActualParameters(IActualParameters** parameters)
{
    return get_ActualParameters(parameters);
}

// As with the parameter list, the caller receives the message's own object and changes the message
// by writing through it.
int CMsgApplication::set_ReturnParameter(IReturnParameter** parameter)
{
    return get_ReturnParameter(parameter);
}

}  // namespace ordrane
