#pragma once
// The exchange file between a calling program and the process-planning client: GBK text of section lines
// ("{开始:...}", "{结束:...}") and "key==value" lines, CR LF line ends.
//
// The file carries the client's login password (m_strPassword) for the peer: it is created readable and
// writable by its owner only, and this class never logs or shows any value.
#include "basnell/BasnellExport.h"
#include "basnell/OvcappRole.h"

#include <QString>
#include <QStringList>

class BASNELL_EXPORT CExgFileInfo {
public:
    CExgFileInfo() = default;
    CExgFileInfo(const CExgFileInfo& other);             // defaults, then copy(): the role stays default
    CExgFileInfo& operator=(const CExgFileInfo& other);  // copy(): this object keeps its role
    ~CExgFileInfo() = default;

    // Every member with a default back to it, both arrays emptied; the client settings, the role and the
    // reserves 6 and 7 are left alone.
    void ResetVariant();

    // 0 when the file was read and names a template; -1 when there is no such file (nothing changes) or it
    // names none (what it did name stays set). Keys count wherever they stand, the last one wins; members
    // the file does not name keep their values.
    int LoadFromFile(QString path);
    // 1 when written; -1 when the file cannot be written or a value holds a line break (which would make
    // lines of its own). A failed write leaves an earlier file as it was.
    int WriteToFile(QString path);

    QString m_strProcessFile;        // "工艺正文文件名"
    QString m_strManageFile;         // "工艺管理信息文件名"
    QStringList m_arrHeaderInfo;     // written only: name, value, name, value ... (section "表头信息")
    QString m_strPartDrawing;        // "参考零件图文件名"
    QStringList m_arrOlePartDrawings;  // read only: "参考OLE零件图文件名", names joined by "||"
    QString m_strDocType;            // "工艺文档类型"
    QString m_strTemplateName;       // "工艺文档模板名", required when reading
    QString m_strReserve1;           // the reserves belong to the callers
    int m_nReserve1 = -1;
    int m_nReserve2 = 0;
    QString m_strReserve2;
    QString m_strReserve3;
    QString m_strReserve4;
    QString m_strReserve5;
    QString m_strStoreMode;          // written only: "工艺存储方式"
    QString m_strReserve6;           // neither reset nor copied
    QString m_strReserve7;
    QString m_strReserve8 = QStringLiteral("1");
    QString m_strReserve9;
    COvcappRole m_role;              // read only: "角色", "姓名", "使用颜色", "是否为首步骤", "职务"
    QString m_strObjectId;           // read only: "工艺对象标识"
    QString m_strConnection;         // read only: "数据库连接信息"
    QString m_strUpdateDoc = QStringLiteral("0");  // read only: "更新CAPP文档信息"
    // Client settings, written only (section "参数化CAPP配置信息").
    QString m_strClientName = QStringLiteral("CAPP");      // "参数化客户端名"
    QString m_strRepeatLastFlow = QStringLiteral("false");  // "重复上次流程"
    QString m_strShowLogin = QStringLiteral("true");        // "显示用户登陆框"
    QString m_strSimpleMode = QStringLiteral("false");      // "简易模式"
    QString m_strUser;                                      // "用户"
    QString m_strPassword;                                  // "密码"
    QString m_strCallerName = QStringLiteral("OVPDM");      // "调用方名称"

private:
    void copy(const CExgFileInfo& source);  // all but the role and the reserves 6 and 7
    void copyResettable(const CExgFileInfo& source);
    QString* textOf(const QString& key);  // the text member a key fills, null for the others
    void readLine(const QString& key, const QString& value);
    QStringList fileLines() const;
};
