// The exported symbol object over the template library delivered beside the module.
#include "symbrel/SymbolObject.h"
#include "symbrel/SymbolTemplate.h"
#include "symbrel/TemplateLibrary.h"
#include "TemplateFixture.h"

#include "platform/canvas/DeviceContext.h"
#include "platform/canvas/RecordingDevice.h"

#include <gtest/gtest.h>

namespace {


// Returns the library's own template, not a copy. Symbol objects that select this id work on the
// same one, so the values read here are those left by the latest call on any of them.
CSymbolTemplate& shared(int id)
{
    return fixture::templateById(symbrel::templateLibrary(), id);
}

// Copies the records out, so the list keeps its values when the template is placed again
// afterwards. Items are numbered from 1 to the count, both included.
QList<SYMBOL_LINE> lineRecords(const COvSymbolObject& o)
{
    QList<SYMBOL_LINE> result;
    for (int n = 1; n <= o.GetLineCount(); ++n) {
        SYMBOL_LINE l;
        EXPECT_EQ(o.GetLineItem(n, l), 1);
        result << l;
    }
    return result;
}

class SymbolObject : public ::testing::Test {
protected:
    // Runs before every test, so attaching must also succeed when the module is already attached.
    // A failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_EQ(AttachSymbrelModule(), 1); }
};

}  // namespace

TEST_F(SymbolObject, SelectingKeepsTheOldTemplateWhenTheIdSelectsNone)
{
    // Before a template is selected the object answers with zeros and refuses to hand out records.
    COvSymbolObject o;
    EXPECT_FLOAT_EQ(o.GetWidth(), 0);
    EXPECT_EQ(o.GetLineCount(), 0);
    SYMBOL_LINE l;
    EXPECT_EQ(o.GetLineItem(1, l), 0);
    ASSERT_EQ(o.SetTemplateParam1(fixture::info(301, {"8", "0.02"})), 1);
    // A refused id must leave the earlier selection usable, so 301 is still in force for the size
    // checks below.
    EXPECT_EQ(o.SetTemplateParam1(fixture::info(99, {})), 0);
    EXPECT_EQ(o.SetTemplateParam1(fixture::info(9999, {})), 0);
    EXPECT_EQ(o.GetTemplateID(), 301);
    const CSymbolTemplate& t = shared(301);
    // The width includes a margin of a tenth of the height, which GetHeight() does not have: an
    // extent of 20 by 8 would give 20.8 and 8.
    EXPECT_FLOAT_EQ(o.GetWidth(), t.m_fMaxX + 0.1f * t.m_fMaxY);
    EXPECT_FLOAT_EQ(o.GetHeight(), t.m_fMaxY);
}

TEST_F(SymbolObject, DrawingNeedsADeviceAndAHeight)
{
    COvSymbolObject o;
    ASSERT_EQ(o.SetTemplateParam1(fixture::info(101, {})), 1);
    EXPECT_EQ(o.Draw(nullptr, 10, 10, 100, 0), 0);
    // Placing needs no device, only a positive height. The scale is that height divided by the
    // template's own: 100 over an extent of 8 would be 12.5.
    EXPECT_EQ(o.MakeOutData(10, 10, 100, 0), 1);
    EXPECT_FLOAT_EQ(o.GetScale(), 100 / shared(101).m_fMaxY);
    canvas::RecordingDevice device(QSize(500, 500));
    QPainter painter(&device);
    canvas::DeviceContext dc(painter);
    // The device is valid from here on, so these refusals come from the height alone.
    EXPECT_EQ(o.Draw(&dc, 10, 10, 0, 0), 0);
    EXPECT_EQ(o.DrawFloat(&dc, 10, 10, 0.0f, 0), 0);
    EXPECT_EQ(o.MakeOutData(10, 10, -5, 0), 0);
    EXPECT_EQ(o.Draw(&dc, 10, 10, 100, 0), 1);
}

