/*
 * Checks what the control leaves in the registry store and what it reads back. The registration
 * tests write and remove the class, category and type library keys through CPellionRegistrar and
 * the exported entry points, reading the keys back and comparing the order of the recorded steps.
 * The background test passes a colour from one control to the next through the stored profile,
 * with a Python script as second reader of the store's file. The last test covers the number and
 * colour depth texts.
 */
#include "ControlFixture.h"

#include "pellion/ControlTexts.h"
#include "pellion/Profile.h"
#include "pellion/Registration.h"
#include "platform/system/Registry.h"
#include "platform/testkit/TestEnv.h"

using namespace pellion;
using sys::RegRoot;
using sys::Registry;

TEST(Registration, TwiceSucceedsAndUnregisterRemovesCategoriesFirst)
{
    CPellionRegistrar first("/opt/harlune/libpellion.so");
    ASSERT_EQ(first.Register(), 0);
    // Registering over existing keys must succeed just as the first time.
    ASSERT_EQ(CPellionRegistrar("/opt/harlune/libpellion.so").Register(), 0);
    const QString cls = QString("CLSID/") + CComIds::ControlClsid;
    EXPECT_EQ(Registry::readString(RegRoot::ClassesRoot, cls, ""), "Pellion Control");
    EXPECT_EQ(Registry::readString(RegRoot::ClassesRoot, cls + "/MiscStatus/1", ""), "131473");
    EXPECT_EQ(Registry::readString(RegRoot::ClassesRoot, cls + "/InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(Registry::readString(RegRoot::ClassesRoot, "PELLION.PellionCtrl.1/CLSID", ""), CComIds::ControlClsid);
    EXPECT_EQ(Registry::readString(RegRoot::ClassesRoot, "PELLION.PellionPropPage.1/CLSID", ""), CComIds::PageClsid);
    EXPECT_EQ(Registry::readString(RegRoot::ClassesRoot, QString("Component Categories/") + CComIds::SafeForScripting,
                                   "409"),
              "Controls that are safely scriptable");
    EXPECT_TRUE(Registry::keyExists(RegRoot::ClassesRoot,
                                    cls + "/Implemented Categories/" + CComIds::SafeForInitializing));
    EXPECT_EQ(Registry::readString(RegRoot::ClassesRoot, QString("TypeLib/") + CComIds::LibId + "/1.0/FLAGS", ""), "2");
    // The categories come first in registration too.
    EXPECT_TRUE(first.Steps().indexOf(QRegularExpression("^write Component Categories.*")) <
                first.Steps().indexOf(QRegularExpression("^write " + QRegularExpression::escape(cls) + "$")));

    CPellionRegistrar un("/opt/harlune/libpellion.so");
    ASSERT_EQ(un.Unregister(), 0);
    // Qt matches the expression against the whole step, so the text needs ".*" on both sides.
    const qsizetype categories = un.Steps().indexOf(QRegularExpression(".*Implemented Categories.*"));
    const qsizetype classKeys = un.Steps().indexOf("delete " + cls);
    // indexOf gives -1 for a step that was not taken, and -1 would pass the order check below. If
    // the class deletion is the missing one, classKeys is -1 and that check fails by itself.
    ASSERT_GE(categories, 0);
    EXPECT_LT(categories, classKeys);
    for (const QString& key : {cls, QString("CLSID/") + CComIds::PageClsid, QString("PELLION.PellionCtrl.1"),
                               QString("TypeLib/") + CComIds::LibId, QString("Interface/") + CComIds::DispatchIid})
        EXPECT_FALSE(Registry::keyExists(RegRoot::ClassesRoot, key)) << key.toStdString();
    // Unregistering with the keys already gone still returns 0.
    EXPECT_EQ(CPellionRegistrar("/opt/harlune/libpellion.so").Unregister(), 0) << "nothing left to remove";
}

// No path is passed in here, so the library has to find its own. Only the end of it is compared,
// as the directory depends on where the build lies.
TEST(Registration, ExportedEntriesUseTheLibrarysPath)
{
    ASSERT_EQ(DllRegisterServer(), 0);
    const auto server = Registry::readString(RegRoot::ClassesRoot,
                                             QString("CLSID/") + CComIds::ControlClsid + "/InprocServer32", "");
    ASSERT_TRUE(server);
    EXPECT_TRUE(server->endsWith("libpellion.so")) << server->toStdString();
    EXPECT_EQ(DllUnregisterServer(), 0);
}

TEST(BackgroundColour, StoredInTheProfileAndReadByTheNextControl)
{
    {
        // The inner block destroys this control before the store is read, so the colour can reach
        // the next control only through the profile.
        CPellionCtrl control;
        // Starts from values other than the expected 0, so a getter that writes nothing is
        // noticed.
        short type = 5;
        quint32 colour = 1;
        ASSERT_TRUE(control.GetCustomBKColor(&type, &colour));
        EXPECT_EQ(type, 0);
        // Type 3 is stored as 1 and the top byte AB is dropped, leaving 0x102030. Red is the low
        // byte, so the profile text lists 0x30, 0x20, 0x10 as 48,32,16.
        EXPECT_TRUE(control.SetCustomBKColor(3, 0xAB102030));
    }
    // An independent reader of the registry store's file.
    QByteArray out;
    // Searches the nested keys depth first for the named one and prints its values as name=value
    // lines. If the key is absent, find returns None and the script ends with an error, which the
    // exit code check catches. Writing UTF-8 bytes directly keeps the output independent of the
    // locale.
    const QString script = "import json,sys\n"
                           "def find(k):\n"
                           "  if k.get('name')=='背景色设置': return k\n"
                           "  for c in k.get('keys',[]):\n"
                           "    r=find(c)\n"
                           "    if r: return r\n"
                           "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
                           "for v in find(d)['values']:\n"
                           "  sys.stdout.buffer.write(('%s=%s\\n'%(v['name'],v.get('sz',v.get('dword')))).encode('utf-8'))\n";
    ASSERT_EQ(testkit::runTool("/usr/bin/python3", {"-c", script, Registry::storePath()}, &out), 0)
        << out.constData();
    EXPECT_TRUE(out.contains("背景色类型")) << out.constData();
    EXPECT_TRUE(QString::fromUtf8(out).contains("用户定义背景色=48,32,16")) << out.constData();

    CPellionCtrl next;
    short type = 0;
    quint32 colour = 0;
    next.GetCustomBKColor(&type, &colour);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(colour, 0x102030u);
    EXPECT_EQ(next.Documents().EffectiveBackground(), 0x102030u);
    // The profile outlives the control, so type 0 is put back: the first check of this test
    // expects it on a later run.
    next.SetCustomBKColor(0, 0);
}

TEST(ControlTexts, ThousandsAndColourDepth)
{
    // Covers the edges of the grouping: no comma up to 999, the first at 1000, and a minus sign
    // that does not count as a digit.
    const struct {
        qint64 value;
        const char* text;
    } numbers[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-1234, "-1,234"}};
    for (const auto& n : numbers)
        EXPECT_EQ(ThousandsText(n.value), QString::fromUtf8(n.text));
    // Small depths are told as a number of colours, 2^8 = 256 and 2^1 = 2, while 16 and 24 bits
    // have names of their own.
    EXPECT_EQ(ColourDepthText(8), "256 色");
    EXPECT_EQ(ColourDepthText(16), "增强色(16 位)");
    EXPECT_EQ(ColourDepthText(24), "真彩色(24 位)");
    EXPECT_EQ(ColourDepthText(1), "2 色");
}
