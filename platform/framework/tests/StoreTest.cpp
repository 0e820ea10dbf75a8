// The object store, its handles and the checked down-casts.
#include "platform/framework/Configs.h"
#include "platform/framework/FieldXml.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/Progress.h"
#include "platform/framework/UserPreference.h"
#include "platform/xml/XmlDocument.h"

#include <gmock/gmock.h>

#include <QMap>

namespace {

// Exercises the object store from single handles up to a whole save and load. Objects are
// reference counted: the store holds one reference, each smart handle another, and an id reaches
// the object through its stub. Saving writes the objects first, because the cross-reference
// entries carry the offsets that this yields. Loading runs the other way: append the entries, load
// and bind the objects, then set the trailer. Some tests change the shared user preferences or
// save named configurations that later steps read back.
TEST(TypedHandle, WrongDownCastThrowsAndKeepsTheReferenceCount)
{
    CInforProject store;
    auto* dwg = new CDwgSettingConfig;
    const CInforDbObjectID id(store.AppendInforObject(dwg));
    ASSERT_FALSE(id.IsNull());
    HlSmartPtr<CInforObject> generic = id.SafeOpenObject(0);
    const int before = dwg->RefCount();
    EXPECT_EQ(before, 2);  // the store and the generic handle

    // Declared outside the try block so that its state can be checked after the throw.
    HlSmartPtr<CPdfSettingConfig> typed;
    try {
        typed = generic;
        FAIL() << "no exception";
    } catch (const HlErrorNotThatKindOfClass& e) {
        EXPECT_EQ(e.ObjectClass(), CDwgSettingConfig::GetThisClass());
        EXPECT_EQ(e.WantedClass(), CPdfSettingConfig::GetThisClass());
        EXPECT_EQ(e.Code(), 6);
    }
    EXPECT_TRUE(typed.IsNull());
    EXPECT_EQ(dwg->RefCount(), before);
    // The converting constructor has to refuse like the assignment does, and a reference taken
    // before the throw would show up in the count below.
    EXPECT_THROW(HlSmartPtr<CPrintSettingConfig>{generic}, HlErrorNotThatKindOfClass);
    EXPECT_EQ(dwg->RefCount(), before);

    HlSmartPtr<CSettingConfig> base(generic);  // up the hierarchy: fine
    HlSmartPtr<CDwgSettingConfig> exact(base);
    EXPECT_EQ(exact.get(), dwg);
    // One more reference each for base and exact: 2 + 2 = 4. Releasing exact then leaves 3.
    EXPECT_EQ(dwg->RefCount(), before + 2);
    exact.Release();
    EXPECT_TRUE(exact.IsNull());
    EXPECT_EQ(dwg->RefCount(), before + 1);
}

TEST(TypedHandle, EmptyConvertsToEmptyAndPlainPointerAssignmentMovesTheReference)
{
    HlSmartPtr<CInforObject> empty;
    HlSmartPtr<CInforDiggerConfig> typed(empty);
    EXPECT_TRUE(typed.IsNull());

    // A kept object counts one reference of its own, so losing the last handle brings it back to
    // 1, not 0, and an object on the stack is not deleted.
    HlKeptObject<CInforDiggerConfig> a, b;
    typed = &a;
    EXPECT_EQ(a.RefCount(), 2);
    // Assignment has to release the old object as well as take the new one: a goes from 2 to 1
    // while b goes from 1 to 2.
    typed = &b;
    EXPECT_EQ(a.RefCount(), 1);
    EXPECT_EQ(b.RefCount(), 2);
    typed = static_cast<CInforDiggerConfig*>(nullptr);
    EXPECT_EQ(b.RefCount(), 1);
}

TEST(Store, HandlesAreUniqueAndIdsSurviveRemoveAndPurge)
{
    CInforProject store;
    auto* first = new CProportionList;
    auto* second = new CProportionList;
    const CInforDbObjectID a(store.AppendInforObject(first));
    const CInforDbObjectID b(store.AppendInforObject(second));
    EXPECT_NE(a.GetHandle(), b.GetHandle());
    EXPECT_EQ(store.FromHandle(b.GetHandle()), b);
    // The textual form of a handle must lead back to the same entry as the number does.
    EXPECT_EQ(store.FromHandle(CInfoHandle(b.GetHandle().ToAscii())), b);
    EXPECT_EQ(store.AppendInforObject(first), nullptr) << "an object is stored once";
    EXPECT_EQ(store.AppendInforObject(static_cast<CInforObject*>(nullptr)), nullptr);

    // Removing only marks the entry as erased. The object stays in the store until Purge, but a
    // plain open gives null and the object count leaves it out.
    EXPECT_EQ(store.RemoveInforObject(a), 0);
    EXPECT_TRUE(a.IsErased());
    EXPECT_NE(store.RemoveInforObject(a), 0) << "nothing left to erase";
    EXPECT_TRUE(a.SafeOpenObject(0).IsNull());
    EXPECT_EQ(store.GetObjectNum(), 1);

    // Passing true as the second argument opens erased objects too. This handle now holds a second
    // reference beside the store's.
    HlSmartPtr<CInforObject> stillHeld = a.SafeOpenObject(0, true);
    // Purge gives up the store's reference and returns how many objects it dropped. The count
    // falls from 2 to 1, so first may still be read until stillHeld is released.
    EXPECT_EQ(store.Purge(), 1);
    EXPECT_EQ(first->RefCount(), 1) << "the holder keeps the purged object alive";
    stillHeld.Release();
    EXPECT_TRUE(a.IsErased());
    // After the purge even an open that accepts erased objects finds nothing, yet the id itself
    // can still be asked.
    EXPECT_TRUE(a.SafeOpenObject(0, true).IsNull());

    // This drops only the way from handle to id. The object is not erased, so the id held here
    // still opens it.
    EXPECT_TRUE(store.RemoveHandle(b));
    EXPECT_TRUE(store.FromHandle(b.GetHandle()).IsNull());
    EXPECT_FALSE(b.SafeOpenObject(0).IsNull());
}

TEST(Store, EntriesFromAFileTakeTheirHandleOnceAndAreBoundLater)
{
    CInforProject store;
    // Such an entry has offset, two small numbers and handle but no object yet, so opening it
    // gives null until BindInforObject supplies one.
    CInforDbStub* stub = store.AppendInforObject(120, 3, 4, 0x2A);
    ASSERT_NE(stub, nullptr);
    EXPECT_EQ(store.AppendInforObject(130, 0, 0, 0x2A), nullptr) << "duplicate handle";
    EXPECT_EQ(store.AppendInforObject(130, 0, 0, 0), nullptr) << "handle 0";
    const CInforDbObjectID id(stub);
    EXPECT_TRUE(id.SafeOpenObject(0).IsNull());
    auto* config = new CPltSettingConfig;
    EXPECT_EQ(store.BindInforObject(id, config), 0);
    // A refused bind does not take the object over, so the handle here keeps spare owned and frees
    // it at the end of the test.
    const HlSmartPtr<CPltSettingConfig> spare(new CPltSettingConfig);
    EXPECT_NE(store.BindInforObject(id, spare.get()), 0) << "bound already";
    EXPECT_EQ(HlSmartPtr<CPltSettingConfig>(id.SafeOpenObject(1)).get(), config);
    // New objects never reuse a handle read from a file.
    const CInforDbObjectID next(store.AppendInforObject(new CPltSettingConfig));
    // The handle 0x2A, 42 in decimal, pushes the store's numbering on: the next object must get 43
    // or more.
    EXPECT_GT(next.GetHandle().Value(), 0x2Au);
}

TEST(ClassFactory, CreatesOnlyKnownClasses)
{
    // The factory returns a plain pointer that the caller owns until a store takes it. Abstract,
    // unknown and empty class names give null instead.
    std::unique_ptr<CInforObject> known(CRuntimeClass::CreateObject(QStringLiteral("CPrintSettingConfig")));
    ASSERT_TRUE(known);
    EXPECT_TRUE(known->IsKindOf(CSettingConfig::GetThisClass()));
    EXPECT_EQ(CRuntimeClass::CreateObject(QStringLiteral("CSettingConfig")), nullptr) << "abstract";
    EXPECT_EQ(CRuntimeClass::CreateObject(QStringLiteral("QObject")), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject(QString()), nullptr);
}

// A store that "writes a file" into memory the way a task file does: one XML record per object, then the
// cross-reference entries; reading appends the entries and loads each object by its class name.
class MemoryStore : public CInforProject {
public:
    // Stands for one object in the file. The class name is kept beside the XML because loading
    // must create the object before it can read its fields.
    struct Record {
        QString className;
        QByteArray xml;
    };
    QList<Record> records;
    // One cross-reference entry; offset is an index into records here, not a byte position.
    struct Xref {
        qint32 offset;
        int small1, small2;
        quint64 handle;
    };
    QList<Xref> xref;

