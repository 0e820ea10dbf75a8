// Applying configurations to a task: the change bit and the output line of each kind, and the work that
// follows.
#include "DocFixture.h"

#include "platform/framework/Progress.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"

#include <functional>

using namespace doctest;

namespace {

// One row of the table. make runs when the row's turn comes, not when the table is built, so it
// clones the task's state as the earlier rows left it. bits is the exact return value of
// ApplyConfigs and lines the exact pane output in order, so a surplus bit or line fails the row
// too.
struct ApplyCase {
    const char* name;
    std::function<CSettingConfig*()> make;  // a changed copy of the task's configuration
    unsigned bits;
    QStringList lines;
};

}  // namespace

class ConfigsTest : public DocFixture {
protected:
    // The task's copy of a kind, copied, so a case changes only what it means to.
    template <class T>
    std::function<CSettingConfig*()> TaskChanged(CInforDbObjectID (CInforProject::*standard)() const,
                                                 std::function<void(T&)> change)
    {
        // Opening the object inside the lambda matters for the two table rows: the second renames
        // a table that the first has already renamed and applied. The clone is returned as a raw
        // pointer, which the caller must put into a smart pointer.
        return [this, standard, change] {
            // The 0 goes with reading: the object is only cloned here. Where the test writes into
            // the task's object itself it opens it with 1.
            const HlSmartPtr<T> copy((doc.Project().*standard)().SafeOpenObject(0));
            T* changed = copy->Clone();
            change(*changed);
            return changed;
        };
    }
    template <class T>
    std::function<CSettingConfig*()> CustomChanged(std::function<void(T&)> change)
    {
        return [this, change] {
            // The lookup name comes from T's own class record, so the name asked for and the type
            // of the smart pointer cannot drift apart.
            const HlSmartPtr<T> copy(doc.Project().FindCustomConfig(T::GetThisClass()->ClassName()));
            T* changed = copy->Clone();
            change(*changed);
            return changed;
        };
    }
};

