#include "platform/framework/FieldXml.h"

#include "platform/framework/InforObject.h"
#include "platform/framework/InforProject.h"
#include "platform/xml/XmlDocument.h"

#include <QLocale>
#include <cmath>

namespace {

const QString kItem = QStringLiteral("Item");
constexpr QByteArrayView kItemName = "Item";

QString name(const char* field) { return QString::fromLatin1(field); }

QList<xml::FlatNode> items(const xml::FlatNode& element)
{
    QList<xml::FlatNode> list;
    for (xml::FlatNode item = element.firstChildElement(kItemName); item; item = item.nextSiblingElement(kItemName))
        list.append(item);
    return list;
}

QStringList itemTexts(const xml::FlatNode& element)
{
    QStringList texts;
    for (const xml::FlatNode& item : items(element))
        texts.append(item.text());
    return texts;
}

CInforDbObjectID idFromText(CInforProject* project, const QString& text)
{
    return project ? project->FromHandle(CInfoHandle(text)) : CInforDbObjectID();
}

}  // namespace

void XmlFieldWriter::Value(const char* field, int& value, unsigned)
{
    m_parent.appendElement(name(field)).setText(QString::number(value));
}

void XmlFieldWriter::Value(const char* field, double& value, unsigned)
{
    m_parent.appendElement(name(field)).setText(QString::number(value, 'g', 17));
}

void XmlFieldWriter::Value(const char* field, QString& value, unsigned)
{
    m_parent.appendElement(name(field)).setText(value);
}

void XmlFieldWriter::Value(const char* field, QStringList& value, unsigned)
{
    xml::Node element = m_parent.appendElement(name(field));
    for (const QString& text : value)
        element.appendElement(kItem).setText(text);
}

void XmlFieldWriter::Value(const char* field, CInforDbObjectID& value, unsigned)
{
    m_parent.appendElement(name(field)).setText(value.GetHandle().ToAscii());
}

void XmlFieldWriter::Value(const char* field, QList<CInforDbObjectID>& value, unsigned)
{
    xml::Node element = m_parent.appendElement(name(field));
    for (const CInforDbObjectID& id : value)
        element.appendElement(kItem).setText(id.GetHandle().ToAscii());
}

void XmlFieldWriter::Group(const char* field, const GroupFields& fields, unsigned)
{
    xml::Node element = m_parent.appendElement(name(field));
    XmlFieldWriter inner(element);
    fields(inner);
}

void XmlFieldWriter::List(const char* field, RecordList& list, unsigned)
{
    xml::Node element = m_parent.appendElement(name(field));
    for (int i = 0; i < list.Count(); ++i) {
        xml::Node item = element.appendElement(kItem);
        XmlFieldWriter inner(item);
        list.Visit(i, inner);
    }
}

void XmlFieldReader::Value(const char* field, int& value, unsigned)
{
    const xml::FlatNode element = m_parent.firstChildElement(field);
    bool ok = false;
    const int read = element.text().trimmed().toInt(&ok);
    if (element && ok)
        value = read;
}

void XmlFieldReader::Value(const char* field, double& value, unsigned)
{
    const xml::FlatNode element = m_parent.firstChildElement(field);
    bool ok = false;
    const double read = QLocale::c().toDouble(element.text().trimmed(), &ok);
    if (element && ok && std::isfinite(read))  // "nan" or "inf" would never compare equal again
        value = read;
}

void XmlFieldReader::Value(const char* field, QString& value, unsigned)
{
    if (const xml::FlatNode element = m_parent.firstChildElement(field))
        value = element.text();
}

void XmlFieldReader::Value(const char* field, QStringList& value, unsigned)
{
    if (const xml::FlatNode element = m_parent.firstChildElement(field))
        value = itemTexts(element);
}

void XmlFieldReader::Value(const char* field, CInforDbObjectID& value, unsigned)
{
    if (const xml::FlatNode element = m_parent.firstChildElement(field))
        value = idFromText(m_project, element.text().trimmed());
}

void XmlFieldReader::Value(const char* field, QList<CInforDbObjectID>& value, unsigned)
{
    const xml::FlatNode element = m_parent.firstChildElement(field);
    if (!element)
        return;
    value.clear();
    for (const QString& text : itemTexts(element))
        value.append(idFromText(m_project, text.trimmed()));
}

void XmlFieldReader::Group(const char* field, const GroupFields& fields, unsigned)
{
    if (const xml::FlatNode element = m_parent.firstChildElement(field)) {
        XmlFieldReader inner(element, m_project);
        fields(inner);
    }
}

void XmlFieldReader::List(const char* field, RecordList& list, unsigned)
{
    const xml::FlatNode element = m_parent.firstChildElement(field);
    if (!element)
        return;
    const QList<xml::FlatNode> records = items(element);
    list.Resize(0);  // records read afresh start from their defaults
    list.Resize(int(records.size()));
    for (int i = 0; i < int(records.size()); ++i) {
        XmlFieldReader inner(records[i], m_project);
        list.Visit(i, inner);
    }
}
