/*
 * Reads and writes the exchange file and copies its settings. The two directions are not mirror
 * images: LoadFromFile passes over section lines and hands every "key==value" pair to readLine,
 * while WriteToFile saves the fixed sections laid out by fileLines, which include values that
 * reading ignores and lack others it accepts. Copying comes in layers: copyResettable holds the
 * shared part, copy adds the client settings, and ResetVariant applies the shared part of a fresh
 * object.
 */
#include "basnell/ExgFileInfo.h"

#include "basnell/CappStr.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Gbk.h"
#include "platform/system/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

namespace {

const QString kOleSeparator = QStringLiteral("||");

// A section's lines, with the empty line that follows every section.
QStringList section(const QString& name, const QStringList& lines)
{
    return QStringList{QStringLiteral("{开始:%1}").arg(name)} + lines
           + QStringList{QStringLiteral("{结束:%1}").arg(name), QString()};
}

// A value may hold "==" itself, because reading cuts at the first one; a key that held it would be
// cut short.
QString keyValue(const QString& key, const QString& value)
{
    return key + QStringLiteral("==") + value;
}

bool holdsLineBreak(const QStringList& texts)
{
    for (const QString& t : texts)
        if (t.contains(u'\r') || t.contains(u'\n'))
            return true;
    return false;
}

}  // namespace

CExgFileInfo::CExgFileInfo(const CExgFileInfo& other)
{
    copy(other);
}

CExgFileInfo& CExgFileInfo::operator=(const CExgFileInfo& other)
{
    // Without this test, assigning an object to itself would empty the header list before copying
    // from it.
    if (this != &other) {
        m_arrHeaderInfo.clear();
        copy(other);
    }
    return *this;
}

// Serves both copying and resetting. A new member is neither copied nor reset until it is listed
// here; one listed only in copy() is copied but survives ResetVariant.
void CExgFileInfo::copyResettable(const CExgFileInfo& s)
{
    m_strProcessFile = s.m_strProcessFile;
    m_strManageFile = s.m_strManageFile;
    m_arrHeaderInfo = s.m_arrHeaderInfo;
    m_strPartDrawing = s.m_strPartDrawing;
    m_arrOlePartDrawings = s.m_arrOlePartDrawings;
    m_strDocType = s.m_strDocType;
    m_strTemplateName = s.m_strTemplateName;
    m_strReserve1 = s.m_strReserve1;
    m_nReserve1 = s.m_nReserve1;
    m_nReserve2 = s.m_nReserve2;
    m_strReserve2 = s.m_strReserve2;
    m_strReserve3 = s.m_strReserve3;
    m_strReserve4 = s.m_strReserve4;
    m_strReserve5 = s.m_strReserve5;
    m_strStoreMode = s.m_strStoreMode;
    m_strReserve8 = s.m_strReserve8;
    m_strReserve9 = s.m_strReserve9;
    m_strObjectId = s.m_strObjectId;
    m_strConnection = s.m_strConnection;
    m_strUpdateDoc = s.m_strUpdateDoc;
    m_strCallerName = s.m_strCallerName;
}

void CExgFileInfo::copy(const CExgFileInfo& s)
{
    copyResettable(s);
    m_strClientName = s.m_strClientName;
    m_strRepeatLastFlow = s.m_strRepeatLastFlow;
    m_strShowLogin = s.m_strShowLogin;
    m_strSimpleMode = s.m_strSimpleMode;
    m_strUser = s.m_strUser;
    m_strPassword = s.m_strPassword;
}

void CExgFileInfo::ResetVariant()
{
    // The temporary carries the defaults written in the class, so they are kept in one place:
    // m_nReserve1 returns to -1 and m_strReserve8 to "1".
    copyResettable(CExgFileInfo());
}

QString* CExgFileInfo::textOf(const QString& key)
{
    // Built on each call because it holds addresses of this object's members; a static table would
    // keep pointing into the first object that used it.
    const std::pair<const char16_t*, QString*> texts[] = {
        {u"工艺正文文件名", &m_strProcessFile}, {u"工艺管理信息文件名", &m_strManageFile},
        {u"参考零件图文件名", &m_strPartDrawing}, {u"工艺文档类型", &m_strDocType},
        {u"工艺文档模板名", &m_strTemplateName},  {u"角色", &m_role.m_strRole},
        {u"姓名", &m_role.m_strUserName},         {u"职务", &m_role.m_strTitle},
        {u"工艺对象标识", &m_strObjectId},        {u"数据库连接信息", &m_strConnection},
        {u"更新CAPP文档信息", &m_strUpdateDoc},   {u"调用方名称", &m_strCallerName}};
    for (const auto& [name, member] : texts)
        if (key == name)
            return member;
    return nullptr;
}

