// Adding lines, circles, arcs, texts, layers and blocks.
#include "tessmor/tests/TessmorFixture.h"

#include "platform/system/IniFile.h"
#include "tessmor/FontMap.h"

using namespace drawkit;

// Starts each test with a new drawing at scale 2, so stored coordinates, radii and paragraph sizes
// are twice the arguments. The base set-up runs before the drawing is made.
class AddingTest : public TessmorTest {
protected:
    void SetUp() override
    {
        TessmorTest::SetUp();
        CreateDWG(h, 2.0);
    }
    Handle h;
};

TEST_F(AddingTest, LineAtScaleTwoWithDefaults)
{
    AddLine(h, {0, 0}, {1, 1}, 0, nullptr, nullptr);
    auto lines = all<Line>(h);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->start, (Point3{0, 0, 0}));
    EXPECT_EQ(lines[0]->end, (Point3{2, 2, 0}));
    // The argument 0 selects the default of 25; the circle below shows that 50 passes through as
    // given.
    EXPECT_EQ(lines[0]->lineWeight, 25);
    EXPECT_EQ(lines[0]->layer, "BackGroundLayer");
    EXPECT_EQ(lines[0]->colorIndex, 256);
    AddCircle(h, {1, 1}, 3, 50, nullptr, "NoSuchLayer");
    auto circles = all<Circle>(h);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0]->radius, 6);
    EXPECT_EQ(circles[0]->lineWeight, 50);
    EXPECT_EQ(circles[0]->layer, "0");  // a missing layer is not made
    // Falling back to layer 0 happens without a message box.
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(AddingTest, ArcAnglesUseTheSystemsPi)
{
    AddArc(h, {0, 0}, 1, 0, 90, 0, nullptr, nullptr);
    auto arcs = all<Arc>(h);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0]->startAngle, 0);
    // Compared exactly, so a conversion with a more precise pi would fail here.
    EXPECT_EQ(arcs[0]->endAngle, 90 * 3.1415926 / 180);
}

TEST_F(AddingTest, TextSymbolsHeightsAndStyles)
{
    // A symbol is replaced only when it is the whole text: "@" becomes "φ", but "@5" stays as it
    // is.
    struct Case {
        const char* in;
        QString stored;
    } cases[] = {{"@", "φ"}, {"$", "°"}, {"'", "’"}, {"\"", "”"}, {"*", "X"}, {"@5", "@5"}, {"φ10", "φ10"}};
    for (const Case& c : cases)
        AddText(h, c.in, 1, 2, 10, 0.8, 0, 0, nullptr, nullptr, nullptr);
    auto texts = all<Text>(h);
    ASSERT_EQ(texts.size(), std::size(cases));
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i]->data.text, cases[i].stored) << cases[i].in;
    const TextData& t = texts[0]->data;
    // Single-line height takes a further 0.7 on top of the scale: 10 * 2 * 0.7 = 14. The width
    // factor is a ratio and is not scaled.
    EXPECT_DOUBLE_EQ(t.height, 14);
    EXPECT_EQ(t.widthFactor, 0.8);
    EXPECT_EQ(t.position, (Point3{2, 4, 0}));
    EXPECT_EQ(t.horizontalMode, 0);
    EXPECT_EQ(t.verticalMode, 3);
    EXPECT_EQ(texts[0]->layer, "0");  // no layer named: the kit's default
    EXPECT_EQ(t.style, "仿宋_GB2312");
    EXPECT_TRUE(h->database->textStyles.has("仿宋_GB2312"));

    AddMultiLineText(h, "first\nsecond", 1, 2, 10, 50, 0, 0, nullptr, "楷体", "BackGroundLayer");
    auto mtexts = all<MText>(h);
    ASSERT_EQ(mtexts.size(), 1u);
    // Paragraph text takes the scale alone: height 10 gives 20 and width 50 gives 100.
    EXPECT_EQ(mtexts[0]->height, 20);
    EXPECT_EQ(mtexts[0]->width, 100);
    EXPECT_EQ(mtexts[0]->attachment, 1);
    EXPECT_EQ(mtexts[0]->layer, "BackGroundLayer");
    const TextStyle* kai = h->database->textStyles.find("楷体");
    ASSERT_TRUE(kai);
    EXPECT_EQ(kai->trueTypeFace, "楷体");
    // This style carries only the face name, with no font file beside it.
    EXPECT_TRUE(kai->fontFile.isEmpty());
}

