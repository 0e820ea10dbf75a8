#include "ordrane/ModuleState.h"
#include "ordrane/OrdraneApi.h"
#include "ordrane/OvData.h"
#include "platform/testkit/TestEnv.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

using namespace ordrane;

TEST(CInterface, SetTableDefVersion)
{
    struct Case { const char* text; int result; int source; int database; };
    // Each case starts from source 2 and database 1.
    const Case cases[] = {
        {"GXK||||Oracle", 0, 1, 2},
        {"数据库||||ACCESS", 0, 2, 3},
        {"gxk||||sqlserver", 0, 1, 1},
        {"gxk||||db2", -4, 1, 1},           // the source stays chosen
        {"sqlserver", -4, 2, 1},            // no separator: nothing changes
        {"gxk |||| oracle", -4, 2, 1},      // nothing is trimmed
        {"gxk||||oracle||||x", -4, 1, 1},   // split at the first separator only
        {"", -4, 2, 1},
    };
    for (const Case& c : cases) {
        g_iTableDefSource = kTableDefFromDatabase;
        g_iDataBaseType = kDataBaseSqlServer;
        EXPECT_EQ(Ordrane_SetTableDefVersion(c.text), c.result) << c.text;
        EXPECT_EQ(g_iTableDefSource, c.source) << c.text;
        EXPECT_EQ(g_iDataBaseType, c.database) << c.text;
    }
    EXPECT_EQ(Ordrane_SetTableDefVersion(nullptr), -4);
}

TEST(CInterface, ErrorTextsComeFromTheFamilyTable)
{
    QString text = QStringLiteral("old text");
    EXPECT_EQ(Ordrane_GetErrorInfo(-520, &text), &text);
    EXPECT_EQ(text, QStringLiteral("不是有效的Orvane信息文件格式"));
    Ordrane_GetErrorInfo(-9999, &text);
    EXPECT_EQ(text, QStringLiteral("未定义的错误描述信息：-9999"));
    EXPECT_EQ(Ordrane_GetErrorInfo(0, nullptr), nullptr);
}

TEST(CInterface, DatabaseFunctionsWithoutAConnection)
{
    EXPECT_EQ(Ordrane_Init("a", "b"), -10);
    EXPECT_EQ(Ordrane_Quit(), -10);
    EXPECT_EQ(Ordrane_isDBLinkSuccess(), -10);
    EXPECT_EQ(Ordrane_ConnectDB("Provider=SQLOLEDB;Data Source=."), nullptr);
    EXPECT_EQ(Ordrane_DisConnectDB(nullptr), -10);
    EXPECT_EQ(Ordrane_DownLoadFile(nullptr, "工序卡.CHA", "/tmp/x.CHA", 0), -505);

    char buffer[8] = "stale";
    int length = sizeof buffer;
    EXPECT_EQ(Ordrane_GetChaListFromDB(nullptr, ";", buffer, &length, 1), -505);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(length, 0);
    length = 0;
    buffer[0] = 'x';
    EXPECT_EQ(Ordrane_GetChaListFromDB(nullptr, ";", buffer, &length, 0), -505);
    EXPECT_EQ(buffer[0], 'x') << "no capacity: nothing is written";
}

TEST(CInterface, OvDataStartsAtZeroAndCopies)
{
    COvData a;
    EXPECT_EQ(a.m_nData, 0);
    a.m_nData = 7;
    COvData b(a);
    COvData c;
    c = a;
    EXPECT_EQ(b.m_nData, 7);
    EXPECT_EQ(c.m_nData, 7);
}

namespace {

QString symbols(const QStringList& options)
{
    QByteArray out;
    EXPECT_EQ(testkit::runTool(QStringLiteral("nm"), options + QStringList{QStringLiteral(ORDRANE_LIBRARY)}, &out), 0);
    return QString::fromUtf8(out);
}

}  // namespace

TEST(CInterface, LibraryExportsThePlainFunctionsByNameAndTheClasses)
{
    REQUIRE_TOOL("nm");
    const QString plain = symbols({"-D", "--defined-only"});
    for (const char* name : {"Ordrane_Init", "Ordrane_Quit", "Ordrane_isDBLinkSuccess", "Ordrane_ConnectDB",
                             "Ordrane_DisConnectDB", "Ordrane_DownLoadFile", "Ordrane_GetChaListFromDB",
                             "Ordrane_SetTableDefVersion"}) {
        const QRegularExpression unmangled(QStringLiteral(" T %1$").arg(QLatin1String(name)),
                                           QRegularExpression::MultilineOption);
        EXPECT_TRUE(unmangled.match(plain).hasMatch()) << name;
    }

    const QString demangled = symbols({"-D", "-C", "--defined-only"});
    for (const char* name : {"Ordrane_GetErrorInfo(int, QString*)", "Ordrane_noDP_ValidateXML(QString, QString, QString&, QString)",
                             "COvCappDpTrace::TraceInfo(QString, int)", "COvCappDpTrace::LogStart(", "COvCappDpTrace::LogClose()",
                             "COvCappDpTrace::GetLogDefaultFileName()", "COvCappXmlFile_NoDP::a_Signature(",
                             "COvCappXmlFile_NoDP::a_GetXMLFilePubInfo(", "CXMLMessageParser::CreateInterface(IMsgApplication**)",
                             "COvData::COvData()", "vtable for COvData"})
        EXPECT_TRUE(demangled.contains(QString::fromUtf8(name))) << name;
    for (const char* inside : {"ordrane::", "sys::", "xml::", "CTraceFactoryInfo", "basnell::"})
        EXPECT_FALSE(demangled.contains(QString::fromUtf8(inside))) << inside;
}
