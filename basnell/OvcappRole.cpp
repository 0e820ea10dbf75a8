/*
 * Copies and resets a role by whole-object assignment, which covers every member; a user's texts
 * are emptied one by one.
 */
#include "basnell/OvcappRole.h"

COvCappRoleUser::~COvCappRoleUser()
{
    ReleaseData();
}

void COvCappRoleUser::ReleaseData()
{
    m_strData1.clear();
    m_strData2.clear();
    m_strData3.clear();
    m_strData4.clear();
}

void COvcappRole::copy(const COvcappRole& source)
{
    *this = source;
}

void COvcappRole::ResetVariant()
{
    *this = COvcappRole();
}