TEST_F(AddingTest, TextStyleFromTheFontMapOrTheSongTiFallback)
{
    // The drawing already exists at this point, so the test also shows that the table is read when
    // the text is added, not when the drawing is created.
    sys::ini::writeString(tessmor::iniPath(), tessmor::kFontSection, "MyFace", "myface.ttf");
    AddText(h, "a", 0, 0, 1, 1, 0, 0, nullptr, "MyFace", nullptr);
    const TextStyle* mine = h->database->textStyles.find("MyFace");
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->fontFile, "myface.ttf");
    EXPECT_EQ(mine->trueTypeFace, "MyFace");

    AddText(h, "b", 0, 0, 1, 1, 0, 0, nullptr, "No Such Face Anywhere", nullptr);
    // The style keeps the requested name, but its file and face are those of the fallback.
    const TextStyle* unknown = h->database->textStyles.find("No Such Face Anywhere");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->fontFile, "simsun.ttc");
    EXPECT_EQ(unknown->trueTypeFace, "宋体");

    // The order matters: the face above was added while this style was absent, so it got a style
    // of its own. From here on an unknown face makes no new style.
    h->database->addTextStyle("宋体");  // with a 宋体 style, unknown faces use it
    AddText(h, "c", 0, 0, 1, 1, 0, 0, nullptr, "Another Unknown Face", nullptr);
    EXPECT_FALSE(h->database->textStyles.has("Another Unknown Face"));
    EXPECT_EQ(all<Text>(h).back()->data.style, "宋体");
}

TEST_F(AddingTest, NullTextIsRefusedWithAMessage)
{
    // Each call gives one message and adds no entity, so the drawing still counts as empty.
    AddText(h, nullptr, 0, 0, 1, 1, 0, 0, nullptr, nullptr, nullptr);
    AddMultiLineText(h, nullptr, 0, 0, 1, 1, 0, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(prompts.asked.size(), 2u);
    EXPECT_TRUE(IsEmptyDrawing(h));
}

TEST_F(AddingTest, EntitiesIntoABlockAddOneInsertEach)
{
    AddBlock(h, "Frame");
    AddLine(h, {0, 0}, {1, 0}, 0, "Frame", nullptr);
    AddLine(h, {0, 0}, {0, 1}, 0, "Frame", nullptr);
    EXPECT_EQ(all<Line>(h, "Frame").size(), 2u);
    auto refs = all<BlockReference>(h);
    // One insert comes from AddBlock and one from each of the two lines, all at the origin with
    // scale 1.
    ASSERT_EQ(refs.size(), 3u);
    for (const BlockReference* r : refs) {
        EXPECT_EQ(r->blockName, "Frame");
        EXPECT_EQ(r->position, (Point3{}));
        EXPECT_EQ(r->sx, 1);
    }
    AddBlock(h, "Frame");  // exists: nothing more
    EXPECT_EQ(all<BlockReference>(h).size(), 3u);

    AddLine(h, {0, 0}, {1, 1}, 0, "*Paper_Space", nullptr);  // a layout gets the entity, never an insert
    EXPECT_EQ(all<Line>(h, "*Paper_Space").size(), 1u);
    EXPECT_EQ(all<BlockReference>(h).size(), 3u);
    // Drawing into the layout does not change the last created block, which is still Frame.
    EXPECT_EQ(h->lastCreatedBlock, h->database->blocks.find("Frame")->id);
}

TEST_F(AddingTest, LayersKeepTheirFirstColour)
{
    AddLayer(h, "Red", 255);
    // This colour would be stored as 0x0000FF, blue. Finding 0xFF0000 below proves that the first
    // call's 255 was kept.
    AddLayer(h, "Red", 0xFF0000);
    AddLayer(h, "Plain", 0);
    const Layer* red = h->database->layers.find("Red");
    ASSERT_TRUE(red && red->trueColor);
    EXPECT_EQ(*red->trueColor, 0xFF0000u);  // 0xRRGGBB: the low byte of the argument is red
    // Colour 0 leaves the true colour unset instead of storing black.
    EXPECT_FALSE(h->database->layers.find("Plain")->trueColor);
    EXPECT_EQ(h->lastCreatedLayer, h->database->layers.find("Plain")->id);

    AddLine(h, {0, 0}, {1, 1}, 0, nullptr, "Red");
    EXPECT_EQ(all<Line>(h).back()->layer, "Red");
    AddLayer(h, nullptr, 0);  // the kit refuses an empty name
    // The three earlier AddLayer calls, the repeated name included, gave no message; only the NULL
    // name did.
    EXPECT_EQ(prompts.asked.size(), 1u);
}
