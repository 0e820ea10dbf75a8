// DWG input through the converter child process: the sample drawings of LibreDWG's test data, damaged
// copies of them, and converters that fail, crash, hang or answer with something else than DXF.
#include "platform/drawkit/DwgConverter.h"
#include "platform/drawkit/DxfReader.h"
#include "platform/drawkit/Errors.h"
#include "platform/testkit/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

using namespace drawkit;

namespace {

QString samplesDir() { return QDir(testkit::sourceDir() + "/../shared/samples/dwg").absolutePath(); }
QString fixture(const QString& name) { return testkit::sourceDir() + "/platform/drawkit/tests/fixtures/" + name; }

// The shared sample drawings are outside data, present only where the project lies beside them; the DWG road
// itself is covered in every clone by the fixtures.
#define REQUIRE_SAMPLES()                                                                              \
    do {                                                                                               \
        if (!QDir(samplesDir()).exists())                                                              \
            GTEST_SKIP() << "no sample drawings at " << samplesDir().toStdString();                    \
    } while (0)

std::vector<std::string> sampleNames()
{
    std::vector<std::string> names;
    QDirIterator it(samplesDir(), {"*.dwg"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.push_back(QDir(samplesDir()).relativeFilePath(it.next()).toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Either a drawing or the kit's open error with the converter's reason: never a crash or a hang.
void expectDrawingOrReason(const QByteArray& bytes, const std::string& what)
{
    try {
        auto db = dxf::read(bytes);
        EXPECT_TRUE(db->blocks.has("*Model_Space")) << what;
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::NotADrawing) << what;
        EXPECT_FALSE(e.detail().isEmpty()) << what << ": " << e.what();
    }
}

class DwgSample : public ::testing::TestWithParam<std::string> {};

TEST_P(DwgSample, OpensOrIsRefusedWithAReason)
{
    const QString path = samplesDir() + "/" + QString::fromStdString(GetParam());
    try {
        auto db = dxf::readFile(path);
        EXPECT_TRUE(db->blocks.has("*Model_Space"));
        EXPECT_EQ(db->fileName, path);
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::NotADrawing) << e.what();
        EXPECT_TRUE(e.description().contains(QRegularExpression("\\(.+\\)"))) << e.what();  // the reason
        RecordProperty("refused", e.what());
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, DwgSample, ::testing::ValuesIn(sampleNames()), testName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DwgSample);

// Pairs: a sample .dwg and the .dxf its program saved of the same drawing, read by ezdxf (a reader we did
// not write). Kinds of which the kit may have fewer, with the reason.
const std::map<QString, const char*> kExpectedKindDifferences = {
    {"HATCH", "not carried by the converter (named in its warning)"},
    {"IMAGE", "not carried by the converter"},
    {"MULTILEADER", "not carried by the converter"},
    {"XLINE", "not carried by the converter"},
    {"RAY", "not carried by the converter"},
    {"3DFACE", "not carried by the converter"},
    {"3DSOLID", "not carried by the converter"},
    {"ACAD_TABLE", "not carried by the converter"},
    {"MLINE", "not carried by the converter"},
    {"OLE2FRAME", "not carried by the converter"},
    {"WIPEOUT", "not carried by the converter"},
    {"TOLERANCE", "not carried by the converter"},
    {"HELIX", "not carried by the converter"},
    {"TRACE", "LibreDWG's database form leaves it out"},
    {"REGION", "LibreDWG's database form leaves it out"},
    {"LIGHT", "LibreDWG's database form leaves it out"},
    {"ARC_DIMENSION", "LibreDWG's database form leaves it out"},
    {"ACAD_PROXY_ENTITY", "LibreDWG's database form leaves it out"},
    {"MESH", "LibreDWG's database form leaves it out"},
    {"PLANESURFACE", "LibreDWG's database form leaves it out"},
    {"EXTRUDEDSURFACE", "LibreDWG's database form leaves it out"},
    {"LOFTEDSURFACE", "LibreDWG's database form leaves it out"},
    {"REVOLVEDSURFACE", "LibreDWG's database form leaves it out"},
    {"SWEPTSURFACE", "LibreDWG's database form leaves it out"},
    {"PDFUNDERLAY", "LibreDWG's database form leaves it out"},
    {"POLYLINE", "polyface meshes: LibreDWG's database form leaves them out"},
    {"INSERT", "multiple inserts of R13/R14: LibreDWG's database form leaves them out"},
    {"3DLINE", "releases before R13: LibreDWG does not read it"},
    {"REPEAT", "release 2.x: LibreDWG does not read it"},
    {"ENDREP", "release 2.x: LibreDWG does not read it"},
};
// Drawings whose extents may differ, with the reason.
const std::map<QString, const char*> kExpectedExtentDifferences = {
    {"2000/PolyLine3D.dwg", "LibreDWG reads its 3D polyline with one vertex fewer"},
    {"r2.6/dim.dwg", "LibreDWG reads the release 2.6 dimensions without the graphics the twin has"},
};
// Before R13 (AC1012) LibreDWG lists a block's entities in model space as well: the kit may have more there.
constexpr int kR13 = 19;

struct Census {
    std::map<QString, int> counts;
    QStringList blocks;
    Box3 extents;
};

Census ezdxfCensus(const QString& dxf)
{
    QByteArray out;
    const int code = testkit::runTool("/usr/bin/python3", {fixture("dxf_census.py"), dxf}, &out);
    EXPECT_EQ(code, 0) << out.constData();
    const QJsonObject o = QJsonDocument::fromJson(out.trimmed().split('\n').last()).object();
    Census c;
    const QJsonObject counts = o["counts"].toObject();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        c.counts[it.key()] = it.value().toInt();
    for (const QJsonValue& b : o["blocks"].toArray())
        if (!b.toString().startsWith('*'))  // anonymous blocks are numbered by each writer afresh
            c.blocks << b.toString();
    const QJsonArray box = o["extents"].toArray();
    if (box.size() == 4) {
        c.extents.add({box[0].toDouble(), box[1].toDouble(), 0});
        c.extents.add({box[2].toDouble(), box[3].toDouble(), 0});
    }
    return c;
}

Census kitCensus(const Database& db)
{
    Census c;
    db.forEachEntity(db.modelSpace(), [&](const Entity& e) { ++c.counts[e.dxfName()]; });
    for (const Block& b : db.blocks.records)
        if (!b.erased && !b.isLayout() && !b.name.startsWith('*'))
            c.blocks << b.name;
    c.blocks.sort();
    return c;
}

// The drawings with a DXF twin; the oldest releases have a text listing of another form beside them.
std::vector<std::string> pairNames()
{
    std::vector<std::string> pairs;
    for (const std::string& name : sampleNames()) {
        const QString twin = samplesDir() + "/" + QString::fromStdString(name).replace(".dwg", ".dxf");
        const QByteArray start = testkit::readFile(twin).left(16).trimmed();
        if (start.startsWith("0\n") || start.startsWith("0\r") || start.startsWith("999"))
            pairs.push_back(name);
    }
    return pairs;
}

class DwgPair : public ::testing::TestWithParam<std::string> {};

// Counts and blocks as the kit reads the DWG; extents of the converter's DXF as ezdxf reads it (the kit
// measures fewer kinds than ezdxf), so both sides are measured alike.
TEST_P(DwgPair, AgreesWithEzdxfOnItsDxfTwin)
{
    REQUIRE_TOOL("/usr/bin/python3");
    const QString dwg = samplesDir() + "/" + QString::fromStdString(GetParam());
    const Census twin = ezdxfCensus(QString(dwg).replace(".dwg", ".dxf"));
    const auto db = dxf::readFile(dwg);
    const Census kit = kitCensus(*db);
    for (const QString& name : twin.blocks)  // the DXF twins of R13/R14 hold every arrowhead block ("_Open30")
        EXPECT_TRUE(kit.blocks.contains(name) || name.startsWith('_')) << "block " << name.toStdString();
    for (const QString& name : kit.blocks)
        EXPECT_TRUE(twin.blocks.contains(name)) << "block " << name.toStdString();
    bool same = true;
    std::map<QString, int> kinds = twin.counts;
    kinds.insert(kit.counts.begin(), kit.counts.end());
    for (const auto& [kind, n] : kinds) {
        const int want = twin.counts.count(kind) ? twin.counts.at(kind) : 0;
        const int got = kit.counts.count(kind) ? kit.counts.at(kind) : 0;
        if (got == want)
            continue;
        same = false;
        const bool expected = got < want ? kExpectedKindDifferences.count(kind) > 0 : db->originalFileVersion < kR13;
        EXPECT_TRUE(expected) << kind.toStdString() << ": kit " << got << ", ezdxf " << want;
    }
    if (!same || !twin.extents.valid || kExpectedExtentDifferences.count(QString::fromStdString(GetParam())))
        return;  // missing entities change the extents
    QTemporaryDir dir;
    testkit::writeFile(dir.filePath("converted.dxf"), dwg::toDxf(testkit::readFile(dwg)));
    const Box3 converted = ezdxfCensus(dir.filePath("converted.dxf")).extents;
    ASSERT_TRUE(converted.valid);
    const double tolerance = 0.01 * std::hypot(twin.extents.max.x - twin.extents.min.x,
                                               twin.extents.max.y - twin.extents.min.y);
    EXPECT_NEAR(converted.min.x, twin.extents.min.x, tolerance);
    EXPECT_NEAR(converted.min.y, twin.extents.min.y, tolerance);
    EXPECT_NEAR(converted.max.x, twin.extents.max.x, tolerance);
    EXPECT_NEAR(converted.max.y, twin.extents.max.y, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Samples, DwgPair, ::testing::ValuesIn(pairNames()), testName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DwgPair);

TEST(Dwg, RecognisedByTheSignatureOfEveryRelease)
{
    for (const char* dwg : {"AC1015", "AC1032", "AC1.50", "AC2.10", "AC1001"})
        EXPECT_TRUE(dwg::isDwg(QByteArray(dwg) + QByteArray(8, '\0'))) << dwg;
    for (const char* other : {"", "AC", "ACAD", "  0\nSECTION", "AutoCAD Binary DXF", "AC10"})
        EXPECT_FALSE(dwg::isDwg(other)) << other;
}

TEST(Dwg, TheFixtureOpensWithItsEntities)
{
    // tiny-r14.dwg is written by fixtures/make_dwg_fixture.py: a frame of four lines, a circle, an arc, a
    // point and a text, inside extents (0,0)-(8,8).
    auto db = dxf::readFile(fixture("tiny-r14.dwg"));
    std::map<QString, int> kinds;
    QString text;
    db->forEachEntity(db->modelSpace(), [&](const Entity& e) {
        ++kinds[e.dxfName()];
        if (auto t = entity_cast<Text>(&e))
            text = t->data.text;
    });
    EXPECT_EQ(kinds, (std::map<QString, int>{{"LINE", 4}, {"CIRCLE", 1}, {"ARC", 1}, {"POINT", 1}, {"TEXT", 1}}));
    EXPECT_EQ(text, "VANTREL");
    const Box3 box = db->extents();
    ASSERT_TRUE(box.valid);
    EXPECT_NEAR(box.min.x, 1, 1e-9);
    EXPECT_NEAR(box.min.y, 1, 1e-9);
    EXPECT_NEAR(box.max.x, 7, 1e-9);
    EXPECT_GT(box.max.y, 6.5);  // the text's cell above the frame
}

TEST(Dwg, DamagedCopiesEndInADrawingOrAnError)
{
    QStringList sources{fixture("tiny-r14.dwg")};
    if (QDir(samplesDir()).exists())
        sources << samplesDir() + "/2000/Arc.dwg";  // a later release takes other paths through the reader
    for (const QString& source : sources) {
        const QByteArray whole = testkit::readFile(source);
        ASSERT_FALSE(whole.isEmpty()) << source.toStdString();
        expectDrawingOrReason(whole.left(whole.size() / 2), "half");
        expectDrawingOrReason(whole.left(200), "first 200 bytes");
        for (int seed : {1, 2, 3}) {
            QByteArray flipped = whole;
            for (qsizetype at = 100 + seed * 37; at < flipped.size(); at += (flipped.size() / 9) * seed)
                flipped[at] = char(~flipped[at]);
            expectDrawingOrReason(flipped, "flipped " + std::to_string(seed));
        }
    }
}

// A converter of our making in place of the real one, with the node_modules folder the kit looks for.
class FakeConverter {
public:
    explicit FakeConverter(const QByteArray& script)
    {
        QDir(m_dir.path()).mkdir("node_modules");
        testkit::writeFile(m_dir.filePath("fake.mjs"), script);
        qputenv("VANTREL_DWG_CONVERTER", m_dir.filePath("fake.mjs").toUtf8());
    }
    ~FakeConverter()
    {
        qunsetenv("VANTREL_DWG_CONVERTER");
        dwg::setTimeoutSeconds(60);
    }

private:
    QTemporaryDir m_dir;
};

TEST(Dwg, ConvertersThatFailGiveTheKitsErrorWithTheirReason)
{
    if (dwg::nodeProgram().isEmpty())
        GTEST_SKIP() << "node is not installed";
    const QByteArray drawing = QByteArray("AC1015") + QByteArray(64, '\1');
    const struct {
        const char* script;
        const char* reason;
        int timeout = 60;
    } cases[] = {
        {"process.stderr.write('dwg2dxf: LibreDWG cannot read the drawing\\nmore\\n'); process.exit(1);",
         "LibreDWG cannot read the drawing"},
        {"process.kill(process.pid, 'SIGSEGV');", "crashed"},
        {"process.stdout.write('no drawing at all');", "gave no DXF"},
        {"setTimeout(() => {}, 1e9);", "no answer within 2 s", 2},
        {"process.stdout.end(); process.stderr.end(); setTimeout(() => {}, 1e9);", "no answer within 2 s", 2},
    };
    for (const auto& c : cases) {
        FakeConverter fake(c.script);
        dwg::setTimeoutSeconds(c.timeout);
        try {
            dxf::read(drawing);
            ADD_FAILURE() << c.script;
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), ErrorCode::NotADrawing) << c.script;
            EXPECT_TRUE(e.detail().contains(c.reason)) << e.what();
            EXPECT_FALSE(e.detail().contains("more")) << e.what();  // one line
        }
    }
    qputenv("VANTREL_DWG_CONVERTER", "/nonexistent/dwg2dxf.mjs");
    try {
        dxf::read(drawing);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_TRUE(e.detail().contains("not installed")) << e.what();
    }
    qunsetenv("VANTREL_DWG_CONVERTER");
}

}  // namespace
