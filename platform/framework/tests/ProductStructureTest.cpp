// The product structure built from title blocks and parts lists of drawing windows.
#include "platform/framework/Configs.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/ProductStructure.h"
#include "platform/framework/Progress.h"
#include "platform/framework/tests/StructureFixtures.h"

#include <gmock/gmock.h>

namespace {

// The walks below rely on this giving an empty pointer when there is no child or next sibling,
// which ends their loops.
HlSmartPtr<CProductStructureNode> node(const CInforDbObjectID& id)
{
    return HlSmartPtr<CProductStructureNode>(id.SafeOpenObject(0));
}

// Children form a linked list: the parent knows the first and each child names the next, so the
// codes come out in sibling order.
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

    // This drawing comes before the assembly that lists it, and P-01 comes after, so both orders
    // of arrival are covered. Either way the unit must end up below A-01 and not at the top level.
    const CInforDbObjectID shaft = drawing(store, QStringLiteral("P-02"));
    ASSERT_EQ(ps.AddArchive(CEngineerArchive(shaft, 1), nullptr, &context), 0);
    ASSERT_EQ(ps.AddArchive(CEngineerArchive(drawing(store, QStringLiteral("A-01"), {{"P-01", "泵体"}, {"P-02", "轴"}, {"B-01", "螺钉"}}), 1),
                            nullptr, &context), 0);
    // P-01's drawing arrives after the assembly named it.
    const CInforDbObjectID body = drawing(store, QStringLiteral("P-01"));
    ASSERT_EQ(ps.AddArchive(CEngineerArchive(body, 1), nullptr, &context), 0);

    // Three drawings were added but one top node remains, as P-01 and P-02 found their places
    // below A-01.
    ASSERT_EQ(ps.GetTopLevelNodes().size(), 1);
    const auto top = node(ps.GetTopLevelNodes()[0]);
    EXPECT_EQ(top->GetProductUnit().m_strCode, QStringLiteral("A-01"));
    EXPECT_TRUE(top->IsAssembly());
    EXPECT_EQ(children(*top), (QStringList{"P-01", "P-02", "B-01"}));
    // Values follow the title block's fields; a unit known only from a parts-list row is a component.
    ASSERT_EQ(ps.GetFields().size(), 2);
    EXPECT_EQ(top->GetValues(), (QStringList{"name of A-01", "A-01"}));
    EXPECT_FALSE(top->IsComponent());
    const auto p1 = node(top->m_idFirstChild);
    EXPECT_EQ(p1->m_idDesignArchive, body);
    EXPECT_EQ(p1->GetFullPath(), QStringLiteral("A-01/P-01"));
    EXPECT_FALSE(p1->IsComponent());  // its drawing arrived
    EXPECT_EQ(p1->GetValues(), (QStringList{"name of P-01", "P-01"}));
    const auto bolt = node(node(p1->m_idNext)->m_idNext);
    EXPECT_TRUE(bolt->IsComponent());
    // The name comes from the parts-list row; the second value stays empty although the unit's
    // code is B-01.
    EXPECT_EQ(bolt->GetValues(), (QStringList{"螺钉", ""}));
    EXPECT_EQ(node(p1->m_idNext)->m_idDesignArchive, shaft);
    ASSERT_NE(p1->GetInforTableFromName(QStringLiteral("标题栏")), nullptr);
    // A-01, P-01, P-02 and B-01: a unit named by a row and by its own drawing counts once.
    ASSERT_EQ(ps.GetUnits().size(), 4);
    EXPECT_TRUE(ps.RemoveUnit(bolt->ObjectId()));
    EXPECT_FALSE(ps.RemoveUnit(bolt->ObjectId()));
    EXPECT_EQ(ps.GetUnits().size(), 3);

    // Opened before Clear, so the view port can still be asked about afterwards.
    const HlSmartPtr<CDrawingWindow> window(shaft.SafeOpenObject(0));
    EXPECT_TRUE(ps.IsReferenced(window->GetViewPort().get()));
    ps.Clear(1, &store);
    EXPECT_TRUE(ps.IsEmpty());
    // The pointer in top keeps the node object alive, so its id can still be asked whether it was
    // erased from the store.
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
    // Fewer than three slashes means at most three levels, so A-01 listing itself cannot nest
    // without end.
    for (const CInforDbObjectID& id : ps.GetUnits())
        EXPECT_LT(node(id)->GetFullPath().count(QLatin1Char('/')), 3);  // no endless ancestry

    EXPECT_EQ(ps.AddArchive(CEngineerArchive(CInforDbObjectID(), 1), nullptr, &context), -1);
    // The id is valid but belongs to a product unit, so it must be refused by the kind of object,
    // not by being null.
    EXPECT_EQ(ps.AddArchive(CEngineerArchive(ps.GetUnits()[0], 1), nullptr, &context), -1);  // not a window
    EXPECT_EQ(ps.AddArchive(CEngineerArchive(drawing(store, QStringLiteral("C")), 1), nullptr, nullptr), -1);
    CInforDiggerConfig none;
    EXPECT_EQ(ps.InitUsingConfig(&none), -1);
}

}  // namespace
