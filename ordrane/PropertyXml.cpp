/*
 * Turns a node's name and its three property maps into flat child elements and back again. Saving
 * tags each element with its kind in DataType; loading takes one element at a time and picks the
 * setter by that tag, so both directions depend on the same key and kind constants.
 */
#include "ordrane/PropertyXml.h"

#include "basnell/CappStr.h"
#include "ordrane/XmlUtils.h"

namespace ordrane {

namespace {

const QString kName = QStringLiteral("FNAME");
const QString kDataType = QStringLiteral("DataType");
const QString kString = QStringLiteral("str");
const QString kInt = QStringLiteral("int");
const QString kFloat = QStringLiteral("float");

void appendProperty(xml::Node& parent, const QString& key, const QString& text, const QString& kind)
{
    xml::Node element = parent.appendElement(key);
    element.setText(text);
    element.setAttribute(kDataType, kind);
}

}  // namespace

int SavePropertiesToXml(const COvPropertyBag& node, xml::Node parent)
{
    appendProperty(parent, kName, node.GetName(), kString);
    // The getter returns its map by value, so one local copy has to serve the whole loop; cbegin
    // and cend taken from two calls would belong to different maps.
    const QMap<QString, QString> strings = node.GetStringProperties();
    for (auto it = strings.cbegin(); it != strings.cend(); ++it)
        appendProperty(parent, it.key(), it.value(), kString);
    const QMap<QString, int> ints = node.GetIntProperties();
    for (auto it = ints.cbegin(); it != ints.cend(); ++it)
        appendProperty(parent, it.key(), QString::number(it.value()), kInt);
    const QMap<QString, float> floats = node.GetFloatProperties();
    // Four decimals are kept, so 1.23456 is written as 1.2346.
    for (auto it = floats.cbegin(); it != floats.cend(); ++it)
        appendProperty(parent, it.key(), QString::asprintf("%.4f", double(it.value())), kFloat);
    return 0;
}

int LoadPropertyFromXml(const xml::Node& element, COvPropertyBag& node)
{
    const QString kind = GetNodeAttribute(element, kDataType);
    const QString key = element.name();
    const QString text = element.text();
    if (kind == kString) {
        // Among the text elements FNAME is reserved for the node's name; under another kind it is
        // an ordinary property key.
        if (key == kName)
            node.SetName(text);
        else
            node.SetProperty_Str(key, text);
    } else if (kind == kInt) {
        node.SetProperty_Int(key, CCappStr::stoi(text));
    } else if (kind == kFloat) {
        node.SetProperty_Float(key, CCappStr::stof(text));
    }
    return 0;
}

}  // namespace ordrane
