// Font files for face names: the INI table and fontconfig, in the order the INI key sets.
#include "tessmor/tests/TessmorFixture.h"

#include "platform/system/IniFile.h"
#include "tessmor/FontMap.h"

using namespace tessmor;

namespace {
const QString kWqy = "WenQuanYi Micro Hei";  // fonts-wqy-microhei, installed with the suite
void setIni(const QString& key, const QString& value) { sys::ini::writeString(iniPath(), kFontSection, key, value); }
}

// Looking up an unknown face finds nothing, yet it has a side effect: the missing priority key is
// written with its default.
TEST_F(TessmorTest, FontMapFirstCallWritesThePriority)
{
    EXPECT_TRUE(fontFileForFace("No Such Face").isEmpty());
    // "-" is only the fallback of this read, so an unwritten key would show up as "-" and fail.
    EXPECT_EQ(sys::ini::getString(iniPath(), kFontSection, kFontPriorityKey, "-"), "1");
}

TEST_F(TessmorTest, FontMapIniValuesAreTrimmedLowerCaseTrueTypeFiles)
{
    setIni("Face A", "  MyFont.TTF ");
    setIni("Face B", "legacy.fon");
    setIni(kWqy, "other.otf");
    EXPECT_EQ(fontFileForFace("Face A"), "myfont.ttf");
    EXPECT_TRUE(fontFileForFace("Face B").isEmpty());
    // Only the last check needs the installed font, so the INI checks above run on every machine.
    if (fontconfigFile(kWqy).isEmpty())
        GTEST_SKIP() << "font missing: " << kWqy.toStdString();
    EXPECT_EQ(fontFileForFace(kWqy), "wqy-microhei.ttc");  // an .otf entry is passed over for the installed fonts
}

TEST_F(TessmorTest, FontMapPriorityOrdersTheSources)
{
    if (fontconfigFile(kWqy).isEmpty())
        GTEST_SKIP() << "font missing: " << kWqy.toStdString();
    setIni(kWqy, "fromini.ttf");
    struct Case {
        const char* priority;
        // "1" asks the INI table first, "0" and "2" ask fontconfig first.
        QString file;
    } cases[] = {{"1", "fromini.ttf"}, {"0", "wqy-microhei.ttc"}, {"2", "wqy-microhei.ttc"}};
    for (const Case& c : cases) {
        setIni(kFontPriorityKey, c.priority);
        EXPECT_EQ(fontFileForFace(kWqy), c.file) << c.priority;
    }
    // With the font installed, "0" and "2" give the same answer. A face known only to the table
    // tells them apart: "0" still falls back to the INI entry, "2" never looks there.
    setIni("Only In Ini", "only.ttc");
    setIni(kFontPriorityKey, "0");
    EXPECT_EQ(fontFileForFace("Only In Ini"), "only.ttc");
    setIni(kFontPriorityKey, "2");
    EXPECT_TRUE(fontFileForFace("Only In Ini").isEmpty());
}

TEST(FontNames, RegistryNamesOfFaces)
{
    // The parentheses keep the comma inside the braces from splitting the macro's arguments; the
    // one-name lists below need none.
    EXPECT_EQ(registryFontNames("宋体"), (QStringList{"宋体 & 新宋体", "SimSun & NSimSun"}));
    // Both faces share one registry entry, so either name gives the same list.
    EXPECT_EQ(registryFontNames("新宋体"), registryFontNames("宋体"));
    EXPECT_EQ(registryFontNames("仿宋_GB2312"), (QStringList{"仿宋体", "FangSong"}));
    EXPECT_EQ(registryFontNames("微软雅黑"), QStringList{"Microsoft YaHei"});
    EXPECT_EQ(registryFontNames("SimHei"), QStringList{"SimHei"});
    EXPECT_EQ(acceptedFontFile(" A.TTC "), "a.ttc");
    EXPECT_TRUE(acceptedFontFile("a.otf").isEmpty());
}
