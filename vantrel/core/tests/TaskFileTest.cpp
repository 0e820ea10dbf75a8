// Task files written and read back: equal stores, the exact empty file, an independent reader's view of the
// layout, and saves that fail without touching the last good file.
#include "platform/framework/BomTable.h"
#include "platform/framework/Configs.h"
#include "platform/framework/DrawingWindow.h"
#include "platform/framework/FieldCompare.h"
#include "platform/framework/Progress.h"
#include "platform/testkit/TestEnv.h"
#include "platform/xml/XmlDocument.h"
#include "vantrel/core/tests/Handles.h"
#include "vantrel/core/CoreClasses.h"
#include "vantrel/core/TaskFile.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/core/VantrelProjectCatalog.h"

#include <gmock/gmock.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using testing::ElementsAre;

// A stored object whose XML cannot be written.
class CUnwritableObject : public CInforObject {
    HL_DECLARE_DYNAMIC(CUnwritableObject)
public:
    // Writing nothing and returning 0 is what makes a whole save fail in the test of the last good
    // file.
    int SaveToXML(xml::TextWriter&, int) const override { return 0; }
};
HL_IMPLEMENT_DYNAMIC(CUnwritableObject, CInforObject)

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened gives empty bytes, so a test that compares contents should
    // first make sure that its reference is not empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CInforDbObjectID addWindow(CVantrelProject& project, const QString& fileName, double x)
{
    auto* window = new CDrawingWindow(HlSmartPtr<CViewPort>(new CViewPort), fileName, 1);
    window->SetPosition({x, 2.5});
    window->SetEnablePrint(0);
    // Four different values make a mix-up of two sides visible when the fields are compared after
    // loading.
    window->SetDeflate(1, 2, 3, 4);
    return CInforDbObjectID(project.AppendInforObject(window));
}

