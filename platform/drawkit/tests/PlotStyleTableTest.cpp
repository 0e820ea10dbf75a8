// Plot style tables written by ezdxf (python3-ezdxf's acadctb, a writer we did not write, with its own 64-bit
// header fields, and framed with the format's 32-bit ones) read back entry by entry, and damaged or hostile
// tables refused with their reason.
#include "platform/drawkit/Errors.h"
#include "platform/drawkit/PlotStyleApplier.h"
#include "platform/drawkit/PlotStyleTable.h"
#include "platform/testkit/TestEnv.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

using namespace drawkit;

namespace {

// The script takes a command first: "write" with a folder to fill with tables, or "dump" with one
// table, whose content it prints as JSON.
QString script() { return testkit::sourceDir() + "/platform/drawkit/tests/fixtures/plot_styles.py"; }

// SetUp runs before each test, so each one gets freshly written tables in a temporary folder of
// its own, and a test that changes a file cannot disturb the next.
class PlotStyleTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TOOL("/usr/bin/python3");
        QByteArray out;
        ASSERT_EQ(testkit::runTool(testkit::python(), {script(), "write", dir.path()}, &out), 0) << out.constData();
    }
    QJsonObject ezdxfReading(const QString& file)
    {
        QByteArray out;
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
        // After a failed run the object is usually empty, and the comparisons that follow fail
        // too.
        EXPECT_EQ(testkit::runTool(testkit::python(), {script(), "dump", dir.filePath(file)}, &out), 0) << out.constData();
        return QJsonDocument::fromJson(out).object();
    }
    QTemporaryDir dir;
};

TEST_F(PlotStyleTables, EveryEntryReadsAsEzdxfWroteIt)
{
    for (const char* file : {"mono.ctb", "chosen.ctb", "three.stb", "framed.ctb", "framed.stb"}) {
        SCOPED_TRACE(file);
        const QJsonObject want = ezdxfReading(file);
        const PlotStyleTable table = readPlotStyleTableFile(dir.filePath(file));
        EXPECT_EQ(table.kind, QString(file).endsWith(".stb") ? PlotStyleTable::Kind::Named
                                                             : PlotStyleTable::Kind::ColourDependent);
        EXPECT_EQ(table.description, want["description"].toString());
        const QJsonArray weights = want["lineweights"].toArray();
        // The sizes are asserted, not just expected, because the loops below index the table by
        // ezdxf's counts and would run past its end if it were shorter.
        ASSERT_EQ(table.lineWeights.size(), size_t(weights.size()));
        for (int i = 0; i < weights.size(); ++i)
            EXPECT_NEAR(table.lineWeights[size_t(i)], weights[i].toDouble(), 0.005);
        const QJsonArray styles = want["styles"].toArray();
        ASSERT_EQ(table.styles.size(), size_t(styles.size()));
        for (int i = 0; i < styles.size(); ++i) {
            const QJsonObject w = styles[i].toObject();
            const PlotStyle& s = table.styles[size_t(i)];
            SCOPED_TRACE(s.name.toStdString());
            EXPECT_EQ(s.name, w["name"].toString());
            EXPECT_EQ(s.objectColour, w["object_colour"].toBool());
            // A style that keeps the object's colour has no colour of its own to compare, so rgb
            // is checked just for the others.
            if (!s.objectColour) {
                const QJsonArray rgb = w["rgb"].toArray();
                // Red goes to the top byte of the three: 10, 20, 30 gives 0x0A141E, the colour the
                // applier's test expects for style 5 of chosen.ctb.
                EXPECT_EQ(s.rgb, std::uint32_t(rgb[0].toInt() << 16 | rgb[1].toInt() << 8 | rgb[2].toInt()));
            }
            EXPECT_EQ(bool(s.colourPolicy & PlotStyle::Dithering), w["dithering"].toBool());
            EXPECT_EQ(bool(s.colourPolicy & PlotStyle::Grayscale), w["grayscale"].toBool());
            EXPECT_EQ(s.screen, w["screen"].toInt());
            EXPECT_EQ(s.lineType, w["linetype"].toInt());
            EXPECT_EQ(s.lineWeight, w["lineweight"].toInt());
            EXPECT_EQ(s.endStyle, w["end_style"].toInt());
            EXPECT_EQ(s.joinStyle, w["join_style"].toInt());
            EXPECT_EQ(s.fillStyle, w["fill_style"].toInt());
            EXPECT_EQ(s.adaptiveLineType, w["adaptive"].toBool());
        }
    }
    const PlotStyleTable chosen = readPlotStyleTableFile(dir.filePath("chosen.ctb"));
    EXPECT_DOUBLE_EQ(chosen.lineWeightMm(*chosen.forColour(1)), 1.0);
    // Colour-dependent tables hold the indexes 1 to 255. The two values just outside must give
    // null, not the nearest style.
    EXPECT_EQ(chosen.forColour(0), nullptr);
    EXPECT_EQ(chosen.forColour(256), nullptr);
    const PlotStyleTable named = readPlotStyleTableFile(dir.filePath("three.stb"));
    // Asserted because the next line follows the pointer of the same style. The two spellings,
    // "thick" and "Thick", show that the lookup ignores case.
    ASSERT_NE(named.byName("thick"), nullptr);
    EXPECT_DOUBLE_EQ(named.lineWeightMm(*named.byName("Thick")), 1.0);
    EXPECT_EQ(named.byName("Missing"), nullptr);
}

