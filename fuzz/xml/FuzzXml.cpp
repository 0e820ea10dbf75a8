// Parses arbitrary bytes as a document and as a SAX stream, selects nodes by XPath and saves what parsed.
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlSax.h"

#include <cstdint>

namespace {

class Collector : public xml::SaxHandler {
public:
    bool startElement(const QString& localName, const QString&, const xml::SaxAttributes& attributes) override
    {
        m_size += localName.size() + attributes.size();
        return true;
    }
    bool characters(const QString& text) override
    {
        m_size += text.size();
        return true;
    }

private:
    qsizetype m_size = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Collector collector;
    xml::SaxReader::parseMemory(bytes, collector);

    xml::Document doc = xml::Document::parseMemory(bytes, {.dropBlankText = size % 2 == 0});
    if (doc.isNull())
        return 0;
    for (xml::Node node : doc.selectNodes("//*[@name=$n] | //text()", {{"n", "a'\""}})) {
        (void)node.name();
        (void)node.text();
    }
    if (xml::Node root = doc.root())
        root.appendElement("added").setAttribute("v", "x&<");
    (void)doc.save(xml::Encoding::Utf8);
    (void)doc.save(xml::Encoding::Gbk);
    (void)doc.xml();
    return 0;
}