void CExgFileInfo::readLine(const QString& key, const QString& value)
{
    if (QString* text = textOf(key))
        *text = value;
    else if (key == u"参考OLE零件图文件名")
        CCappStr::GetArrayFromString(value + kOleSeparator, kOleSeparator, m_arrOlePartDrawings);
    else if (key == u"使用颜色")
        m_role.m_cColor = static_cast<unsigned char>(CCappStr::stoi(value) & 0xFF);
    else if (key == u"是否为首步骤")
        m_role.m_bFirstStep = CCappStr::stoi(value) != 0 ? 1 : 0;
}

int CExgFileInfo::LoadFromFile(QString path)
{
    QFile file(sys::path::normalized(path));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = sys::decodeGbkFile(file.readAll());
    // Cleared once the file has been read, so that a template left from an earlier load cannot
    // make a file without one look complete.
    m_strTemplateName.clear();
    for (QString line : text.split(u'\n')) {
        // One carriage return goes as part of the line end; other trailing white space belongs to
        // the value.
        if (line.endsWith(u'\r'))
            line.chop(1);
        QString key, value;
        if (CCappStr::GetTwoStr(line, key, value))
            readLine(key, value);
    }
    return m_strTemplateName.isEmpty() ? -1 : 0;
}

QStringList CExgFileInfo::fileLines() const
{
    QStringList header;
    // The list is taken in pairs. An empty list still writes the section's opening and closing
    // lines.
    for (qsizetype i = 0; i < m_arrHeaderInfo.size(); i += 2)
        header.append(keyValue(m_arrHeaderInfo[i], m_arrHeaderInfo.value(i + 1)));  // a lone name: empty value
    return section(QStringLiteral("工艺存储方式"), {keyValue(QStringLiteral("工艺存储方式"), m_strStoreMode)})
           + section(QStringLiteral("调用方信息"), {keyValue(QStringLiteral("调用方名称"), m_strCallerName)})
           + section(QStringLiteral("工艺文件信息"),
                     {keyValue(QStringLiteral("工艺文档类型"), m_strDocType),
                      keyValue(QStringLiteral("工艺文档模板名"), m_strTemplateName),
                      keyValue(QStringLiteral("工艺正文文件名"), m_strProcessFile),
                      keyValue(QStringLiteral("参考零件图文件名"), m_strPartDrawing),
                      keyValue(QStringLiteral("工艺管理信息文件名"), m_strManageFile)})
           + section(QStringLiteral("表头信息"), header)
           + section(QStringLiteral("参数化CAPP配置信息"),
                     {keyValue(QStringLiteral("参数化客户端名"), m_strClientName),
                      keyValue(QStringLiteral("重复上次流程"), m_strRepeatLastFlow),
                      keyValue(QStringLiteral("显示用户登陆框"), m_strShowLogin),
                      keyValue(QStringLiteral("简易模式"), m_strSimpleMode),
                      keyValue(QStringLiteral("用户"), m_strUser), keyValue(QStringLiteral("密码"), m_strPassword)});
}

int CExgFileInfo::WriteToFile(QString path)
{
    const QStringList lines = fileLines();
    // Tested on the finished lines before the file is touched, so header names are covered as well
    // as values.
    if (holdsLineBreak(lines))
        return -1;
    const QByteArray bytes = sys::toGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    const bool written = sys::writeFileAtomically(sys::path::normalized(path), [&bytes](QIODevice& out) {
        // Owner only before the password goes in; the rename keeps the mode.
        auto& file = static_cast<QFileDevice&>(out);
        // The mode is set first, so nothing is written when that fails; a short write counts as a
        // failure too. The cast above needs a device derived from QFileDevice.
        return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
               && out.write(bytes) == bytes.size();
    });
    return written ? 1 : -1;
}
