#pragma once
// A definition node's properties in XML: one child element per property, its text the value and its
// attribute DataType the kind ("str", "int" or "float"). The name is the element FNAME.
#include "ordrane/OrdraneExport.h"
#include "platform/xml/XmlDocument.h"

#include <QMap>
#include <QString>

// What the XML form needs of a table-definition node: its name and its three property maps, each keyed by
// the upper-case database column name. The exported node classes implement it, hence its visibility.
class ORDRANE_EXPORT COvPropertyBag {
public:
    virtual ~COvPropertyBag() = default;

    virtual QString GetName() const = 0;
    virtual void SetName(const QString& name) = 0;
    virtual QMap<QString, QString> GetStringProperties() const = 0;
    virtual QMap<QString, int> GetIntProperties() const = 0;
    virtual QMap<QString, float> GetFloatProperties() const = 0;
    virtual void SetProperty_Str(const QString& key, const QString& value) = 0;
    virtual void SetProperty_Int(const QString& key, int value) = 0;
    virtual void SetProperty_Float(const QString& key, float value) = 0;
};

namespace ordrane {

// Appends the name and then every text, integer ("%d") and real ("%.4f") property, each group in its
// map's order, to parent. Properties whose key is not an XML name cannot be written and are left out.
int SavePropertiesToXml(const COvPropertyBag& node, xml::Node parent);

// Reads one property element into the node; elements of another kind, or none, are ignored.
int LoadPropertyFromXml(const xml::Node& element, COvPropertyBag& node);

}  // namespace ordrane