class TaskFile : public testing::Test {
protected:
    // Runs before each test of this fixture, so the registration is repeated within one process
    // and has to allow that.
    void SetUp() override { RegisterCoreClasses(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A task with the framework's configurations, the plug-ins' ones, the catalog and drawing windows, one
    // of them with XML far beyond one zlib step.
    void fill(CVantrelProject& project)
    {
        ASSERT_EQ(project.InitialProject(), 0);
        const CInforDbObjectID a = addWindow(project, QStringLiteral("D:\\图纸\\总装.dwg"), 10);
        // Brackets, ampersand and quotes need escaping in XML, and -0.1 has no exact binary form,
        // so both text and numbers must come back unchanged.
        const CInforDbObjectID b = addWindow(project, QStringLiteral("/work/零件 <1>&\"2\".dxf"), -0.1);
        QString longName;
        // 7919 and 20000 have no common factor, so the first 20000 characters all differ: offsets
        // 0, 7919, 15838, then 23757 - 20000 = 3757. Such a text packs badly and stays large after
        // compression.
        for (int i = 0; i < 30000; ++i)
            longName += QChar(0x4E00 + (i * 7919) % 20000);
        const CInforDbObjectID c = addWindow(project, longName, 1e-9);
        project.m_drawingWindows = {a, b, c};
        project.m_printedWindows = {b};
        auto* bom = new CBOMTable;
        bom->SetName(QStringLiteral("明细汇总"));
        project.m_bomTables = {CInforDbObjectID(project.AppendInforObject(bom))};
        project.m_nTaskType = 1;
        project.m_bDigInformation = true;
    }

    // Each test gets a folder of its own, which goes with the fixture. The file listing in the
    // failed save test depends on finding nothing from other tests there.
    QTemporaryDir m_dir{testkit::sandboxDir() + QStringLiteral("/vnt-XXXXXX")};
};

TEST_F(TaskFile, RoundTripGivesAnEqualStore)
{
    CVantrelProject saved;
    fill(saved);
    CReport report;
    CDiggerContex saveContext(&saved, &report);
    saved.Save(&saveContext, path(QStringLiteral("任务.vnt")));
    ASSERT_EQ(saveContext.m_nStatus, kContextOk);
    EXPECT_EQ(report.GetRecordCount(), 0);
    // The context holds the stream only while a save runs; afterwards the pointer must be null
    // again.
    EXPECT_EQ(saveContext.m_pTaskFileStream, nullptr);

    CVantrelProject loaded;
    CDiggerContex loadContext(&loaded);
    loaded.Load(&loadContext, path(QStringLiteral("任务.vnt")));
    ASSERT_EQ(loadContext.m_nStatus, kContextOk);

    const QList<CInforDbObjectID> ids = saved.ObjectIds();
    ASSERT_EQ(loaded.GetObjectNum(), ids.size());
    QSet<QString> classes;
    for (const CInforDbObjectID& id : ids) {
        const HlSmartPtr<CInforObject> original = id.SafeOpenObject(0);
        // An id belongs to its own store, so the copy is looked up by handle, the only name that
        // both stores share.
        const HlSmartPtr<CInforObject> copy = loaded.FromHandle(id.GetHandle()).SafeOpenObject(0);
        ASSERT_TRUE(copy) << id.GetHandle().ToAscii().toStdString();
        EXPECT_EQ(copy->GetRuntimeClass(), original->GetRuntimeClass());
        // CompareFields returns 0 when no field differs, so this covers every compared field
        // without naming it.
        EXPECT_EQ(CompareFields(*copy, *original), 0u) << original->GetRuntimeClass()->m_lpszClassName;
        classes << original->GetRuntimeClass()->ClassName();
    }
    // Five classes of the task itself and eleven configurations make 16. The check keeps the loop
    // above from passing on a store that holds only a few kinds.
    EXPECT_GE(classes.size(), 16) << "trailer, catalog, product structure, BOM table, windows and eleven "
                                     "configuration kinds";
    // The ids point into two different stores and cannot be equal, so the lists are compared by
    // their handles, in order.
    EXPECT_EQ(handles(loaded.m_drawingWindows), handles(saved.m_drawingWindows));
    EXPECT_EQ(handles(loaded.m_printedWindows), handles(saved.m_printedWindows));
    EXPECT_EQ(handles(loaded.m_bomTables), handles(saved.m_bomTables));
    EXPECT_EQ(loaded.m_idProductStructure.GetHandle(), saved.m_idProductStructure.GetHandle());
    EXPECT_EQ(loaded.m_nTaskType, 1);
    EXPECT_TRUE(loaded.m_bDigInformation);
    EXPECT_EQ(loaded.Trailer().GetHandle(), saved.Trailer().GetHandle()) << "the trailer is found again";
    EXPECT_EQ(loaded.PrintSettingConfig().GetHandle(), saved.PrintSettingConfig().GetHandle());
    EXPECT_EQ(loaded.GetCustomConfigIdsList().size(), 4);
    EXPECT_EQ(loaded.GetVersion(), 1);

    // New objects never reuse a handle read from the file.
    const CInforDbObjectID added = addWindow(loaded, QStringLiteral("new"), 0);
    // A null id from the saved store means that the new handle is none of those in the file.
    // Reusing one would make an existing reference point to the new window.
    EXPECT_EQ(saved.FromHandle(added.GetHandle()), CInforDbObjectID());
}

TEST_F(TaskFile, SmallValuesOfTheTableComeBackUnchanged)
{
    CVantrelProject saved;
    // The two small values are wider than their columns on purpose: 0x51234 must shrink to two
    // bytes, 0x1234, and 0x1AB to one byte, 0xAB. The handle needs five bytes, so it shows that
    // more than 32 bits are kept.
    const CInforDbObjectID id(saved.AppendInforObject(-1, 0x51234, 0x1AB, 0xABCDEF0123));
    ASSERT_EQ(saved.BindInforObject(id, new CProportionList), 0);
    saved.Save(nullptr, path(QStringLiteral("small.vnt")));
    const QByteArray bytes = readAll(path(QStringLiteral("small.vnt")));
    // The table's head line is 15 bytes long with its line end, so the first entry starts right
    // behind it. An entry is 15 bytes too: 4 + 2 + 1 + 8, the widths named in that line.
    const qsizetype entry = bytes.indexOf("xref 1 4 2 1 8\n") + 15;
    // The columns are stored with the low byte first: offset 8, then 0x1234, 0xAB and the handle
    // 0xABCDEF0123. The offset is the real place of the object, not the -1 passed on append.
    EXPECT_EQ(bytes.mid(entry, 15).toHex(), QByteArray("08000000" "3412" "ab" "2301efcdab000000"));

    CVantrelProject loaded;
    loaded.Load(nullptr, path(QStringLiteral("small.vnt")));
    const CInforDbStub* stub = loaded.FromHandle(CInfoHandle(0xABCDEF0123)).Stub();
    ASSERT_TRUE(stub && stub->object);
    EXPECT_EQ(stub->smallValue1, 0x1234);
    EXPECT_EQ(stub->smallValue2, 0xAB);
    EXPECT_EQ(stub->fileOffset, 8);
}

TEST_F(TaskFile, EmptyStoreIsHeaderTableAndTrailer)
{
    CVantrelProject empty;
    CDiggerContex context(&empty);
    empty.Save(&context, path(QStringLiteral("empty.vnt")));
    // The header with its line end takes 8 bytes, so the table starts at 8, the number named after
    // startxref. No line end follows it.
    EXPECT_EQ(readAll(path(QStringLiteral("empty.vnt"))), QByteArray("%VNT- 1\nxref 0 4 2 1 8\nstartxref 8"));

    CVantrelProject loaded;
    loaded.Load(nullptr, path(QStringLiteral("empty.vnt")));
    EXPECT_EQ(loaded.GetObjectNum(), 0);
}

TEST_F(TaskFile, IndependentReaderAcceptsTheLayout)
{
    REQUIRE_TOOL("python3");
    CVantrelProject project;
    fill(project);
    project.Save(nullptr, path(QStringLiteral("check.vnt")));
    QByteArray out;
    // The script reads the file without the program's own loader, so an error made alike in Save
    // and Load would still show up here.
    const int rc = testkit::runTool(
        QStringLiteral("python3"),
        {testkit::sourceDir() + QStringLiteral("/vantrel/core/tests/check_vnt.py"), path(QStringLiteral("check.vnt"))},
        &out);
    EXPECT_EQ(rc, 0) << out.toStdString();
    EXPECT_THAT(out.toStdString(), testing::HasSubstr("records " + std::to_string(project.GetObjectNum())));
    EXPECT_THAT(out.toStdString(), testing::HasSubstr("CVantrelProjectCatalog"));
}

TEST_F(TaskFile, FailedSaveKeepsTheLastGoodFileAndSaysSo)
{
    CVantrelProject project;
    fill(project);
    const QString file = path(QStringLiteral("keep.vnt"));
    project.Save(nullptr, file);
    const QByteArray good = readAll(file);
    ASSERT_FALSE(good.isEmpty());

    // From here on every save of this project fails, since this object is written along with the
    // others.
    project.AppendInforObject(new CUnwritableObject);
    CReport report;
    CDiggerContex context(&project, &report);
    project.Save(&context, file);
    EXPECT_EQ(context.m_nStatus, kContextFailed);
    ASSERT_EQ(report.GetRecordCount(), 1);
    EXPECT_EQ(report.Records()[0].code, 3);
    EXPECT_EQ(report.Records()[0].text, QStringLiteral("文件保存错误"));
    EXPECT_EQ(report.Records()[0].userMessage1, QStringLiteral("CVantrelProject::Save"));
    // The failed save must leave the earlier file byte for byte as it was, so the new content may
    // not be written straight over it.
    EXPECT_EQ(readAll(file), good);
    EXPECT_THAT(QDir(m_dir.path()).entryList(QDir::Files), ElementsAre(QStringLiteral("keep.vnt")))
        << "no temporary file is left behind";

    // A target that cannot be replaced (a folder of that name) is the same failure.
    QDir(m_dir.path()).mkdir(QStringLiteral("taken.vnt"));
    CDiggerContex second(&project, &report);
    // An empty store has no object that could fail, so the failure can come only from the folder
    // that bears the target's name.
    CVantrelProject().Save(&second, path(QStringLiteral("taken.vnt")));
    EXPECT_EQ(second.m_nStatus, kContextFailed);
    // The report is shared with the first failure and already holds its record, so only the last
    // one belongs to this save.
    EXPECT_EQ(report.Records().last().code, 3);
}

// Texts a drawing brings may hold what XML cannot carry (U+FFFF, U+FFFE, C0 controls): the task still saves,
// each such character written as U+FFFD and the person told once.
TEST_F(TaskFile, TextsXmlCannotCarryAreSavedAsReplacementCharacters)
{
    CVantrelProject saved;
    ASSERT_EQ(saved.InitialProject(), 0);
    // Three characters here cannot be written: U+FFFF, U+FFFE and U+0001. The tab is allowed in
    // XML and must come back as it is.
    const QString name = QStringLiteral("图\uFFFF纸\uFFFE") + QChar(0x01) + QStringLiteral("a\tb");
    const CInforDbObjectID first = addWindow(saved, name, 0);
    const CInforDbObjectID second = addWindow(saved, QString(QChar(0x1F)), 1);
    saved.m_drawingWindows = {first, second};
    CReport report;
    CDiggerContex context(&saved, &report);
    saved.Save(&context, path(QStringLiteral("odd.vnt")));
    ASSERT_EQ(context.m_nStatus, kContextOk);
    // One notice covers both windows, with the sum of 3 + 1 = 4 characters. Its code is -1 and the
    // status stays ok, so replacing characters does not count as a failed save.
    ASSERT_EQ(report.GetRecordCount(), 1);
    EXPECT_EQ(report.Records()[0].code, -1);
    EXPECT_TRUE(report.Records()[0].text.contains(QStringLiteral("4 个字符"))) << report.Records()[0].text.toStdString();

    CVantrelProject loaded;
    CDiggerContex loadContext(&loaded);
    loaded.Load(&loadContext, path(QStringLiteral("odd.vnt")));
    ASSERT_EQ(loadContext.m_nStatus, kContextOk);
    // A window that was not loaded gives a readable text, so the comparison fails with a clear
    // message instead of using a null pointer.
    const auto fileNameOf = [&](const CInforDbObjectID& id) {
        const HlSmartPtr<CDrawingWindow> window(loaded.FromHandle(id.GetHandle()).SafeOpenObject(0));
        return window ? window->GetFileName() : QStringLiteral("<missing>");
    };
    EXPECT_EQ(fileNameOf(first), QStringLiteral("图\uFFFD纸\uFFFD\uFFFDa\tb"));
    EXPECT_EQ(fileNameOf(second), QStringLiteral("\uFFFD"));
}

// Counts flushes without passing them on; the records are still kept by the base class.
class FlushCountingReport : public CReport {
public:
    void Flush() override { ++flushes; }
    int flushes = 0;
};

TEST_F(TaskFile, ObjectThatCannotBeOpenedIsReportedAtOnce)
{
    CVantrelProject project;
    const CInforDbObjectID id(project.AppendInforObject(new CProportionList));
    // The id outlives its object, which gives SaveObject an entry that it cannot open.
    project.RemoveInforObject(id);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // SaveObject is called here without Save around it, so the test must build the stream and hang
    // it into the context itself.
    TaskFileStream stream;
    stream.file = &buffer;
    FlushCountingReport report;
    CDiggerContex context(&project, &report);
    context.m_pTaskFileStream = &stream;
    EXPECT_EQ(project.SaveObject(id, &context), -1);
    ASSERT_EQ(report.GetRecordCount(), 1);
    EXPECT_EQ(report.Records()[0].code, 7);
    EXPECT_EQ(report.Records()[0].text, QStringLiteral("??"));
    EXPECT_EQ(report.Records()[0].userMessage1, QStringLiteral("CVantrelProject::SaveObject"));
    // The single flush shows that the error is brought out at once and does not wait for the end
    // of the save.
    EXPECT_EQ(report.flushes, 1);
    EXPECT_TRUE(buffer.data().isEmpty());
    EXPECT_EQ(project.SaveObject(id, nullptr), -1) << "outside a save";
}

TEST(TaskFileLine, EndsAtLineEndsOrTheLimit)
{
    // Each case names the line returned and the bytes left over, because the caller reads on from
    // there. A limit reached first leaves the line end unread, as in "abcde"; in "abcd" the pair
    // CR LF is taken whole even though its LF lies past the limit of 5. Of two CRs only the first
    // ends the line.
    const struct {
        QByteArray bytes;
        int limit;
        QByteArray first, rest;
    } cases[] = {
        {"xref 1\nnext", 256, "xref 1", "next"},   {"xref 1\r\nnext", 256, "xref 1", "next"},
        {"xref 1\rnext", 256, "xref 1", "next"},   {"xref 1\r", 256, "xref 1", ""},
        {"%VNT- 1 and more", 5, "%VNT-", " 1 and more"}, {"", 20, "", ""},
        {"abcde\nx", 5, "abcde", "\nx"},             {"abcd\r\nx", 5, "abcd", "x"},
        {"ab\r\r\nx", 256, "ab", "\r\nx"},
    };
    for (const auto& c : cases) {
        QBuffer buffer;
        // The data must be set before the buffer is opened, since QBuffer does not take new data
        // while open.
        buffer.setData(c.bytes);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(ReadTaskLine(buffer, c.limit), c.first) << c.bytes.toStdString();
        // Must follow the call above, as it reads whatever that call has left.
        EXPECT_EQ(buffer.readAll(), c.rest) << c.bytes.toStdString();
    }
}

TEST_F(TaskFile, MissingFileIsReportedNotThrown)
{
    CVantrelProject project;
    CReport report;
    CDiggerContex context(&project, &report);
    EXPECT_NO_THROW(project.Load(&context, path(QStringLiteral("none.vnt"))));
    EXPECT_EQ(context.m_nStatus, kContextFailed);
    ASSERT_EQ(report.GetRecordCount(), 1);
    EXPECT_EQ(report.Records()[0].code, 2);
    EXPECT_EQ(report.Records()[0].text, path(QStringLiteral("none.vnt")) + QStringLiteral(":   文件打开错误 (文件不存在)"));
    EXPECT_EQ(report.Records()[0].userMessage1, QStringLiteral("CVantrelProject::Load"));
    // Without a context there is nowhere to put the error, and the call must still return
    // normally.
    EXPECT_NO_THROW(project.Load(nullptr, path(QStringLiteral("none.vnt"))));
}

}  // namespace