TEST_F(SymbolObject, RecordsAreReadBackWithinTheirCount)
{
    COvSymbolObject o;
    ASSERT_EQ(o.SetTemplateParam1(fixture::info(301, {"8", "0.02"})), 1);
    ASSERT_EQ(o.MakeOutData(0, 0, 90, 0), 1);
    ASSERT_GT(o.GetLineCount(), 0);
    SYMBOL_LINE l;
    // A marker value: an index outside 1 to the count must return 0 and leave the caller's record
    // untouched.
    l.x1 = 123;
    EXPECT_EQ(o.GetLineItem(0, l), 0);
    EXPECT_EQ(o.GetLineItem(o.GetLineCount() + 1, l), 0);
    EXPECT_FLOAT_EQ(l.x1, 123);
    EXPECT_EQ(o.GetStringCount(), 1);
    SYMBOL_STRING s;
    ASSERT_EQ(o.GetStringItem(1, s), 1);
    EXPECT_EQ(s.text, "0.02");
    // One string is also delivered character by character: "0.02" gives four words, the second
    // being the point.
    EXPECT_EQ(o.GetWordCount(), 4);
    SYMBOL_WORD w;
    ASSERT_EQ(o.GetWordItem(2, w), 1);
    EXPECT_STREQ(w.glyph, ".");

    // The float form places at fractions of a device unit; 45 degrees places as 0.
    ASSERT_EQ(o.MakeOutDataFloat(10.5f, 20.25f, 90.0f, 45), 1);
    ASSERT_EQ(o.GetLineItem(1, l), 1);  // the frame's top edge from (0, 0)
    EXPECT_FLOAT_EQ(l.x1, 10.5f);
    EXPECT_FLOAT_EQ(l.y1, 20.25f);
}

TEST_F(SymbolObject, ObjectsOfOneTemplateShareItsRecords)
{
    COvSymbolObject first, second;
    ASSERT_EQ(first.SetTemplateParam1(fixture::info(101, {})), 1);
    ASSERT_EQ(second.SetTemplateParam1(fixture::info(101, {})), 1);
    first.MakeOutData(0, 0, 100, 0);
    second.MakeOutData(500, 0, 100, 0);
    // Placing the second object also changes what the first one reads back. A caller therefore has
    // to fetch its records before another object of the same template is placed.
    EXPECT_EQ(lineRecords(first)[0].x1, lineRecords(second)[0].x1);
    EXPECT_GE(lineRecords(first)[0].x1, 500);

    COvSymbolObject copy(second);
    EXPECT_EQ(copy.GetTemplateID(), 101);
    EXPECT_FLOAT_EQ(copy.GetScale(), second.GetScale());
}

TEST_F(SymbolObject, ColourModesAndBackground)
{
    COvSymbolObject o;
    ASSERT_EQ(o.SetTemplateParam1(fixture::info(301, {"8", "0.02"})), 1);
    // The colour passed here replaces the colours of lines and words alike.
    o.MakeOutDataEx(0, 0, 90, 0x0000FF, 0);
    for (const SYMBOL_LINE& l : lineRecords(o))
        EXPECT_EQ(l.colour, 0x0000FFu);
    SYMBOL_WORD w;
    o.GetWordItem(1, w);
    EXPECT_EQ(w.colour, 0x0000FFu);

    o.SetOutColorMode(7);
    o.MakeOutData(0, 0, 90, 0);
    EXPECT_EQ(lineRecords(o)[0].colour, 0u);

    // The inner braces end the painter before the recorded calls are read. Colour mode 7, set
    // above, stays in force for these drawings.
    const auto firstFill = [&o](uint32_t background) {
        o.SetBKColor(background);
        canvas::RecordingDevice device(QSize(500, 500));
        {
            QPainter painter(&device);
            canvas::DeviceContext dc(painter);
            o.Draw(&dc, 10, 10, 90, 0);
        }
        return device.calls().value(0).brush;
    };
    // The lowest byte is red, then green, then blue; the top byte 0x12 has no effect. The value
    // 0x0FFFFFFF below means no background fill at all.
    EXPECT_EQ(firstFill(0x12345678).color(), QColor(0x78, 0x56, 0x34));
    EXPECT_EQ(firstFill(0x0FFFFFFF).style(), Qt::NoBrush);
}

TEST_F(SymbolObject, SeparatorsAreDecodedInsideAndEncodedOutside)
{
    COvSymbolObject o;
    // The literal is split because B is a hexadecimal digit and would otherwise become part of the
    // escape. Inside the template the separator is held as $, and reading the parameter back
    // restores it.
    ASSERT_EQ(o.SetTemplateParam1(fixture::info(102, {QStringLiteral("A\x1E" "B")})), 1);
    EXPECT_EQ(shared(102).m_params[1].value, "A$B");
    EXPECT_EQ(o.GetTemplateParam().params[1], QStringLiteral("A\x1E" "B"));

    const QString longValue = QString(150, u'x') + u'\x1E';
    ASSERT_EQ(o.SetTemplateParam1(fixture::info(102, {longValue})), 1);
    EXPECT_EQ(o.GetTemplateParam().params[1], longValue);  // nothing cut from long parameters
}

