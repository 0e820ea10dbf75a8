// Parses arbitrary bytes as a document, as a SAX stream and as a flat tree, selects nodes by XPath and saves
// what parsed. Bytes the flat tree's own scan takes must parse as a document too. The bytes as a text give
// the same record from the text writer as from a saved tree, and are refused by both or neither.
#include "platform/xml/FlatScan.h"
#include "platform/xml/TextWriter.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlSax.h"

#include <cstdint>
#include <cstdlib>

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

// <r>text<e>text</e></r> through the writer and through a tree saved by libxml2.
void CompareWriters(const QString& text)
{
    QByteArray written;
    xml::TextWriter out(written);
    out.declaration();
    out.open("r");
    out.text(QStringView(text));
    out.element("e", QStringView(text));
    out.close();
    xml::Document tree = xml::Document::create();
    xml::Node root = tree.createRoot("r");
    root.appendText(text);
    root.appendElement("e").setText(text);
    const QByteArray saved = tree.save();
    if (out.ok() != !saved.isEmpty() || (out.ok() && written != saved))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Collector collector;
    xml::SaxReader::parseMemory(bytes, collector);
    CompareWriters(QString::fromUtf8(bytes));

    const xml::ParseOptions options{.dropBlankText = size % 2 == 0, .substituteEntities = size % 3 == 0};
    xml::FlatTree flat;
    const bool scanned = xml::detail::scanFlat(bytes, options, flat);
    xml::Document doc = xml::Document::parseMemory(bytes, options);
    if (scanned && doc.isNull())
        std::abort();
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
