/*
 * Tests reading and writing GBK configuration files that lie in the library's folder. The iconv
 * tool prepares the GBK input and turns the written file back into text, so the reader's own
 * conversion is not checked against itself. PromptLog collects the messages shown, which lets the
 * tests tell a silent result from a reported one.
 */
#include "basnell/OvConfigReader.h"
#include "basnell/tests/BasnellTestSupport.h"
#include "platform/testkit/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace basnell_test;

// Each test uses its own file name beside the library, so parallel test processes never share one.
class BasnellOvConfigReader : public ::testing::Test {
protected:
    const QString name = QStringLiteral("basnell-test-%1-%2.cfg")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Built from name, so it has to be declared after it.
    const QString path = libraryFolder() + u'/' + name;

    void TearDown() override { QFile::remove(path); }
};

TEST_F(BasnellOvConfigReader, ReadsGbkKeysBesideTheLibrary)
{
    REQUIRE_TOOL("iconv");
    const QString longValue = QString(300, QChar(u'长'));
    // The huge entry is appended after [Other] and so belongs to that section. It is plain ASCII,
    // which is the same in GBK, and needs no conversion.
    writeFile(path, gbkByIconv(QStringLiteral("[排序关键列]\r\n工序 = 工序号;序号;\r\n长=%1\r\n[Other]\r\nk=v\r\n")
                                   .arg(longValue))
                        + "huge=" + QByteArray(5 << 20, 'x') + "\r\n");
    PromptLog prompts;
    COvConfigReader reader(name);
    EXPECT_EQ(reader.get_ConfigFileFullPath(), path);
    struct Case { const char* section; const char* key; const char* def; QString expect; };
    // Section and key match without regard to case, and blanks around "=" are dropped. A missing
    // key or section gives the default. Values stop at 255 bytes: 127 two-byte characters take
    // 254, and a further one would not fit.
    for (const Case& c : {Case{"排序关键列", "工序", "d", QStringLiteral("工序号;序号;")},
                          Case{"other", "K", "d", QStringLiteral("v")},
                          Case{"排序关键列", "工步", "工步号;", QStringLiteral("工步号;")},
                          Case{"无", "工序", "", QString()},
                          Case{"排序关键列", "长", "", QString(127, QChar(u'长'))},  // 255 GBK bytes, no half character
                          Case{"other", "huge", "d", QString(255, QChar(u'x'))}})
        EXPECT_EQ(reader.ReadField(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.def)),
                  c.expect)
            << c.section << "/" << c.key;
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(BasnellOvConfigReader, WritesGbkKeys)
{
    REQUIRE_TOOL("iconv");
    writeFile(path, gbkByIconv(QStringLiteral("[设置]\r\n旧=1\r\n")));
    COvConfigReader reader(name);
    EXPECT_NE(reader.WriteField(QStringLiteral("设置"), QStringLiteral("名称"), QStringLiteral("工艺卡")), 0);
    // The new key goes at the end of its section and the existing line stays as it was.
    EXPECT_EQ(textByIconv(readFile(path)), QStringLiteral("[设置]\r\n旧=1\r\n名称=工艺卡\r\n"));
    EXPECT_EQ(COvConfigReader(reader).ReadField(QStringLiteral("设置"), QStringLiteral("名称"), QString()),
              QStringLiteral("工艺卡"));
}

TEST_F(BasnellOvConfigReader, MissingFileIsReportedOnceAndGivesEmptyResults)
{
    // Must exist before the reader, because the constructor already reports the missing file.
    PromptLog prompts;
    COvConfigReader reader(name);
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].contains(QStringLiteral("配置文件 %1 不存在。\n请确定安装是否正确。").arg(path)));
    // With no file the result is empty, not the caller's default; the default applies only when
    // the file is there and the key is not.
    EXPECT_EQ(reader.ReadField(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("default")), QString());
    EXPECT_EQ(reader.WriteField(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")), 0);
    // Writing does not create the file, and neither call adds a message.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(prompts.texts().size(), 1);

    // Asking for the path looks again, so a file that appeared since is found.
    writeFile(path, "[a]\r\nb=c\r\n");
    EXPECT_EQ(reader.get_ConfigFileFullPath(), path);
    EXPECT_EQ(reader.ReadField(QStringLiteral("a"), QStringLiteral("b"), QString()), QStringLiteral("c"));
    // Returns 1 even though the new name has no file. This call and the path request after it
    // bring the messages from one to three.
    EXPECT_EQ(reader.set_ConfigFileName(QStringLiteral("basnell-none.cfg")), 1);
    EXPECT_TRUE(reader.get_ConfigFileFullPath().isEmpty());
    EXPECT_EQ(prompts.texts().size(), 3);
}

}  // namespace
