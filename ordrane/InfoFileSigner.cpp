#include "ordrane/InfoFileSigner.h"
#include "ordrane/ResultCodes.h"

#include "basnell/XmlHelpers.h"
#include "platform/system/Paths.h"
#include "platform/xml/XmlAttributes.h"

#include <QFile>

using namespace ordrane::codes;

namespace ordrane {

namespace {

const QString kId = QStringLiteral("标识");
const QString kRoleProperty = QStringLiteral("角色属性");
const QString kIdentity = QStringLiteral("角色身份");
const QString kName = QStringLiteral("角色姓名");
const QString kColour = QStringLiteral("角色颜色");
const QString kSigned = QStringLiteral("是否签名");

// The entry's first role property with that 标识.
xml::Node roleProperty(const xml::Node& entry, const QString& id)
{
    return entry.selectSingleNode(QStringLiteral("角色属性[@标识=$id]"), {{QStringLiteral("id"), id}});
}

void setRoleProperty(const xml::Node& entry, const QString& id, const QString& value)
{
    if (xml::Node property = roleProperty(entry, id))
        property.setText(value);
}

void appendRoleProperty(const xml::Node& entry, const QString& id, const QString& value)
{
    basnell::XmlAppendTextElement(entry, kRoleProperty, value).setAttribute(kId, id);
}

// Files written in the Chinese code page are saved in it again; others as UTF-8.
xml::Encoding encodingOf(const QString& file)
{
    QFile source(file);
    const QByteArray head = source.open(QIODevice::ReadOnly) ? source.read(200).toLower() : QByteArray();
    const qsizetype end = head.indexOf("?>");
    const QByteArray declaration = head.startsWith("<?xml") && end > 0 ? head.left(end) : QByteArray();
    return declaration.contains("encoding=\"gb") || declaration.contains("encoding='gb") ? xml::Encoding::Gbk
                                                                                         : xml::Encoding::Utf8;
}

}  // namespace

InfoFileSigner::InfoFileSigner(const QString& roleIdentity, const QString& signerName, int colour)
    : m_role(roleIdentity), m_signer(signerName), m_colour(colour)
{
}

// The path comes as the peers write it (backslashes too) and is normalised once here.
int InfoFileSigner::Sign(const QString& given) const
{
    const QString file = sys::path::normalized(given);
    const xml::Document document = xml::Document::parseFile(file, {.dropBlankText = true});
    xml::Node roleSet = document.selectSingleNode(QStringLiteral("/Orvane信息文件/角色集合"));
    xml::Node data = document.selectSingleNode(QStringLiteral("/Orvane信息文件/数据"));
    if (!roleSet || !data)
        return kNodeMissing;
    SignRole(roleSet);
    SignData(document, data);
    return document.saveFile(file, encodingOf(file)) ? 0 : kXmlFailed;
}

// The role's entry is the first whose 角色身份 property holds the identity exactly.
void InfoFileSigner::SignRole(xml::Node& roleSet) const
{
    const QString colour = QString::number(m_colour);
    for (const xml::Node& entry : roleSet.childElements()) {
        const xml::Node identity = roleProperty(entry, kIdentity);
        if (!identity || identity.text() != m_role)
            continue;
        setRoleProperty(entry, kName, SignerText());
        setRoleProperty(entry, kColour, colour);
        setRoleProperty(entry, kSigned, QStringLiteral("1"));
        return;
    }
    const QString number = QString::number(roleSet.childCount() + 1);
    xml::Node entry = roleSet.appendElement(QStringLiteral("角色数据"));
    entry.setAttribute(kId, number);
    appendRoleProperty(entry, kIdentity, m_role);
    appendRoleProperty(entry, kName, SignerText());
    appendRoleProperty(entry, kColour, colour);
    appendRoleProperty(entry, kSigned, QStringLiteral("1"));
}

// The data element keyed by the role gets the whole signer name; a new one goes before 下级信息. Only an
// element that has a 标识 can be the role's: an empty role never overwrites the subordinate information.
void InfoFileSigner::SignData(const xml::Document& document, xml::Node& data) const
{
    for (xml::Node child : data.childElements()) {
        if (child.hasAttribute(kId) && xml::XmlGetAttribute(child, kId) == m_role) {
            child.setText(m_signer);
            return;
        }
    }
    const xml::Node below = document.selectSingleNode(QStringLiteral("/Orvane信息文件/数据/下级信息"));
    xml::Node element = data.insertElementBefore(QStringLiteral("元素"), below);
    element.setAttribute(kId, m_role);
    element.setText(m_signer);
}

// The role entry keeps the person's name only: the signer text is cut before a picture reference.
QString InfoFileSigner::SignerText() const
{
    const qsizetype marker = m_signer.indexOf(QStringLiteral("[图形信息]"));
    return marker < 0 ? m_signer : m_signer.left(marker);
}

}  // namespace ordrane
