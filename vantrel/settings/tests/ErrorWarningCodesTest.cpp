/*
 * Checks the 48 error and warning codes stage by stage: the raw table, the lookups by code after
 * registration, the texts read with the built bundle loaded, and the code and text a thrown error
 * carries. One array of expected string ids serves both the table test and the lookup test, and
 * the two text arrays are likewise indexed by code. Lookups through CSharedGlobals need the codes
 * registered first, so each test that uses them registers them itself and can run alone.
 */
#include "platform/framework/HlError.h"
#include "platform/framework/SharedGlobals.h"
#include "vantrel/res/ResourceBundle.h"
#include "vantrel/settings/ErrorWarningCodes.h"

#include <gmock/gmock.h>

namespace {

// String ids by code, as the program's string table numbers them.
constexpr int kStringIds[48] = {150,   40631, 40632, 40633, 40634, 40062, 230,   231,   232,   233,
                                234,   235,   236,   237,   238,   239,   240,   251,   40635, 40636,
                                40637, 40641, 40640, 134,   194,   40642, 40638, 40639, 200,   203,
                                204,   210,   160,   212,   213,   214,   208,   227,   228,   229,
                                241,   242,   243,   247,   248,   40062, 249,   250};

TEST(ErrorWarningCodes, FortyEightRowsInCodeOrderWithTheirStringIds)
{
    const auto table = ErrorWarningCodeTable();
    // Asserted rather than expected, because the loop reads rows 0 to 47 and a shorter table would
    // be read past its end.
    ASSERT_EQ(table.size(), 48u);
    for (int i = 0; i < 48; ++i) {
        // A row's position is its code, so a row inserted or moved in the middle fails here as
        // well as in the id check.
        EXPECT_EQ(table[size_t(i)].code, i);
        EXPECT_EQ(table[size_t(i)].stringId, kStringIds[i]) << "code " << i;
        // QString treats null and empty as equal in comparisons, so this refuses an empty text as
        // well as a missing one.
        EXPECT_NE(QString::fromUtf16(table[size_t(i)].englishText), QString()) << "code " << i;
    }
}

TEST(ErrorWarningCodes, RegisteredCodesResolveToTheirRows)
{
    RegisterErrorWarningCodes();
    EXPECT_EQ(CSharedGlobals::ErrorWarningCodeCount(), 48);
    for (int code = 0; code < 48; ++code)
        EXPECT_EQ(CSharedGlobals::ResourceIDFromErrorWarningCode(code), kStringIds[code]) << code;
    // Codes 5 and 45 share one string id, so an id cannot be turned back into a single code.
    EXPECT_EQ(CSharedGlobals::ResourceIDFromErrorWarningCode(5), 40062);
    EXPECT_EQ(CSharedGlobals::ResourceIDFromErrorWarningCode(45), 40062);
    // 48 is the first code past the table and -1 the last one before it. Both give -1, which is no
    // row's string id, so a caller can tell an unknown code from a known one.
    EXPECT_EQ(CSharedGlobals::ResourceIDFromErrorWarningCode(48), -1);
    EXPECT_EQ(CSharedGlobals::ResourceIDFromErrorWarningCode(-1), -1);

    // English texts character for character, the odd spellings and double blanks included.
    const char16_t* const english[48] = {
        u"No error",
        u"Unknown error",
        u"File open error",
        u"File save error",
        u"Memory alloc error",
        u"Output PDF error",
        u"Not that kind of class",
        u"Error open object",
        u"Cannot recognize version marker",
        u"Cannot read from file",
        u"Cannot find startxref",
        u"Cannot find xref marker",
        u"Truncated xref stream",
        u"Cannot append infor object",
        u"Error read infor object",
        u"Cannot XML dom object",
        u"Error load XML",
        u"Error export file",
        u"No frame in drawing, or frame not closed",
        u"Scale identify not right, maybe width of edge binding not correct",
        u"Font not found, please copy CAD fonts to install path of this application",
        u"Plot Style not found",
        u"Xref of drawing not found",
        u"Drawing file already exists, ignored the duplicate one",
        u"Substitude font not found",
        u"Not any candidate paper",
        u"Drawing form larger than paper",
        u"Drawing not arranged, maybe have no propriate paper",
        u"Information digger failed, maybe information digger configer not correct",
        u"Drawing key words is empty, maybe information digger configer not correct",
        u"Archive already exists, the duplicate one is ignored",
        u"File not exist",
        u"BOM script running error, maybe the script not correct, or the parames inputed are not correct",
        u"BOM filter script running error, maybe the script not correct, or the parames inputed are not correct",
        u"BOM user classify script running error, maybe the script not correct, or the parames inputed are not correct",
        u"BOM sum expression script running error, maybe the script not correct, or the parames inputed are not correct",
        u"Duplicate sign on drawing ignored",
        u"Errors found  while loading file",
        u"Can not change tab while back thread busy",
        u"The command can not be done while loading drawing",
        u"Errors found  while output dwg file",
        u"Printer not found",
        u"PDFCreator initialize failed",
        u"PDFCreator paper setting failed",
        u"DWG Output path error",
        u"PDF Output failed",
        u"File output timeout",
        u"File output canceled",
    };
    // Element i is the text of code i. Codes 5 and 45 differ here, "Output PDF error" against "PDF
    // Output failed", although they share a string id, so the English text has to be found by code
    // and not by id.
    for (int code = 0; code < 48; ++code)
        EXPECT_EQ(CSharedGlobals::EnglishTextFromErrorWarningCode(code), QString::fromUtf16(english[code])) << code;
}

// Follows a code through its string id to the text in the bundle. Codes 5 and 45 therefore read
// the same text here, while their English texts differ.
TEST(ErrorWarningCodes, EveryCodeReadsItsTextFromTheBuiltBundle)
{
    RegisterErrorWarningCodes();
    CResourceBundle bundle;
    // QStringLiteral accepts nothing but a string literal, so the build must define the macro as a
    // quoted path. The load is asserted because without the bundle the 48 comparisons below would
    // say nothing about its texts.
    ASSERT_TRUE(bundle.Load(QStringLiteral(VANTREL_RES_BUNDLE)));
    // The texts are expected as they are stored: those of codes 23 and 31 come back with their %s
    // still in place, so filling in a file name is left to the caller.
    const char16_t* const texts[48] = {
        u"图纸信息提取成功",
        u"未知错误",
        u"文件打开错误",
        u"文件保存错误",
        u"内存分配错误",
        u"输出PDF失败！",
        u"对象类型错误",
        u"打开对象错误",
        u"不能识别的文件版本标记",
        u"无法从文件中读取",
        u"在文件中，找不到交叉引用表开始",
        u"在文件中，找不到交叉引用标记",
        u"交叉引用表不完整",
        u"向项目中添加对象失败",
        u"读取对象失败",
        u"不能创建XML文件对象",
        u"读XML文件错误",
        u"输出文件失败",
        u"图纸中不包含任何图框，或者图框不封闭",
        u"比例识别不正确，可能是因为装订边宽度不正确",
        u"字体文件没有找到",
        u"打印样式文件没有找到，需要将打印样式文件复制到支持文件目录下",
        u"图纸的外部引用文件没有找到，需要将外部引用文件复制到支持文件目录下",
        u"文件%s已经存在,忽略",
        u"替代字体没找到",
        u"图纸排版警告-没有任何备选纸张设置",
        u"图纸排版警告-图纸幅面超出了纸张大小",
        u"图纸排版警告-图纸没有被排版，可能是由于找不到合适的纸张排版该图纸",
        u"信息提取警告-没有正确提取图纸信息，可能是由于信息提取配置不正确",
        u"图纸的关键词信息为空",
        u"重复添加的档案文件被忽略",
        u"%s文件未找到",
        u"判别表达式脚本错误，可能是由于判别表达式书写格式不正确",
        u"过滤判定表达式脚本错误，可能是由于过滤判定表达式书写格式不正确",
        u"自定义分类判定表达式脚本错误，可能是由于分类判定表达式书写格式不正确",
        u"汇总表达式脚本错误，可能是由于汇总表达式书写格式不正确，或输入参数不正确",
        u"图纸重复签字被忽略",
        u"读入文件时，发生错误",
        u"后台线程忙，不能切换视图",
        u"不能执行命令，因后台线程正忙",
        u"输出DWG文件的过程中，发现错误",
        u"未安装指定的打印机",
        u"PDFCreator初始化失败",
        u"PDFCreator纸张设置错误",
        u"DWG输出路径指定错误",
        u"输出PDF失败！",
        u"输出文件超时",
        u"任务被取消",
    };
    // The second argument equals none of the 48 texts, so a lookup that handed it back would fail
    // the comparison instead of passing unnoticed.
    for (int code = 0; code < 48; ++code)
        EXPECT_EQ(CSharedGlobals::ErrorWarningText(code, QStringLiteral("??")), QString::fromUtf16(texts[code])) << code;
}

TEST(ErrorWarningCodes, ErrorsCarryTheirCodeAndTheDefaultText)
{
    RegisterErrorWarningCodes();
    try {
        // The text passed here is also the bundle's text for code 8, so the expected result is the
        // same whether or not an earlier test in this process has loaded a bundle.
        ThrowHlError(8, QStringLiteral("不能识别的文件版本标记"));
    } catch (const HlError& e) {
        EXPECT_EQ(e.Code(), 8);
        EXPECT_EQ(e.Text(), QStringLiteral("不能识别的文件版本标记"));
    }
}

}  // namespace
