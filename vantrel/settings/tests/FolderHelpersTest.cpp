/*
 * Checks the helpers used for configuration folders and their names: raising the number at the end
 * of a name, deleting and copying a folder tree, and judging whether a name can be used. The
 * folder tests work on real files in a temporary directory under the test sandbox, which is
 * removed when the test ends; the name tests are tables of input and expected result.
 */
#include "platform/testkit/TestEnv.h"
#include "vantrel/settings/FolderHelpers.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Zero is not part of the run. "R19" ends in the run 19 and becomes R20, but "配置10" ends in 0, so
// its run is empty and a 1 is appended: 配置101. In "A099" the run is 99, which becomes 100 behind
// the kept "A0". The long row of nines does not fit a signed 64-bit integer, so the carry must
// work without one.
TEST(IncrementTrailingNumber, RaisesTheRunOfOneToNine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"配置", "配置1"},   {"配置1", "配置2"},       {"配置9", "配置10"}, {"配置10", "配置101"},
        {"A099", "A0100"},   {"", "1"},                {"R19", "R20"},      {"99", "100"},
        {"x99999999999999999999", "x100000000000000000000"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(IncrementTrailingNumber(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

// Returns void because gtest's ASSERT macros need that. A failed open ends this helper but not the
// test that called it.
void writeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(DeleteDirectory, RemovesTheTreeButNeverFollowsLinks)
{
    QTemporaryDir root(testkit::sandboxDir() + QStringLiteral("/del-XXXXXX"));
    const QString tree = root.filePath(QStringLiteral("配置"));
    const QString outside = root.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/BOMs/sub")));
    ASSERT_TRUE(QDir().mkpath(outside));
    writeFile(tree + QStringLiteral("/a.xml"));
    // Qt's directory listings skip hidden files unless asked for them, and one left behind would
    // keep the folder from being removed.
    writeFile(tree + QStringLiteral("/.hidden"));
    writeFile(tree + QStringLiteral("/BOMs/sub/b.xml"));
    writeFile(outside + QStringLiteral("/keep.txt"));
    // Following this link would delete keep.txt outside the tree; only the link itself may go.
    ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/link")));

    EXPECT_TRUE(DeleteDirectory(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
    EXPECT_FALSE(DeleteDirectory(tree)) << "nothing to remove";
}

TEST(CopyFolderWithShell, CopiesTheTreeAndRenamesOnCollision)
{
    QTemporaryDir root(testkit::sandboxDir() + QStringLiteral("/copy-XXXXXX"));
    const QString source = root.filePath(QStringLiteral("机械"));
    ASSERT_TRUE(QDir().mkpath(source + QStringLiteral("/BOMs")));
    writeFile(source + QStringLiteral("/CPrintSettingConfig.xml"));
    writeFile(source + QStringLiteral("/BOMs/明细.xml"));
    const QString target = root.filePath(QStringLiteral("out/机械"));
    // Only the parent exists, so the first copy creates the target itself, with the source's
    // content directly inside it.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("out"))));

    EXPECT_TRUE(CopyFolderWithShell(source, target));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/BOMs/明细.xml")));
    // The target is taken now, so the copy lands beside it as "机械 (2)". The result is true again
    // and does not tell the caller which name was used.
    EXPECT_TRUE(CopyFolderWithShell(source, target));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral(" (2)/CPrintSettingConfig.xml")));
    EXPECT_FALSE(CopyFolderWithShell(root.filePath(QStringLiteral("missing")), target));
}

}  // namespace

// Separators, control characters and the dot names are refused, while inner blanks and dots pass.
// The name with a leading blank is refused whatever its case; without the blank it is an ordinary
// name.
TEST(IsValidConfigName, RefusesWhatCannotBeAConfigurationFolder)
{
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"配置1", true}, {"a b.c", true}, {"", false}, {".", false}, {"..", false}, {"../x", false}, {"a\\b", false},
        {"a/b", false}, {"a\tb", false}, {" LastSettings", false}, {" lastsettings", false}, {"LastSettings", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidConfigName(QString::fromUtf8(c.name)), c.valid) << c.name;
}
