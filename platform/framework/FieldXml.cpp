/*
 * Turns an object's field list into XML elements and back. ObjectElementXml opens the outer
 * element and hands the output to SaveToXML, whose default form runs the fields through
 * XmlFieldWriter; XmlFieldReader does the reverse, looking each field up by name below one parent
 * node, so the order of different fields in the XML does not matter. Groups and records recurse:
 * the writer makes an inner writer on the same output, the reader an inner reader on the child
 * element with the same project. Neither uses the difference bits. Numbers are first tried
 * straight from the UTF-8 bytes, then through Qt's more tolerant parsing.
 */
#include "platform/framework/FieldXml.h"

#include "platform/framework/InforObject.h"
#include "platform/framework/InforProject.h"

#include <QLocale>
#include <charconv>
#include <cmath>

namespace {

constexpr QByteArrayView kItemName = "Item";

// Looks at direct children only and keeps document order, which becomes the order of list entries
// and records; children with another name are skipped.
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

// Gives 0 when `at` is already at the end, so callers may ask without checking first.
qsizetype digitsAt(QByteArrayView text, qsizetype at)
{
    qsizetype n = 0;
    while (at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9')
        ++n;
    return n;
}

// A number as the writer writes it ("-12", "0.10000000000000001", "1e+20"), which is read straight from its
// bytes with the result the locale-free reading of any other text gives.
bool isPlainNumber(QByteArrayView text, bool fraction)
{
    // The longest double the writer produces, such as -1.2345678901234567e-308, has 24 characters;
    // anything over 32 is left to the slower way.
    if (text.size() > 32)
        return false;
    qsizetype at = text.startsWith('-') ? 1 : 0;
    // Steps over a run of digits and demands at least one, so "-", "1." and "1e" are all refused.
    const auto digits = [&] {
        const qsizetype n = digitsAt(text, at);
        at += n;
        return n > 0;
    };
    if (!digits())
        return false;
    if (fraction && at < text.size() && text[at] == '.') {
        ++at;
        if (!digits())
            return false;
    }
    if (fraction && at < text.size() && text[at] == 'e') {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (!digits())
            return false;
    }
    // The whole text must be used up: std::from_chars stops at the first foreign character without
    // an error, so "12abc" would otherwise be read as 12.
    return at == text.size();
}

// Text that is no hexadecimal number becomes handle 0, which is then looked up like any other
// handle.
CInforDbObjectID idFromText(CInforProject* project, const QString& text)
{
    return project ? project->FromHandle(CInfoHandle(text)) : CInforDbObjectID();
}

}  // namespace

QByteArray ObjectElementXml(const CInforObject& object, int depth)
{
    QByteArray bytes;
    xml::TextWriter out(bytes);
    out.open("Object");
    // The element is closed whatever the result, and ok() is asked only afterwards so that it
    // covers the closing too. If either check fails, the partly written bytes are dropped.
    const bool written = object.SaveToXML(out, depth) == 1;
    out.close();
    return written && out.ok() ? bytes : QByteArray();
}

void XmlFieldWriter::Value(const char* field, int& value, unsigned)
{
    m_out.element(field, QByteArrayView(QByteArray::number(value)));
}

void XmlFieldWriter::Value(const char* field, double& value, unsigned)
{
    // 17 significant digits bring a finite double back to exactly the same value (0.1 is written
    // as 0.10000000000000001), so a saved and reloaded field still compares equal.
    m_out.element(field, QByteArrayView(QByteArray::number(value, 'g', 17)));
}

void XmlFieldWriter::Value(const char* field, QString& value, unsigned)
{
    m_out.element(field, QStringView(value));
}

void XmlFieldWriter::Value(const char* field, QStringList& value, unsigned)
{
    // The element is written even for an empty list. Reading it back then empties the field,
    // whereas a missing element would leave the old entries in place.
    m_out.open(field);
    for (const QString& text : value)
        m_out.element(kItemName, QStringView(text));
    m_out.close();
}

void XmlFieldWriter::Value(const char* field, CInforDbObjectID& value, unsigned)
{
    // A null id has handle 0 and is written as "0".
    m_out.element(field, QByteArrayView(value.GetHandle().ToAsciiA()));
}

void XmlFieldWriter::Value(const char* field, QList<CInforDbObjectID>& value, unsigned)
{
    m_out.open(field);
    for (const CInforDbObjectID& id : value)
        m_out.element(kItemName, QByteArrayView(id.GetHandle().ToAsciiA()));
    m_out.close();
}

void XmlFieldWriter::Group(const char* field, const GroupFields& fields, unsigned)
{
    m_out.open(field);
    // The inner writer shares the output; the nesting comes only from the open and close around
    // it, which must stay paired.
    XmlFieldWriter inner(m_out);
    fields(inner);
    m_out.close();
}

void XmlFieldWriter::List(const char* field, RecordList& list, unsigned)
{
    m_out.open(field);
    for (int i = 0; i < list.Count(); ++i) {
        m_out.open(kItemName);
        XmlFieldWriter inner(m_out);
        list.Visit(i, inner);
        m_out.close();
    }
    m_out.close();
}

void XmlFieldReader::Value(const char* field, int& value, unsigned)
{
    const xml::FlatNode element = m_parent.firstChildElement(field);
    const QByteArrayView text = element.textUtf8();
    int read = 0;
    // "12" is read here; " 12 " or "+12" fails the plain test and goes to toInt below. A number
    // outside the int range, such as 3000000000, is refused by both, and the field keeps its
    // value.
    bool ok = isPlainNumber(text, false) && std::from_chars(text.begin(), text.end(), read).ec == std::errc();
    if (!ok)
        read = element.text().trimmed().toInt(&ok);
    if (element && ok)
        value = read;
}

void XmlFieldReader::Value(const char* field, double& value, unsigned)
{
    const xml::FlatNode element = m_parent.firstChildElement(field);
    const QByteArrayView text = element.textUtf8();
    double read = 0;
    // A zero is left to the long way unless plainly written: there a zero from other digits is refused.
    bool ok = isPlainNumber(text, true) && std::from_chars(text.begin(), text.end(), read).ec == std::errc() &&
              (read != 0 || text == "0" || text == "-0");
    // Takes the other spellings, such as "+1.5" or a number between blanks. The C locale keeps the
    // decimal point a point whatever the user's settings are.
    if (!ok)
        read = QLocale::c().toDouble(element.text().trimmed(), &ok);
    if (element && ok && std::isfinite(read))  // "nan" or "inf" would never compare equal again
        value = read;
}

void XmlFieldReader::Value(const char* field, QString& value, unsigned)
{
    // An element that is present but empty sets an empty string. The text is not trimmed, unlike
    // numbers and ids, because blanks may belong to the value.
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
    // Cleared only once the element is known to exist. Each item then adds one id, a null one if
    // there is no project, so count and positions match the XML.
    value.clear();
    for (const QString& text : itemTexts(element))
        value.append(idFromText(m_project, text.trimmed()));
}

void XmlFieldReader::Group(const char* field, const GroupFields& fields, unsigned)
{
    if (const xml::FlatNode element = m_parent.firstChildElement(field)) {
        // Searching only below the group's own element lets two groups use the same field names.
        // If the group is missing, `fields` is not called and its content stays as it was.
        XmlFieldReader inner(element, m_project);
        fields(inner);
    }
}

void XmlFieldReader::List(const char* field, RecordList& list, unsigned)
{
    const xml::FlatNode element = m_parent.firstChildElement(field);
    if (!element)
        return;
    // Collected before any record is read, because Visit indexes into the list, which must have
    // its final size by then.
    const QList<xml::FlatNode> records = items(element);
    list.Resize(0);  // records read afresh start from their defaults
    list.Resize(int(records.size()));
    for (int i = 0; i < int(records.size()); ++i) {
        XmlFieldReader inner(records[i], m_project);
        list.Visit(i, inner);
    }
}
