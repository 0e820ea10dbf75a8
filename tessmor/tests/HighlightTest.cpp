// Highlighting tagged annotations in a colour and taking the highlight away, also before writing.
#include "tessmor/tests/TessmorFixture.h"

using namespace drawkit;

namespace {

// Tags an entity the way the highlighter looks it up: an OVDIMID group holding a label and then
// the number, kept as text. The tag goes on before append takes ownership; the returned reference
// is to the entity the database now holds. Block 0 puts it in model space, and another code than
// 1070 makes a tag that is not an integer.
template <class T>
T& tagged(Database& db, std::unique_ptr<T> e, int number, ObjectId block = 0, int code = 1070)
{
    e->xdata_.push_back({"OVDIMID", {{1000, "dim"}, {code, QString::number(number)}}});
    return static_cast<T&>(db.append(std::move(e), block));
}

// A drawing with a tagged text (7), dimension (8), polyline (9) and line (10).
class HighlightTest : public TessmorTest {
protected:
    void SetUp() override
    {
        TessmorTest::SetUp();
        CreateDWG(h, 1);
        Database& db = *h->database;
        auto text = std::make_unique<Text>();
        text->data.text = "12.5", text->colorIndex = 3;
        textId = tagged(db, std::move(text), 7).id;

        // The dimension's lines live in this block and are tied to it only by blockName, so
        // highlighting number 8 has to change entities that carry no tag themselves.
        const ObjectId graphics = db.addBlock("*D1").id;
        for (bool visible : {true, true, false}) {
            auto l = std::make_unique<Line>();
            l->visible = visible;
            dimLines.push_back(db.append(std::move(l), graphics).id);
        }
        auto dim = std::make_unique<Dimension>();
        dim->blockName = "*D1";
        tagged(db, std::move(dim), 8);

        db.addLayer("Poly");
        auto poly = std::make_unique<Polyline>();
        // Closed, the four vertices give four sides, the last from (0, 10) back to (0, 0). The
        // pieces test counts on that number.
        poly->vertices = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        poly->closed = true, poly->layer = "Poly", poly->colorIndex = 2;
        polyId = tagged(db, std::move(poly), 9).id;
        tagged(db, std::make_unique<Line>(), 10);
    }

    // Looks the entity up anew on each call, so it shows the current colour; the id must belong to
    // an entity in the database.
    int colourOf(ObjectId id) { return h->database->entity(id)->colorIndex; }

    Handle h;
    ObjectId textId = 0, polyId = 0;
    std::vector<ObjectId> dimLines;
};

}  // namespace

// The last argument sets the highlight with 1 and takes it away with 0. The call returns 1 when
// the number ends up in the state asked for, and 0 when nothing was done.
TEST_F(HighlightTest, ArgumentsOutOfRangeAndRepeatsChangeNothing)
{
    EXPECT_EQ(SetDWGDimColorIndex(h, 0, 1, 1), 0);
    EXPECT_EQ(SetDWGDimColorIndex(h, -5, 1, 1), 0);
    EXPECT_EQ(SetDWGDimColorIndex(h, 7, 257, 1), 0);
    EXPECT_EQ(SetDWGDimColorIndex(h, 7, 1, 0), 0);  // not highlighted
    EXPECT_EQ(colourOf(textId), 3);

    EXPECT_EQ(SetDWGDimColorIndex(h, 7, 1, 1), 1);
    EXPECT_EQ(colourOf(textId), 1);
    // The repeat must not save the current colour as the original: if it did, taking the highlight
    // away below would give 1 instead of 3.
    EXPECT_EQ(SetDWGDimColorIndex(h, 7, 2, 1), 1);  // already highlighted: the colour stays
    EXPECT_EQ(colourOf(textId), 1);
    EXPECT_EQ(SetDWGDimColorIndex(h, 7, 1, 0), 1);
    EXPECT_EQ(colourOf(textId), 3);
    EXPECT_EQ(h->highlightNumber, 0);
}

TEST_F(HighlightTest, DimensionGraphicsAreRecolouredAndRestored)
{
    EXPECT_EQ(SetDWGDimColorIndex(h, 8, 1, 1), 1);
    EXPECT_EQ(colourOf(dimLines[0]), 1);
    EXPECT_EQ(colourOf(dimLines[1]), 1);
    EXPECT_EQ(colourOf(dimLines[2]), 256);  // invisible: left alone

    // Another number takes the first highlight away before it is looked for.
    EXPECT_EQ(SetDWGDimColorIndex(h, 11, 1, 1), 0);
    EXPECT_EQ(colourOf(dimLines[0]), 256);
    // The failed search for 11 leaves no highlight on record, neither the old number nor the new
    // one.
    EXPECT_EQ(h->highlightNumber, 0);
}

