#include "ordrane/tests/OrdraneTestSupport.h"

#include "platform/testkit/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace ordrane_test {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QString textByIconv(const QByteArray& gbk)
{
    QByteArray out;
    if (testkit::runTool(QStringLiteral("iconv"), {"-f", "GBK", "-t", "UTF-8"}, &out, gbk) != 0)
        return {};
    return QString::fromUtf8(out);
}

bool validByXmllint(const QString& xmlFile, const QString& schemaFile)
{
    return testkit::runTool(QStringLiteral("xmllint"), {"--noout", "--nonet", "--schema", schemaFile, xmlFile}) == 0;
}

QString fixture(const QString& name)
{
    return testkit::sourceDir() + QStringLiteral("/ordrane/tests/fixtures/") + name;
}

}  // namespace ordrane_test