TEST_F(SymbolObject, WeldCodesTravelAsHexadecimalDigits)
{
    COvSymbolObject o;
    // The code is nine bytes written as 18 digits. It must come back in the same written form,
    // although it is held decoded inside.
    ASSERT_EQ(o.SetTemplateParam1(fixture::info(801, {"818283848586878800", "", "", "", "", ""})), 1);
    SET_TEMPLATE_INFO back = o.GetTemplateParam();
    EXPECT_EQ(back.params[1], "818283848586878800");
    EXPECT_EQ(back.count, 12);  // the older six-parameter form widens
    EXPECT_TRUE(back.params[12].isEmpty());
    EXPECT_FALSE(shared(801).m_bEmptyWelding);

    SET_TEMPLATE_INFO held = fixture::info(801, {"818283848586878800"});
    DecodeWeldCode(held);
    // Eight characters remain of the nine pairs: the closing 00 is not kept.
    EXPECT_EQ(held.params[1], QString::fromLatin1("\x81\x82\x83\x84\x85\x86\x87\x88"));

    // A short code is held unchanged; unread positions stay unset (0x80).
    SET_TEMPLATE_INFO shortCode = fixture::info(801, {"ABC"});
    DecodeWeldCode(shortCode);
    EXPECT_EQ(shortCode.params[1], "ABC");
    // The blank between the pairs is passed over, so 41 and 42 give A and B. The other seven of
    // the nine positions cannot be read and become 0x80.
    SET_TEMPLATE_INFO partial = fixture::info(801, {"41 42zzzzzzzz"});
    DecodeWeldCode(partial);
    EXPECT_EQ(partial.params[1], QString::fromLatin1("AB\x80\x80\x80\x80\x80\x80\x80"));

    // Eight unset positions and the closing 00 count as no weld at all, in contrast to the code
    // used at the start.
    ASSERT_EQ(o.SetTemplateParam1(fixture::info(801, {"808080808080808000", "", "", "", "", "", "", "", "", "", "", ""})), 1);
    EXPECT_TRUE(shared(801).m_bEmptyWelding);
}

TEST(TemplateInfo, AssignmentKeepsSlotZero)
{
    // Slot 0 stays with its holder: assignment and init() leave it alone, and only the copy
    // constructor takes it over. Code that relies on assignment for a full copy would miss it.
    SET_TEMPLATE_INFO a, b;
    a.params[0] = "mine";
    b.id = 301, b.count = 1, b.params[0] = "theirs", b.params[1] = "8";
    a = b;
    EXPECT_EQ(a.params[0], "mine");
    EXPECT_EQ(a.params[1], "8");
    EXPECT_EQ(a.id, 301);
    SET_TEMPLATE_INFO c(b);
    EXPECT_EQ(c.params[0], "theirs");
    a.init();
    EXPECT_EQ(a.id, 0);
    EXPECT_TRUE(a.params[1].isEmpty());
    EXPECT_EQ(a.params[0], "mine");
}

TEST_F(SymbolObject, FractionsGrowByTheirHeightFactorAndStayCentred)
{
    COvSymbolObject o;
    ASSERT_EQ(o.SetTemplateParam1(fixture::info(701, {"H7", "g6"})), 1);
    const CSymbolTemplate& t = shared(701);
    ASSERT_FLOAT_EQ(t.m_fHeightFactor, 2);
    // The factor doubles the extent but not the margin, which stays at a tenth of the single
    // height.
    EXPECT_FLOAT_EQ(o.GetWidth(), 2 * t.m_fMaxX + 0.1f * t.m_fMaxY);
    struct Case {
        int angle;
        float x, y;  // the reference point after the move: the height 50 becomes 100
    };
    // The growth of 50 is shared between both sides, so the reference point moves by 25 across the
    // reading direction: up at 0 degrees (100 - 25 = 75), right at 90 (200 + 25 = 225), down at
    // 180 and left at 270.
    for (const Case& c : {Case{0, 200, 75}, Case{90, 225, 100}, Case{180, 200, 125}, Case{270, 175, 100}}) {
        ASSERT_EQ(o.MakeOutData(200, 100, 50, c.angle), 1);
        EXPECT_FLOAT_EQ(o.GetScale(), 100 / t.m_fMaxY);
        EXPECT_FLOAT_EQ(shared(701).m_fOffsetX, c.x) << c.angle;
        EXPECT_FLOAT_EQ(shared(701).m_fOffsetY, c.y) << c.angle;
    }
}
