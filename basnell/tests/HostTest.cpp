/*
 * Checks the built shared library from outside, through its symbol table and through a separate
 * host program that links against it. The symbol tests run nm and readelf on the binaries. The run
 * tests start the host with a private copy of the library and parse the "name=value" lines it
 * prints. SetUp has to place the library, the registry value and the search path before run is
 * called, because the host depends on them when it starts.
 */
#include "basnell/tests/BasnellTestSupport.h"
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace basnell_test;

const QString kLibrary = QStringLiteral(BASNELL_LIBRARY);
const QString kHost = QStringLiteral(BASNELL_HOST);

// A failing tool is recorded as a test failure but does not stop the test; the output collected so
// far is still returned.
QByteArray toolOutput(const QString& tool, const QStringList& args)
{
    QByteArray out;
    EXPECT_EQ(testkit::runTool(tool, args, &out), 0) << tool.toStdString();
    return out;
}

TEST(BasnellLibrary, ExportsTheErrorFunctionUnmangledAndTheClassesByName)
{
    REQUIRE_TOOL("nm");
    const QList<QByteArray> raw = toolOutput("nm", {"-D", "--defined-only", kLibrary}).split('\n');
    for (const char* function : {"Basnell_GetErrorInfo", "GenerateOleFile", "ZipSaveOleFile", "ZipSaveOleFile_LowerthanSP23",
                                 "GenerateOleFile_Base64", "ZipSaveOleFile_Base64"}) {
        // The " T " directly before the name rules out mangled symbols, and matching at the line's
        // end keeps "GenerateOleFile" from being satisfied by "GenerateOleFile_Base64".
        const QByteArray symbol = QByteArray(" T ") + function;
        EXPECT_TRUE(std::any_of(raw.begin(), raw.end(), [&](const QByteArray& l) { return l.endsWith(symbol); }))
            << function;
    }

    // Class members are looked up in demangled form. The opening bracket in the method names
    // prevents a longer name with the same beginning from matching.
    const QString demangled = QString::fromUtf8(toolOutput("nm", {"-D", "-C", "--defined-only", kLibrary}));
    for (const char* name : {"CCappStr::GetStrList(", "CCappStr::HugeStr_SeprateTwo(", "COvConfigReader::ReadField(",
                             "COvConfigReader::COvConfigReader(", "COvFile::GetProfileIntA(", "COvFile::WriteProfileInt(",
                             "COvCode::a_DecodeFileByBase64(", "OVRECT::PtInRect(", "vtable for OVRECT",
                             "CSysSettingSort::LoadFromAppPro(", "typeinfo for CHostProfile",
                             "COvcappDocExtInfos::ReadXMLString(", "COvcappDocExtInfos::WriteToXML(",
                             "COvcappRole::ResetVariant(", "COvCappRoleUser::ReleaseData(", "CExgFileInfo::LoadFromFile(",
                             "COleIO::TerminateOleThread(", "COleIO::m_bWaitFlag", "COleIO::m_uWriteOleThreadCount",
                             "COleIO::m_oleInfo", "vtable for COleIO", "COleThread::Start("})
        EXPECT_TRUE(demangled.contains(QString::fromUtf8(name))) << name;
    // Nothing of the platform layer or the library's insides leaves the library.
    for (const char* inside : {"sys::", "basnell::", "splitPieces"})
        EXPECT_FALSE(demangled.contains(QString::fromUtf8(inside))) << inside;
}

TEST(BasnellLibrary, HostLinksTheSharedLibrary)
{
    REQUIRE_TOOL("readelf");
    EXPECT_TRUE(toolOutput("readelf", {"-d", kHost}).contains("Shared library: [libbasnell.so]"));
}

// The host runs against a copy of the library in a private folder, so the configuration file beside the
// library is this test's own.
class BasnellHostRun : public ::testing::Test {
protected:
    QTemporaryDir root;
    const QString libFolder = root.filePath(QStringLiteral("lib"));
    const QString install = root.filePath(QStringLiteral("install"));

