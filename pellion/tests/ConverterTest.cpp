// The converters to OSD over stub plug-ins and stub components: results, texts, last-error rules and the
// current directory.
#include "pellion/ControlDocuments.h"
#include "pellion/ModuleLibraries.h"
#include "pellion/PellionModule.h"
#include "pellion/Trangel.h"
#include "platform/osd/tests/OsdTestUtil.h"
#include "platform/system/Prompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace pellion;

namespace {

// A conversion component that writes the OSD fixture (or nothing) and records its calls.
class StubComponent : public CConverterComponent {
public:
    // An empty file name makes a component that converts without writing anything. The log isn't
    // owned and must outlive the stub; fail makes every call throw.
    explicit StubComponent(QString osd, QStringList* log, bool fail = false) : osd(std::move(osd)), log(log), fail(fail) {}
    // Calls are logged before the failure is thrown, so a failed call is recorded too. Only member
    // 3 writes a file, to the path in its second argument.
    QVariant Invoke(int dispid, const QVariantList& args) override
    {
        QStringList text;
        for (const QVariant& a : args)
            text << a.toString();
        *log << QString::number(dispid) + ":" + text.join(",");
        if (fail)
            throw std::runtime_error("component failure");
        if (dispid == 3 && !osd.isEmpty()) {
            // QFile::copy doesn't overwrite, so an existing target has to go first.
            QFile::remove(args[1].toString());
            QFile::copy(osd, args[1].toString());
        }
        return true;
    }
    QString osd;
    QStringList* log;
    bool fail;
};

// Gives each test a private module folder filled with stub libraries, a separate temporary folder
// and scripted prompts. Libraries, environment variables and registered components are global to
// the process, so TearDown has to undo them all.
class Converters : public testing::Test {
protected:
    void SetUp() override
    {
        // A library left loaded by an earlier test would still be the copy from that test's
        // folder.
        ReleaseAll();
        savedFolder = CPellionApp::m_strModuleFolder;
        CPellionApp::m_strModuleFolder = module.path() + "/";
        // The same stub stands behind all five names; which export gets called shows which
        // converter ran.
        for (const char* name : {"ovcappdll.so", "Quarvel.so", "Florvex.so", "Listrane.so", "Ascorin.so"})
            QFile::copy(CONVERTER_STUB, module.filePath(name));
        osd = module.filePath("fixture.osd");
        QFile f(osd);
        f.open(QIODevice::WriteOnly);
        f.write(osdtest::osdText({"[总体信息]", "图纸类型=GXK", "源版本号=1", "尺寸数目=0"}));
        f.close();
        qputenv("STUB_OSD", osd.toUtf8());
        qputenv("STUB_LOG", module.filePath("calls.log").toUtf8());
        // Qt takes its temporary path from this variable, so intermediate files land in a folder
        // the tests can list.
        qputenv("TMPDIR", tmp.path().toUtf8());
        // A marker that shows whether a failure replaces the last error or appends to it.
        c.m_strLastError = "earlier text|";
        startDir = QDir::currentPath();
    }
    void TearDown() override
    {
        EXPECT_EQ(QDir::currentPath(), startDir) << "the current directory is restored";
        ReleaseAll();
        CPellionApp::m_strModuleFolder = savedFolder;
        for (const char* v : {"STUB_OSD", "STUB_LOG", "STUB_RESULT", "STUB_THROW", "TMPDIR"})
            qunsetenv(v);
        // The registered factories capture the fixture, so they must be gone before it is
        // destroyed. Both names are removed whether or not the test registered them.
        CTrangelRegistry::Unregister("Trangel.ConvDwg2Osd");
        CTrangelRegistry::Unregister("Trangel.ConvIges2Osd");
    }
    // Used both before and after each test, and runs over every library value below Count.
    static void ReleaseAll()
    {
        for (int l = 0; l < CModuleLibraries::Count; ++l)
            CModuleLibraries::Release(CModuleLibraries::Library(l));
    }
    // One entry per logged call, with fields separated by '|': export, source, target, number,
    // current directory. With no log file the list is empty.
    QStringList Calls() const
    {
        QFile f(module.filePath("calls.log"));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // The content is a dummy, because the stubs only log and pass on the path.
    QString Source(const QString& name) const
    {
        const QString path = module.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("source\n");
        return path;
    }
    void RegisterComponent(const char* progId, const QString& writes, bool fail = false)
    {
        // The file name and flag are captured by value, since the factory runs long after this
        // function has returned.
        CTrangelRegistry::Register(progId, [this, writes, fail] { return std::make_unique<StubComponent>(writes, &componentCalls, fail); });
    }

    QTemporaryDir module, tmp;
    QString osd, savedFolder, startDir;
    QStringList componentCalls;
    sys::ScriptedPromptService prompts;
    // Must be declared after the prompts it refers to, so that it is destroyed before them.
    sys::ScopedPrompts scope{prompts};
    CControlDocuments c;
};

}  // namespace

TEST_F(Converters, EachConverterReachesItsExportAndReadsTheOsdFile)
{
    RegisterComponent("Trangel.ConvDwg2Osd", osd);
    RegisterComponent("Trangel.ConvIges2Osd", osd);
    COvBaseDoc& d = c.m_baseDoc;
    const struct {
        const char* file;
        // Chooses between the two exports for .ovg files: 0 leads to SaveAsOutFile, 1 to
        // ConvertOvg3xToOsdEx.
        int ovg3x;
        std::function<bool(const QString&)> convert;
        const char* call;  // export and its number argument
    } rows[] = {
        {"a.gxk", 0, [&](const QString& p) { return d.ConvertXmlToOsd(p); }, "OvA_WriteStandardShowFile|0"},
        {"b.ovg", 0, [&](const QString& p) { return d.ConvertOvgToOsd(p); }, "SaveAsOutFile|7"},
        {"c.ovg", 1, [&](const QString& p) { return d.ConvertOvgToOsd(p); }, "ConvertOvg3xToOsdEx|0"},
        {"d.bom", 0, [&](const QString& p) { return d.ConvertBomToOsd(p); }, "BomOsdFileSupport|256"},
        {"e.xml", 0, [&](const QString& p) { return d.TestProcessXml(p); }, "IsCappXML|0"},
        {"f.asc", 0, [&](const QString& p) { return d.ConvertAscToOsd(p); }, "Ascorin|0"},
    };
    for (const auto& row : rows) {
        // The stub appends to its log, so it is removed before each row to let the count of one
        // call hold.
        QFile::remove(module.filePath("calls.log"));
        d.m_nOvg3x = row.ovg3x;
        if (QString(row.file) == "e.xml")
            qputenv("STUB_RESULT", "0");  // the process-document test answers 0 to accept
        else
            qunsetenv("STUB_RESULT");
        const QString source = Source(row.file);
        ASSERT_TRUE(row.convert(source)) << row.file << " " << c.m_strLastError.toStdString();
        const QStringList calls = Calls();
        ASSERT_EQ(calls.size(), 1) << row.file;
        const QStringList f = calls[0].split('|');
        // Fields 0 and 3 are the export and its number, for example "SaveAsOutFile|7".
        EXPECT_EQ(f[0] + "|" + f[3], row.call);
        EXPECT_EQ(f[1], source);
        EXPECT_EQ(QDir(f[4]), QDir(module.path())) << "called in the control's folder";
        // The process-document test has no target, and the ASC converter writes a drawing first,
        // so neither passes the OSD path to its export.
        if (QString(row.file) != "e.xml" && QString(row.file) != "f.asc")
            EXPECT_EQ(f[2], d.m_strTempOsdPath) << row.file;
        EXPECT_TRUE(prompts.asked.empty()) << row.file;
    }
    EXPECT_EQ(QFileInfo(d.m_strTempOsdPath).absolutePath(), tmp.path()) << "in the temporary folder";

    // The ASC converter's drawing went through the DWG component with the layout flag cleared, then away.
    c.m_nDwgConvertFlag = 1;
    componentCalls.clear();
    ASSERT_TRUE(d.ConvertAscToOsd(Source("g.asc")));
    EXPECT_EQ(c.m_nDwgConvertFlag, 1);
    // The order is two settings (8, then 7 with the value 0 from the cleared flag), the conversion
    // itself (3) and a closing call (2).
    ASSERT_EQ(componentCalls.size(), 4);
    EXPECT_EQ(componentCalls[0], "8:FileConv,SpaceFileName,");
    EXPECT_EQ(componentCalls[1], "7:FileConv,SelectSpace,0");
    EXPECT_EQ(componentCalls[3], "2:");
    EXPECT_TRUE(QDir(tmp.path()).entryList({"*.dxf"}).isEmpty());
    componentCalls.clear();
    ASSERT_TRUE(d.ConvertIgesToOsd(Source("h.igs")));
    // IGES files skip the settings: the first call is already the conversion, with the source as
    // its first argument.
    EXPECT_TRUE(componentCalls[0].startsWith("3:" + module.filePath("h.igs") + ","));
}

TEST_F(Converters, ResultsThatCountAsFailureAndTheirTexts)
{
    COvBaseDoc& d = c.m_baseDoc;
    const QString xml = Source("a.xml");
    // The test export accepts with 0, so 3 is a refusal; the code is kept in m_nXmlTest and also
    // ends up in the text.
    qputenv("STUB_RESULT", "3");
    EXPECT_FALSE(d.TestProcessXml(xml));
    EXPECT_EQ(d.m_nXmlTest, 3);
    EXPECT_EQ(c.m_strLastError, "Pellion控件调用ovcappdll.so中的IsCappXMLe接口不成功。错误码：3");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].caption, "错误");
    // The style combines several choices, so it is masked down to the icon bits before comparing.
    EXPECT_EQ(prompts.asked[0].style & sys::MB_ICONMASK, unsigned(sys::MB_ICONERROR));

    qputenv("STUB_RESULT", "-86");
    EXPECT_TRUE(d.ConvertXmlToOsd(xml)) << "-86 still counts as written";
    // One above the accepted -86, which pins the boundary from the failing side.
    qputenv("STUB_RESULT", "-85");
    EXPECT_FALSE(d.ConvertXmlToOsd(xml));
    EXPECT_EQ(c.m_strLastError, "Pellion控件调用ovcappdll.so中的OvA_WriteStandardShowFile接口不成功。");

    // Converters that report failure by their result are quiet.
    qputenv("STUB_RESULT", "0");
    // Removes the prompts of the XML failures above, so that an empty list speaks for the two
    // calls that follow.
    prompts.asked.clear();
    d.m_nOvg3x = 0;
    EXPECT_FALSE(d.ConvertOvgToOsd(Source("b.ovg")));
    EXPECT_FALSE(d.ConvertBomToOsd(Source("c.prj")));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(Converters, MissingLibrariesExportsAndThrowingCallsReplaceTheLastError)
{
    COvBaseDoc& d = c.m_baseDoc;
    // Each stage of calling a plug-in is made to fail in turn: loading the library, finding the
    // export, then the call itself. Each text replaces the previous one completely, the marker
    // from SetUp included.
    QFile::remove(module.filePath("Quarvel.so"));
    d.m_nOvg3x = 0;
    EXPECT_FALSE(d.ConvertOvgToOsd(Source("a.ovg")));
    EXPECT_EQ(c.m_strLastError, "Pellion控件不能加载Quarvel.so，可能是dll文件不存在，或者缺少相关文件");

    // A library without the export (here a system library under the converter's name) is freed again.
    QFile::copy("/lib/x86_64-linux-gnu/libz.so.1", module.filePath("Quarvel.so"));
    // This time the library loads but has no SaveAsOutFile, so the text names the export and the
    // library must not stay loaded.
    EXPECT_FALSE(d.ConvertOvgToOsd(Source("a.ovg")));
    EXPECT_EQ(c.m_strLastError, "Pellion控件不能获得动态库Quarvel.so中SaveAsOutFile接口,请检查您使用的动态库版本是否正确。");
    EXPECT_FALSE(CModuleLibraries::IsLoaded(CModuleLibraries::Quarvel));

    qputenv("STUB_THROW", "1");
    EXPECT_FALSE(d.ConvertBomToOsd(Source("b.bom")));
    EXPECT_EQ(c.m_strLastError, "Pellion控件调用动态库Listrane.so中BomOsdFileSupport接口,请检查您使用的动态库版本是否正确。");
    EXPECT_FALSE(CModuleLibraries::IsLoaded(CModuleLibraries::Listrane)) << "a call that threw frees its library";
    qunsetenv("STUB_THROW");
    // One prompt for each of the three failures.
    EXPECT_EQ(prompts.asked.size(), 3u);
}