    // Returns the index of the new record as its offset. The first object saved gets 0, so 0 is a
    // valid offset and failure needs a negative value.
    qint32 SaveObject(const CInforDbObjectID& id, CDiggerContex*) override
    {
        HlSmartPtr<CInforObject> object = id.SafeOpenObject(0);
        records.append({object->GetRuntimeClass()->ClassName(), ObjectElementXml(*object, 1)});
        return qint32(records.size() - 1);
    }
    qint64 WriteXrefEntry(qint32 offset, int small1, int small2, quint64 handle, CDiggerContex*) override
    {
        xref.append({offset, small1, small2, handle});
        return xref.size();
    }
    // Creates the object from the recorded class name, reads its fields and binds it to the id
    // that already exists, which is how handles stay the same across a save and load. An unknown
    // class or a failed read gives -1 and leaves the id unbound.
    int LoadObject(CInforDbObjectID& id, CDiggerContex* context) override
    {
        const Record& record = (*source).records[id.Stub()->fileOffset];
        std::unique_ptr<CInforObject> object(CRuntimeClass::CreateObject(record.className));
        xml::ParseOptions options;
        options.dropBlankText = true;
        const xml::Document document = xml::Document::parseMemory(record.xml, options);
        if (!object || object->LoadFromXML(document.root(), context, nullptr) != 1)
            return -1;
        // The store takes the object over, so the unique_ptr must let go of it or it would be
        // deleted twice.
        return BindInforObject(id, object.release());
    }
    // The store whose records are read. It is not owned, must outlive the loading and has to be
    // set before LoadObjects, since LoadObject dereferences it unchecked.
    const MemoryStore* source = nullptr;
};

TEST(Store, InitialThenSaveAndLoadKeepsConfigurationsAndHandles)
{
    // Set before Initial, which takes its configurations from these shared preferences. The last
    // line of the test puts the defaults back for the tests that follow.
    MainUserPreference::m_cPrintSettingConfig.m_strPrinterName = QStringLiteral("绘图仪");
    MemoryStore written;
    ASSERT_EQ(written.Initial(CInforProject::kLastSettings), 0);
    EXPECT_EQ(written.Initial(CInforProject::kLastSettings), 0) << "a second run adds nothing";
    EXPECT_EQ(written.GetObjectNum(), 8);  // the trailer and seven configurations
    auto* dwg = new CDwgSettingConfig;
    dwg->m_strFontFolder = QStringLiteral("/fonts");
    // AssignHandle puts the object into the store; only then does it have an id that can be
    // registered as a custom configuration.
    ASSERT_EQ(dwg->AssignHandle(&written), 0);
    written.AddCustomConfigId(dwg->ObjectId());
    written.SetCurrentIndustry(QStringLiteral("机械"));

    CDiggerContex context(&written);
    // The eight objects from Initial and the custom configuration make nine records and, below,
    // nine entries.
    EXPECT_EQ(written.SaveObjects(&context), 9);
    EXPECT_EQ(written.SaveXrefSection(&context), 9);

    MemoryStore read;
    read.source = &written;
    for (const MemoryStore::Xref& entry : written.xref)
        ASSERT_NE(read.AppendInforObject(entry.offset, entry.small1, entry.small2, entry.handle), nullptr);
    CDiggerContex readContext(&read);
    EXPECT_EQ(read.LoadObjects(&readContext), 9);
    // Has to follow LoadObjects, because the trailer is itself one of the loaded objects and the
    // lookups below go through it.
    ASSERT_EQ(read.SetTrailer(), 0);

    EXPECT_EQ(read.GetCurrentIndustry(), QStringLiteral("机械"));
    EXPECT_EQ(read.PrintSettingConfig().GetHandle(), written.PrintSettingConfig().GetHandle());
    HlSmartPtr<CPrintSettingConfig> print(read.PrintSettingConfig().SafeOpenObject(0));
    EXPECT_EQ(print->m_strPrinterName, QStringLiteral("绘图仪"));
    HlSmartPtr<CDwgSettingConfig> custom(read.FindCustomConfig(QStringLiteral("CDwgSettingConfig")));
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->m_strFontFolder, QStringLiteral("/fonts"));
    EXPECT_TRUE(read.FindCustomConfig(QStringLiteral("CPltSettingConfig")).IsNull());
    MainUserPreference::m_cPrintSettingConfig = CPrintSettingConfig();
}

