/*
 * Checks the lookup from error codes to message texts against a full copy of the table. One test
 * walks the listed codes, another tries codes outside the list, and the last passes a null output.
 * The function writes through the pointer it is given and returns the same pointer, so both the
 * text and the return value are compared.
 */
#include "basnell/ErrorInfo.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// One row of the expected table; the message is UTF-8 and is converted when compared.
struct Listed {
    int code;
    const char* message;
};

// Every code of the family's error table with its message, as the table is published.
const Listed kListed[] = {
    {0, "处理成功"},
    {-1, "文档指针为空，或文件未打开"},
    {-2, "处理出错"},
    {-3, "不支持的文件格式"},
    {-4, "参数无效。可能原因：配置有误。请检查表格定义的配置以及数据库表的设计"},
    {-5, "指定文件不存在"},
    {-6, "CreateInstance 或 CreateDispatch 出错"},
    {-7, "保存文件出错"},
    {-8, "路径不存在"},
    {-9, "程序出现异常错误"},
    {-10, "一般错误"},
    {-11, "CAPP服务器连接失败，请检查客户端配置是否正确"},
    {-12, "客户端组件(Wenloric.dll)可能未注册"},
    {-31, "指定的工序不存在"},
    {-32, "指定的工序卡不存在"},
    {-33, "无关联块定义"},
    {-34, "指定的行号不存在"},
    {-35, "指定的列号不存在"},
    {-41, "入参图片文件路径个数与原文件不符"},
    {-51, "创建标准显示文件出错"},
    {-61, "文档模板类型信息为空"},
    {-62, "在当前数据库中没有指定的规程名"},
    {-71, "无指定角色"},
    {-72, "无指定单格"},
    {-73, "无指定表中区列"},
    {-74, "无指定关联快列"},
    {-75, "指定签字的用户名为空"},
    {-76, "指定角色在指定单格中无填写内容"},
    {-81, "打开OVI文件时，指定了无效的表格模板路径"},
    {-85, "创建OSD文件的临时目录出错"},
    {-86, "图形图像原始文件找不到"},
    {-87, "输出图形图像文件到输出目录时出错"},
    {-88, "输出SER文件到输出目录时出错"},
    {-90, "读配置文件 bom\\cappToBom.cfg 出错"},
    {-91, "Tavrune.Dll加载不成功"},
    {-92, "Tavrune.Dll中的接口 CAPPCollectNew 未找到"},
    {-93, "Tavrune.Dll汇总结果出错"},
    {-94, "读明细表(.Mxb)文件出错"},
    {-95, "明细表(.Mxb)文件内容为空"},
    {-96, "将MXB文件导入到GXK文档中出错"},
    {-100, "无效数据，错误的调用或内存数据混乱时，才可能引起的错误"},
    {-101, "文件不存在"},
    {-102, "文件只读，不能保存"},
    {-103, "程序运行出现异常错误"},
    {-104, "内存不足"},
    {-105, "文件数据非法"},
    {-106, "转换配置信息未找到"},
    {-107, "转换配置信息中无相关配置项，文件未转换"},
    {-108, "独占写的方式锁住文件出错"},
    {-109, "打开文件出错：fopen 出错"},
    {-110, "打开文件出错：DLL版本低"},
    {-111, "打开文件出错：文件不完整"},
    {-201, "文件版本过高，不能读取"},
    {-207, "读取OVI文件的文件类型出错"},
    {-500, "平台未加载或文档未打开就进行数据存取"},
    {-501, "平台加载失败"},
    {-502, "创建表缓存失败"},
    {-503, "读XML文件出错"},
    {-504, "写XML文件出错"},
    {-505, "请确定数据库连接是否成功"},
    {-506, "平台数据库级联错误"},
    {-507, "卡片定义中没有定义网格"},
    {-508, "数据库连接失败"},
    {-510, "对话框击了取消按钮"},
    {-511, "指定字段不存在"},
    {-512, "指定数据不存在，可能记录集为空"},
    {-513, "数据库中没有记录"},
    {-514, "生成一套规程的绑定信息出错"},
    {-515, "没有指定的数据库文档"},
    {-516, "取新的文档标识错误。原因可能是在表“CAPP_DBINFO”中没有配置数据库标识或者初始文档流水号"},
    {-520, "不是有效的Orvane信息文件格式"},
    {-521, "数据库中不存在指定的表格"},
    {-600, "当前CAPP已打开的文档中没有指定的数据库文档。"},
    {-705, "找不到指定XML节点"},
    {-706, "指定XML节点下没有子节点"},
    {-707, "XML操作异常"},
    {-800, "DEF文件中存在同名定义"},
    {-801, "执行数据库操作出错"},
    {-802, "调用表格定义的存储过程 CAPPSP_GETMAXID 出错"},
    {-803, "从数据库表的大字段保存数据到磁盘文件时出错"},
};

TEST(BasnellErrorInfo, EveryListedCodeGivesItsMessage)
{
    // Guards the expected table itself: a row lost in an edit would otherwise just go untested.
    // Change the number together with the rows.
    EXPECT_EQ(std::size(kListed), 80u);
    for (const Listed& e : kListed) {
        // The text starts with foreign content, so a code that writes nothing cannot pass.
        QString text = QStringLiteral("left over");
        EXPECT_EQ(Basnell_GetErrorInfo(e.code, &text), &text);
        EXPECT_EQ(text, QString::fromUtf8(e.message)) << e.code;
    }
}

TEST(BasnellErrorInfo, UnlistedCodesGiveTheDefaultTextWithTheCode)
{
    struct Case {
        int code;
        const char* text;
    };
    // The codes are chosen around the table's edges: -509 and -13 lie in gaps between listed
    // codes, -804 comes right after the last one, and 5 is positive. INT_MIN has no positive
    // counterpart in int, so formatting must not depend on negating it.
    for (const Case& c : {Case{-509, "未定义的错误描述信息：-509"}, Case{5, "未定义的错误描述信息：5"},
                          Case{-13, "未定义的错误描述信息：-13"}, Case{-804, "未定义的错误描述信息：-804"},
                          Case{INT_MIN, "未定义的错误描述信息：-2147483648"}}) {
        // Starting from the success message shows that an unknown code replaces it and is never
        // reported as success.
        QString text = QStringLiteral("处理成功");
        EXPECT_EQ(Basnell_GetErrorInfo(c.code, &text), &text);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
}

TEST(BasnellErrorInfo, NullStringIsLeftAlone)
{
    // Even a listed code must not be written through a null pointer; the null comes back as the
    // return value.
    EXPECT_EQ(Basnell_GetErrorInfo(0, nullptr), nullptr);
}

}  // namespace
