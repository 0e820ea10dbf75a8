// The bundle as the build writes it: texts by id for CResourceString, icons, and refusals that install nothing.
#include "vantrel/res/ResourceBundle.h"

#include "platform/framework/ResourceString.h"
#include "platform/testkit/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// The same id and icon are asked for before and after Unload, which shows that both the text
// lookup and the file registration are undone.
TEST(ResourceBundle, BuiltBundleGivesTextsAndIcons)
{
    CResourceBundle bundle;
    ASSERT_TRUE(bundle.Load(QStringLiteral(VANTREL_RES_BUNDLE)));
    EXPECT_EQ(CResourceString(135, "default").Text(), QStringLiteral("任务信息输出"));
    EXPECT_EQ(CResourceString(99999, "缺省").Text(), QStringLiteral("缺省"));  // unknown id: the default
    EXPECT_TRUE(QFile::exists(CResourceBundle::IconPath(QStringLiteral("output"))));

    // Called by hand here; the destructor's own call then finds an empty path and does nothing.
    bundle.Unload();
    EXPECT_EQ(CResourceString(135, "default").Text(), QStringLiteral("default"));
    EXPECT_FALSE(QFile::exists(CResourceBundle::IconPath(QStringLiteral("output"))));
}

// The two loads are refused at different checks: the first finds no file at the path, the second
// finds one whose content Qt does not register.
TEST(ResourceBundle, MissingOrForeignFilesAreRefused)
{
    const QString folder = testkit::sandboxDir() + QStringLiteral("/bundle");
    EXPECT_EQ(CResourceBundle::PathIn(folder), folder + QStringLiteral("/Language/VantrelRes.rcc"));

    CResourceBundle bundle;
    EXPECT_FALSE(bundle.Load(CResourceBundle::PathIn(folder)));
    testkit::writeFile(CResourceBundle::PathIn(folder), "not a resource file");
    EXPECT_FALSE(bundle.Load(CResourceBundle::PathIn(folder)));
    EXPECT_FALSE(bundle.IsLoaded());
    // Getting the default back shows that no lookup was left behind.
    EXPECT_EQ(CResourceString(135, "default").Text(), QStringLiteral("default"));
}

}  // namespace
