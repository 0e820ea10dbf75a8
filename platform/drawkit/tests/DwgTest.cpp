// DWG input through the resident converter: the sample drawings of LibreDWG's test data, damaged copies of
// them, converters that fail, crash, hang or answer out of protocol, and one converter serving many drawings.
#include "platform/drawkit/ChildProcess.h"
#include "platform/drawkit/DwgConverter.h"
#include "platform/drawkit/DwgFrames.h"
#include "platform/drawkit/DxfReader.h"
#include "platform/drawkit/DxfWriter.h"
#include "platform/drawkit/Errors.h"
#include "platform/drawkit/Pairs.h"
#include "platform/drawkit/tests/Fixtures.h"
#include "platform/testkit/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <map>
#include <optional>
#include <thread>

using namespace drawkit;

namespace {

QString samplesDir() { return QDir(testkit::sourceDir() + "/../shared/samples/dwg").absolutePath(); }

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
// not write). Kinds of which the converted drawing may have fewer in a layout, with the reason (the converter
// names them in its warning line, but LIGHT, which draws nothing).
const std::map<QString, const char*> kLeftOutKinds = {
    {"3DSOLID", "from R2004 on LibreDWG gives its modelling data as binary ACIS, which DXF before R2013 cannot hold"},
    {"REGION", "from R2004 on LibreDWG gives its modelling data as binary ACIS, which DXF before R2013 cannot hold"},
    {"ACAD_TABLE", "not converted: LibreDWG gives its cells, not its table style"},
    {"OLE2FRAME", "not converted: the kit draws no OLE objects"},
    {"HELIX", "LibreDWG's database form leaves it out"},
    {"MESH", "LibreDWG's database form leaves it out"},
    {"PLANESURFACE", "LibreDWG's database form leaves it out"},
    {"EXTRUDEDSURFACE", "LibreDWG's database form leaves it out"},
    {"LOFTEDSURFACE", "LibreDWG's database form leaves it out"},
    {"REVOLVEDSURFACE", "LibreDWG's database form leaves it out"},
    {"SWEPTSURFACE", "LibreDWG's database form leaves it out"},
    {"PDFUNDERLAY", "LibreDWG's database form leaves it out"},
    {"LIGHT", "draws nothing: left out without a word"},
    {"3DLINE", "releases before R13: LibreDWG does not read it"},
    {"REPEAT", "release 2.x: LibreDWG does not read it"},
    {"ENDREP", "release 2.x: LibreDWG does not read it"},
};
// Drawings whose extents may differ, with the reason.
const std::map<QString, const char*> kExpectedExtentDifferences = {
    {"2000/PolyLine3D.dwg", "LibreDWG reads its 3D polyline with one vertex fewer"},
    {"r2.6/dim.dwg", "LibreDWG reads the release 2.6 dimensions without the graphics the twin has"},
};
// Drawings whose twin leaves out what the DWG holds, with the reason.
const std::map<QString, const char*> kTwinsLeavingOut = {
    {"r14/Leader.dwg", "its release 14 twin holds a proxy where the DWG holds a multileader"},
    {"example_r14.dwg", "its release 14 twin holds a proxy for the multileader, INSERTs of their blocks for the "
                        "arc dimension and the table, and one layout of the DWG's two"},
    {"example_r13.dwg", "its release 13 twin holds INSERTs of their blocks for the arc dimension and the table, and "
                        "one layout of the DWG's two"},
};
// Before R13 (AC1012) LibreDWG lists a block's entities in model space as well: the kit may have more there.
// It names no block for their INSERTs and DIMENSIONs either, which ezdxf's audit of what the kit writes drops.
constexpr int kR13 = 19;
const QRegularExpression kBlocksUnnamedBeforeR13(
    "^fix: (Deleted entity INSERT\\(#\\w+\\) without required BLOCK|Removed DIMENSION\\(#\\w+\\) without valid geometry block)");

using Counts = std::map<QString, int>;

struct Census {
    std::map<QString, Counts> layouts;  // by layout name, "Model" for model space
    QStringList blocks;
    Box3 extents;
};

QJsonObject ezdxfJson(const QStringList& args)
{
    QByteArray out;
    const int code = testkit::runTool("/usr/bin/python3", QStringList{fixture("dxf_census.py")} + args, &out);
    EXPECT_EQ(code, 0) << out.constData();
    return QJsonDocument::fromJson(out.trimmed().split('\n').last()).object();
}

Census ezdxfCensus(const QString& dxf)
{
    const QJsonObject o = ezdxfJson({dxf});
    Census c;
    const QJsonObject layouts = o["layouts"].toObject();
    for (auto layout = layouts.begin(); layout != layouts.end(); ++layout) {
        const QJsonObject counts = layout.value().toObject();
        for (auto it = counts.begin(); it != counts.end(); ++it)
            c.layouts[layout.key()][it.key()] = it.value().toInt();
    }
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

// What ezdxf's recovering reader and its audit had to report or mend in a DXF file.
QStringList ezdxfProblems(const QString& dxf)
{
    QStringList problems;
    for (const QJsonValue& p : ezdxfJson({"--audit", dxf})["problems"].toArray())
        problems << p.toString();
    return problems;
}

Census kitCensus(const Database& db)
{
    Census c;
    db.forEachEntity(db.modelSpace(), [&](const Entity& e) { ++c.layouts["Model"][e.dxfName()]; });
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

class DwgPair : public ::testing::TestWithParam<std::string> {
protected:
    // Whether `got` entities of a kind in a layout where the twin has `want` is a difference documented above.
    bool expected(const QString& kind, int got, int want, int release) const
    {
        if (kTwinsLeavingOut.count(QString::fromStdString(GetParam())))
            return true;
        return got < want ? kLeftOutKinds.count(kind) > 0 : release < kR13;
    }

    // Compares the layouts of `got` with the twin's; false where they differ.
    bool sameLayouts(const Census& got, const Census& twin, int release, const char* who) const
    {
        bool same = true;
        std::map<QString, Counts> layouts = twin.layouts;
        layouts.insert(got.layouts.begin(), got.layouts.end());
        for (const auto& [layout, unused] : layouts) {
            const Counts none, &want = twin.layouts.count(layout) ? twin.layouts.at(layout) : none;
            const Counts& have = got.layouts.count(layout) ? got.layouts.at(layout) : none;
            Counts kinds = want;
            kinds.insert(have.begin(), have.end());
            for (const auto& [kind, n] : kinds) {
                const int w = want.count(kind) ? want.at(kind) : 0, g = have.count(kind) ? have.at(kind) : 0;
                same = same && g == w;
                EXPECT_TRUE(g == w || expected(kind, g, w, release))
                    << who << ", " << layout.toStdString() << ": " << kind.toStdString() << " " << g << ", twin " << w;
            }
        }
        return same;
    }
};

// Layout by layout, the converter's DXF holds the twin's kinds and counts (ezdxf reading both), and the kit's
// reading of the DWG the twin's model space and blocks; the DXF the program writes of it (its "DWG output") is
// one ezdxf reads and audits with nothing to report or mend; extents of the converter's DXF as ezdxf reads it
// (the kit measures fewer kinds than ezdxf), so both sides are measured alike.
TEST_P(DwgPair, AgreesWithEzdxfOnItsDxfTwin)
{
    REQUIRE_TOOL("/usr/bin/python3");
    const QString dwg = samplesDir() + "/" + QString::fromStdString(GetParam());
    const Census twin = ezdxfCensus(QString(dwg).replace(".dwg", ".dxf"));
    QTemporaryDir dir;
    testkit::writeFile(dir.filePath("converted.dxf"), dwg::toDxf(testkit::readFile(dwg)).dxf);
    const Census converted = ezdxfCensus(dir.filePath("converted.dxf"));
    const auto db = dxf::readFile(dwg);
    const Census kit = kitCensus(*db);
    for (const QString& name : twin.blocks)  // the DXF twins of R13/R14 hold every arrowhead block ("_Open30")
        EXPECT_TRUE(kit.blocks.contains(name) || name.startsWith('_')) << "block " << name.toStdString();
    for (const QString& name : kit.blocks)
        EXPECT_TRUE(twin.blocks.contains(name)) << "block " << name.toStdString();
    Census twinModel;
    twinModel.layouts["Model"] = twin.layouts.count("Model") ? twin.layouts.at("Model") : Counts{};
    const bool convertedSame = sameLayouts(converted, twin, db->originalFileVersion, "converter");
    const bool same = sameLayouts(kit, twinModel, db->originalFileVersion, "kit") && convertedSame;

    const int version = dxf::canWrite(db->version) ? db->version : 25;
    testkit::writeFile(dir.filePath("written.dxf"), dxf::write(*db, version));
    QStringList problems = ezdxfProblems(dir.filePath("written.dxf"));
    if (db->originalFileVersion < kR13)
        problems.removeIf([](const QString& p) { return kBlocksUnnamedBeforeR13.match(p).hasMatch(); });
    EXPECT_EQ(problems.join('\n').toStdString(), "");

    if (!same || !twin.extents.valid || kExpectedExtentDifferences.count(QString::fromStdString(GetParam())))
        return;  // missing entities change the extents
    ASSERT_TRUE(converted.extents.valid);
    const double tolerance = 0.01 * std::hypot(twin.extents.max.x - twin.extents.min.x,
                                               twin.extents.max.y - twin.extents.min.y);
    EXPECT_NEAR(converted.extents.min.x, twin.extents.min.x, tolerance);
    EXPECT_NEAR(converted.extents.min.y, twin.extents.min.y, tolerance);
    EXPECT_NEAR(converted.extents.max.x, twin.extents.max.x, tolerance);
    EXPECT_NEAR(converted.extents.max.y, twin.extents.max.y, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Samples, DwgPair, ::testing::ValuesIn(pairNames()), testName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DwgPair);

// What images and multileaders carry, as one text per entity (handle order): an image's raster file and clip
// vertices (a closing vertex repeating the first left out), a multileader's text and leader vertices.
std::string imagesAndMultileaders(const Database& db)
{
    std::map<ObjectId, QString> found;
    db.forEachEntity(db.modelSpace(), [&](const Entity& e) {
        const auto* u = entity_cast<UnknownEntity>(&e);
        if (!u || u->records.empty() || (u->name != "IMAGE" && u->name != "MULTILEADER"))
            return;
        const PairReader r{u->records.front()};
        QStringList parts;
        if (u->name == "IMAGE") {
            const auto def = db.imageFiles.find(r.text(340).toULongLong(nullptr, 16));
            parts << (def == db.imageFiles.end() ? QString("no file") : def->second);
            std::vector<QPointF> clip = r.points(14);
            if (clip.size() > 2 && clip.front() == clip.back())
                clip.pop_back();
            for (const QPointF& p : clip)
                parts << QString::asprintf("%.3f,%.3f", p.x(), p.y());
        } else {
            bool inLeader = false;
            for (const auto& [code, value] : u->records.front()) {
                inLeader = code == 302 || (inLeader && code != 303);
                if (code == 304 || (inLeader && code == 10))
                    parts << (code == 10 ? QString::asprintf("%.3f", pairReal(value)) : value);
            }
        }
        found[e.id] = u->name + ": " + parts.join(' ');
    });
    QStringList out;
    for (const auto& [id, text] : found)
        out << text;
    return out.join('\n').toStdString();
}

// LibreDWG's database form reads an image's clip vertices as points of three numbers, and a multileader's text
// before R2007 as UTF-16: the converter pairs the numbers again and decodes the text by the drawing's code page.
TEST(DwgConverter, ImagesAndMultileadersAsTheirTwinsHoldThem)
{
    REQUIRE_SAMPLES();
    for (const char* name : {"2000/Leader.dwg", "2004/Leader.dwg", "2007/Leader.dwg", "2010/Leader.dwg"}) {
        const QString dwg = samplesDir() + "/" + name;
        const std::string converted = imagesAndMultileaders(*dxf::readFile(dwg));
        EXPECT_EQ(std::count(converted.begin(), converted.end(), '\n'), 5) << name;  // five images, one multileader
        EXPECT_EQ(converted, imagesAndMultileaders(*dxf::readFile(QString(dwg).replace(".dwg", ".dxf")))) << name;
    }
}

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

QByteArray answerFrame(char kind, const QByteArray& body, qint64 length = -1, quint32 id = 1)
{
    QByteArray head(9, kind);
    qToLittleEndian(id, head.data() + 1);
    qToLittleEndian(quint32(length < 0 ? body.size() : length), head.data() + 5);
    return head + body;
}

// The converter's answers as the kit reads them, whole and byte by byte: what is kept, and every length past
// its bound refused before its bytes are taken. Requests 1 and 2 are awaited; 3 was given up.
TEST(Dwg, AnswerFrames)
{
    using dwg::Answer;
    const QByteArray dxf = "  0\nEOF\n";
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList answers;  // id, then "D" and the warning or "E" and the reason, of each answer read whole
        const char* fault = nullptr;
    } cases[] = {
        {"DXF", answerFrame('D', dxf), {"1 D "}},
        {"warning and DXF", answerFrame('W', "dwg2dxf: warning: 1 HATCH") + answerFrame('D', dxf), {"1 D dwg2dxf: warning: 1 HATCH"}},
        {"refusal", answerFrame('E', "dwg2dxf: not a DWG file\n"), {"1 E dwg2dxf: not a DWG file"}},
        {"warning and refusal", answerFrame('W', "w") + answerFrame('E', "e"), {"1 E e"}},
        {"empty DXF", answerFrame('D', ""), {"1 D "}},
        {"answers side by side", answerFrame('W', "w2", -1, 2) + answerFrame('D', dxf) + answerFrame('D', dxf, -1, 2),
         {"1 D ", "2 D w2"}},
        {"one given up", answerFrame('W', "w3", -1, 3) + answerFrame('E', "given up", -1, 3) + answerFrame('D', dxf), {"1 D "}},
        {"cut short", answerFrame('D', dxf).chopped(1), {}},
        {"head cut short", answerFrame('D', dxf).left(3), {}},
        {"unknown kind", answerFrame('X', dxf), {}, "kind 88"},
        {"second warning", answerFrame('W', "a") + answerFrame('W', "b"), {}, "kind 87"},
        {"a request not sent", answerFrame('D', dxf, -1, 7), {}, "request 7, which awaits none"},
        {"a second answer", answerFrame('D', dxf) + answerFrame('E', "x"), {"1 D "}, "request 1, which awaits none"},
        {"reason over its bound", answerFrame('E', "", dwg::kMaxLineBytes + 1), {}, "65537 bytes"},
        {"warning over its bound", answerFrame('W', "", dwg::kMaxLineBytes + 1), {}, "65537 bytes"},
        {"DXF over its bound", answerFrame('D', "", dwg::kMaxDxfBytes + 1), {}, "1073741825 bytes"},
        {"largest length", answerFrame('D', "", 0xffffffff), {}, "4294967295 bytes"},
    };
    for (const auto& c : cases) {
        for (const bool byByte : {false, true}) {
            dwg::AnswerReader reader;
            for (quint32 id : {1, 2, 3})
                reader.expect(id);
            reader.forget(3);
            std::vector<Answer> done;
            bool inProtocol = true;
            if (byByte) {
                for (char b : c.bytes)
                    inProtocol = reader.take(&b, 1, done);
            } else {
                inProtocol = reader.take(c.bytes.constData(), c.bytes.size(), done);
            }
            QStringList answers;
            for (const Answer& a : done) {
                answers << QStringLiteral("%1 %2 %3").arg(a.id).arg(a.converted ? "D" : "E", a.converted ? a.warning : a.reason);
                if (a.converted) {
                    EXPECT_EQ(a.dxf, c.bytes.contains(dxf) ? dxf : QByteArray()) << c.what;
                }
            }
            EXPECT_EQ(answers, c.answers) << c.what;
            EXPECT_EQ(inProtocol, c.fault == nullptr) << c.what;
            EXPECT_TRUE(reader.fault().contains(c.fault ? c.fault : "")) << c.what << ": " << reader.fault().toStdString();
        }
    }
    EXPECT_EQ(dwg::requestHead(6, 10), QByteArray("C\x06\0\0\0\x0a\0\0\0", 9));
    EXPECT_EQ(dwg::cancelFrame(6), QByteArray("X\x06\0\0\0\0\0\0\0", 9));
}

// A converter of our making in place of the real one, with the node_modules folder the kit looks for. Its
// script starts with `request()` (the next drawing's bytes, null at the end of the input) and `frame(kind,
// text, length, id)` (one answer frame, to the last request unless `id` is given).
class FakeConverter {
public:
    explicit FakeConverter(const QByteArray& script)
    {
        QDir(m_dir.path()).mkdir("node_modules");
        testkit::writeFile(m_dir.filePath("fake.mjs"), kProtocol + script);
        qputenv("VANTREL_DWG_CONVERTER", m_dir.filePath("fake.mjs").toUtf8());
    }
    ~FakeConverter()
    {
        qunsetenv("VANTREL_DWG_CONVERTER");
        dwg::setTimeoutSeconds(60);
    }

private:
    static constexpr const char* kProtocol = R"(
import { readSync, writeSync } from 'node:fs';
function exactly(n) {
  const b = Buffer.alloc(n);
  for (let got = 0; got < n;) { const r = readSync(0, b, got, n - got, null); if (!r) return null; got += r; }
  return b;
}
let id = 0;
function request() {
  for (let head; (head = exactly(9));) {
    const body = exactly(head.readUInt32LE(5));
    if (head[0] === 67) { id = head.readUInt32LE(1); return body; }  // 'C'; a request given up is passed over
  }
  return null;
}
function frame(kind, text, length, to = id) {
  const body = Buffer.from(text, 'latin1'), head = Buffer.alloc(9);
  head.write(kind, 0, 'latin1');
  head.writeUInt32LE(to, 1);
  head.writeUInt32LE(length ?? body.length, 5);
  writeSync(1, Buffer.concat([head, body]));
}
)";
    QTemporaryDir m_dir;
};

constexpr const char* kSmallDxf = "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";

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
        {"process.stderr.write('dwg2dxf: cannot load the module\\nmore\\n'); process.exit(1);", "cannot load the module"},
        {"request(); frame('E', 'dwg2dxf: LibreDWG cannot read the drawing\\nmore');", "LibreDWG cannot read the drawing"},
        {"request(); process.kill(process.pid, 'SIGSEGV');", "crashed"},
        {"request(); process.exit(0);", "ended without an answer"},
        {"request(); frame('D', 'no drawing at all');", "gave no DXF"},
        {"request(); writeSync(1, 'no drawing at all');", "out of protocol"},
        {"request(); frame('D', '', 0x7fffffff); setTimeout(() => {}, 1e9);", "out of protocol"},
        {"request(); frame('E', 'x'.repeat(70000));", "out of protocol"},
        {"request(); frame('W', 'one'); frame('W', 'two');", "out of protocol"},
        {"request(); frame('D', 'x', undefined, id + 1);", "out of protocol"},
        {"request(); setTimeout(() => {}, 1e9);", "no answer within 2 s", 2},
        {"request(); process.stdout.end(); process.stderr.end(); setTimeout(() => {}, 1e9);", "no answer within 2 s", 2},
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

// node starts without the certificates it would only read and with huge pages for its large blocks; the rest
// of the environment is this process's, and a huge-page setting of the user's own stays.
TEST(Dwg, TheConverterHasThisProcesssEnvironmentLessWhatSlowsItsStart)
{
    if (dwg::nodeProgram().isEmpty())
        GTEST_SKIP() << "node is not installed";
    const auto held = [](const char* name) {
        return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    };
    const std::optional<QByteArray> certificates = held("NODE_EXTRA_CA_CERTS"), tunables = held("GLIBC_TUNABLES");
    qputenv("NODE_EXTRA_CA_CERTS", "/etc/ssl/certs/ca-certificates.crt");
    qputenv("VANTREL_TEST_MARK", "kept");
    const struct {
        const char* given;  // GLIBC_TUNABLES of this process (null: none)
        const char* node;
    } cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0"},
    };
    for (const auto& c : cases) {
        c.given ? qputenv("GLIBC_TUNABLES", c.given) : qunsetenv("GLIBC_TUNABLES");
        FakeConverter fake("request(); const e = process.env;"
                           "frame('E', `${e.NODE_EXTRA_CA_CERTS ?? 'none'} ${e.GLIBC_TUNABLES} ${e.VANTREL_TEST_MARK}`);");
        try {
            dxf::read(QByteArray("AC1015") + QByteArray(64, '\1'));
            ADD_FAILURE() << c.node;
        } catch (const Error& e) {
            EXPECT_TRUE(e.detail().contains(QStringLiteral("none %1 kept").arg(c.node))) << e.what();
        }
    }
    qunsetenv("VANTREL_TEST_MARK");
    for (const auto& [name, value] : {std::pair{"NODE_EXTRA_CA_CERTS", certificates}, {"GLIBC_TUNABLES", tunables}})
        value ? qputenv(name, *value) : qunsetenv(name);
}

// The resident converters of this process.
QList<int> converterProcesses() { return testkit::childProcesses("--serve"); }

// One converter serves drawing after drawing, with the warning of each; a drawing it refuses does not end it.
TEST(Dwg, OneConverterServesDrawingAfterDrawing)
{
    if (dwg::nodeProgram().isEmpty())
        GTEST_SKIP() << "node is not installed";
    FakeConverter fake(QByteArray("for (let n = 1, dwg; (dwg = request());) {\n"
                                  "  if (dwg.length < 8) { frame('E', 'dwg2dxf: too short'); continue; }\n"
                                  "  frame('W', `dwg2dxf: warning: drawing ${n++} of ${process.pid}`);\n"
                                  "  frame('D', '") + QByteArray(kSmallDxf).replace("\n", "\\n") + "');\n}\n");
    QStringList warnings;
    for (int i = 0; i < 3; ++i) {
        warnings << dwg::toDxf(QByteArray("AC1015") + QByteArray(8, '\1')).warning;
        EXPECT_THROW(dwg::toDxf("AC1015"), Error);
    }
    const QList<int> running = converterProcesses();
    ASSERT_EQ(running.size(), 1);
    const QString pid = QString::number(running.first());
    EXPECT_EQ(warnings, QStringList({"dwg2dxf: warning: drawing 1 of " + pid, "dwg2dxf: warning: drawing 2 of " + pid,
                                     "dwg2dxf: warning: drawing 3 of " + pid}));
}

// A converter that ends between drawings is replaced: the next drawing does not fail for it.
TEST(Dwg, AConverterGoneWhileIdleIsReplaced)
{
    if (dwg::nodeProgram().isEmpty())
        GTEST_SKIP() << "node is not installed";
    FakeConverter fake(QByteArray("request(); frame('D', '") + QByteArray(kSmallDxf).replace("\n", "\\n") + "');\n");
    const QByteArray drawing = QByteArray("AC1015") + QByteArray(8, '\1');
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dwg::toDxf(drawing).dxf, kSmallDxf);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!converterProcesses().isEmpty() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // its end read by the kit
    }
}