TEST(Store, AFailedObjectFailsTheWholeSave)
{
    // The override reports -1 for its only object. SaveObjects must return that failure instead of
    // a count of saved objects and mark the context as failed too.
    struct FailingStore : CInforProject {
        qint32 SaveObject(const CInforDbObjectID&, CDiggerContex*) override { return -1; }
    } store;
    store.AppendInforObject(new CPltSettingConfig);
    CDiggerContex context(&store);
    EXPECT_EQ(store.SaveObjects(&context), -1);
    EXPECT_EQ(context.m_nStatus, kContextFailed);
}

}  // namespace

namespace {

TEST(Store, InitialFromANamedConfigurationAndSyncBack)
{
    CPrintSettingConfig print;
    print.m_nHorzGap = 21;
    // Saved under a name first, so that Initial has a configuration to find. It holds only the
    // print settings; the other kinds are absent.
    ASSERT_TRUE(print.Save(QStringLiteral("造船")));
    CInforProject store;
    ASSERT_EQ(store.Initial(QStringLiteral("造船")), 0);
    EXPECT_EQ(store.GetCurrentIndustry(), QStringLiteral("造船"));
    EXPECT_EQ(HlSmartPtr<CPrintSettingConfig>(store.PrintSettingConfig().SafeOpenObject(0))->m_nHorzGap, 21);
    // Kinds the configuration lacks start from the user's current settings.
    EXPECT_EQ(HlSmartPtr<CPdfConvertConfig>(store.PdfConvertConfig().SafeOpenObject(0))
                  ->Compare(MainUserPreference::m_cPdfConvertConfig),
              0u);

    // Changes the store's own copy. The 50 can reach the second name only if SyncConfigsTo writes
    // from the store and not from the user's preferences.
    HlSmartPtr<CPdfConvertConfig>(store.PdfConvertConfig().SafeOpenObject(1))->m_nPdfMarginTop = 50;
    ASSERT_EQ(store.SyncConfigsTo(QStringLiteral("造船2")), 0);
    CPdfConvertConfig pdf;
    ASSERT_TRUE(pdf.Load(QStringLiteral("造船2")));
    EXPECT_EQ(pdf.m_nPdfMarginTop, 50);
    CPrintSettingConfig printCopy;
    ASSERT_TRUE(printCopy.Load(QStringLiteral("造船2")));
    // The unchanged 21 must be copied as well, so the new name gets the settings that came from
    // the old one.
    EXPECT_EQ(printCopy.m_nHorzGap, 21);
    // A name that would lead out of the configuration folder is refused with -1.
    EXPECT_EQ(store.SyncConfigsTo(QStringLiteral("../造船")), -1);
}

}  // namespace
