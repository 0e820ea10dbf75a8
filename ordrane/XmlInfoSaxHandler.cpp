#include "ordrane/XmlInfoSaxHandler.h"

#include "ordrane/XmlUtils.h"
#include "platform/system/Paths.h"
#include "platform/xml/XmlAttributes.h"

namespace ordrane {

namespace {

const char* const kData = "数据";
const char* const kElement = "元素";

}  // namespace

CXmlInfoSaxHandler::CXmlInfoSaxHandler(Mode mode)
    : m_mode(mode),
      m_singleKey(mode == DocType ? QStringLiteral("文件类型") : QStringLiteral("文档类型"))
{
}

bool CXmlInfoSaxHandler::startDocument()
{
    m_values.clear();
    m_inside = m_inElement = false;
    return true;
}

bool CXmlInfoSaxHandler::startElement(const QString& localName, const QString&, const xml::SaxAttributes& attributes)
{
    if (m_mode == PublicInfo)
        return startPublicInfo(localName, attributes);
    if (localName == m_singleKey) {
        m_inside = true;
        m_key = m_singleKey;
    }
    return true;
}

// The public information ends at the first child of 数据 that is not a data element: the parse stops there.
bool CXmlInfoSaxHandler::startPublicInfo(const QString& localName, const xml::SaxAttributes& attributes)
{
    if (!m_inside) {
        m_inside = localName == QString::fromUtf8(kData);
        return true;
    }
    if (localName != QString::fromUtf8(kElement)) {
        m_inside = m_inElement = false;
        return false;
    }
    m_key = xml::XmlGetSaxAttribute(attributes, QStringLiteral("标识"));
    m_inElement = true;
    m_hasText = false;
    return true;
}

bool CXmlInfoSaxHandler::endElement(const QString& localName, const QString&)
{
    if (m_mode == PublicInfo) {
        if (localName == QString::fromUtf8(kElement))
            m_inElement = false;
        else if (m_inside)
            m_inside = false;
        return true;
    }
    if (m_inside && m_key == m_singleKey) {
        m_inside = false;
        return false;  // the first element of its name decides, even when empty
    }
    return true;
}

// Text outside the data elements (the indentation of a pretty-printed file) is not a value; the runs of
// one element (split by comments, say) are joined.
bool CXmlInfoSaxHandler::characters(const QString& text)
{
    if (!m_inside || m_key.isEmpty())
        return true;
    if (m_mode != PublicInfo) {
        m_values[m_key] = text;
        return false;
    }
    if (!m_inElement)
        return true;
    m_values[m_key] = m_hasText ? m_values[m_key] + text : text;
    m_hasText = true;
    return true;
}

bool ParseInfoFile(const QString& file, CXmlInfoSaxHandler& handler)
{
    const QString path = sys::path::normalized(file);  // backslashes as the peers write them
    if (!FileExists(path))
        return false;
    return xml::SaxReader::parseFile(path, handler) != xml::SaxResult::Failed;
}

}  // namespace ordrane