TEST_F(HighlightTest, OtherEntitiesShowAsColouredPiecesInABlockOfTheirOwn)
{
    // Occupies the first name, so the pieces have to go into the next free one, ending in 2.
    h->database->addBlock("NotNormalEntity_Explode_Block_1");
    EXPECT_EQ(SetDWGDimColorIndex(h, 9, 4, 1), 1);
    const Block* pieces = h->database->blocks.find("NotNormalEntity_Explode_Block_2");
    ASSERT_TRUE(pieces);
    ASSERT_EQ(h->database->liveEntityCount(*pieces), 4u);
    // Pieces take the highlight colour 4 instead of the polyline's 2, but stay on its layer.
    h->database->forEachEntity(*pieces, [](const Entity& e) {
        EXPECT_EQ(e.colorIndex, 4);
        EXPECT_EQ(e.layer, "Poly");
    });
    // The polyline is hidden while its pieces stand in for it, and its own colour is not what
    // changes.
    EXPECT_FALSE(h->database->entity(polyId)->visible);

    EXPECT_EQ(SetDWGDimColorIndex(h, 9, 4, 0), 1);
    // The block outlives the highlight and is only emptied, so it can still be found by name here.
    EXPECT_EQ(h->database->liveEntityCount(*h->database->blocks.find("NotNormalEntity_Explode_Block_2")), 0u);
    EXPECT_TRUE(h->database->entity(polyId)->visible);

    EXPECT_EQ(SetDWGDimColorIndex(h, 10, 4, 1), 0);  // a line has no pieces
}

TEST_F(HighlightTest, WrittenFilesHoldTheOriginalColours)
{
    ASSERT_EQ(SetDWGDimColorIndex(h, 7, 1, 1), 1);
    // Writing takes the highlight away first and does not put it back: the file gets colour 3
    // rather than 1, and the handle has no highlight afterwards.
    WriteDWG(h, utf8(path("text.dxf")), 0);
    EXPECT_EQ(h->highlightNumber, 0);
    QJsonObject s = ezdxfSummary(path("text.dxf"));
    const QJsonObject text = s["modelspace"].toArray()[0].toObject();
    EXPECT_EQ(text["type"], "TEXT");
    EXPECT_EQ(text["color"], 3);
    EXPECT_EQ(text["xdata"]["OVDIMID"], (QJsonArray{QJsonArray{1000, "dim"}, QJsonArray{1070, "7"}}));

    ASSERT_EQ(SetDWGDimColorIndex(h, 8, 1, 1), 1);
    WriteDWG(h, utf8(path("dimension.dxf")), 0);
    s = ezdxfSummary(path("dimension.dxf"));
    // Item 1 of a block's summary lists its entities. All three lines are written, the invisible
    // one included, each with colour 256 again.
    const QJsonArray graphics = s["blocks"].toObject()["*D1"].toArray()[1].toArray();
    ASSERT_EQ(graphics.size(), 3);
    for (const QJsonValue& e : graphics)
        EXPECT_EQ(e["color"], 256);

    ASSERT_EQ(SetDWGDimColorIndex(h, 9, 4, 1), 1);
    WriteDWG(h, utf8(path("pieces.dxf")), 0);
    s = ezdxfSummary(path("pieces.dxf"));
    // No block stood in the way in this drawing, so the pieces went into number 1; neither it nor
    // its contents may reach the file.
    EXPECT_FALSE(s["blocks"].toObject().contains("NotNormalEntity_Explode_Block_1"));
    EXPECT_EQ(s["modelspace"].toArray().size(), 4);  // text, dimension, polyline, line
    EXPECT_TRUE(s["audit_errors"].toArray().isEmpty());
}

TEST_F(HighlightTest, TagsAreSixteenBitIntegers)
{
    // 40000 does not fit sixteen signed bits and wraps to 40000 - 65536 = -25536, so a search for
    // 40000 never matches it.
    tagged(*h->database, std::make_unique<Text>(), 40000);  // read as -25536
    EXPECT_EQ(SetDWGDimColorIndex(h, 40000, 1, 1), 0);
    // A number that matches nothing is a quiet 0; the wrongly typed tag below also gives 0, but
    // with a message to the user.
    EXPECT_TRUE(prompts.asked.empty());

    tagged(*h->database, std::make_unique<Text>(), 12, 0, 1000);  // not an integer item
    EXPECT_EQ(SetDWGDimColorIndex(h, 12, 1, 1), 0);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("SetDWGDimColorIndex() OdError异常：")) << prompts.asked[0].text.toStdString();
}