// The applier's choices that the print roads' pixel tests do not reach.
TEST_F(PlotStyleTables, TrueColoursAndNamedStylesPickTheirPen)
{
    const PlotStyleTable chosen = readPlotStyleTableFile(dir.filePath("chosen.ctb"));
    const PlotStyleApplier colours(chosen);
    EXPECT_EQ(colours.pen(0, {}, 0x123456, 0.25).rgb, 0x123456u);  // a true colour names no style
    EXPECT_EQ(colours.pen(0, {}, 0x123456, 0.25).widthMm, 0.25);
    // The object is given as red, so any other colour in this pen can come from style 5 alone.
    const PlotPen fifth = colours.pen(5, {}, 0xFF0000, 0.25);
    EXPECT_EQ(fifth.rgb, 0x0A141Eu);
    EXPECT_EQ(fifth.endStyle, 2);
    EXPECT_EQ(fifth.joinStyle, 1);
    EXPECT_EQ(fifth.lineType, 2);
    EXPECT_EQ(fifth.dashesMm, (std::vector<double>{0.25, 1.25}));  // Dotted
    EXPECT_TRUE(colours.pen(1, {}, 0xFF0000, 0.25).dashesMm.empty());  // "use object line type"
    EXPECT_TRUE(colours.pen(1, {}, 0xFF0000, 0.25).fillLinesMm.empty());  // "use object fill style"
    const PlotStyleTable three = readPlotStyleTableFile(dir.filePath("three.stb"));
    const PlotStyleApplier named(three);
    EXPECT_EQ(named.pen(7, {}, 0xFF0000, 0.25).rgb, 0xFF0000u);  // "Normal": the object's colour
    // The object brings a width of 0.25 and the colour red. The style replaces both, with 1.0 here
    // and with black on the next line.
    EXPECT_EQ(named.pen(7, "Thick", 0xFF0000, 0.25).widthMm, 1.0);
    EXPECT_EQ(named.pen(7, "Thick", 0xFF0000, 0.25).rgb, 0u);
    EXPECT_EQ(named.pen(7, "Blue", 0xFF0000, 0.25).rgb, 0x0000FFu);
    EXPECT_EQ(named.pen(7, "Unknown", 0xFF0000, 0.25).rgb, 0xFF0000u);  // a name the table lacks: "Normal"
}

// A table file around a text form, framed as the format has it.
QByteArray framed(const QByteArray& text, const QByteArray& header = "PIAFILEVERSION_2.0,CTBVER1,compress")
{
    // The text's closing zero byte is part of the stream and is counted in the length field below,
    // which is why that one holds size + 1.
    const QByteArray body = qCompress(text + '\0').mid(4);  // zlib's stream without Qt's length prefix
    // Three little-endian 32-bit fields: the second is the length after inflating, the third the
    // length of the compressed stream.
    QByteArray fields(12, '\0');
    qToLittleEndian<quint32>(0, fields.data());
    qToLittleEndian<quint32>(quint32(text.size() + 1), fields.data() + 4);
    qToLittleEndian<quint32>(quint32(body.size()), fields.data() + 8);
    // The first line takes 35 bytes, the line break 2 and the codec's name 11, so the fields start
    // at 48, the compressed length stands at 56 and the stream begins at 60. The tests below rely
    // on 56 and 60, so another header passed in here must keep its length.
    return header + "\r\npmzlibcodec" + fields + body;
}

