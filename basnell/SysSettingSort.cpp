/*
 * Moves the numbering and sorting settings between the object's fields and the profiles.
 * SetSettingType picks the section names that LoadFromAppPro and WriteToAppPro then use, so the
 * type has to be set before either. Changing it leaves loaded values as they are, and a write
 * would then store them under the new type's sections.
 */
#include "basnell/SysSettingSort.h"

#include "basnell/HostProfile.h"
#include "basnell/OvConfigReader.h"
#include "basnell/OvFile.h"

namespace {

bool isOperations(int settingType)
{
    return settingType == 1;
}

// The shared profile's calls take UTF-8 section and key names.
QString readText(const QString& section, const char* key, const char* def)
{
    return COvFile::GetProfileStringA(section.toUtf8().constData(), key, def);
}

int readInt(const QString& section, const char* key, int def)
{
    return int(COvFile::GetProfileIntA(section.toUtf8().constData(), key, def));
}

int readFlag(const QString& section, const char* key)
{
    // A missing key counts as 0, and a stored 5 becomes 1.
    return readInt(section, key, 0) != 0 ? 1 : 0;
}

void writeText(const QString& section, const char* key, const QString& value)
{
    // The temporary UTF-8 arrays live until the end of the full statement, so both pointers stay
    // valid during the call.
    COvFile::WriteProfileStringA(section.toUtf8().constData(), key, value.toUtf8().constData());
}

void writeInt(const QString& section, const char* key, int value)
{
    COvFile::WriteProfileInt(section.toUtf8().constData(), key, value);
}

}  // namespace

CHostProfile::~CHostProfile() = default;

CSysSettingSort::CSysSettingSort() : CSysSettingSort(1) {}

// Sets only the type and the section names; the numbers and flags stay 0 until LoadFromAppPro runs
// or the caller fills them.
CSysSettingSort::CSysSettingSort(int settingType)
{
    SetSettingType(settingType);
}

CSysSettingSort::~CSysSettingSort() = default;

int CSysSettingSort::SetSettingType(int settingType)
{
    m_nSettingType = settingType;
    // SetSettingType(2) keeps 2 in m_nSettingType but takes the step names, such as "工步排序".
    const bool ops = isOperations(settingType);
    m_strSortSection = ops ? QStringLiteral("工序排序") : QStringLiteral("工步排序");
    m_strNumberSection = ops ? QStringLiteral("自动生成工序号") : QStringLiteral("自动生成工步号");
    m_strCheckSection = ops ? QStringLiteral("自动检测") : QStringLiteral("工步自动检测");
    m_strAutoSortSection = ops ? QStringLiteral("自动排序") : QStringLiteral("工步自动排序");
    return 1;
}

int CSysSettingSort::LoadFromAppPro(CHostProfile* app)
{
    // Keys and default texts are the same for both types; only the section keeps them apart. Steps
    // too are read from the key "工序号", but in "工步排序".
    m_strSortOrder = readText(m_strSortSection, "排列顺序", "工序号的升序");
    m_strNumberMethod = readText(m_strSortSection, "工序号", "按递增量递增");
    m_bAutoAddNo = readFlag(m_strSortSection, "自动添加工序号");
    m_bDblClickIncrease = readFlag(m_strNumberSection, "双击增加");
    m_bDblClickDecrease = readFlag(m_strNumberSection, "双击减少");
    m_bRecalculate = readFlag(m_strNumberSection, "重新计算");
    m_nRecalcFixedRule = readFlag(m_strNumberSection, "重新计算_固定规则");
    m_nStartNo = readInt(m_strSortSection, "起始工序号", 10);

    COvConfigReader config(QStringLiteral("ovcapp.cfg"));
    const bool ops = isOperations(m_nSettingType);
    // Here the column names themselves depend on the type, not just the section. WriteToAppPro
    // does not store this setting.
    m_strSortKeyColumns = config.ReadField(QStringLiteral("排序关键列"), ops ? QStringLiteral("工序") : QStringLiteral("工步"),
                                           ops ? QStringLiteral("工序号;序号;编号;") : QStringLiteral("工步号;序号;"));

    m_nIncrement = app ? app->GetProfileInt(m_strSortSection, QStringLiteral("工序号递增"), 10) : 10;
    m_nRowsBetween = app ? app->GetProfileInt(m_strSortSection, QStringLiteral("工序间行数"), 1) : 1;
    return 1;
}

int CSysSettingSort::WriteToAppPro(CHostProfile*, int)
{
    writeText(m_strSortSection, "排列顺序", m_strSortOrder);
    writeText(m_strSortSection, "工序号", m_strNumberMethod);
    // Written as 0 or 1 whatever nonzero number the caller put into the field, matching what
    // readFlag returns.
    writeInt(m_strSortSection, "自动添加工序号", m_bAutoAddNo ? 1 : 0);
    writeInt(m_strNumberSection, "双击增加", m_bDblClickIncrease ? 1 : 0);
    writeInt(m_strNumberSection, "双击减少", m_bDblClickDecrease ? 1 : 0);
    writeInt(m_strNumberSection, "重新计算", m_bRecalculate ? 1 : 0);
    writeInt(m_strNumberSection, "重新计算_固定规则", m_nRecalcFixedRule);
    writeInt(m_strSortSection, "起始工序号", m_nStartNo);
    writeInt(m_strSortSection, "工序号递增", m_nIncrement);
    writeInt(m_strSortSection, "工序间行数", m_nRowsBetween);
    return 1;
}
