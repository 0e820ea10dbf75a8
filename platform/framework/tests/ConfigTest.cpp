// Configuration kinds: XML round trips, Compare bits, named configurations on disk.
#include "FieldMutator.h"
#include "platform/framework/Configs.h"
#include "platform/framework/HostWindow.h"
#include "platform/system/Folders.h"
#include "platform/testkit/TestEnv.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <memory>

namespace {

// Tests the configuration kinds through their shared interface: XML round trips, cloning, the bits
// Compare returns, and saving and loading under a configuration name. The generic tests take one
// object of each kind from populatedKinds and let FieldMutator change its fields, so they need no
// knowledge of a particular kind. The later tests pin exact Compare bits for two kinds and then
// work on real files, where Save has to come before any step that damages, deletes or adds files.
// Failed loads are checked by what they leave in memory as well as by their return value.
CInforField namedField(const QString& name)
{
    CInforField field;
    field.m_strName = name;
    field.m_strDisplayName = name;
    return field;
}

CBomDefine namedDefine(const QString& name)
{
    CBomDefine define;
    define.m_strName = name;
    return define;
}

// Every kind, with its lists filled so that the fields of their records are reached too.
std::vector<std::unique_ptr<CSettingConfig>> populatedKinds()
{
    std::vector<std::unique_ptr<CSettingConfig>> kinds;
    kinds.emplace_back(new CWaterMarkConfig);
    kinds.emplace_back(new CPrintSettingConfig);
    kinds.emplace_back(new CPdfConvertConfig);
    auto papers = std::make_unique<CCandidatePaperList>();
    papers->m_papers.append(CCandidatePaper{});
    kinds.push_back(std::move(papers));
    kinds.emplace_back(new CProportionList);
    kinds.emplace_back(new CPredefineDrawingFormList);
    auto digger = std::make_unique<CInforDiggerConfig>();
    CInforTableConfig table;
    table.m_strName = QStringLiteral("标题栏");
    table.m_fields.append(namedField(QStringLiteral("图号")));
    digger->m_tables.append(table);
    kinds.push_back(std::move(digger));
    // Copies the table already placed in the digger, so the same content is tested both nested in
    // its parent and as a configuration of its own.
    auto tableKind = std::make_unique<CInforTableConfig>(table);
    kinds.push_back(std::move(tableKind));
    auto bom = std::make_unique<CBOMConfig>();
    CBomDefine define;
    define.m_strName = QStringLiteral("明细");
    define.m_cFilter.m_conditions.append(CConditionalStatement{});
    define.m_userClasses.append(CUserClassifyDefine{});
    // Needs the class record appended just before, since index 0 does not exist in an empty list.
    // This reaches conditions two lists deep, apart from those of the filter.
    define.m_userClasses[0].m_conditions.append(CConditionalStatement{});
    define.m_sumExpressions.append(CSumExpressionDefine{});
    // The list takes a copy, so every nested list of the definition has to be filled before this
    // point.
    bom->m_bomDefines.append(define);
    kinds.push_back(std::move(bom));
    kinds.emplace_back(new CDwgSettingConfig);
    kinds.emplace_back(new CDwgOutputConfig);
    kinds.emplace_back(new CPdfSettingConfig);
    kinds.emplace_back(new CPltSettingConfig);
    return kinds;
}

// Asks the object for its runtime class, so a base reference still yields the concrete kind's
// name. The round trip test also creates its second object from this name.
QString kindName(const CSettingConfig& config) { return config.GetRuntimeClass()->ClassName(); }

TEST(Configs, EveryKindRoundTripsThroughXml)
{
    for (const auto& original : populatedKinds()) {
        // Fields are changed before writing; with default values, a field lost from the XML would
        // go unnoticed because the fresh object holds the same default.
        FieldMutator all(FieldMutator::kAll);
        original->Fields(all);
        std::unique_ptr<CSettingConfig> fresh(static_cast<CSettingConfig*>(
            CRuntimeClass::CreateObject(kindName(*original))));
        // Stops before the pointer is used if no object could be created from the class name.
        ASSERT_TRUE(fresh) << qPrintable(kindName(*original));
        ASSERT_TRUE(fresh->FromXml(original->ToXml())) << qPrintable(kindName(*original));
        EXPECT_EQ(fresh->Compare(*original), 0u) << qPrintable(kindName(*original));
    }
}

TEST(Configs, CompareIsZeroForCopiesAndNonZeroForEveryChangedField)
{
    for (const auto& original : populatedKinds()) {
        std::unique_ptr<CSettingConfig> copy(original->Clone());
        EXPECT_EQ(copy->Compare(*original), 0u);
        const int leaves = LeafCount(*original);
        // With no leaves the loop below would run zero times and the test would pass without
        // checking anything.
        ASSERT_GT(leaves, 0);
        for (int i = 0; i < leaves; ++i) {
            // Each round starts from a new clone, so exactly one leaf differs and a zero result
            // points to the field named in the message.
            std::unique_ptr<CSettingConfig> changed(original->Clone());
            FieldMutator one(i);
            changed->Fields(one);
            EXPECT_NE(changed->Compare(*original), 0u)
                << qPrintable(kindName(*original)) << " field " << qPrintable(one.ChangedPath());
        }
    }
}

TEST(Configs, CopiesAreIndependent)
{
    CPrintSettingConfig a;
    a.m_cWaterMarkConfig.m_strText = QStringLiteral("机密");
    // The watermark settings are nested inside the print settings; changing them in the copy must
    // leave the source's text as it was.
    CPrintSettingConfig b = a;
    b.m_cWaterMarkConfig.m_strText = QStringLiteral("草图");
    EXPECT_EQ(a.m_cWaterMarkConfig.m_strText, QStringLiteral("机密"));
    CPrintSettingConfig c;
    c.Assign(b);
    EXPECT_EQ(c.Compare(b), 0u);
    // Another kind is treated differently by the two calls: Assign throws, while Compare returns a
    // value with every bit set, so any bit a caller tests reads as changed.
    EXPECT_THROW(c.Assign(CPdfConvertConfig()), HlErrorNotThatKindOfClass);
    EXPECT_EQ(c.Compare(CPdfConvertConfig()), ~0u);
}

// Two tables with one field each, because the cases index table 1 as well as the first field of
// table 0.
CInforDiggerConfig sampleDigger()
{
    CInforDiggerConfig config;
    for (const char* name : {"标题栏", "明细表"}) {
        CInforTableConfig table;
        table.m_strName = QString::fromUtf8(name);
        table.m_fields.append(namedField(QStringLiteral("图号")));
        config.m_tables.append(table);
    }
    return config;
}

struct DiggerCase {
    const char* what;
    std::function<void(CInforDiggerConfig&)> change;
    // The exact value Compare must return, so an extra bit fails the case just as a missing one
    // does.
    unsigned bits;
};

TEST(Configs, ExtractionConfigurationTellsRenamesFromReExtraction)
{
    // A new table name gives 0x2, other table settings or a different number of tables 0x4, and
    // anything in a table's fields 0x8. Changes combine by OR: the last case renames a table and
    // alters its direction, so 0x2 | 0x4 = 0x6.
    const DiggerCase cases[] = {
        {"table renamed", [](CInforDiggerConfig& c) { c.m_tables[1].m_strName = QStringLiteral("签字表"); }, 0x2},
        {"table flags", [](CInforDiggerConfig& c) { c.m_tables[0].m_nFlags |= CInforTableConfig::kInactive; }, 0x4},
        {"dock position", [](CInforDiggerConfig& c) { c.m_tables[0].m_nDockPosition = 3; }, 0x4},
        {"offset", [](CInforDiggerConfig& c) { c.m_tables[0].m_dOffsetX = 1.5; }, 0x4},
        {"rows per segment", [](CInforDiggerConfig& c) { c.m_tables[0].m_nSegmentRows = 20; }, 0x4},
        {"table added", [](CInforDiggerConfig& c) { c.m_tables.append(CInforTableConfig{}); }, 0x4},
        {"field name", [](CInforDiggerConfig& c) { c.m_tables[0].m_fields[0].m_strName = QStringLiteral("名称"); }, 0x8},
        {"field options", [](CInforDiggerConfig& c) { c.m_tables[0].m_fields[0].m_nOptions = CInforField::kKey; }, 0x8},
        {"field box", [](CInforDiggerConfig& c) { c.m_tables[0].m_fields[0].m_dRight = 30; }, 0x8},
        {"field added", [](CInforDiggerConfig& c) { c.m_tables[0].m_fields.append(CInforField{}); }, 0x8},
        {"rename and move", [](CInforDiggerConfig& c) {
             c.m_tables[0].m_strName = QStringLiteral("标题");
             c.m_tables[0].m_nDirection = 1;
         }, 0x6},
    };
    const CInforDiggerConfig original = sampleDigger();
    for (const DiggerCase& c : cases) {
        CInforDiggerConfig changed = original;
        c.change(changed);
        EXPECT_EQ(changed.Compare(original), c.bits) << c.what;
    }
}

TEST(Configs, DwgSettingsSetTheReloadBitOnlyForFieldsThatNeedAReload)
{
    const CDwgSettingConfig original;
    // Five of the changes must return 0x4 and the line weight switch only 0x1. Comparing for
    // equality also proves that the switch leaves the 0x4 bit clear.
    const std::pair<std::function<void(CDwgSettingConfig&)>, unsigned> cases[] = {
        {[](CDwgSettingConfig& c) { c.m_strFontFolder = QStringLiteral("/f"); }, 0x4},
        {[](CDwgSettingConfig& c) { c.m_strSubstituteFont = QStringLiteral("simsun"); }, 0x4},
        {[](CDwgSettingConfig& c) { c.m_strFrameLayers = QStringLiteral("TK"); }, 0x4},
        {[](CDwgSettingConfig& c) { c.m_strPlotStyleFile = QStringLiteral("mono.ctb"); }, 0x4},
        {[](CDwgSettingConfig& c) { c.m_dBindingEdgeWidth = 20; }, 0x4},
        {[](CDwgSettingConfig& c) { c.m_bUseLineWeight = 0; }, 0x1},
    };
    for (const auto& [change, bits] : cases) {
        CDwgSettingConfig changed = original;
        change(changed);
        EXPECT_EQ(changed.Compare(original), bits);
    }
}

TEST(NamedConfiguration, SaveAndLoadByNameUnderTheConfigurationFolder)
{
    CPrintSettingConfig saved;
    saved.m_strPrinterName = QStringLiteral("HP 绘图仪");
    saved.m_nHorzGap = 12;
    ASSERT_TRUE(saved.Save(QStringLiteral("机械行业")));
    // The path is spelled out instead of asking NamedConfigFolder, which pins the layout on disk:
    // one folder per configuration name, and in it a file named after the class.
    const QString file = sys::folders::localAppData() +
                         QStringLiteral("/Harlune/Vantrel/1.0/config/机械行业/CPrintSettingConfig.xml");
    ASSERT_TRUE(QFile::exists(file));
    REQUIRE_TOOL("xmllint");
    // With --noout xmllint only parses the file, and exit code 0 means it is well formed, Chinese
    // text and folder name included.
    EXPECT_EQ(testkit::runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);

    CPrintSettingConfig loaded;
    ASSERT_TRUE(loaded.Load(QStringLiteral("机械行业")));
    EXPECT_EQ(loaded.Compare(saved), 0u);
    EXPECT_FALSE(loaded.Load(QStringLiteral("没有这个配置")));
    EXPECT_EQ(loaded.Compare(saved), 0u) << "a failed load changes nothing";
}

TEST(NamedConfiguration, NamesThatLeaveTheFolderAreRefused)
{
    CPltSettingConfig config;
    // Covers parent steps, both kinds of separator, the empty name and an absolute path; "a\\b"
    // holds a single backslash.
    for (const char* name : {"..", "../x", "a/b", "a\\b", "", "/tmp"})
        EXPECT_FALSE(config.Save(QString::fromUtf8(name))) << name;
}

TEST(NamedConfiguration, BrokenFileIsRefusedAndChangesNothing)
{
    CPdfSettingConfig config;
    // Saving first creates the folder and a valid file, which is then overwritten with XML cut off
    // inside the Resolution element.
    ASSERT_TRUE(config.Save(QStringLiteral("坏")));
    QFile file(NamedConfigFolder(QStringLiteral("坏")) + QStringLiteral("/CPdfSettingConfig.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<CPdfSettingConfig><Resolution>3");
    file.close();
    // Set after the save and different from the 3 in the broken file, so a partly applied load
    // would show up here.
    config.m_nResolution = 99;
    EXPECT_FALSE(config.Load(QStringLiteral("坏")));
    EXPECT_EQ(config.m_nResolution, 99);
}

TEST(NamedConfiguration, SummaryTablesAreOneFileEachAndKeepTheirOrder)
{
    CBOMConfig saved;
    for (const char* name : {"装配明细", "标准件", "外购件"})
        saved.m_bomDefines.append(namedDefine(QString::fromUtf8(name)));
    EXPECT_EQ(saved.m_bomDefines[0].m_nDefaultSortField, -1);  // a new definition: no default sort
    saved.m_bomDefines[0].m_keywords = QStringList{QStringLiteral("材料"), QStringLiteral("名称")};
    saved.m_bomDefines[0].m_nDefaultSortField = 2;
    saved.m_bomDefines[0].m_nDefaultSortDirection = 1;
    ASSERT_TRUE(saved.Save(QStringLiteral("汇总")));
    QDir boms(NamedConfigFolder(QStringLiteral("汇总")) + QStringLiteral("/BOMs"));
    EXPECT_EQ(boms.entryList(QDir::Files).size(), 3);

    CBOMConfig loaded;
    ASSERT_TRUE(loaded.Load(QStringLiteral("汇总")));
    EXPECT_EQ(loaded.Compare(saved), 0u);
    ASSERT_NE(loaded.GetBomDefineFromName(QStringLiteral("装配明细")), nullptr);
    EXPECT_EQ(loaded.GetBomDefineFromName(QStringLiteral("装配明细"))->m_nDefaultSortDirection, 1);
    // This is only the beginning of 装配明细, so the lookup has to match whole names.
    EXPECT_EQ(loaded.GetBomDefineFromName(QStringLiteral("装配")), nullptr);
    loaded.m_bomDefines[0].m_nDefaultSortField = 1;
    EXPECT_NE(loaded.Compare(saved), 0u);

    // Deleting a definition's file removes the definition.
    ASSERT_TRUE(boms.remove(QStringLiteral("标准件.xml")));
    // The object still holds three definitions, so a result of two shows that Load replaces the
    // list and does not append to it.
    ASSERT_TRUE(loaded.Load(QStringLiteral("汇总")));
    ASSERT_EQ(loaded.m_bomDefines.size(), 2);
    // Sorting by file name would put 外购件 first, as 外 has a lower code point than 装. Finding it at
    // index 1 shows that the saved order survives.
    EXPECT_EQ(loaded.m_bomDefines[1].m_strName, QStringLiteral("外购件"));

    // A definition removed from the configuration leaves its folder on the next save.
    loaded.m_bomDefines.removeFirst();
    ASSERT_TRUE(loaded.Save(QStringLiteral("汇总")));
    EXPECT_EQ(boms.entryList(QDir::Files), QStringList{QStringLiteral("外购件.xml")});
}

// Definition files that cannot be read are never deleted by a save, and the output pane names them once.
TEST(NamedConfiguration, UnreadableSummaryTableFilesAreKeptAndNamedOnce)
{
    // Registers itself as the host window while in scope and clears the registration in its
    // destructor, so no pointer to this local object stays behind. Records are copied out of each
    // report, not kept by pointer.
    struct Pane : CHostMainWindow {
        Pane() { SetHostMainWindow(this); }
        ~Pane() override { SetHostMainWindow(nullptr); }
        void OutPutMsg(const CReport* report) override { records += report->Records(); }
        void SendMeterMessage(int, long long, const QString&) override {}
        QList<CReportRecord> records;
    } pane;
    const QString name = QStringLiteral("外来");
    CBOMConfig saved;
    saved.m_bomDefines = {namedDefine(QStringLiteral("甲"))};
    ASSERT_TRUE(saved.Save(name));
    const QDir boms(NamedConfigFolder(name) + QStringLiteral("/BOMs"));
    // Two files are well-formed XML with a foreign root element and the third is not XML, so both
    // ways of being unreadable are covered.
    for (const char* other : {"乙.xml", "丙.xml"})
        testkit::writeFile(boms.filePath(QString::fromUtf8(other)), "<?xml version=\"1.0\"?><Other><m_strName>x</m_strName></Other>");
    testkit::writeFile(boms.filePath(QStringLiteral("丁.xml")), "not xml at all");

    CBOMConfig loaded;
    ASSERT_TRUE(loaded.Load(name));
    ASSERT_EQ(loaded.m_bomDefines.size(), 1);
    loaded.m_bomDefines = {namedDefine(QStringLiteral("戊"))};  // the one read goes, another comes
    ASSERT_TRUE(loaded.Save(name));
    ASSERT_TRUE(loaded.Load(name));
    QStringList files = boms.entryList(QDir::Files);
    files.sort();
    // 甲.xml is gone because its definition was read and then dropped, while the three unread files
    // stay beside the new 戊.xml. The list is written in code point order, matching the sort.
    EXPECT_EQ(files, QStringList({"丁.xml", "丙.xml", "乙.xml", "戊.xml"}));
    // Two loads and a save have met the same three files by now, yet a single record must name
    // them all.
    ASSERT_EQ(pane.records.size(), 1);
    EXPECT_EQ(pane.records[0].code, 16);
    for (const char* unread : {"乙.xml", "丙.xml", "丁.xml"})
        EXPECT_TRUE(pane.records[0].userMessage2.contains(QString::fromUtf8(unread))) << unread;
    QDir(NamedConfigFolder(name)).removeRecursively();
}

}  // namespace

namespace {

TEST(Configs, NonFiniteAndUnreadableNumbersKeepTheirValue)
{
    CPltSettingConfig config;
    config.m_dUnitsPerMm = 40;
    config.m_bRotate = 1;
    // A value that cannot be used does not fail the document: FromXml still returns true and the
    // field keeps what it held, here 40 and 1.
    ASSERT_TRUE(config.FromXml("<CPltSettingConfig><UnitsPerMm>nan</UnitsPerMm><Rotate>x</Rotate></CPltSettingConfig>"));
    EXPECT_EQ(config.m_dUnitsPerMm, 40);
    EXPECT_EQ(config.m_bRotate, 1);
    ASSERT_TRUE(config.FromXml("<CPltSettingConfig><UnitsPerMm>inf</UnitsPerMm></CPltSettingConfig>"));
    EXPECT_EQ(config.m_dUnitsPerMm, 40);
    // A different root element, unlike a bad value, makes FromXml return false.
    EXPECT_FALSE(config.FromXml("<CPdfSettingConfig/>")) << "another kind's document";
}

}  // namespace
