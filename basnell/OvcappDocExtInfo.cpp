/*
 * Keeps the entry list and converts it to and from XML. WriteXMLString builds a fresh document and
 * lets WriteToXML fill its root; ReadXMLString empties the list, parses the text and hands the
 * root to ReadFromXML, which only appends. Reading can bring in duplicate identifiers;
 * GetExtInfoByName and SetExtInfo then act on the first match.
 */
#include "basnell/OvcappDocExtInfo.h"

#include "basnell/XmlHelpers.h"
#include "platform/xml/XmlAttributes.h"

namespace {

const QString kRoot = QStringLiteral("扩展信息");
const QString kEntry = QStringLiteral("信息");
const QString kIdentifier = QStringLiteral("标识");
const QString kType = QStringLiteral("类型");

// The reader is handed text without a declaration; it declares the family's code page itself.
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>");

}  // namespace

int COvcappDocExtInfos::Empty()
{
    clear();
    return 1;
}

int COvcappDocExtInfos::IsEmpty() const
{
    return isEmpty() ? 1 : 0;
}

int COvcappDocExtInfos::GetExtInfoByName(const QString& identifier, COvcappDocExtInfo& entry) const
{
    for (const COvcappDocExtInfo& e : *this)
        if (e.m_strIdentifier.compare(identifier, Qt::CaseInsensitive) == 0) {
            entry = e;
            return 1;
        }
    return 0;
}

int COvcappDocExtInfos::SetExtInfo(const QString& identifier, const QString& value, const QString& type)
{
    for (COvcappDocExtInfo& e : *this)
        if (e.m_strIdentifier.compare(identifier, Qt::CaseInsensitive) == 0) {
            e.m_strValue = value;
            e.m_strType = type;
            return 1;
        }
    COvcappDocExtInfo entry;
    entry.m_strIdentifier = identifier;
    entry.m_strValue = value;
    entry.m_strType = type;
    append(entry);
    return 1;
}

int COvcappDocExtInfos::WriteXMLString(QString& text) const
{
    xml::Document document = xml::Document::create();
    const xml::Node root = basnell::XmlAppendNewElement(document, kRoot);
    // save() refuses what would not read back; its bytes are not needed, only its verdict.
    if (!WriteToXML(root) || document.save().isEmpty()) {
        text.clear();
        return 0;
    }
    text = document.xml();
    return 1;
}

int COvcappDocExtInfos::ReadXMLString(const QString& text)
{
    // Emptied before parsing, so text that fails to parse still costs the earlier entries.
    Empty();
    // Blank text is dropped because ReadFromXML makes an entry of each child node: indentation
    // between elements would otherwise come back as entries without identifier.
    const xml::Document document = xml::Document::parseText(kDeclaration + text, {.dropBlankText = true});
    if (document.isNull())
        return 0;
    ReadFromXML(basnell::XmlFindChildElement(document, kRoot));
    return 1;
}

int COvcappDocExtInfos::WriteToXML(const xml::Node& element) const
{
    for (const COvcappDocExtInfo& e : *this) {
        xml::Node child = basnell::XmlAppendTextElement(element, kEntry, e.m_strValue);
        // Stops at the first failure; children appended before it stay in the element.
        // WriteXMLString drops them together with its document.
        if (!child)
            return 0;
        child.setAttribute(kIdentifier, e.m_strIdentifier);
        child.setAttribute(kType, e.m_strType);
    }
    // An empty list never enters the loop, so a null element is caught here.
    return element ? 1 : 0;
}

int COvcappDocExtInfos::ReadFromXML(const xml::Node& element)
{
    if (!element)
        return 0;
    for (xml::Node child = element.firstChild(); child; child = child.nextSibling()) {
        COvcappDocExtInfo entry;
        entry.m_strValue = child.text();
        entry.m_strIdentifier = xml::XmlGetAttribute(child, kIdentifier);
        entry.m_strType = xml::XmlGetAttribute(child, kType);
        append(entry);
    }
    return 1;
}
