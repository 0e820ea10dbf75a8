#include "platform/drawkit/Database.h"
#include "platform/drawkit/Errors.h"

#include <gtest/gtest.h>

#include <limits>

using namespace drawkit;

namespace {

ObjectId addLine(Database& db, Point3 a, Point3 b, ObjectId block = 0, const QString& layer = "0")
{
    auto line = std::make_unique<Line>();
    line->start = a, line->end = b, line->layer = layer;
    return db.append(std::move(line), block).id;
}

ObjectId addRef(Database& db, const QString& name, Point3 at, ObjectId block = 0, double scale = 1)
{
    auto ref = std::make_unique<BlockReference>();
    ref->blockName = name, ref->position = at, ref->sx = ref->sy = scale;
    return db.append(std::move(ref), block).id;
}

}  // namespace

TEST(Database, DefaultObjectsAndUniqueNames)
{
    Database db;
    for (const char* layer : {"0"})
        EXPECT_TRUE(db.layers.has(layer));
    EXPECT_TRUE(db.linetypes.has("continuous"));  // names compare without regard to case
    EXPECT_TRUE(db.textStyles.has("Standard"));
    EXPECT_TRUE(db.blocks.has("*Model_Space"));
    EXPECT_TRUE(db.blocks.has("*Paper_Space"));
    EXPECT_EQ(db.liveEntityCount(db.modelSpace()), 0u);
    EXPECT_THROW(db.addLayer("0"), Error);
    for (const char* bad : {"", "a/b", "a*", "x:y", "q?"})
        EXPECT_THROW(db.addLayer(bad), Error) << bad;
    EXPECT_NO_THROW(db.addBlock("*U1"));
    const ObjectId a = db.addLayer("A").id, b = db.addBlock("B").id;
    EXPECT_NE(a, b);
    EXPECT_GE(db.handleSeed(), b + 1);
}

TEST(Database, ExtentsFollowBlockReferencesAndSkipErased)
{
    Database db;
    EXPECT_FALSE(db.extents().valid);
    Block& block = db.addBlock("B");
    block.origin = {1, 1, 0};
    addLine(db, {1, 1, 0}, {3, 2, 0}, block.id);
    addRef(db, "B", {10, 10, 0}, 0, 2);
    Box3 box = db.extents();
    EXPECT_EQ(box.min, (Point3{10, 10, 0}));
    EXPECT_EQ(box.max, (Point3{14, 12, 0}));
    const ObjectId far = addLine(db, {-5, 0, 0}, {0, 0, 0});
    EXPECT_EQ(db.extents().min.x, -5);
    db.entity(far)->erased = true;
    EXPECT_EQ(db.extents().min.x, 10);
}

TEST(Database, ExtentsOfABlockThatHoldsItselfEnd)
{
    Database db;
    const ObjectId loop = db.addBlock("Loop").id;
    for (int i = 0; i < 3; ++i)  // thirty levels of threefold fan-out would never end
        addRef(db, "Loop", {}, loop);
    addLine(db, {0, 0, 0}, {2, 3, 0}, loop);
    addRef(db, "Loop", {10, 0, 0}, 0, 1);
    const Box3 box = db.extents();
    EXPECT_EQ(box.min, (Point3{10, 0, 0}));
    EXPECT_EQ(box.max, (Point3{12, 3, 0}));
}

TEST(Database, BlockReferencesDirectAndThroughNesting)
{
    Database db;
    const ObjectId a = db.addBlock("A").id;
    const ObjectId c = db.addBlock("C").id;
    addLine(db, {}, {1, 1, 0}, a);
    const ObjectId r1 = addRef(db, "A", {}), r2 = addRef(db, "a", {5, 0, 0});
    const ObjectId inC = addRef(db, "A", {}, c);
    const ObjectId rc = addRef(db, "C", {});
    EXPECT_EQ(db.blockReferences("A", true), (std::vector<ObjectId>{r1, r2, inC}));
    auto all = db.blockReferences("A", false);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<ObjectId>{r1, r2, inC, rc}));
}

