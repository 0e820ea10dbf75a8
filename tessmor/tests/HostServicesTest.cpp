// The file finder and the font mapping file: the kit's own search first, then the AutoCAD profile in the
// registry, the shared font folder and the AutoCAD folder.
#include "tessmor/tests/TessmorFixture.h"

#include "platform/system/IniFile.h"
#include "platform/system/Registry.h"

using drawkit::FindHint;
using sys::RegRoot;
using sys::Registry;

namespace {

const QString kProduct = "SOFTWARE\\Autodesk\\AutoCAD\\R17.2\\ACAD-7001:804";
const QString kProfile = kProduct + "\\Profiles\\<<Unnamed Profile>>";

// Creates the folders first, since opening a file does not make them. The file stays empty: the
// finder tests need only its name and place.
void touch(const QString& file)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    f.open(QIODevice::WriteOnly);
}

}  // namespace

class HostServicesTest : public TessmorTest {
protected:
    // Starts each test with no AutoCAD and no shared folder in the registry, so keys written by
    // one test cannot decide the next.
    void SetUp() override
    {
        TessmorTest::SetUp();
        Registry::deleteKey(RegRoot::CurrentUser, "SOFTWARE\\Autodesk");
        Registry::deleteKey(RegRoot::LocalMachine, "SOFTWARE\\Autodesk");
        Registry::deleteKey(RegRoot::LocalMachine, "SOFTWARE\\ORVSOFT");
    }
    // Lays the chain that leads to the profile: CurVer names the release, the release's CurVer
    // names the product, and the unnamed value of Profiles names the profile. Each value must
    // match the part of kProfile it stands for, or the settings the tests write there are not
    // found.
    void installAcad()
    {
        Registry::writeString(RegRoot::CurrentUser, "SOFTWARE\\Autodesk\\AutoCAD", "CurVer", "R17.2");
        Registry::writeString(RegRoot::CurrentUser, "SOFTWARE\\Autodesk\\AutoCAD\\R17.2", "CurVer", "ACAD-7001:804");
        Registry::writeString(RegRoot::CurrentUser, kProduct + "\\Profiles", "", "<<Unnamed Profile>>");
        Registry::createKey(RegRoot::CurrentUser, kProfile + "\\General");
    }
    // One service object serves all tests, which change the registry and the INI file between
    // calls and expect the next call to see it.
    tessmor::AppService& services = tessmor::appService();
};

TEST_F(HostServicesTest, RegistryReaderFallsBackToTheFirstSubKeyAndCuts)
{
    Registry::createKey(RegRoot::CurrentUser, "SOFTWARE\\Autodesk\\AutoCAD\\R16.0");
    Registry::createKey(RegRoot::CurrentUser, "SOFTWARE\\Autodesk\\AutoCAD\\R17.2");
    // CurVer is not set yet, so the name of the first subkey, R16.0, stands in for it.
    EXPECT_EQ(tessmor::readRegistryString(RegRoot::CurrentUser, "SOFTWARE\\Autodesk\\AutoCAD", "CurVer", 32), "R16.0");
    Registry::writeString(RegRoot::CurrentUser, "SOFTWARE\\Autodesk\\AutoCAD", "CurVer", "R17.2-long-name");
    // A size of 6 leaves room for five characters: "R17.2-long-name" is cut to "R17.2".
    EXPECT_EQ(tessmor::readRegistryString(RegRoot::CurrentUser, "SOFTWARE\\Autodesk\\AutoCAD", "CurVer", 6), "R17.2");
    // A missing key gives no value at all, which differs from an empty string.
    EXPECT_FALSE(tessmor::readRegistryString(RegRoot::CurrentUser, "SOFTWARE\\Nothing", "CurVer", 32));
}

TEST_F(HostServicesTest, KitSearchWinsAndHintsDecideTheRest)
{
    const QString here = path("here.shx");
    touch(here);
    // A full path to an existing file comes back unchanged, even with a hint that starts no
    // further search.
    EXPECT_EQ(services.findFile(here, nullptr, FindHint::Default), here);
    EXPECT_TRUE(services.findFile("", nullptr, FindHint::FontFile).isEmpty());
    for (FindHint hint : {FindHint::Default, FindHint::EmbeddedImageFile, FindHint::XRefFile, FindHint::ArxApplication,
                          FindHint::TextureMapFile})
        EXPECT_TRUE(services.findFile("nowhere.shx", nullptr, hint).isEmpty()) << int(hint);
    // Without a profile the mapping file falls back to this bare name.
    EXPECT_EQ(services.fontMapFileName(), "acad.fmp");
}