TEST_F(PlotStyleTables, DamagedOrHostileTablesAreRefusedWithTheirReason)
{
    const QByteArray good = testkit::readFile(dir.filePath("framed.ctb"));
    QByteArray text;
    {
        // ezdxf's text form of the good table, for the cases that change it.
        QByteArray out;
        // The script skips the 60 bytes before the stream and drops the closing zero byte, as
        // framed() adds its own.
        ASSERT_EQ(testkit::runTool(testkit::python(), {"-c", "import zlib,sys; sys.stdout.buffer.write(zlib.decompress(open(sys.argv[1],'rb').read()[60:])[:-1])",
                                             dir.filePath("framed.ctb")}, &out), 0);
        text = out;
    }
    QByteArray longer = framed(text);
    // The length field now claims the whole file, 60 bytes more than follow the header.
    qToLittleEndian<quint32>(quint32(longer.size()), longer.data() + 56);
    // Half of the file with its length field put right, so the size check passes and the fault
    // shows up while inflating. The "truncated file" case keeps the old length and is refused
    // before that.
    QByteArray cut = good.left(good.size() / 2);  // its header says so
    qToLittleEndian<quint32>(quint32(cut.size() - 60), cut.data() + 56);
    // Several cases replace this text. Were it absent, replace would change nothing and they would
    // feed in a good table.
    ASSERT_TRUE(text.contains("screen=50"));
    // The last style's block, from its opening line through its closing " }\n"; the 3 takes in
    // those three characters. Styles count from 0, so without number 254 there are 254 left of
    // 255.
    const QByteArray lastStyle = text.mid(text.lastIndexOf(" 254{"), text.indexOf(" }\n", text.lastIndexOf(" 254{")) + 3 - text.lastIndexOf(" 254{"));
    // Each case carries one fault, and the replacements work on copies, so text stays whole for
    // the next. The damaged stream keeps 70 bytes, the header and the first ten of the stream, so
    // that its lengths still fit and inflating is what fails.
    const struct {
        const char* what;
        QByteArray bytes;
        ErrorCode code;
        const char* reason;
    } cases[] = {
        {"not a table", "hello", ErrorCode::NotADrawing, "not a plot style table"},
        {"a plot device file", framed(text, "PIAFILEVERSION_2.0,PC3VER1,compress"), ErrorCode::NotADrawing, "another kind"},
        {"truncated file", good.left(good.size() / 2), ErrorCode::InvalidInput, "does not fit"},
        {"truncated stream", cut, ErrorCode::InvalidInput, "cut short"},
        {"damaged stream", good.left(70) + QByteArray(good.size() - 70, 'x'), ErrorCode::InvalidInput, "damaged"},
        {"254 colours", framed(QByteArray(text).replace(lastStyle, "")), ErrorCode::InvalidInput, "254"},
        {"screen out of range", framed(QByteArray(text).replace("screen=50", "screen=150")), ErrorCode::InvalidInput, "screen"},
        {"line weight index past the table", framed(QByteArray(text).replace("lineweight=20", "lineweight=99")), ErrorCode::InvalidInput, "lineweight"},
        {"unclosed list", framed(text.chopped(2)), ErrorCode::InvalidInput, "not closed"},
        {"nesting past the format", framed(QByteArray(text).replace(" }\n", "\n")), ErrorCode::InvalidInput, "too deep"},
        {"a line that does not parse", framed(QByteArray(text).replace("screen=50", "screen 50")), ErrorCode::InvalidInput, "neither"},
        {"stream longer than the file", longer, ErrorCode::InvalidInput, "does not fit"},
        {"inflates without bound", framed(QByteArray(kMaxPlotStyleText + 1024, ' ')), ErrorCode::InvalidInput, "inflates past"},
    };
    for (const auto& c : cases) {
        // A try block in place of EXPECT_THROW, because the code and the reason are checked as
        // well. A reason need only contain the given words.
        try {
            readPlotStyleTable(c.bytes);
            ADD_FAILURE() << c.what << ": read";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), c.code) << c.what << ": " << e.what();
            EXPECT_TRUE(e.detail().contains(c.reason)) << c.what << ": " << e.what();
        }
    }
    EXPECT_EQ(readPlotStyleTable(framed(text)).styles.size(), 255u);  // the frame itself is right
    // The text's aci_table_available decides the kind where the header names the other one.
    EXPECT_EQ(readPlotStyleTable(framed(text, "PIAFILEVERSION_2.0,STBVER1,compress")).kind,
              PlotStyleTable::Kind::ColourDependent);
    // A file that cannot be opened throws the same error type and does not come back as an empty
    // table.
    EXPECT_THROW(readPlotStyleTableFile(dir.filePath("missing.ctb")), Error);
}

}  // namespace