TEST_F(Converters, AscConversionAppendsItsTexts)
{
    COvBaseDoc& d = c.m_baseDoc;
    // A network path is turned down by its form alone, so no such server is needed.
    EXPECT_FALSE(d.ConvertAscToOsd("\\\\server\\share\\a.asc"));
    EXPECT_FALSE(CModuleLibraries::IsLoaded(CModuleLibraries::Ascorin)) << "refused before loading";
    EXPECT_EQ(c.m_strLastError, "earlier text|ASC文件必须是本地文件。\n");

    // A result of 0 makes the control fetch the library's own message through GetLastErrorMsg and
    // append it. Converting twice shows that the text grows with each failure.
    qputenv("STUB_RESULT", "0");
    const QString asc = Source("a.asc");
    EXPECT_FALSE(d.ConvertAscToOsd(asc));
    EXPECT_FALSE(d.ConvertAscToOsd(asc));
    EXPECT_EQ(c.m_strLastError, "earlier text|ASC文件必须是本地文件。\nASC文件格式错误。\r\nASC文件格式错误。\r\n");

    // Without GetLastErrorMsg the library is refused even though Ascorin is there.
    CModuleLibraries::Release(CModuleLibraries::Ascorin);
    QFile::remove(module.filePath("Ascorin.so"));
    QFile::copy(CONVERTER_STUB_NO_LAST_ERROR, module.filePath("Ascorin.so"));
    qunsetenv("STUB_RESULT");
    c.m_strLastError.clear();
    EXPECT_FALSE(d.ConvertAscToOsd(asc));
    EXPECT_EQ(c.m_strLastError,
              "Pellion控件不能获得动态库Ascorin.so中Ascorin或GetLastErrorMsg接口,请检查您使用的动态库版本是否正确。\r\n");
    // The two entries come from the failing conversions above; the refused library added none.
    EXPECT_TRUE(Calls().size() == 2) << "Ascorin was not called";
    EXPECT_TRUE(QDir(tmp.path()).entryList({"*.dxf"}).isEmpty()) << "no drawing left behind";
}

