/*
 * Exercises CExgFileInfo as the writer and reader of a GBK text file with "name==value" lines
 * grouped in sections. The tests compare the written bytes with the full layout, read files back,
 * and check refused values, copying and resetting. Writing and reading are not symmetrical: only
 * part of what is written is loaded again, and the reader knows keys that the writer does not
 * produce. The return codes differ too, since WriteToFile gives 1 on success and LoadFromFile
 * gives 0, while both give -1 on failure.
 */
#include "basnell/ExgFileInfo.h"
#include "basnell/tests/BasnellTestSupport.h"
#include "platform/testkit/TestEnv.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using basnell_test::readFile;
using basnell_test::writeFile;

class BasnellExgFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it.
    QString path = dir.filePath("exchange.txt");

    int load(CExgFileInfo& info, const QString& text)
    {
        // The conversion runs the iconv tool, so tests that call this helper first require it.
        writeFile(path, basnell_test::gbkByIconv(text));
        return info.LoadFromFile(path);
    }
};

CExgFileInfo filledInfo()
{
    CExgFileInfo info;
    info.m_strStoreMode = "数据库";
    info.m_strCallerName = "PDM";
    info.m_strDocType = "工艺规程";
    info.m_strTemplateName = "机加工艺卡片";
    info.m_strProcessFile = "D:\\工艺\\a.gxk";
    info.m_strPartDrawing = "零件.dwg";
    info.m_strManageFile = "管理.xml";
    // Names and values alternate in this list. The "=" in the last value and the "==" in the
    // password below show that values are written without escaping.
    info.m_arrHeaderInfo = QStringList{"零件名称", "齿轮", "材料", "45钢=调质"};
    info.m_strUser = "张三";
    info.m_strPassword = "pa==ss";
    return info;
}

