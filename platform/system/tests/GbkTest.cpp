/*
 * Checks the conversions between GBK bytes and QString: a round trip against a fixture file,
 * lengths and cuts counted in encoded bytes, and the choice between UTF-8 and GBK for file
 * contents and for host paths.
 */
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
    // Each Chinese character takes two bytes, so the string measures 2 + 4 + 1 = 7. A limit of 3
    // or 5 falls inside a character, which is then left out whole.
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
    // bom is still true from the call above, so this also shows that the decoder writes false and
    // not only true.
    EXPECT_EQ(sys::decodeGbkFile(sys::toGbk(QString::fromUtf8("图")), &bom), QString::fromUtf8("图"));
    EXPECT_FALSE(bom);
}

TEST(Gbk, HostPathsAreUtf8ThenGbkAndNeitherIsRefused)
{
    struct Case { const char* name; QByteArray bytes; bool ok; QString expect; };
    // GBK bytes that happen to be valid UTF-8 (图纸 is CD BC D6 BD) are read as UTF-8: the rule is UTF-8 first.
    const QString chinese = QString::fromUtf8("/tmp/输出图纸.dat");
    const Case cases[] = {
        {"ascii", "/tmp/a.dat", true, "/tmp/a.dat"},
        {"utf-8", chinese.toUtf8(), true, chinese},
        {"gbk", sys::toGbk(chinese), true, chinese},
        {"unassigned in GBK", QByteArray("/tmp/\xff\xff.dat"), false, QString()},
        {"user-defined area", QByteArray("/tmp/\xaa\xa1.dat"), false, QString()},
        {"lone lead byte", QByteArray("/tmp/\x81"), false, QString()},
    };
    for (const Case& c : cases) {
        // Starts non-empty so that the refused rows prove the output is cleared, not merely left
        // untouched.
        QString path = "stale";
        EXPECT_EQ(sys::hostPath(c.bytes.constData(), path), c.ok) << c.name;
        EXPECT_EQ(path, c.expect) << c.name;
    }
    QString path;
    EXPECT_FALSE(sys::hostPath(nullptr, path));
}
