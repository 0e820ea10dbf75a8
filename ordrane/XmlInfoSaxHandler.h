#pragma once
// One SAX pass over a process information file that collects either its public information (the data
// elements of 数据 before its first other child) or the text of its first 文档类型 or 文件类型 element.
#include "platform/xml/XmlSax.h"

#include <QMap>
#include <QString>

namespace ordrane {

class CXmlInfoSaxHandler : public xml::SaxHandler {
public:
    enum Mode { PublicInfo = 1, TemplateName = 2, DocType = 3 };

    explicit CXmlInfoSaxHandler(Mode mode);

    const QMap<QString, QString>& values() const { return m_values; }
    // The key the single-value modes collect under: 文档类型 or 文件类型.
    const QString& singleKey() const { return m_singleKey; }

    bool startDocument() override;
    bool startElement(const QString& localName, const QString& qName, const xml::SaxAttributes& attributes) override;
    bool endElement(const QString& localName, const QString& qName) override;
    bool characters(const QString& text) override;

private:
    bool startPublicInfo(const QString& localName, const xml::SaxAttributes& attributes);

    const Mode m_mode;
    const QString m_singleKey;     // 文档类型 or 文件类型
    QMap<QString, QString> m_values;
    bool m_inside = false;         // within the part of the file being collected
    bool m_inElement = false;      // within a data element (public information only)
    bool m_hasText = false;        // the current data element has had text already
    QString m_key;
};

// Parses the file with the handler: false when the file is missing or is not well-formed up to the point
// where the handler had what it wanted.
bool ParseInfoFile(const QString& file, CXmlInfoSaxHandler& handler);

}  // namespace ordrane
