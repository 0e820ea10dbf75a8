#pragma once
// The role in which a user signs a process document. The exchange file carries one (CExgFileInfo).
// The reserved members and the users' texts belong to the callers: this library only initialises, copies and
// resets them.
#include "basnell/BasnellExport.h"

#include <QList>
#include <QString>

class BASNELL_EXPORT COvCappRoleUser {
public:
    COvCappRoleUser() = default;
    COvCappRoleUser(const COvCappRoleUser&) = default;
    COvCappRoleUser& operator=(const COvCappRoleUser&) = default;
    ~COvCappRoleUser();

    void ReleaseData();  // empties the four texts

    QString m_strData1;
    QString m_strData2;
    QString m_strData3;
    QString m_strData4;
};

class BASNELL_EXPORT COvcappRole {
public:
    COvcappRole() = default;
    COvcappRole(const COvcappRole&) = default;
    COvcappRole& operator=(const COvcappRole&) = default;
    ~COvcappRole() = default;

    void copy(const COvcappRole& source);  // every member, the users one by one
    void ResetVariant();                   // every member back to its default, no users

    QString m_strRole = QStringLiteral("设计");
    QString m_strUserName;
    unsigned char m_cColor = 255;
    int m_nReserve1 = 1;
    int m_nReserve2 = 0;
    bool m_bReserve = true;
    int m_bFirstStep = 1;
    QString m_strReserve1;
    QString m_strTitle = QStringLiteral("设计员");
    QString m_strReserve2;
    QList<COvCappRoleUser> m_arrUsers;
};
