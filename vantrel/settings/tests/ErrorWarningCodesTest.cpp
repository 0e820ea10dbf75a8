#include "platform/framework/HlError.h"
#include "platform/framework/SharedGlobals.h"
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
    ASSERT_EQ(table.size(), 48u);
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(table[size_t(i)].code, i);
        EXPECT_EQ(table[size_t(i)].stringId, kStringIds[i]) << "code " << i;
        EXPECT_NE(QString::fromUtf16(table[size_t(i)].englishText), QString()) << "code " << i;
    }
}

TEST(ErrorWarningCodes, RegisteredCodesResolveToTheirRows)
{
    RegisterErrorWarningCodes();
    EXPECT_EQ(CSharedGlobals::ErrorWarningCodeCount(), 48);
    for (int code = 0; code < 48; ++code)
        EXPECT_EQ(CSharedGlobals::ResourceIDFromErrorWarningCode(code), kStringIds[code]) << code;
    EXPECT_EQ(CSharedGlobals::ResourceIDFromErrorWarningCode(5), 40062);
    EXPECT_EQ(CSharedGlobals::ResourceIDFromErrorWarningCode(45), 40062);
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
    for (int code = 0; code < 48; ++code)
        EXPECT_EQ(CSharedGlobals::EnglishTextFromErrorWarningCode(code), QString::fromUtf16(english[code])) << code;
}

TEST(ErrorWarningCodes, ErrorsCarryTheirCodeAndTheDefaultText)
{
    RegisterErrorWarningCodes();
    try {
        ThrowHlError(8, QStringLiteral("不能识别的文件版本标记"));
    } catch (const HlError& e) {
        EXPECT_EQ(e.Code(), 8);
        EXPECT_EQ(e.Text(), QStringLiteral("不能识别的文件版本标记"));
    }
}

}  // namespace