// Answers come in the order the converter finishes them: each reaches the thread that asked. The fake takes
// three requests and answers them last first.
TEST(Dwg, AnswersReachTheThreadsThatAsked)
{
    if (dwg::nodeProgram().isEmpty())
        GTEST_SKIP() << "node is not installed";
    FakeConverter fake(QByteArray("const asked = [];\n"
                                  "for (let i = 0; i < 3; ++i) { const dwg = request(); asked.push([id, dwg.toString('latin1')]); }\n"
                                  "for (const [to, text] of asked.reverse()) {\n"
                                  "  frame('W', `dwg2dxf: warning: ${text}`, undefined, to);\n"
                                  "  frame('D', '") + QByteArray(kSmallDxf).replace("\n", "\\n") + "', undefined, to);\n}\n"
                                  "request();\n");  // then ends with its input, as the real one does
    QString warnings[3];
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&, i] { warnings[i] = dwg::toDxf("AC1015 drawing " + QByteArray::number(i)).warning; });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(warnings[i], QStringLiteral("dwg2dxf: warning: AC1015 drawing %1").arg(i));
}

// A drawing that outlasts the time-out fails alone: the converter gives it up, the drawings converting beside
// it are answered, and the same converter serves the next ones.
TEST(Dwg, ADrawingPastItsTimeFailsAlone)
{
    REQUIRE_TOOL("/usr/bin/python3");
    if (dwg::nodeProgram().isEmpty())
        GTEST_SKIP() << "node is not installed";
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.dwg"));
    ASSERT_EQ(runChild("/usr/bin/python3", {testkit::sourceDir() + "/platform/drawkit/tests/fixtures/make_dwg_fixture.py",
                                            "--lines", "40000", big}, {}, 120000).exitCode, 0);
    const QByteArray tiny = testkit::readFile(fixture("tiny-r14.dwg"));
    const QByteArray before = dwg::toDxf(tiny).dxf;
    const QList<int> converters = converterProcesses();
    ASSERT_EQ(converters.size(), 1);
    dwg::setTimeoutSeconds(2);
    QString reason;
    std::thread slow([&] {
        try {
            dwg::toDxf(testkit::readFile(big));
        } catch (const Error& e) {
            reason = e.detail();
        }
    });
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dwg::toDxf(tiny).dxf, before);
    slow.join();
    dwg::setTimeoutSeconds(60);
    EXPECT_EQ(reason, "the DWG converter gave no answer within 2 s");
    EXPECT_EQ(dwg::toDxf(tiny).dxf, before);
    EXPECT_EQ(converterProcesses(), converters);
}

