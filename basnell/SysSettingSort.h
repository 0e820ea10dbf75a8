#pragma once
// Settings of automatic numbering and sorting of operations (setting type 1) or of steps (any other type),
// kept in the shared profile "ovcapp.ini" (see COvFile), the host's own profile and "ovcapp.cfg".
#include "basnell/BasnellExport.h"

#include <QString>

class CHostProfile;

class BASNELL_EXPORT CSysSettingSort {
public:
    CSysSettingSort();  // operations
    explicit CSysSettingSort(int settingType);
    CSysSettingSort(const CSysSettingSort&) = default;
    CSysSettingSort& operator=(const CSysSettingSort&) = default;
    virtual ~CSysSettingSort();

    // Stores the type and names the four sections after it; returns 1.
    int SetSettingType(int settingType);
    // Reads every setting; the increment and the rows between come from the host's profile (their defaults,
    // 10 and 1, without one). Returns 1.
    int LoadFromAppPro(CHostProfile* app);
    // Writes the settings into the shared profile; neither argument is used. Returns 1.
    int WriteToAppPro(CHostProfile* app, int reserved);

    QString m_strNumberMethod;   // "工序号" of the sort section
    QString m_strSortOrder;      // "排列顺序" of the sort section
    QString m_strReserve;        // the caller's, copied only
    int m_nIncrement = 0;        // "工序号递增", host profile
    QString m_strSortKeyColumns; // "排序关键列" of ovcapp.cfg, ';'-separated
    int m_nStartNo = 0;          // "起始工序号"
    int m_nRowsBetween = 0;      // "工序间行数", host profile
    int m_nReserve1 = 0;         // the caller's, copied only
    int m_nReserve2 = 0;
    int m_bDblClickIncrease = 0; // "双击增加" of the numbering section
    int m_bDblClickDecrease = 0; // "双击减少"
    int m_bAutoAddNo = 0;        // "自动添加工序号" of the sort section
    int m_bRecalculate = 0;      // "重新计算"
    int m_nRecalcFixedRule = 0;  // "重新计算_固定规则", read as 0 or 1, written as it stands
    int m_nReserve3 = 0;
    int m_nSettingType = 1;
    QString m_strSortSection;    // "工序排序" / "工步排序"
    QString m_strNumberSection;  // "自动生成工序号" / "自动生成工步号"
    QString m_strCheckSection;   // "自动检测" / "工步自动检测" (for callers)
    QString m_strAutoSortSection;  // "自动排序" / "工步自动排序" (for callers)
};
