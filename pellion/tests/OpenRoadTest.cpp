/*
 * Opens files through CControlDocuments and checks what the control holds afterwards: kind, pages,
 * background, error text and which files are left on disk. The extension picks the road first;
 * inside an OSD file the drawing type of its head section then decides the kind that OpenDocument
 * returns. The OpenRoad tests write small files into a temporary folder, open them and read the
 * control's public fields. The profile, the count of open drawings and the log list are shared by
 * the whole process, so tests put values back, compare differences or clear the list first.
 */
#include "pellion/ControlDocuments.h"
#include "pellion/DocumentKind.h"
#include "pellion/PellionModule.h"
#include "pellion/Profile.h"
#include "platform/osd/tests/OsdTestUtil.h"
#include "platform/testkit/TestEnv.h"
#include "storvel/Storvel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pellion;

namespace {

// Creates missing parent folders and returns the path, so a call can stand directly where a path
// is needed. An empty result means that the file could not be written in full.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

// Message boxes inside libpellion.so: without a service there they are logged as "[prompt]" warnings.
QStringList g_logged;
// Takes the place of Qt's message handler for a moment, so a test can search the log for prompts.
// While it is installed, messages go to g_logged and nowhere else.
void keepLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_logged << text;
}

// The head section that the OSD texts here begin with. Tests vary the drawing type and append
// further sections to the list.
QStringList general(const QString& type)
{
    return {"[总体信息]", "图纸类型=" + type, "源版本号=1", "尺寸数目=0"};
}

class OpenRoad : public testing::Test {
protected:
    QTemporaryDir dir;
    // Version 5 is one the reader accepts; a test passes 6 to get a file that is refused as too
    // new.
    QString osd(const QString& name, const QStringList& body, const QString& version = "5")
    {
        return writeFile(dir.filePath(name), osdtest::osdText(body, version));
    }
};

}  // namespace

TEST(DocumentKind, ByTheLastFourCharacters)
{
    struct Case {
        const char* path;
        int kind;
        bool raster;
    };
    // Letter case is ignored. "a.tiff" gets 0 because its last four characters are "tiff", without
    // the dot, and "a.b" and the empty path are shorter than four. For .osd the 5 is only a first
    // answer: card.osd below opens as a process document because of its content.
    const Case cases[] = {
        {"a.Osd", 5, false}, {"a.gxk", 2, false}, {"a.OVT", 2, false}, {"a.dxf", 3, false}, {"图.dwg", 3, false},
        {"a.asc", 3, false}, {"a.png", 4, true},  {"a.J2K", 4, true},  {"a.xml", 6, false}, {"a.bom", 5, false},
        {"a.b", 0, false},   {"a.tiff", 0, false}, {"", 0, false},
    };
    for (const Case& c : cases) {
        const KindByExtension k = KindOfPath(QString::fromUtf8(c.path));
        EXPECT_EQ(k.kind, c.kind) << c.path;
        EXPECT_EQ(k.raster, c.raster) << c.path;
    }
}

