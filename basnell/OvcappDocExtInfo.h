#pragma once
// Document extension information: named, typed values a process document carries beside its fixed fields,
// exchanged as the XML fragment
//   <扩展信息><信息 标识="identifier" 类型="type">value</信息>...</扩展信息>
#include "basnell/BasnellExport.h"
#include "platform/xml/XmlDocument.h"

#include <QList>
#include <QString>

class BASNELL_EXPORT COvcappDocExtInfo {
public:
    COvcappDocExtInfo() = default;
    COvcappDocExtInfo(const COvcappDocExtInfo&) = default;
    COvcappDocExtInfo& operator=(const COvcappDocExtInfo&) = default;
    ~COvcappDocExtInfo() = default;

    QString m_strIdentifier;  // lists compare it without regard to letter case
    QString m_strValue;
    QString m_strType;        // free text chosen by the callers
};

// Entries in insertion order. SetExtInfo keeps identifiers unique; reading XML takes what it finds.
class BASNELL_EXPORT COvcappDocExtInfos : public QList<COvcappDocExtInfo> {
public:
    COvcappDocExtInfos() = default;
    COvcappDocExtInfos(const COvcappDocExtInfos&) = default;
    COvcappDocExtInfos& operator=(const COvcappDocExtInfos&) = default;
    ~COvcappDocExtInfos() = default;

    int Empty();          // returns 1
    int IsEmpty() const;  // 1 when there is no entry

    // The first entry whose identifier equals the one given without regard to case: 1, copied into entry;
    // 0 and entry untouched when there is none.
    int GetExtInfoByName(const QString& identifier, COvcappDocExtInfo& entry) const;
    // Replaces value and type of the entry of that identifier (its stored spelling stays) or appends one.
    int SetExtInfo(const QString& identifier, const QString& value, const QString& type);

    // The list as XML text without declaration: 1; 0 with an empty text when a value cannot be carried by XML
    // (control characters).
    int WriteXMLString(QString& text) const;
    // Empties the list and reads it from XML text: 1 once the text parses (also without a "扩展信息" root,
    // which leaves the list empty); 0 when it does not.
    int ReadXMLString(const QString& text);

    // Appends one "信息" child per entry to the element: 1; 0 when the element cannot take them.
    int WriteToXML(const xml::Node& element) const;
    // Appends one entry per child node of the element, whatever its kind: 1; 0 for a null element.
    // Each entry starts empty and takes identifier and type from the child's attributes present.
    int ReadFromXML(const xml::Node& element);
};
