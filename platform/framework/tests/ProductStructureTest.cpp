// The product structure built from title blocks and parts lists of drawing windows.
#include "platform/framework/Configs.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/ProductStructure.h"
#include "platform/framework/Progress.h"

#include <gmock/gmock.h>

namespace {

CInforField field(const char* name, int options = 0)
{
    CInforField f;
    f.m_strName = QString::fromUtf8(name);
    f.m_nOptions = options;
    return f;
}

CInforDiggerConfig config()
{
    CInforTableConfig title;
    title.m_strName = QStringLiteral("标题栏");
    title.m_nFlags = CInforTableConfig::kAttributeTable | CInforTableConfig::kTitleBlock;
    title.m_fields = {field("名称"), field("图号", CInforField::kKey)};
    CInforTableConfig parts;
    parts.m_strName = QStringLiteral("明细表");
    parts.m_nFlags = CInforTableConfig::kPartsList | CInforTableConfig::kNormalOrder;
    parts.m_fields = {field("代号", CInforField::kKey), field("名称")};
    CInforDiggerConfig c;
    c.m_tables = {title, parts};
    return c;
}

// A stored drawing window whose view port carries a title block and a parts list.
CInforDbObjectID drawing(CInforProject& store, const QString& code, const QList<QStringList>& parts = {})
{
    HlSmartPtr<CViewPort> viewPort(new CViewPort);
    const CInforDiggerConfig c = config();
    CInforTable title = CInforTable::FromConfig(c.m_tables[0]);
    title.m_records = {CInforTableRecord{{QStringLiteral("name of ") + code, code}}};
    CInforTable list = CInforTable::FromConfig(c.m_tables[1]);
    for (const QStringList& row : parts)
        list.m_records.append(CInforTableRecord{row});
    viewPort->SetInforTables({title, list});
    store.AppendInforObject(viewPort.get());
    auto* window = new CDrawingWindow(viewPort, code + QStringLiteral(".dxf"), 1);
    return CInforDbObjectID(store.AppendInforObject(window));
}

HlSmartPtr<CProductStructureNode> node(const CInforDbObjectID& id)
{
    return HlSmartPtr<CProductStructureNode>(id.SafeOpenObject(0));
}

QStringList children(const CProductStructureNode& parent)
{
    QStringList codes;
    for (auto child = node(parent.m_idFirstChild); child; child = node(child->m_idNext))
        codes.append(child->GetProductUnit().m_strCode);
    return codes;
}

TEST(ProductStructure, AssembliesTakeTheUnitsTheirPartsListsName)
{
    CInforProject store;
    CDiggerContex context(&store);
    CProductStructure ps;
    const CInforDiggerConfig c = config();
    ASSERT_EQ(ps.InitUsingConfig(&c), 0);

    const CInforDbObjectID shaft = drawing(store, QStringLiteral("P-02"));
    ASSERT_EQ(ps.AddArchive(CEngineerArchive(shaft, 1), nullptr, &context), 0);
    ASSERT_EQ(ps.AddArchive(CEngineerArchive(drawing(store, QStringLiteral("A-01"), {{"P-01", "泵体"}, {"P-02", "轴"}}), 1),
                            nullptr, &context), 0);
    // P-01's drawing arrives after the assembly named it.
    const CInforDbObjectID body = drawing(store, QStringLiteral("P-01"));
    ASSERT_EQ(ps.AddArchive(CEngineerArchive(body, 1), nullptr, &context), 0);

    ASSERT_EQ(ps.GetTopLevelNodes().size(), 1);
    const auto top = node(ps.GetTopLevelNodes()[0]);
    EXPECT_EQ(top->GetProductUnit().m_strCode, QStringLiteral("A-01"));
    EXPECT_TRUE(top->IsAssembly());
    EXPECT_EQ(children(*top), (QStringList{"P-01", "P-02"}));
    const auto p1 = node(top->m_idFirstChild);
    EXPECT_EQ(p1->m_idDesignArchive, body);
    EXPECT_EQ(p1->GetFullPath(), QStringLiteral("A-01/P-01"));
    EXPECT_EQ(node(p1->m_idNext)->m_idDesignArchive, shaft);
    ASSERT_NE(p1->GetInforTableFromName(QStringLiteral("标题栏")), nullptr);
    EXPECT_EQ(ps.GetUnits().size(), 3);

    const HlSmartPtr<CDrawingWindow> window(shaft.SafeOpenObject(0));
    EXPECT_TRUE(ps.IsReferenced(window->GetViewPort().get()));
    ps.Clear(1, &store);
    EXPECT_TRUE(ps.IsEmpty());
    EXPECT_TRUE(top->ObjectId().IsErased());
    EXPECT_FALSE(ps.IsReferenced(window->GetViewPort().get()));
}

TEST(ProductStructure, CyclesAndRepeatsMakeNewNodesAndBadInputFails)
{
    CInforProject store;
    CDiggerContex context(&store);
    CProductStructure ps;
    const CInforDiggerConfig c = config();
    ps.InitUsingConfig(&c);
    // A-01 lists itself; B-01 lists A-01, which already has its place at the top.
    ASSERT_EQ(ps.AddArchive(CEngineerArchive(drawing(store, QStringLiteral("A-01"), {{"A-01", "self"}}), 1), nullptr,
                            &context), 0);
    ASSERT_EQ(ps.AddArchive(CEngineerArchive(drawing(store, QStringLiteral("B-01"), {{"A-01", "a"}}), 1), nullptr,
                            &context), 0);
    for (const CInforDbObjectID& id : ps.GetUnits())
        EXPECT_LT(node(id)->GetFullPath().count(QLatin1Char('/')), 3);  // no endless ancestry

    EXPECT_EQ(ps.AddArchive(CEngineerArchive(CInforDbObjectID(), 1), nullptr, &context), -1);
    EXPECT_EQ(ps.AddArchive(CEngineerArchive(ps.GetUnits()[0], 1), nullptr, &context), -1);  // not a window
    EXPECT_EQ(ps.AddArchive(CEngineerArchive(drawing(store, QStringLiteral("C")), 1), nullptr, nullptr), -1);
    CInforDiggerConfig none;
    EXPECT_EQ(ps.InitUsingConfig(&none), -1);
}

}  // namespace