// Each drawing gets a fresh instance of LibreDWG's module: after drawings that trap or fail inside it, the
// fixture converts as before, and by the same converter.
TEST(Dwg, DrawingsThatFailLeaveTheNextOneAsBefore)
{
    if (dwg::nodeProgram().isEmpty())
        GTEST_SKIP() << "node is not installed";
    const QByteArray tiny = testkit::readFile(fixture("tiny-r14.dwg"));
    const QByteArray before = dwg::toDxf(tiny).dxf;
    const QList<int> converters = converterProcesses();
    for (int seed : {1, 2, 3, 4, 5}) {
        QByteArray flipped = tiny;
        for (qsizetype at = 30 + seed; at < flipped.size(); at += 11 * seed)
            flipped[at] = char(~flipped[at]);
        expectDrawingOrReason(flipped, "flipped " + std::to_string(seed));
    }
    EXPECT_EQ(dwg::toDxf(tiny).dxf, before);
    EXPECT_EQ(converterProcesses(), converters);
}

TEST(Dwg, WarningsReachTheCaller)
{
    REQUIRE_SAMPLES();
    // The warning names, with counts, exactly the kinds not carried: nothing the converter writes (3D solids
    // and regions up to R2000, arc dimensions, polyface meshes, paper space's view ports), nor LIGHT, which
    // draws nothing.
    const struct {
        const char* drawing;
        QStringList notCarried;
    } cases[] = {
        {"example_2000.dwg", {"1 ACAD_TABLE"}},
        {"example_2010.dwg", {"1 3DSOLID", "1 ACAD_TABLE", "2 REGION"}},  // their ACIS data as binary SAB
        {"2000/TS1.dwg", {"1 ACAD_TABLE", "1 OLE2FRAME"}},
    };
    for (const auto& c : cases) {
        const QString warning = dwg::toDxf(testkit::readFile(samplesDir() + "/" + c.drawing)).warning;
        EXPECT_TRUE(warning.startsWith("dwg2dxf: warning: ")) << warning.toStdString();
        QStringList named = warning.section("not carried: ", 1).split(", ");
        named.sort();
        EXPECT_EQ(named, c.notCarried) << c.drawing << ": " << warning.toStdString();
    }
}

}  // namespace