TEST_F(HostServicesTest, FontsInTheSharedFolderAndTheAcadFolder)
{
    const QString shared = path("shared");
    touch(shared + "/ovcadplat/Fonts/hztxt.shx");
    touch(shared + "/ovcadplat/Fonts/simhei.ttf");
    Registry::writeString(RegRoot::LocalMachine, "SOFTWARE\\ORVSOFT\\Orvane产品安装日志", "OVSHARED", shared);
    // The name has no extension; with the shape file hint it is found as hztxt.shx.
    EXPECT_EQ(services.findFile("hztxt", nullptr, FindHint::CompiledShapeFile), shared + "/ovcadplat/Fonts/hztxt.shx");
    EXPECT_EQ(services.findFile("simhei.ttf", nullptr, FindHint::TrueTypeFontFile), shared + "/ovcadplat/Fonts/simhei.ttf");
    // The file is still there: the hint alone keeps this search out of the shared folder.
    EXPECT_TRUE(services.findFile("hztxt", nullptr, FindHint::Default).isEmpty());

    // With AutoCAD, the support path comes first; without a final ';' its last folder runs into the shared one.
    installAcad();
    const QString support = path("support");
    touch(support + "/only.shx");
    Registry::writeString(RegRoot::CurrentUser, kProfile + "\\General", "ACAD", support + ";");
    EXPECT_EQ(services.findFile("only.shx", nullptr, FindHint::FontFile), support + "/only.shx");
    Registry::writeString(RegRoot::CurrentUser, kProfile + "\\General", "ACAD", support);
    EXPECT_TRUE(services.findFile("only.shx", nullptr, FindHint::FontFile).isEmpty());

    // The AutoCAD folder from the INI file when the registry has none: blanks and backslashes go.
    const QString acad = path("acad");
    touch(acad + "/Fonts/gbcbig.shx");
    // The stored value is the path, two backslashes and blanks around it all; blanks are trimmed
    // before the backslashes, leaving the bare path.
    sys::ini::writeString(tessmor::iniPath(), "总体设置", "AutoCAD安装目录", "  " + acad + "\\\\  ");
    EXPECT_EQ(services.acadInstallFolder(), acad);
    EXPECT_EQ(services.findFile("gbcbig.shx", nullptr, FindHint::FontFile), acad + "/Fonts/gbcbig.shx");
    // Three backslashes leave nothing, which counts as no folder.
    sys::ini::writeString(tessmor::iniPath(), "总体设置", "AutoCAD安装目录", "\\\\\\");
    EXPECT_TRUE(services.acadInstallFolder().isEmpty());
}

TEST_F(HostServicesTest, PlotFilesOnlyInTheProfilesPlotFolders)
{
    const QString styles = path("styles");
    touch(styles + "/mono.Stb");
    // The file exists, but its folder is known only through a profile.
    EXPECT_TRUE(services.findFile("mono.Stb", nullptr, FindHint::FontFile).isEmpty());  // no AutoCAD
    installAcad();
    Registry::writeString(RegRoot::CurrentUser, kProfile + "\\General", "PrinterStyleSheetDir", styles);
    // Found even with the Default hint, which gave up on hztxt above: for plot files the extension
    // decides, not the hint.
    EXPECT_EQ(services.findFile("mono.Stb", nullptr, FindHint::Default), styles + "/mono.Stb");
    EXPECT_TRUE(services.findFile("plotter.pc3", nullptr, FindHint::FontFile).isEmpty());

    Registry::writeString(RegRoot::CurrentUser, kProfile + "\\Editor Configuration", "FontMappingFile", "C:\\my.fmp");
    // The profile's value is returned as it stands, though the test creates no such file.
    EXPECT_EQ(services.fontMapFileName(), "C:\\my.fmp");
}
