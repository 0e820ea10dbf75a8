// User defaults through the registry store (private XDG folders of the test process).
#include "FieldMutator.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Registry.h"

#include <gmock/gmock.h>

namespace {

// Moves each value the mutator changes away from its current one, so a field left out of saving or
// loading shows up in Compare. Object ids are not changed, and a list without records gets none.
template <class T>
void changeAll(T& config)
{
    FieldMutator all(FieldMutator::kAll);
    config.Fields(all);
}

TEST(UserPreference, RoundTripsThroughTheRegistryStore)
{
    // Needs a store without main preferences, so nothing may write them earlier in the same test
    // process. The settings are static members and also carry over from test to test.
    EXPECT_FALSE(MainUserPreference::readFromRegistry()) << "nothing stored yet";
    MainUserPreference::m_nTaskType = 1;
    MainUserPreference::m_bDigInformation = 0;
    MainUserPreference::m_strCurrentIndustry = QStringLiteral("电气");
    MainUserPreference::m_strDefaultAddFilePath = QStringLiteral("/home/图纸");
    MainUserPreference::m_nFileOutputTimeout = -1;  // negative values survive the DWORD
    changeAll(MainUserPreference::m_cPrintSettingConfig);
    // The mutator visits only records that exist, so a table is added by hand to have a list entry
    // to save.
    MainUserPreference::m_cInforDiggerConfig.m_tables.append(CInforTableConfig());
    MainUserPreference::m_cInforDiggerConfig.m_tables[0].m_strName = QStringLiteral("标题栏");
    changeAll(DWGUserPreference::m_cDwgSettingConfig);
    changeAll(PLTUserPreference::m_cPltSettingConfig);
    // Copies are taken before the statics are reset, as they are the only record of what was
    // written.
    const CPrintSettingConfig print = MainUserPreference::m_cPrintSettingConfig;
    const CInforDiggerConfig digger = MainUserPreference::m_cInforDiggerConfig;
    const CDwgSettingConfig dwg = DWGUserPreference::m_cDwgSettingConfig;
    const CPltSettingConfig plt = PLTUserPreference::m_cPltSettingConfig;
    ASSERT_TRUE(MainUserPreference::writeToRegistry());
    ASSERT_TRUE(DWGUserPreference::writeToRegistry());
    ASSERT_TRUE(PDFUserPreference::writeToRegistry());
    ASSERT_TRUE(PLTUserPreference::writeToRegistry());

    // Each value is set to something other than what was stored; otherwise a read that did nothing
    // would pass the checks below.
    MainUserPreference::m_nTaskType = 0;
    MainUserPreference::m_bDigInformation = 1;
    MainUserPreference::m_strCurrentIndustry.clear();
    MainUserPreference::m_strDefaultAddFilePath.clear();
    MainUserPreference::m_nFileOutputTimeout = 60000;
    MainUserPreference::m_cPrintSettingConfig = CPrintSettingConfig();
    MainUserPreference::m_cInforDiggerConfig = CInforDiggerConfig();
    DWGUserPreference::m_cDwgSettingConfig = CDwgSettingConfig();
    PLTUserPreference::m_cPltSettingConfig = CPltSettingConfig();

    ASSERT_TRUE(MainUserPreference::readFromRegistry());
    ASSERT_TRUE(DWGUserPreference::readFromRegistry());
    ASSERT_TRUE(PLTUserPreference::readFromRegistry());
    EXPECT_EQ(MainUserPreference::m_nTaskType, 1);
    EXPECT_EQ(MainUserPreference::m_bDigInformation, 0);
    EXPECT_EQ(MainUserPreference::m_strCurrentIndustry, QStringLiteral("电气"));
    EXPECT_EQ(MainUserPreference::m_strDefaultAddFilePath, QStringLiteral("/home/图纸"));
    EXPECT_EQ(MainUserPreference::m_nFileOutputTimeout, -1);
    // Compare returns difference bits, so 0 means that no compared field differs.
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.Compare(print), 0u);
    EXPECT_EQ(MainUserPreference::m_cInforDiggerConfig.Compare(digger), 0u);
    EXPECT_EQ(DWGUserPreference::m_cDwgSettingConfig.Compare(dwg), 0u);
    EXPECT_EQ(PLTUserPreference::m_cPltSettingConfig.Compare(plt), 0u);
    // Looks into the store directly: the configuration is one string value named after its class,
    // not a value per field.
    EXPECT_TRUE(sys::Registry::readString(sys::RegRoot::CurrentUser,
                                          QStringLiteral("Software\\Harlune\\Vantrel\\1.0\\Preference"),
                                          QStringLiteral("CPrintSettingConfig"))
                    .has_value());
}

TEST(UserPreference, UnreadableStoredConfigurationKeepsTheDefault)
{
    const QString key = QStringLiteral("Software\\Harlune\\Vantrel\\1.0\\Plugins\\PDF");
    // The elements are never closed, so the text is not well-formed XML.
    ASSERT_TRUE(sys::Registry::writeString(sys::RegRoot::CurrentUser, key, QStringLiteral("CPdfSettingConfig"),
                                           QStringLiteral("<CPdfSettingConfig><Resolution>")));
    PDFUserPreference::m_cPdfSettingConfig.m_nResolution = 150;
    // The read still reports success, and the 150 set just before it shows that the bad text
    // neither changed nor reset the configuration.
    EXPECT_TRUE(PDFUserPreference::readFromRegistry());
    EXPECT_EQ(PDFUserPreference::m_cPdfSettingConfig.m_nResolution, 150);
}

}  // namespace
