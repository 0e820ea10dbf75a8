#include "platform/system/Gbk.h"
#include "platform/testkit/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(Gbk, RoundTripsAFixtureWrittenByIconv)
{
    QFile f(testkit::sourceDir() + "/platform/system/tests/fixtures/gbk-sample.ini");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QString text = sys::fromGbk(bytes);
    EXPECT_EQ(text, QString::fromUtf8("[标题]\r\n名称=图纸目录\r\n"));
    EXPECT_EQ(sys::toGbk(text), bytes);
}

TEST(Gbk, MeasuresAndCutsInGbkBytes)
{
    const QString s = QString::fromUtf8("ab图纸c");
    EXPECT_EQ(sys::gbkLength(s), 7);
    struct Case { qsizetype max; const char* expect; };
    for (const Case& c : {Case{0, ""}, Case{2, "ab"}, Case{3, "ab"}, Case{4, "ab图"}, Case{5, "ab图"},
                          Case{6, "ab图纸"}, Case{7, "ab图纸c"}, Case{99, "ab图纸c"}})
        EXPECT_EQ(sys::gbkLeft(s, c.max), QString::fromUtf8(c.expect)) << c.max;
}

TEST(Gbk, FileDecoderHonoursUtf8Bom)
{
    bool bom = false;
    EXPECT_EQ(sys::decodeGbkFile(QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("图").toUtf8(), &bom),
              QString::fromUtf8("图"));
    EXPECT_TRUE(bom);
    EXPECT_EQ(sys::decodeGbkFile(sys::toGbk(QString::fromUtf8("图")), &bom), QString::fromUtf8("图"));
    EXPECT_FALSE(bom);
}