TEST_F(Converters, TrangelComponentsThatAreMissingFailOrWriteNothing)
{
    COvBaseDoc& d = c.m_baseDoc;
    const QString dwg = Source("a.dwg");
    // Nothing is registered yet, so creating the component fails. This text is appended, as the
    // marker in front of it shows.
    EXPECT_FALSE(d.ConvertDwgToOsd(dwg));
    EXPECT_EQ(c.m_strLastError, "earlier text|Pellion控件创建IConvDwg2Osd对象错误，请检查您使用的CAD平台版本是否正确。错误代码：" +
                                    QString::number(CTrangelRegistry::ClassNotRegistered) + "\n");

    c.m_strLastError.clear();
    // The component reports success, so the failure can only be noticed by the missing
    // intermediate file.
    RegisterComponent("Trangel.ConvDwg2Osd", {});  // converts, writes nothing
    EXPECT_FALSE(d.ConvertDwgToOsd(dwg));
    EXPECT_EQ(c.m_strLastError, "Pellion控件调用Trangel组件中的DWG转换接口出错：没有生成中间文件。");

    c.m_strLastError.clear();
    // Here the component would write a file but throws on its first call.
    RegisterComponent("Trangel.ConvIges2Osd", osd, true);
    EXPECT_FALSE(d.ConvertIgesToOsd(Source("b.igs")));
    EXPECT_EQ(c.m_strLastError, "Pellion控件调用动态库IGS转换动态库的接口出错,请检查您使用的CAD平台版本是否正确。");
    EXPECT_EQ(prompts.asked.size(), 3u);
}

TEST_F(Converters, OpeningRoadGivesTheConvertedKinds)
{
    RegisterComponent("Trangel.ConvIges2Osd", osd);
    const QString gxk = Source("card.gxk");
    // The stub library and the IGES component both deliver the same OSD fixture, yet the kinds
    // differ: the kind follows the source's conversion route and not the converted content.
    EXPECT_EQ(c.OpenDocument(gxk, 0), osd::KindProcess) << c.m_strLastError.toStdString();
    // A second set of documents keeps the drawing's result independent of the process card opened
    // first.
    CControlDocuments other;
    EXPECT_EQ(other.OpenDocument(Source("part.igs"), 0), osd::KindDrawing) << other.m_strLastError.toStdString();
    EXPECT_TRUE(other.m_bFileOpened);
}
