/*
 * Checks the registry store through its static calls: values and keys are written, read back,
 * listed and deleted, and the last test edits the store file behind the store's back. Lookups must
 * ignore case and accept either slash between key parts. The calls take no store object, so the
 * tests keep apart by using key paths of their own.
 */
#include "platform/system/Registry.h"

#include <QFile>
#include <gtest/gtest.h>

using sys::RegRoot;
using sys::Registry;

TEST(Registry, StoresValuesUnderKeysWithoutRegardToCase)
{
    const QString key = QStringLiteral("Software\\Harlune\\Test1");
    EXPECT_FALSE(Registry::keyExists(RegRoot::CurrentUser, key));
    ASSERT_TRUE(Registry::writeString(RegRoot::CurrentUser, key, "Path", QString::fromUtf8("D:\\图纸")));
    // The largest DWORD must come back as a value and not be mistaken for an absent one.
    ASSERT_TRUE(Registry::writeDword(RegRoot::CurrentUser, key, "Count", 0xFFFFFFFFu));
    ASSERT_TRUE(Registry::writeString(RegRoot::CurrentUser, key, "", "default"));
    EXPECT_TRUE(Registry::keyExists(RegRoot::CurrentUser, "software/HARLUNE/test1"));
    EXPECT_EQ(Registry::readString(RegRoot::CurrentUser, key.toUpper(), "path"), QString::fromUtf8("D:\\图纸"));
    EXPECT_EQ(Registry::readDword(RegRoot::CurrentUser, key, "COUNT"), 0xFFFFFFFFu);
    EXPECT_EQ(Registry::readString(RegRoot::CurrentUser, key, ""), "default");
    // A value of the other type, another root or a missing name reads as absent.
    EXPECT_FALSE(Registry::readString(RegRoot::CurrentUser, key, "Count"));
    EXPECT_FALSE(Registry::readString(RegRoot::LocalMachine, key, "Path"));
    EXPECT_FALSE(Registry::readDword(RegRoot::CurrentUser, key, "none"));
    ASSERT_TRUE(Registry::deleteValue(RegRoot::CurrentUser, key, "path"));
    EXPECT_FALSE(Registry::readString(RegRoot::CurrentUser, key, "Path"));
    // Deleting "path" removed "Path"; the names left keep the spelling they were written with, and
    // the empty name is listed like the others.
    EXPECT_EQ(Registry::valueNames(RegRoot::CurrentUser, key), (QStringList{"Count", ""}));
}

TEST(Registry, ListsSubKeysInCreationOrderAndDeletesTrees)
{
    const QString key = QStringLiteral("Software\\Harlune\\Order");
    // The order zeta, alpha, mid is neither sorted nor reversed, so a sorted listing would fail.
    // Creating the leaf creates the keys above it too.
    for (const char* k : {"zeta", "alpha", "mid"})
        ASSERT_TRUE(Registry::createKey(RegRoot::ClassesRoot, key + '\\' + k + "\\leaf"));
    EXPECT_EQ(Registry::subKeys(RegRoot::ClassesRoot, key), (QStringList{"zeta", "alpha", "mid"}));
    ASSERT_TRUE(Registry::deleteKey(RegRoot::ClassesRoot, key + "\\ALPHA"));
    EXPECT_FALSE(Registry::keyExists(RegRoot::ClassesRoot, key + "\\alpha\\leaf"));
    EXPECT_EQ(Registry::subKeys(RegRoot::ClassesRoot, key), (QStringList{"zeta", "mid"}));
    // The tree is already gone, so a second delete reports failure.
    EXPECT_FALSE(Registry::deleteKey(RegRoot::ClassesRoot, key + "\\alpha"));
}

TEST(Registry, PersistsAndRereadsTheStoreFile)
{
    ASSERT_TRUE(Registry::writeString(RegRoot::LocalMachine, "SOFTWARE\\P", "v", "1"));
    QFile f(Registry::storePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The replacement below needs this exact spacing in the file; without a match the value would
    // stay "1" and the last check would fail.
    QByteArray json = f.readAll();
    f.close();
    // Another process edits the file: the store picks the change up.
    json.replace("\"sz\": \"1\"", "\"sz\": \"changed elsewhere\"");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(json);
    f.close();
    EXPECT_EQ(Registry::readString(RegRoot::LocalMachine, "SOFTWARE\\P", "v"), "changed elsewhere");
}