TEST_F(BasnellExgFile, WrittenFileHasTheLayoutInGbkForItsOwnerOnly)
{
    REQUIRE_TOOL("iconv");
    ASSERT_EQ(filledInfo().WriteToFile(path), 1);
    const QByteArray bytes = readFile(path);
    EXPECT_EQ(basnell_test::textByIconv(bytes),
              "{开始:工艺存储方式}\r\n工艺存储方式==数据库\r\n{结束:工艺存储方式}\r\n\r\n"
              "{开始:调用方信息}\r\n调用方名称==PDM\r\n{结束:调用方信息}\r\n\r\n"
              "{开始:工艺文件信息}\r\n工艺文档类型==工艺规程\r\n工艺文档模板名==机加工艺卡片\r\n"
              "工艺正文文件名==D:\\工艺\\a.gxk\r\n参考零件图文件名==零件.dwg\r\n工艺管理信息文件名==管理.xml\r\n"
              "{结束:工艺文件信息}\r\n\r\n"
              "{开始:表头信息}\r\n零件名称==齿轮\r\n材料==45钢=调质\r\n{结束:表头信息}\r\n\r\n"
              "{开始:参数化CAPP配置信息}\r\n参数化客户端名==CAPP\r\n重复上次流程==false\r\n显示用户登陆框==true\r\n"
              "简易模式==false\r\n用户==张三\r\n密码==pa==ss\r\n{结束:参数化CAPP配置信息}\r\n\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The file contains the password in plain text, so group and others get no access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(BasnellExgFile, WriteThenLoadRestoresTheSixFieldsReadBack)
{
    const CExgFileInfo written = filledInfo();
    // An earlier file open to others is replaced by an owner-only one.
    writeFile(path, "old");
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // A temporary copy does the writing because the original is const and serves as the reference
    // below.
    ASSERT_EQ(CExgFileInfo(written).WriteToFile(path), 1);
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    CExgFileInfo read;
    ASSERT_EQ(read.LoadFromFile(path), 0);
    EXPECT_EQ(read.m_strTemplateName, written.m_strTemplateName);
    EXPECT_EQ(read.m_strDocType, written.m_strDocType);
    EXPECT_EQ(read.m_strProcessFile, written.m_strProcessFile);
    EXPECT_EQ(read.m_strPartDrawing, written.m_strPartDrawing);
    EXPECT_EQ(read.m_strManageFile, written.m_strManageFile);
    EXPECT_EQ(read.m_strCallerName, written.m_strCallerName);
    // Written only: header pairs, storage mode and client settings are not read back.
    EXPECT_TRUE(read.m_arrHeaderInfo.isEmpty());
    EXPECT_TRUE(read.m_strStoreMode.isEmpty());
    EXPECT_TRUE(read.m_strPassword.isEmpty());
}

TEST_F(BasnellExgFile, ReadsRoleObjectConnectionAndUpdateKeysFromAGbkFile)
{
    CExgFileInfo info;
    // The fixture is already stored as GBK, so this test needs no iconv.
    ASSERT_EQ(info.LoadFromFile(testkit::sourceDir() + "/basnell/tests/fixtures/exchange-gbk.txt"), 0);
    EXPECT_EQ(info.m_strCallerName, "PDM系统");
    EXPECT_EQ(info.m_strTemplateName, "机加工艺卡片");
    // The empty element in the middle is kept, so positions in the list stay meaningful.
    EXPECT_EQ(info.m_arrOlePartDrawings, (QStringList{"零件A.dwg", "", "零件B.dwg"}));
    EXPECT_EQ(info.m_role.m_strRole, "校对");
    EXPECT_EQ(info.m_role.m_strUserName, "李四");
    // 258 is 256 + 2, and dropping the 256 leaves 2.
    EXPECT_EQ(info.m_role.m_cColor, 2);  // the low 8 bits of 258
    EXPECT_EQ(info.m_role.m_bFirstStep, 0);
    EXPECT_EQ(info.m_role.m_strTitle, "工艺员");
    EXPECT_EQ(info.m_strObjectId, "OBJ-0042");
    EXPECT_EQ(info.m_strConnection, "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=capp");
    EXPECT_EQ(info.m_strUpdateDoc, "1");
}

TEST_F(BasnellExgFile, LoadingLines)
{
    REQUIRE_TOOL("iconv");
    CExgFileInfo info;
    EXPECT_EQ(load(info, "工艺文档模板名==卡片模板"), 0);
    EXPECT_EQ(info.m_strTemplateName, "卡片模板");

    CExgFileInfo keys;
    // The result is -1 because no template name was read, yet the other keys have already been
    // stored. A caller must not take a failed load for an unchanged object. Any surplus "=="
    // belongs to the value, and the flag value 7 is stored as 1.
    EXPECT_EQ(load(keys, "调用方名称==a==b\r\n工艺正文文件名 == a.gxk\r\n参考OLE零件图文件名==\r\n是否为首步骤==7\n"), -1);
    EXPECT_EQ(keys.m_strCallerName, "a==b");      // set although the template is missing
    EXPECT_TRUE(keys.m_strProcessFile.isEmpty());  // a blank before "==" makes another key
    EXPECT_EQ(keys.m_arrOlePartDrawings, QStringList{""});
    EXPECT_EQ(keys.m_role.m_bFirstStep, 1);

    // When a key is repeated, the later line wins.
    EXPECT_EQ(load(keys, "调用方名称==first\r\n调用方名称==last\r\n工艺文档模板名==T"), 0);
    EXPECT_EQ(keys.m_strCallerName, "last");

    CExgFileInfo untouched;
    untouched.m_strTemplateName = "kept";
    // If the file cannot be opened, the fields keep their content, unlike in the load above that
    // lacked a template. A folder given as the path fails the same way.
    EXPECT_EQ(untouched.LoadFromFile(dir.filePath("missing.txt")), -1);
    EXPECT_EQ(untouched.m_strTemplateName, "kept");
    EXPECT_EQ(untouched.LoadFromFile(dir.path()), -1);
}

// A value with a line break would add lines of its own (another connection, say): nothing is written.
TEST_F(BasnellExgFile, ValueWithLineBreakIsRefusedAndTheEarlierFileKept)
{
    writeFile(path, "earlier");
    for (const QString& bad : {QString("x\r\n数据库连接信息==evil"), QString("x\ny")}) {
        CExgFileInfo info = filledInfo();
        info.m_strUser = bad;
        EXPECT_EQ(info.WriteToFile(path), -1);
        info = filledInfo();
        // The list already has two full pairs, so the bad text becomes a fifth element, a name
        // without a value. Names are therefore checked for line breaks as well.
        info.m_arrHeaderInfo.append(bad);
        EXPECT_EQ(info.WriteToFile(path), -1);
    }
    // Read after all the refused attempts: the check has to come before the old file is replaced.
    EXPECT_EQ(readFile(path), "earlier");
    EXPECT_EQ(filledInfo().WriteToFile(dir.filePath("no/such/folder/x.txt")), -1);
}

TEST_F(BasnellExgFile, OddHeaderNameIsWrittenWithAnEmptyValue)
{
    REQUIRE_TOOL("iconv");
    CExgFileInfo info;
    // Three elements make one pair and a single name; the name still gets its line, with nothing
    // after "==".
    info.m_arrHeaderInfo = QStringList{"a", "1", "b"};
    ASSERT_EQ(info.WriteToFile(path), 1);
    EXPECT_TRUE(basnell_test::textByIconv(readFile(path)).contains("{开始:表头信息}\r\na==1\r\nb==\r\n{结束:表头信息}"));
}

TEST_F(BasnellExgFile, CopiesKeepTheirOwnRoleAndResetLeavesClientSettings)
{
    CExgFileInfo source = filledInfo();
    source.m_role.m_strRole = "审核";
    source.m_strReserve6 = "six";

    const CExgFileInfo constructed(source);
    EXPECT_EQ(constructed.m_strTemplateName, source.m_strTemplateName);
    EXPECT_EQ(constructed.m_strPassword, source.m_strPassword);
    // The copy starts with the default role instead of the source's "审核", and the reserve field is
    // not taken over either. Code that needs them must copy them itself.
    EXPECT_EQ(constructed.m_role.m_strRole, "设计");
    EXPECT_TRUE(constructed.m_strReserve6.isEmpty());

    CExgFileInfo assigned;
    assigned.m_role.m_strRole = "批准";
    assigned = source;
    EXPECT_EQ(assigned.m_arrHeaderInfo, source.m_arrHeaderInfo);
    // Assignment leaves the role of the target alone, so neither way of copying transfers it.
    EXPECT_EQ(assigned.m_role.m_strRole, "批准");

    source.m_strReserve8 = "8";
    source.m_nReserve1 = 5;
    // Resetting restores defaults, which are not all empty: the caller becomes "OVPDM", the update
    // flag "0" and the numeric reserve -1. User, role and the sixth reserve field survive, so a
    // reset object is not the same as a new one.
    source.ResetVariant();
    EXPECT_TRUE(source.m_strTemplateName.isEmpty());
    EXPECT_TRUE(source.m_arrHeaderInfo.isEmpty());
    EXPECT_EQ(source.m_strCallerName, "OVPDM");
    EXPECT_EQ(source.m_strUpdateDoc, "0");
    EXPECT_EQ(source.m_strReserve8, "1");
    EXPECT_EQ(source.m_nReserve1, -1);
    EXPECT_EQ(source.m_strUser, "张三");  // client settings stay
    EXPECT_EQ(source.m_role.m_strRole, "审核");
    EXPECT_EQ(source.m_strReserve6, "six");
}

}  // namespace