TEST_F(OpenRoad, OsdFileOpensAsAListAndIsNeverDeleted)
{
    const QString path = osd("plan.Osd", general("OSD") + QStringList{"[页信息]", "P1,0,0,10,10#0,0,1,1,"});
    CControlDocuments c;
    EXPECT_EQ(c.OpenDocument(path, 0), osd::KindList);
    EXPECT_TRUE(c.m_bFileOpened);
    EXPECT_EQ(c.m_strFileName, path);
    EXPECT_EQ(c.m_baseDoc.m_strDrawingType, "OSD");
    EXPECT_EQ(c.m_baseDoc.m_nCurrentPage, 1);
    // An OSD file is read directly, with no converted copy. DeleteTempOsd then has nothing to do,
    // still reports success and must leave the opened file alone.
    EXPECT_TRUE(c.m_baseDoc.m_strTempOsdPath.isEmpty());
    EXPECT_EQ(c.m_baseDoc.m_crBackground, 0xFFFFFFu);
    EXPECT_TRUE(c.m_baseDoc.DeleteTempOsd());
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(OpenRoad, ProcessDocumentStartsWhereTheProfileSays)
{
    // The profile value 2 selects the process card, entry 2 of the contents written below, so the
    // document should start on page 2 in that mode.
    ASSERT_TRUE(CPellionProfile::WriteInt("默认显示", "工艺卡", 2));
    const QString path = osd("card.osd", general("GXK") + QStringList{"[内容]", "0,0,1,封面", "0,0,2,过程卡",
                                                                      "0,0,3,工序卡"});
    CControlDocuments c;
    EXPECT_EQ(c.OpenDocument(path, 1), osd::KindProcess);
    EXPECT_TRUE(c.m_bOpenedByLoadOsd);
    EXPECT_EQ(c.m_baseDoc.m_nPageMode, osd::ModeProcessCard);
    EXPECT_EQ(c.m_baseDoc.m_nCurrentPage, 2);
    // The profile outlasts this control, so the start value is set to 1 again for the tests that
    // follow.
    ASSERT_TRUE(CPellionProfile::WriteInt("默认显示", "工艺卡", 1));
}

TEST_F(OpenRoad, FailedOpenNeverMarksTheUsersFileForDeletion)
{
    const QString path = osd("new.osd", general("OSD"), "6");
    CControlDocuments c;
    // The list is shared with other tests; without clearing it, the count of exactly one prompt
    // below could include an older one.
    g_logged.clear();
    const QtMessageHandler old = qInstallMessageHandler(keepLog);
    EXPECT_EQ(c.OpenDocument(path, 0), 0);
    // Restored right after the open, so that later messages reach the normal output again.
    qInstallMessageHandler(old);
    EXPECT_EQ(g_logged.filter("[prompt]").filter(QString::fromUtf8("中间文件版本过高，无法正常打开!")).size(), 1);
    EXPECT_FALSE(c.m_bFileOpened);
    EXPECT_TRUE(c.m_strFileName.isEmpty());
    EXPECT_TRUE(c.m_strLastError.contains(QString::fromUtf8("中间文件版本过高")));
    // A later conversion or the control's end deletes the temporary file: the user's file is not one.
    EXPECT_TRUE(c.m_baseDoc.m_strTempOsdPath.isEmpty());
    // With an empty path the call deletes nothing. Had the failed open stored the user's path
    // there, this call would remove the user's file.
    c.m_baseDoc.DeleteTempOsd();
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(OpenRoad, OpeningAnOsdFileDeletesTheConvertedOneButNothingOutside)
{
    // Stands for the result of an earlier conversion: an OSD file and its companion folder, named
    // after it with ".files" added.
    const QString converted = writeFile(dir.filePath("tmp1.osd"), "x");
    const QString companion = converted + ".files";
    writeFile(companion + "/sub/deep/a.bin", "a");
    const QString outside = writeFile(dir.filePath("keep/precious.txt"), "keep");
    // The link lies inside the companion folder and leads to a folder outside it. Deleting must
    // remove the link itself and never follow it, or precious.txt would be lost.
    ASSERT_TRUE(QFile::link(dir.filePath("keep"), companion + "/sub/link"));
    const QString path = osd("plan.osd", general("OSD"));
    CControlDocuments c;
    // Setting the path by hand makes the control believe that it converted this file. Opening the
    // next document must then delete both the file and its folder.
    c.m_baseDoc.m_strTempOsdPath = converted;
    EXPECT_EQ(c.OpenDocument(path, 0), osd::KindList);
    EXPECT_FALSE(QFile::exists(converted));
    EXPECT_FALSE(QFileInfo::exists(companion));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(path));
    {
        CControlDocuments ending;  // the end of the control deletes its converted file too
        ending.m_baseDoc.m_strTempOsdPath = writeFile(dir.filePath("tmp2.osd"), "x");
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("tmp2.osd")));

    // The walk reports success once everything is gone, sub-folders included.
    writeFile(companion + "/a/b/c.txt", "c");
    // The folder was deleted above and has just been created again by writeFile, this time with
    // nested folders only.
    EXPECT_TRUE(COvBaseDoc::DeleteFolderTree(companion));
    EXPECT_FALSE(QFileInfo::exists(companion));
}

TEST_F(OpenRoad, DrawingTypesOfOsdFilesCountOpenDrawings)
{
    struct Case {
        const char* type;
        int kind;
        int counted;
        osd::COLORREF background;
    };
    // All four drawing types give kind 3, but only OVG40 and DWG add to the count of open
    // drawings. DWG and IGS show on black, the others on white.
    for (const Case& k : {Case{"OVG40", 3, 1, 0xFFFFFF}, Case{"OVG3X", 3, 0, 0xFFFFFF}, Case{"DWG", 3, 1, 0},
                          Case{"IGS", 3, 0, 0}, Case{"BOM", 5, 0, 0xFFFFFF}}) {
        // The count belongs to the whole program, so only the difference made by this one open is
        // compared, taken while the control is still alive.
        const int before = CPellionApp::m_nOpenDrawingCount;
        CControlDocuments c;
        EXPECT_EQ(c.OpenDocument(osd("d.osd", general(k.type)), 0), k.kind) << k.type;
        EXPECT_EQ(CPellionApp::m_nOpenDrawingCount - before, k.counted) << k.type;
        EXPECT_EQ(c.m_baseDoc.m_crBackground, k.background) << k.type;
        EXPECT_EQ(CPellionApp::m_crCurrentBackground, k.background) << k.type;
    }
}

