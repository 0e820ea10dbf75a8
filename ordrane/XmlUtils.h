#pragma once
// Small file and DOM services the library's readers share.
#include "platform/xml/XmlDocument.h"

#include <QString>

namespace ordrane {

// True when the path names an existing file or folder. Backslashes count as separators, and the wildcards
// "*" and "?" in the last name match as a Windows file search does.
bool FileExists(const QString& path);

// A new, empty document.
xml::Document CreateXmlDocument();
// The source read as XML text, or else as the path of a local file (never a URL: nothing is fetched).
// When neither reads, the user is told "不能加载XML数据" and an empty document is returned.
// White space between elements is dropped, as the Windows DOM did.
xml::Document CreateXmlDocument(const QString& source);
// The bytes of a file read as XML, with the same rules and the same message when they do not read.
xml::Document ParseXmlBytes(const QByteArray& bytes);

// The value of the node's attribute of that name; empty when it has none.
QString GetNodeAttribute(const xml::Node& node, const QString& name);

}  // namespace ordrane