TEST_F(ConfigsTest, EachKindSetsItsBitAndReportsItsLine)
{
    // The extraction rows change m_tables[0], so the list needs an entry before the first of them
    // runs. It is written straight into the task's object, without ApplyConfigs, and so belongs to
    // the state the rows are compared with.
    HlSmartPtr<CInforDiggerConfig>(doc.Project().InforDiggerConfig().SafeOpenObject(1))->m_tables = {CInforTableConfig{}};
    const ApplyCase cases[] = {
        {"print settings", TaskChanged<CPrintSettingConfig>(&CInforProject::PrintSettingConfig,
                                                            [](auto& c) { c.m_nHorzGap += 1; }),
         0x1, {QStringLiteral("打印设置被更新")}},
        {"BOM", TaskChanged<CBOMConfig>(&CInforProject::BomConfig, [](auto& c) { c.m_bomDefines.append(CBomDefine{}); }),
         0x4, {QStringLiteral("汇总配置被更新")}},
        {"forms", TaskChanged<CPredefineDrawingFormList>(&CInforProject::PredefineDrawingFormList,
                                                         [](auto& c) { c.m_strSummaryFormName = QStringLiteral("A9"); }),
         0x8, {QStringLiteral("预定义图纸幅面被更新")}},
        {"scales", TaskChanged<CProportionList>(&CInforProject::ProportionList, [](auto& c) { c.m_proportions.append(CDrawingProportion{}); }),
         0x10, {QStringLiteral("预定义比例列表被更新")}},
        {"papers", TaskChanged<CCandidatePaperList>(&CInforProject::CandidatePaperList,
                                                    [](auto& c) { c.m_papers.append(CCandidatePaper{}); }),
         0x20, {QStringLiteral("候选纸张列表被更新")}},
        {"PDF conversion", TaskChanged<CPdfConvertConfig>(&CInforProject::PdfConvertConfig,
                                                          [](auto& c) { c.m_nPrecision = 33; }),
         0x40, {QStringLiteral("PDF转换设置被更新")}},
        {"DWG output", CustomChanged<CDwgOutputConfig>([](auto& c) { c.m_bSubFolder = 1; }), 0x800,
         {QStringLiteral("DWG输出设置被更新")}},
        {"PDF reader", CustomChanged<CPdfSettingConfig>([](auto& c) { c.m_nResolution = 300; }), 0x100,
         {QStringLiteral("PDF设置被更新")}},
        {"plot reader", CustomChanged<CPltSettingConfig>([](auto& c) { c.m_bRotate = 1; }), 0x200,
         {QStringLiteral("PLT设置被更新")}},
        {"table name", TaskChanged<CInforDiggerConfig>(&CInforProject::InforDiggerConfig,
                                                       [](auto& c) { c.m_tables[0].m_strName += QStringLiteral("x"); }),
         0x2, {QStringLiteral("更新信息提取配置")}},
        {"table name and layout", TaskChanged<CInforDiggerConfig>(&CInforProject::InforDiggerConfig,
                                                                  [](auto& c) {
                                                                      // Renaming alone gives one line in the row before,
                                                                      // so the second line of this row comes with the
                                                                      // changed dock position. The bits do not add up in
                                                                      // the same way: both changes lie in one
                                                                      // configuration and give 0x2 once.
                                                                      c.m_tables[0].m_strName += QStringLiteral("y");
                                                                      c.m_tables[0].m_nDockPosition = 3;
                                                                  }),
         0x2, {QStringLiteral("更新信息提取配置"), QStringLiteral("更新信息提取配置")}},
        {"unchanged", TaskChanged<CPrintSettingConfig>(&CInforProject::PrintSettingConfig, [](auto&) {}), 0, {}},
    };
    int repaints = 0;
    // The callback holds a reference to a local, while doc belongs to the fixture and outlives the
    // test body. That is why it is replaced by an empty one after the loop.
    doc.SetUpdateAllViews([&] { ++repaints; });
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the clone alive through both calls below; the array holds only a bare pointer to
        // it.
        const HlSmartPtr<CSettingConfig> object(c.make());
        const CInforObject* objects[] = {object.get()};
        CDiggerReport report;
        CDiggerContex context(&doc.Project(), &report);
        // The document and the pane serve all rows. Flag, lines and counter are set back after the
        // object is made and right before applying, so what is checked below comes from this row
        // alone.
        doc.SetModifiedFlag(false);
        pane.lines.clear();
        repaints = 0;
        EXPECT_EQ(doc.ApplyConfigs(objects, 1, &context), c.bits);
        EXPECT_EQ(pane.lines, c.lines);
        EXPECT_EQ(doc.IsModified(), c.bits != 0);
        EXPECT_EQ(repaints > 0, c.bits != 0) << "the views are drawn again after a change only";
        // The same object a second time must give 0, which shows that the bits come from comparing
        // with the task's state and not from the kind of object passed in.
        EXPECT_EQ(doc.ApplyConfigs(objects, 1, &context), 0u) << "the task holds the object now";
    }
    doc.SetUpdateAllViews({});
}