TEST_F(OpenRoad, ConvertedFormatsSniffOvgAndReportTheMissingConverter)
{
    struct Case {
        const char* name;
        QByteArray firstLine;
        int ovg3x;
    };
    // Blanks around the first line do not matter, so the padded a.ovg gives 0, while a 3 after the
    // word gives 1. The same bare word gives 1 in c.cha, so the extension counts too.
    for (const Case& k : {Case{"a.ovg", "  OVCAD-DRAWING \t\r\n", 0}, Case{"b.OVG", "OVCAD-DRAWING 3\n", 1},
                          Case{"c.cha", "OVCAD-DRAWING\n", 1}, Case{"d.gxk", "x\n", 0}}) {
        CControlDocuments c;
        EXPECT_EQ(c.OpenDocument(writeFile(dir.filePath(k.name), k.firstLine), 0), 0) << k.name;
        // The open has failed by now, but the flag is already set: the first line is looked at
        // before the converter is called for.
        EXPECT_EQ(c.m_baseDoc.m_nOvg3x, k.ovg3x) << k.name;
        EXPECT_TRUE(c.m_strLastError.contains("不能加载")) << "no converter library here: " << k.name;
    }
    CControlDocuments c;
    EXPECT_EQ(c.OpenDocument(writeFile(dir.filePath("page.png"), "png"), 0), 0);
    // The raster document is chosen and the format noted from the extension alone, before the
    // content turns out not to be an image.
    EXPECT_EQ(c.m_cActiveDoc, 'y');
    EXPECT_EQ(c.m_imageDoc.m_strFormat, "PNG");
    EXPECT_FALSE(c.m_bFileOpened) << "not an image: the raster document refuses it";
    EXPECT_EQ(c.OpenDocument(dir.filePath("missing.osd"), 0), 0);
    EXPECT_EQ(c.OpenDocument("a.b", 0), 0);
}

TEST_F(OpenRoad, ContainerRecordsExtractThroughStorvel)
{
    const QString source = writeFile(dir.filePath("source.dwg"), "payload");
    const QString path = dir.filePath("boxed.osd");
    const QString companion = path + ".files";
    QDir().mkpath(companion);
    ASSERT_EQ(CreateCompoundFile(QString(companion + "/box.cfb").toUtf8().constData(), "ABCD",
                                 source.toUtf8().constData(), nullptr),
              1);
    // Record 1 names the container in the companion folder. Record 2 climbs out of that folder
    // with "..", and must end with an empty file name.
    osd("boxed.osd", general("OSD") + QStringList{"[对象信息]", "A,1,box.cfb", "A,1,..\\boxed.cfb"});
    CControlDocuments c;
    ASSERT_EQ(c.OpenDocument(path, 0), osd::KindList);
    const osd::CInsertObject& o = c.m_baseDoc.GetObject(1);
    EXPECT_TRUE(o.m_bArchive);
    // The record no longer points to the container but to the payload extracted beside it, under
    // the same name with .tmp.
    EXPECT_EQ(o.m_strFile, companion + "/box.tmp");
    QFile extracted(o.m_strFile);
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
    EXPECT_EQ(extracted.readAll(), "payload");
    EXPECT_TRUE(c.m_baseDoc.GetObject(2).m_strFile.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("boxed.tmp")));
}

TEST_F(OpenRoad, PagesTakeTheLevelRangeOfTheirObjects)
{
    struct Case {
        QStringList objects;
        int first, last;
    };
    // With no objects the range is 1 to -1, so a loop from first to last runs zero times. A P line
    // without a last field gives level -1. In the third case 2 and -3 set the ends.
    const Case cases[] = {
        {{}, 1, -1},
        {{"O,a.ovg", "P,1,0,0,1,1,0,1,0,0,0,0"}, -1, -1},
        {{"O,a.ovg", "P,1,0,0,1,1,0,1,0,0,0,0,2", "O,b.ovg", "P,9,0,0,1,1,0,1,0,0,0,0,-3", "O,c.ser"}, -3, 2},
    };
    for (const Case& k : cases) {
        CControlDocuments c;
        const QString path =
            osd("levels.osd", general("OSD") + QStringList{"[页信息]", "P1,0,0,1,1#0,0,1,1,", "P2,0,0,1,1#0,0,1,2,",
                                                          "[对象信息]"} + k.objects);
        ASSERT_EQ(c.OpenDocument(path, 0), osd::KindList);
        // The objects count for both pages whatever view their P lines name, so page 2 gets the
        // same range as page 1.
        for (int page : {1, 2}) {
            EXPECT_EQ(c.m_baseDoc.GetPage(page).m_nFirstLevel, k.first) << k.objects.join('|').toStdString();
            EXPECT_EQ(c.m_baseDoc.GetPage(page).m_nLastLevel, k.last) << k.objects.join('|').toStdString();
        }
    }
}

