// Inserting drawings, erasing the background layer and exploding references, read back by ezdxf.
#include "tessmor/tests/TessmorFixture.h"

#include <QRegularExpression>

using namespace drawkit;

namespace {

// Builds small drawings in memory, inserts one into another, erases the background layer and
// explodes references, then checks the outcome in the live database or in the JSON summary ezdxf
// gives of a DXF written to disk. The helpers create entities and hand them to a database, which
// then owns them. Since edits act on the handle's database, each test takes its expectations from
// the order of its calls, so moving a write, an erase or an explode changes what the later checks
// see.
template <class T>
T& add(Database& db, std::unique_ptr<T> e, ObjectId block = 0)
{
    // The cast is unchecked, but the entity appended is the T just passed in. The reference lets a
    // caller set fields after ownership has moved, and block 0 puts the entity in model space.
    return static_cast<T&>(db.append(std::move(e), block));
}

std::unique_ptr<Line> line(Point3 a, Point3 b, const QString& layer = QStringLiteral("0"))
{
    auto l = std::make_unique<Line>();
    l->start = a, l->end = b, l->layer = layer;
    return l;
}

std::unique_ptr<BlockReference> reference(const QString& block, const QString& layer = QStringLiteral("0"))
{
    auto r = std::make_unique<BlockReference>();
    r->blockName = block, r->layer = layer;
    return r;
}

// Collects block names in the order the summary lists model space, so callers can compare whole
// lists. Inserts nested inside blocks are not looked at.
QStringList modelInsertNames(const QJsonObject& summary)
{
    QStringList names;
    for (const QJsonValue& e : summary["modelspace"].toArray())
        if (e["type"] == "INSERT")
            names << e["name"].toString();
    return names;
}

QJsonArray vec(double x, double y, double z = 0) { return {x, y, z}; }

}  // namespace

TEST_F(TessmorTest, InsertDrawingStretchesTheActiveViewToTheSizeWithAttributes)
{
    Handle source, target;
    CreateDWG(source, 1);
    Viewport* view = source->database->activeViewport();
    // The view spans x from 150 - 200/2 = 50 to 250 and y from 80 - 100/2 = 30 to 130. Its lower
    // left corner (50, 30) becomes the base of the inserted block.
    view->centre = {150, 80, 0}, view->width = 200, view->height = 100;
    auto variable = std::make_unique<AttributeDefinition>();
    // Tag and default text differ on purpose, so the check below can tell which of them the insert
    // shows.
    variable->tag = "A", variable->data.text = "B", variable->data.position = {60, 40, 0}, variable->data.height = 3;
    add(*source->database, std::move(variable));
    auto constant = std::make_unique<AttributeDefinition>();
    // Flag 2 marks a constant attribute, which has no value per insert. That is why one attribute,
    // not two, is expected on the reference.
    constant->tag = "K", constant->flags = 2;
    add(*source->database, std::move(constant));
    // The target's scale of 2 multiplies the insertion point, so {10, 5} lands at (20, 10). It
    // does not multiply the size: the stretch stays 400 / 200 = 2 across and 100 / 100 = 1 up.
    CreateDWG(target, 2);

    TessmorSize size{400, 100};
    ASSERT_TRUE(InsertDrawing(target, source, "Title", {10, 5}, &size));
    WriteDWG(target, utf8(path("insert.dxf")), 0);
    const QJsonObject s = ezdxfSummary(path("insert.dxf"));
    EXPECT_TRUE(s["audit_errors"].toArray().isEmpty()) << QJsonDocument(s).toJson().constData();
    const QJsonObject insert = s["modelspace"].toArray()[0].toObject();
    EXPECT_EQ(insert["name"], "Title");
    EXPECT_EQ(insert["layer"], "BackGroundLayer");
    EXPECT_EQ(insert["insert"], vec(20, 10));
    EXPECT_EQ(insert["scale"], (QJsonArray{2, 1}));
    const QJsonArray attribs = insert["attribs"].toArray();
    ASSERT_EQ(attribs.size(), 1);
    EXPECT_EQ(attribs[0]["tag"], "A");
    EXPECT_EQ(attribs[0]["text"], "A");  // the tag shows, not the default text
    EXPECT_EQ(attribs[0]["insert"], vec(40, 20));  // (60 - 50) * 2 + 20, (40 - 30) * 1 + 10
    EXPECT_EQ(s["blocks"]["Title"].toArray()[0], vec(50, 30));
    // The corner offset belongs to the new block alone; after the call the source drawing's own
    // insertion base is zero.
    EXPECT_EQ(source->database->insertionBase, Point3{});
}

