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
    const std::pair<int, const char*> texts[] = {
        {0, "No error"},
        {5, "Output PDF error"},
        {15, "Cannot XML dom object"},
        {20, "Font not found, please copy CAD fonts to install path of this application"},
        {24, "Substitude font not found"},
        {27, "Drawing not arranged, maybe have no propriate paper"},
        {28, "Information digger failed, maybe information digger configer not correct"},
        {34, "BOM user classify script running error, maybe the script not correct, or the parames inputed are "
             "not correct"},
        {37, "Errors found  while loading file"},
        {40, "Errors found  while output dwg file"},
        {45, "PDF Output failed"},
        {47, "File output canceled"},
    };
    for (const auto& [code, text] : texts)
        EXPECT_EQ(CSharedGlobals::EnglishTextFromErrorWarningCode(code), QString::fromUtf8(text)) << code;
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