// Readers keep the file's handles, which may come in any order or repeat; a repeated or missing one gets a
// fresh id, and references are listed in id order whatever the order of appending.
TEST(Database, AppendKeepsHandlesInAnyOrderAndRenewsRepeatedOnes)
{
    Database db;
    struct Case {
        ObjectId handle;
        bool kept;
    };
    const Case cases[] = {{900, true}, {500, true}, {700, true}, {500, false}, {0, false}, {900, false}, {600, true}};
    std::vector<ObjectId> ids;
    for (const Case& c : cases) {
        auto ref = std::make_unique<BlockReference>();
        ref->id = c.handle, ref->blockName = "B";
        const ObjectId id = db.append(std::move(ref)).id;
        EXPECT_EQ(id == c.handle, c.kept) << c.handle;
        EXPECT_GT(id, c.kept ? 0 : 900) << c.handle;
        ids.push_back(id);
    }
    for (ObjectId id : ids)
        ASSERT_NE(db.entity(id), nullptr) << id;
    EXPECT_EQ(db.entity(800), nullptr);
    std::vector<ObjectId> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(db.blockReferences("B", true), sorted);
    EXPECT_EQ(db.modelSpace().entities, ids);
}

TEST(Database, ForEachEntityFollowsTheBlockWhateverTheHandles)
{
    Database db;
    const ObjectId other = db.addBlock("Other").id;
    // Runs of following handles, a gap, another block's entity between, an entity of the block erased.
    const std::pair<ObjectId, ObjectId> appended[] = {{900, 0}, {500, 0}, {501, 0}, {502, other}, {503, 0},
                                                      {700, 0}, {504, 0}, {505, other}, {506, 0}, {10, 0}};
    for (const auto& [handle, block] : appended) {
        auto line = std::make_unique<Line>();
        line->id = handle;
        db.append(std::move(line), block);
    }
    db.entity(700)->erased = true;
    std::vector<ObjectId> model, inOther;
    db.forEachEntity(db.modelSpace(), [&](const Entity& e) { model.push_back(e.id); });
    db.forEachEntity(*db.blocks.find("Other"), [&](const Entity& e) { inOther.push_back(e.id); });
    EXPECT_EQ(model, (std::vector<ObjectId>{900, 500, 501, 503, 504, 506, 10}));
    EXPECT_EQ(inOther, (std::vector<ObjectId>{502, 505}));
}

TEST(Database, InsertAsBlockCopiesWhatTheEntitiesName)
{
    Database source, target;
    source.addLayer("Parts").colorIndex = 3;
    source.addBlock("*D1");
    addLine(source, {}, {1, 0, 0}, source.blocks.find("*D1")->id);
    addLine(source, {0, 0, 0}, {10, 0, 0}, 0, "Parts");
    auto dim = std::make_unique<Dimension>();
    dim->blockName = "*D1";
    source.append(std::move(dim));
    target.addBlock("*D1");  // an anonymous block of the same name: the copy gets another one

    IdMapping map;
    Block& made = target.insertAsBlock("SRC", source, map);
    EXPECT_EQ(target.liveEntityCount(made), 2u);
    ASSERT_TRUE(target.layers.has("Parts"));
    EXPECT_EQ(target.layers.find("Parts")->colorIndex, 3);
    const Dimension* copy = nullptr;
    target.forEachEntity(*target.blocks.find("SRC"), [&](const Entity& e) {
        if (auto* d = entity_cast<Dimension>(&e))
            copy = d;
    });
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->blockName, "*D1");
    EXPECT_EQ(target.liveEntityCount(*target.blocks.find(copy->blockName)), 1u);
    EXPECT_EQ(target.liveEntityCount(*target.blocks.find("*D1")), 0u);
    EXPECT_EQ(map.size(), 6u);  // model space, its two entities, the layer, the anonymous block and its line
    EXPECT_EQ(source.liveEntityCount(source.modelSpace()), 2u);
}