// No block name is passed here, so each call has to make up its own. The same source and point are
// used twice to show that a second insert does not reuse the first block.
TEST_F(TessmorTest, InsertDrawing2GivesEachInsertAFreshBlock)
{
    Handle source, target;
    CreateDWG(source, 1);
    AddLine(source, {0, 0}, {5, 5}, 0, nullptr, nullptr);
    CreateDWG(target, 1);
    ASSERT_TRUE(InsertDrawing2(target, source, {1, 2}));
    ASSERT_TRUE(InsertDrawing2(target, source, {1, 2}));
    WriteDWG(target, utf8(path("insert2.dxf")), 0);
    const QJsonObject s = ezdxfSummary(path("insert2.dxf"));
    const QStringList names = modelInsertNames(s);
    ASSERT_EQ(names.size(), 2);
    // The name is expected as a lower-case UUID without braces; the pattern is anchored at both
    // ends, so a prefix or suffix would fail too.
    const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    EXPECT_TRUE(uuid.match(names[0]).hasMatch()) << names[0].toStdString();
    EXPECT_NE(names[0], names[1]);
    for (const QJsonValue& e : s["modelspace"].toArray()) {
        EXPECT_EQ(e["layer"], "BackGroundLayer");
        EXPECT_EQ(e["scale"], (QJsonArray{1, 1}));
    }
    EXPECT_EQ(s["blocks"][names[1]].toArray()[0], vec(0, 0));
}

TEST_F(TessmorTest, InsertDrawing3ScalesEvenlyToCoverTheSizeAndTakesLayerZero)
{
    Handle source, target;
    CreateDWG(source, 1);
    // The single line fixes the extents: 200 wide, 100 high, lower left corner at (10, 10). Both
    // the scale and the block origin checked below come from these numbers.
    AddLine(source, {10, 10}, {210, 110}, 0, nullptr, "0");
    // The target has its own layer 0 and Standard style, so these settings can reach it only if
    // the insert overwrites records that already exist there.
    Layer* zero = source->database->layers.find("0");
    zero->colorIndex = 3, zero->lineWeight = 50;
    source->database->textStyles.find("Standard")->fontFile = "romans.shx";
    CreateDWG(target, 1);

    TessmorSize size{100, 100};  // 100 / 100 beats 100 / 200: scale 1
    ASSERT_TRUE(InsertDrawing3(target, source, {0, 0}, &size));
    const auto refs = all<BlockReference>(target);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0]->sx, 1.0);
    // Depth is scaled with the same factor as x and y, unlike the stretch of InsertDrawing, which
    // treats width and height apart.
    EXPECT_EQ(refs[0]->sz, 1.0);
    EXPECT_EQ(refs[0]->layer, "0");
    EXPECT_EQ(target->database->blocks.find(refs[0]->blockName)->origin, (Point3{10, 10, 0}));
    EXPECT_EQ(target->database->layers.find("0")->colorIndex, 3);
    EXPECT_EQ(target->database->layers.find("0")->lineWeight, 50);
    EXPECT_EQ(target->database->textStyles.find("Standard")->fontFile, "romans.shx");

    size = {400, 100};  // 400 / 200 beats 100 / 100: scale 2
    ASSERT_TRUE(InsertDrawing3(target, source, {0, 0}, &size));
    // References come back in the order they were added, so index 1 is the second insert.
    EXPECT_EQ(all<BlockReference>(target)[1]->sy, 2.0);
}