TEST_F(ConfigsTest, LastSettingsAppliesWhatDiffersFromTheDefaults)
{
    EXPECT_EQ(doc.ApplyConfigs(QString()), 0u) << "a new task holds the defaults";
    EXPECT_TRUE(pane.lines.isEmpty());

    // The preferences are static and outlast the test, so they are set back at its end. The checks
    // in between are EXPECT, which go on after a failure, so the resetting is reached.
    MainUserPreference::m_nTaskType = 1;
    // A return value of 0 therefore does not prove that the task is unchanged: the type is taken
    // over all the same, as the next check shows.
    EXPECT_EQ(doc.ApplyConfigs(CInforProject::kLastSettings), 0u) << "the task type has no change bit";
    EXPECT_EQ(doc.Project().m_nTaskType, 1);
    EXPECT_FALSE(doc.GetLayoutModel()->m_sheets.empty() && !doc.GetQuenmarView()->LayoutList().isEmpty());

    const int gap = MainUserPreference::m_cPrintSettingConfig.m_nHorzGap;
    MainUserPreference::m_cPrintSettingConfig.m_nHorzGap = gap + 7;
    PLTUserPreference::m_cPltSettingConfig.m_bRotate = 1;
    // The name is accepted with a leading blank and in small letters. The result joins the bits of
    // the two changed kinds, 0x1 for the print settings and 0x200 for the plot reader, and the
    // lines come in the same order.
    EXPECT_EQ(doc.ApplyConfigs(QStringLiteral(" lastsettings")), 0x201u);
    EXPECT_EQ(pane.lines, (QStringList{QStringLiteral("打印设置被更新"), QStringLiteral("PLT设置被更新")}));
    EXPECT_EQ(HlSmartPtr<CPrintSettingConfig>(doc.Project().PrintSettingConfig().SafeOpenObject(0))->m_nHorzGap, gap + 7);

    pane.lines.clear();
    doc.SaveConfigsToDefault();
    // The defaults in memory are put back to other values first. Without this the gap would
    // already be gap + 7 and the check after SyncConfigsTo would hold even if nothing were copied.
    MainUserPreference::m_cPrintSettingConfig.m_nHorzGap = gap;
    PLTUserPreference::m_cPltSettingConfig.m_bRotate = 0;
    MainUserPreference::m_nTaskType = 0;
    EXPECT_EQ(doc.SyncConfigsTo(QString()), 0);
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_nHorzGap, gap + 7) << "the task's copied back";
    // SyncConfigsTo has just written the task's values into the static defaults again, so they
    // need resetting a second time for the tests that follow.
    MainUserPreference::m_cPrintSettingConfig.m_nHorzGap = gap;
    PLTUserPreference::m_cPltSettingConfig.m_bRotate = 0;
    MainUserPreference::m_nTaskType = 0;
}

TEST_F(ConfigsTest, NamedConfigurationLoadsEveryKindButTheScales)
{
    // A copy by value: clearing its list leaves the task's own scales alone, which the last check
    // on them relies on.
    CProportionList scales = *HlSmartPtr<CProportionList>(doc.Project().ProportionList().SafeOpenObject(0));
    scales.m_proportions.clear();
    // ASSERT, because if nothing were saved under the name, the check that the scales stay would
    // hold without showing anything.
    ASSERT_TRUE(scales.Save(QStringLiteral("工厂")));
    CPrintSettingConfig print = *MainUserPreference::PrintSettingConfig();
    print.m_nVertGap = 12;
    ASSERT_TRUE(print.Save(QStringLiteral("工厂")));

    // Both kinds are saved under this name and both differ from the task's. Loading the scales as
    // well would add their bit 0x10 and give 0x11.
    EXPECT_EQ(doc.ApplyConfigs(QStringLiteral("工厂")), 0x1u);
    EXPECT_EQ(HlSmartPtr<CPrintSettingConfig>(doc.Project().PrintSettingConfig().SafeOpenObject(0))->m_nVertGap, 12);
    EXPECT_FALSE(HlSmartPtr<CProportionList>(doc.Project().ProportionList().SafeOpenObject(0))->m_proportions.isEmpty());
    EXPECT_EQ(doc.ApplyConfigs(QStringLiteral("无此配置")), 0u);
}

TEST_F(ConfigsTest, DwgReloadChangeAsksAndStillApplies)
{
    sys::ScriptedPromptService prompts;
    // Declared after the service it installs, so it is destroyed first and the installation ends
    // while the service still exists.
    const sys::ScopedPrompts installed(prompts);
    const HlSmartPtr<CDwgSettingConfig> copy(doc.Project().FindCustomConfig(QStringLiteral("CDwgSettingConfig")));
    // Only the clone is changed. copy stays the task's own object, and since it was opened before
    // the call and shows the new layers afterwards, applying writes into that object instead of
    // putting another in its place.
    const HlSmartPtr<CDwgSettingConfig> changed(copy->Clone());
    changed->m_strFrameLayers = QStringLiteral("FRAME");
    const CInforObject* objects[] = {changed.get()};
    EXPECT_EQ(doc.ApplyConfigs(objects, 1, nullptr), 0x80u);
    EXPECT_EQ(copy->m_strFrameLayers, QStringLiteral("FRAME"));
    // Exactly one prompt, and ASSERT since the next line reads its entry. It offers nothing but
    // OK, so the user is told and has no way to decline the change.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].style, unsigned(sys::MB_OK));
}