TEST(Background, UserColourFromTheProfile)
{
    struct Case {
        const char* text;
        osd::COLORREF colour;
    };
    // The first number goes into the lowest byte, so "255,0,0" is 0xFF. Missing numbers and plain
    // text count as 0. Only the low eight bits are kept: 300 is 0x12C and leaves 0x2C.
    for (const Case& k : {Case{"255,0,0", 0xFF}, Case{"1,2", 0x0201}, Case{"x", 0}, Case{" 3, 4 ,5", 0x050403},
                          Case{"1,2,300", 0x2C0201}})
        EXPECT_EQ(CControlDocuments::ParseColourText(k.text), k.colour) << k.text;
    ASSERT_TRUE(CPellionProfile::WriteInt("背景色设置", "背景色类型", 1));
    ASSERT_TRUE(CPellionProfile::WriteString("背景色设置", "用户定义背景色", "10,20,30"));
    CControlDocuments c;
    // 10, 20 and 30 are 0x0A, 0x14 and 0x1E, put together with the first one lowest.
    EXPECT_EQ(c.EffectiveBackground(), 0x1E140Au);
    // Type 0 ignores the user's colour, which is still in the profile, and gives white. It also
    // keeps the setting from reaching later tests.
    ASSERT_TRUE(CPellionProfile::WriteInt("背景色设置", "背景色类型", 0));
    CControlDocuments d;
    EXPECT_EQ(d.EffectiveBackground(), 0xFFFFFFu);
}

TEST_F(OpenRoad, DxfOpensAsOneDrawingPageWithTheDrawingsExtents)
{
    const char* python = "/usr/bin/python3";  // Debian's, with python3-ezdxf
    REQUIRE_TOOL(python);
    const QString dxf = dir.filePath("part.dxf");
    // One line runs from (10, 20) to (110, 20), the other from there to (110, 220). The extents
    // are therefore 10 to 110 across and 20 to 220 up, and these must become the page's limits.
    const QString script = "import ezdxf,sys\n"
                           "d=ezdxf.new('R2000'); m=d.modelspace()\n"
                           "m.add_line((10,20),(110,20)); m.add_line((110,20),(110,220))\n"
                           "d.saveas(sys.argv[1])\n";
    QByteArray out;
    ASSERT_EQ(testkit::runTool(python, {"-c", script, dxf}, &out), 0) << out.toStdString();
    CControlDocuments c;
    ASSERT_EQ(c.OpenDocument(dxf, 0), osd::KindDrawing);
    // DXF files carry the type "DWG" too; the two formats share one road from here on.
    EXPECT_EQ(c.m_baseDoc.m_strDrawingType, "DWG");
    EXPECT_EQ(c.m_baseDoc.m_strDwgPath, dxf);
    EXPECT_EQ(c.m_baseDoc.m_nPageCount, 1);
    const osd::COsdPage& p = c.m_baseDoc.GetPage(1);
    EXPECT_FLOAT_EQ(p.m_fMinX, 10);
    EXPECT_FLOAT_EQ(p.m_fMinY, 20);
    EXPECT_FLOAT_EQ(p.m_fMaxX, 110);
    EXPECT_FLOAT_EQ(p.m_fMaxY, 220);
    // Drawing heights grow upwards, so top is the larger of the two, the same 220 as the page's
    // maximum.
    EXPECT_EQ(c.m_baseDoc.m_extents.top, 220);
    EXPECT_EQ(c.m_baseDoc.m_crBackground, 0u);  // drawings show on black
}

// A drawing Tessmor cannot read is refused: nothing opens, and the reason the host shows is Chinese.
TEST_F(OpenRoad, UnreadableDrawingIsRefused)
{
    CControlDocuments c;
    // Cleared first, since the check below asks only whether some prompt was logged during this
    // open.
    g_logged.clear();
    const QtMessageHandler old = qInstallMessageHandler(keepLog);
    EXPECT_EQ(c.OpenDocument(writeFile(dir.filePath("bad.DWG"), "not a drawing"), 0), 0);
    qInstallMessageHandler(old);
    EXPECT_FALSE(g_logged.filter("[prompt]").isEmpty());  // Tessmor's own message
    EXPECT_FALSE(c.m_bFileOpened);
    EXPECT_TRUE(c.m_strFileName.isEmpty());
    EXPECT_TRUE(c.m_strLastError.contains(QStringLiteral("无法读取图纸文件"))) << c.m_strLastError.toStdString();
}