TEST_F(TessmorTest, InsertsRefuseWhatWouldDivideByZero)
{
    Handle flat, target, empty;
    CreateDWG(flat, 1);
    AddLine(flat, {0, 0}, {100, 0}, 0, nullptr, nullptr);  // no height
    CreateDWG(target, 1);
    TessmorSize size{10, 10}, none{0, 10};
    EXPECT_FALSE(InsertDrawing3(target, flat, {0, 0}, &size));
    // InsertDrawing measures by the active view rather than by the extents, so the view is what
    // must be made flat to provoke its refusal.
    flat->database->activeViewport()->height = 0;
    EXPECT_FALSE(InsertDrawing(target, flat, "F", {0, 0}, &size));
    // A vertical line gives the extents a height of 100, so the next two refusals can be due only
    // to the size argument.
    AddLine(flat, {0, 0}, {0, 100}, 0, nullptr, nullptr);
    // A zero width is refused although the height alone would give a usable factor of 10 / 100.
    EXPECT_FALSE(InsertDrawing3(target, flat, {0, 0}, &none));
    EXPECT_FALSE(InsertDrawing3(target, flat, {0, 0}, nullptr));
    EXPECT_FALSE(InsertDrawing2(target, empty, {0, 0}));  // a source without a drawing
    EXPECT_FALSE(InsertDrawing2(target, nullptr, {0, 0}));
    // The count shows that the refused calls left no half-made block behind in the target.
    EXPECT_EQ(target->database->blocks.records.size(), 2u);  // model and paper space only
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(TessmorTest, EraseBackgroundLayerRemovesTheBlocksThatCarryItAndTheirInserts)
{
    Handle h;
    CreateDWG(h, 1);
    Database& db = *h->database;
    // The blocks cover the distinct cases: A carries the layer, B does not, C reaches it through
    // an insert of A, D spells the layer in lower case, and *U7 carries it but is anonymous.
    add(db, line({0, 0, 0}, {1, 1, 0}, "BackGroundLayer"), db.addBlock("A").id);
    add(db, line({0, 0, 0}, {2, 2, 0}), db.addBlock("B").id);
    add(db, reference("A"), db.addBlock("C").id);
    add(db, line({0, 0, 0}, {3, 3, 0}, "backgroundlayer"), db.addBlock("D").id);  // another layer by case
    add(db, line({0, 0, 0}, {4, 4, 0}, "BackGroundLayer"), db.addBlock("*U7").id);
    // A is inserted twice so that removing just the first insert would show up in the list of
    // names.
    for (const char* name : {"A", "A", "B", "C", "D", "*U7"})
        add(db, reference(name));
    AddLine(h, {5, 5}, {6, 6}, 0, nullptr, nullptr);  // on the background layer, in model space
    WriteDWG(h, utf8(path("before-erase.dxf")), 0);   // locks the layer
    ASSERT_TRUE(db.layers.find("BackGroundLayer")->locked());

    // The write above left the layer locked, so this also shows that the lock does not stop the
    // erase.
    EraseBackgroudLayer(h);
    EXPECT_FALSE(db.layers.has("BackGroundLayer"));
    WriteDWG(h, utf8(path("erased.dxf")), 0);
    const QJsonObject s = ezdxfSummary(path("erased.dxf"));
    // The insert of C goes too: it holds an insert of A.
    EXPECT_EQ(modelInsertNames(s), (QStringList{"B", "D", "*U7"}));
    EXPECT_FALSE(s["blocks"].toObject().contains("A"));
    // C stays as a block, now empty; element 1 of a block's entry is its content, element 0 its
    // base point.
    EXPECT_TRUE(s["blocks"]["C"].toArray()[1].toArray().isEmpty());  // its insert of A is gone
    EXPECT_TRUE(s["blocks"].toObject().contains("*U7"));
    // The line drawn straight into model space survives, since the erase works on blocks and their
    // inserts.
    EXPECT_EQ(s["modelspace"].toArray().last()["type"], "LINE");
    EXPECT_TRUE(s["audit_errors"].toArray().isEmpty());
}

TEST_F(TessmorTest, ExplodeBreaksOneReferenceAndRemovesItsBlock)
{
    Handle h;
    CreateDWG(h, 1);
    Database& db = *h->database;
    add(db, line({0, 0, 0}, {1, 0, 0}), db.addBlock("P").id);
    add(db, line({0, 0, 0}, {0, 1, 0}), db.addBlock("Q").id);
    AddLine(h, {9, 9}, {10, 10}, 0, nullptr, nullptr);
    // The position is set through the returned reference after the database has taken the entity.
    add(db, reference("P", "BackGroundLayer")).position = {100, 0, 0};
    add(db, reference("Q")).position = {0, 100, 0};

    // P comes first in model space, so sparing it means the call has to pass over it and reach Q.
    Explode(h, true);  // spares the reference on the background layer
    ASSERT_EQ(all<BlockReference>(h).size(), 1u);
    EXPECT_EQ(all<BlockReference>(h)[0]->blockName, "P");
    EXPECT_FALSE(db.blocks.has("Q"));
    // The piece is moved by its reference's position, (0, 1) + (0, 100) = (0, 101), and joins the
    // end of model space.
    EXPECT_EQ(all<Line>(h).back()->end, (Point3{0, 101, 0}));

    Explode(h, true);  // nothing else to explode
    EXPECT_EQ(all<BlockReference>(h).size(), 1u);
    // With false the background layer no longer protects P.
    Explode(h, false);
    EXPECT_TRUE(all<BlockReference>(h).empty());
    WriteDWG(h, utf8(path("exploded.dxf")), 0);
    const QJsonObject s = ezdxfSummary(path("exploded.dxf"));
    EXPECT_TRUE(s["blocks"].toObject().isEmpty());
    ASSERT_EQ(s["modelspace"].toArray().size(), 3);
    // Model space now holds the original line, Q's piece and P's piece, in that order, so index 2
    // ends at 1 + 100 = 101.
    EXPECT_EQ(s["modelspace"].toArray()[2].toObject()["end"], vec(101, 0));
}

TEST_F(TessmorTest, InsertsOfADrawingIntoItselfCopyItsBlocks)
{
    // The sample's dimension has an anonymous block: its copy makes the block table grow while the
    // source (the same drawing) is being read.
    const struct {
        const char* call;
        std::function<bool(DWGOperate*)> insert;
    } cases[] = {
        {"InsertDrawing", [](DWGOperate* h) { TessmorSize s{100, 100}; return InsertDrawing(h, h, "Self", {0, 0}, &s); }},
        {"InsertDrawing2", [](DWGOperate* h) { return InsertDrawing2(h, h, {5, 5}); }},
        {"InsertDrawing3", [](DWGOperate* h) { TessmorSize s{100, 100}; return InsertDrawing3(h, h, {0, 0}, &s); }},
    };
    for (const auto& c : cases) {
        // A fresh handle for each call keeps the counts taken below free of the previous insert.
        Handle h;
        OpenDWG(h, utf8(testkit::sourceDir() + "/platform/drawkit/tests/fixtures/sample.dxf"));
        ASSERT_TRUE(h->database);
        const size_t entities = h->database->liveEntityCount(h->database->modelSpace());
        const size_t blocks = h->database->blocks.records.size();
        ASSERT_TRUE(c.insert(h)) << c.call;
        // Model space gains just the reference; the copies go into blocks.
        EXPECT_EQ(h->database->liveEntityCount(h->database->modelSpace()), entities + 1) << c.call;
        const BlockReference* self = all<BlockReference>(h).back();
        // The new block holds as many entities as model space had before the call, so the
        // reference to it was not copied into it. A block containing its own insert would recurse.
        EXPECT_EQ(h->database->liveEntityCount(*h->database->blocks.find(self->blockName)), entities) << c.call;
        EXPECT_GT(h->database->blocks.records.size(), blocks + 1) << c.call;  // the anonymous block copied too
        WriteDWG(h, utf8(path("self.dxf")), 0);
        const QJsonObject s = ezdxfSummary(path("self.dxf"));
        EXPECT_TRUE(s["audit_errors"].toArray().isEmpty()) << c.call << QJsonDocument(s).toJson().constData();
    }
}