    void SetUp() override
    {
        // The folder must exist before the copy, since QFile::copy does not create it.
        QDir().mkpath(libFolder);
        QDir().mkpath(install);
        ASSERT_TRUE(QFile::copy(kLibrary, libFolder + "/libbasnell.so"));
        setInstallFolder(install);
        // Makes the dynamic loader search the private folder for libbasnell.so. The variable
        // belongs to the whole test process, so TearDown removes it again.
        qputenv("LD_LIBRARY_PATH", QFile::encodeName(libFolder));
    }
    void TearDown() override
    {
        qunsetenv("LD_LIBRARY_PATH");
        clearInstallKey();
    }

    // Splits each output line at its first "=", so a value may contain further ones, as the XML in
    // extInfo does. Lines without "=" or without a name are left out of the map but remain in all,
    // which must not be null.
    QMap<QString, QString> run(const QStringList& args, QString* all)
    {
        QByteArray out;
        EXPECT_EQ(testkit::runTool(kHost, args, &out), 0);
        *all = QString::fromUtf8(out);
        QMap<QString, QString> values;
        for (const QString& line : all->split(u'\n')) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0)
                values.insert(line.left(eq), line.mid(eq + 1));
        }
        return values;
    }
};

TEST_F(BasnellHostRun, CallsTheExportsAndReadsTheFilesBesideTheLibrary)
{
    REQUIRE_TOOL("iconv");
    // Only the operation keys are configured. The step keys expected below come from the built-in
    // default, which shows that a missing entry does not need a missing file.
    writeFile(libFolder + "/ovcapp.cfg", gbkByIconv(QStringLiteral("[排序关键列]\r\n工序=工序号;编号;\r\n")));
    // 30 differs from the start number 10 that the other test gets without this file, so the value
    // proves that the file in the install folder was read.
    writeFile(install + "/ovcapp.ini", gbkByIconv(QStringLiteral("[工序排序]\r\n起始工序号=30\r\n")));
    writeFile(root.filePath("one.bin"), "\x4D");

    QString all;
    const QMap<QString, QString> v = run({root.filePath("one.bin")}, &all);
    EXPECT_EQ(v.value("error0"), QStringLiteral("处理成功")) << all.toStdString();
    EXPECT_EQ(v.value("error-509"), QStringLiteral("未定义的错误描述信息：-509"));
    EXPECT_EQ(v.value("list"), QStringLiteral("2:工序|工步"));
    EXPECT_EQ(v.value("config"), libFolder + "/ovcapp.cfg");
    EXPECT_EQ(v.value("operationKeys"), QStringLiteral("工序号;编号;"));
    EXPECT_EQ(v.value("stepKeys"), QStringLiteral("工步号;序号;"));
    EXPECT_EQ(v.value("increment"), "5");
    EXPECT_EQ(v.value("startNo"), "30");
    EXPECT_EQ(v.value("width"), "10");
    // The single byte 4D is filled up with two zero bytes and encoded as "TQAA", not with the
    // usual "=" padding.
    EXPECT_EQ(v.value("base64"), "0:TQAA");
    EXPECT_EQ(v.value("extInfo"), QStringLiteral("<扩展信息><信息 标识=\"图号\" 类型=\"文本\">A-1</信息></扩展信息>"));
    EXPECT_EQ(v.value("caller"), "OVPDM");
    EXPECT_EQ(v.value("ole"), "2");
    EXPECT_EQ(readFile(root.filePath("one.bin.ser")), "ABC");
    EXPECT_EQ(v.value("oleThreads"), "0/0");
    // A complete configuration must run through without a message to the user.
    EXPECT_FALSE(all.contains(QStringLiteral("[prompt]")));
}

TEST_F(BasnellHostRun, MissingConfigurationFileGivesEmptyKeysAndTellsTheUser)
{
    QString all;
    const QMap<QString, QString> v = run({}, &all);
    EXPECT_EQ(v.value("config"), QString()) << all.toStdString();
    EXPECT_EQ(v.value("operationKeys"), QString());
    EXPECT_EQ(v.value("startNo"), "10");
    // The message names the full path beside the library copy, so it also shows where the library
    // looked.
    EXPECT_TRUE(all.contains(QStringLiteral("配置文件 %1/ovcapp.cfg 不存在。").arg(libFolder)));
}

}  // namespace
