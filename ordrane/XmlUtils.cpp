/*
 * Gives the readers one file test and one way of loading XML. Loading parses with shared options
 * and, when that fails, shows a message and returns a newly created document instead of the null
 * one.
 */
#include "ordrane/XmlUtils.h"

#include "platform/system/Paths.h"
#include "platform/system/Prompt.h"
#include "platform/xml/XmlAttributes.h"

#include <QDir>
#include <QFileInfo>

namespace ordrane {

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString normal = sys::path::normalized(path);
    if (QFileInfo::exists(normal))
        return true;
    const qsizetype slash = normal.lastIndexOf(u'/');
    const QString pattern = normal.mid(slash + 1);
    if (!pattern.contains(u'*') && !pattern.contains(u'?'))
        return false;
    const QDir folder(slash < 0 ? QStringLiteral(".") : normal.left(slash + 1));
    // Without NoDotAndDotDot the pattern * would find a match even in an empty folder.
    return !folder.entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty();
}

xml::Document CreateXmlDocument()
{
    return xml::Document::create();
}

namespace {

constexpr xml::ParseOptions kXmlOptions{.dropBlankText = true};

xml::Document unreadable()
{
    sys::prompts().messageBox(QStringLiteral("不能加载XML数据"), QString(), sys::MB_OK);
    return xml::Document::create();
}

}  // namespace

xml::Document CreateXmlDocument(const QString& source)
{
    // The source is taken as a path only after it has failed to parse as XML text.
    if (xml::Document text = xml::Document::parseText(source, kXmlOptions); !text.isNull())
        return text;
    if (xml::Document file = xml::Document::parseFile(sys::path::normalized(source), kXmlOptions); !file.isNull())
        return file;
    return unreadable();
}

xml::Document ParseXmlBytes(const QByteArray& bytes)
{
    if (xml::Document doc = xml::Document::parseMemory(bytes, kXmlOptions); !doc.isNull())
        return doc;
    return unreadable();
}

QString GetNodeAttribute(const xml::Node& node, const QString& name)
{
    return xml::XmlGetAttribute(node, name);
}

}  // namespace ordrane