TEST(Database, InsertAsBlockIntoItsOwnDatabase)
{
    // Anonymous blocks are copied under new names, so the block table grows while model space (a record of
    // that same table) is being copied.
    Database db;
    for (int i = 1; i <= 20; ++i) {
        const ObjectId block = db.addBlock(QStringLiteral("*U%1").arg(i)).id;
        addLine(db, {}, {double(i), 1, 0}, block);
        addRef(db, QStringLiteral("*U%1").arg(i), {0, double(i), 0});
    }
    addLine(db, {}, {1, 1, 0});

    IdMapping map;
    const ObjectId made = db.insertAsBlock("SELF", db, map).id;
    const Block& self = *db.blocks.byId(made);
    EXPECT_EQ(db.liveEntityCount(self), 21u);
    EXPECT_EQ(db.liveEntityCount(db.modelSpace()), 21u);
    EXPECT_EQ(db.blocks.records.size(), 2u + 20u + 1u + 20u);
    db.forEachEntity(self, [&](const Entity& e) {
        if (auto* ref = entity_cast<BlockReference>(&e)) {
            const Block* copy = db.blocks.find(ref->blockName);
            ASSERT_TRUE(copy);
            EXPECT_GT(ref->blockName.mid(2).toInt(), 20) << ref->blockName.toStdString();
            EXPECT_EQ(db.liveEntityCount(*copy), 1u);
        }
    });
}

TEST(Database, ExtentsOfBlocksThatFanOutMeasureEachBlockOnce)
{
    // 30 blocks, each inserting the next twice (one a unit to the right): 2^29 copies of one line, which a
    // walk of every copy would take minutes over.
    Database db;
    constexpr int kLevels = 30;
    addLine(db, {}, {1, 1, 0}, db.addBlock(QStringLiteral("B%1").arg(kLevels - 1)).id);
    for (int i = kLevels - 2; i >= 0; --i) {
        const ObjectId block = db.addBlock(QStringLiteral("B%1").arg(i)).id;
        addRef(db, QStringLiteral("B%1").arg(i + 1), {}, block);
        addRef(db, QStringLiteral("B%1").arg(i + 1), {1, 0, 0}, block);
    }
    addRef(db, "B0", {5, 0, 0}, 0, 2);
    const Box3 box = db.extents();
    EXPECT_EQ(box.min, (Point3{5, 0, 0}));
    EXPECT_EQ(box.max, (Point3{5 + 2 * kLevels, 2, 0}));
    EXPECT_EQ(db.blockExtents("B1", Placement{}, 0).max, (Point3{kLevels - 1, 1, 0}));  // measured afresh
}

TEST(Database, ExpandedEntityCountsEveryCopyAndEachCycleOnce)
{
    Database db;
    const ObjectId leaf = db.addBlock("Leaf").id, pair = db.addBlock("Pair").id, loop = db.addBlock("Loop").id;
    addLine(db, {}, {1, 1, 0}, leaf);
    addLine(db, {}, {1, 2, 0}, leaf);
    addRef(db, "Leaf", {}, pair);
    addRef(db, "Leaf", {}, pair);
    addRef(db, "Loop", {}, loop);  // a block that holds itself adds nothing more on the second visit
    addLine(db, {}, {1, 3, 0}, loop);
    addRef(db, "Pair", {});
    addRef(db, "Pair", {});
    addRef(db, "Loop", {});
    addRef(db, "Missing", {});
    EXPECT_EQ(db.expandedEntityCount(*db.blocks.find("Pair")), 2 + 2 * 2);
    // 4 references of model space, 2 x 6 through the pairs, 2 through the loop.
    EXPECT_EQ(db.expandedEntityCount(db.modelSpace()), 4 + 12 + 2);
    // Without the block's own entities: what its references add.
    EXPECT_EQ(db.nestedEntityCount(*db.blocks.find("Pair")), 2 * 2);
    EXPECT_EQ(db.nestedEntityCount(*db.blocks.find("Loop")), 0);
    EXPECT_EQ(db.nestedEntityCount(db.modelSpace()), 12 + 2);

    // Thousand-fold fan-out over ten levels saturates instead of overflowing.
    Database wide;
    addLine(wide, {}, {1, 1, 0}, wide.addBlock("L9").id);
    for (int level = 8; level >= 0; --level) {
        const ObjectId block = wide.addBlock(QStringLiteral("L%1").arg(level)).id;
        for (int i = 0; i < 1000; ++i)
            addRef(wide, QStringLiteral("L%1").arg(level + 1), {}, block);
    }
    addRef(wide, "L0", {});
    EXPECT_EQ(wide.expandedEntityCount(wide.modelSpace()), std::numeric_limits<std::int64_t>::max());
}
