// Reading ezdxf-made drawings and writing them back, checked by ezdxf itself (its audit and its reading).
#include "platform/drawkit/DxfReader.h"
#include "platform/drawkit/DxfWriter.h"
#include "platform/drawkit/Errors.h"
#include "platform/drawkit/tests/Fixtures.h"
#include "platform/testkit/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <numbers>
#include <thread>
#include <sys/stat.h>

using namespace drawkit;

namespace {

// Uses EXPECT because ASSERT needs a function returning void. When the script fails, the test is
// already marked failed and the caller goes on with whatever JSON could be parsed, possibly an
// empty object.
QJsonObject summary(const QString& path)
{
    QByteArray out;
    EXPECT_EQ(testkit::runTool(testkit::python(), {fixture("dxf_summary.py"), path}, &out), 0) << out.constData();
    return QJsonDocument::fromJson(out).object();
}

// Collects the block's entities of one type in the order forEachEntity visits them. The pointers
// own nothing: the database must outlive the returned vector.
template <class T>
std::vector<const T*> entitiesOf(const Database& db, const Block& block)
{
    std::vector<const T*> out;
    db.forEachEntity(block, [&](const Entity& e) {
        if (auto* t = entity_cast<T>(&e))
            out.push_back(t);
    });
    return out;
}

}  // namespace

TEST(DxfRead, FixtureEntitiesTablesAndExtendedData)
{
    auto db = dxf::readFile(fixture("sample.dxf"));
    const Block& model = db->modelSpace();
    EXPECT_EQ(db->liveEntityCount(model), 8u);
    EXPECT_EQ(db->originalFileVersion, 23);

    auto lines = entitiesOf<Line>(*db, model);
    // ASSERT rather than EXPECT, here and below, wherever the next lines index the vector or
    // follow the pointer: going on after a failure would read past the end or through null.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->layer, "Walls");
    EXPECT_EQ(lines[0]->lineWeight, 35);
    EXPECT_EQ(lines[0]->end, (Point3{100, 50, 0}));
    const XData* tag = lines[0]->xdata("OVDIMID");
    ASSERT_TRUE(tag);
    ASSERT_EQ(tag->items.size(), 2u);
    EXPECT_EQ(tag->items[1].code, 1070);
    // An extended data item keeps its value as text whatever its group code, so the integer of
    // code 1070 is converted by whoever reads it.
    EXPECT_EQ(tag->items[1].value.toInt(), 7);

    auto arcs = entitiesOf<Arc>(*db, model);
    ASSERT_EQ(arcs.size(), 1u);
    // DXF gives arc angles in degrees and the model holds radians, so 90 becomes pi / 2, with a
    // tolerance for the conversion's rounding.
    EXPECT_NEAR(arcs[0]->endAngle, std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(arcs[0]->layer, "图层二");
    EXPECT_TRUE(db->layers.has("图层二"));

    auto texts = entitiesOf<Text>(*db, model);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->data.text, "Hello 中文");
    EXPECT_EQ(entitiesOf<MText>(*db, model).at(0)->contents, "first line\\Psecond");

    auto refs = entitiesOf<BlockReference>(*db, model);
    ASSERT_EQ(refs.size(), 1u);
    ASSERT_EQ(refs[0]->attributes.size(), 1u);
    EXPECT_EQ(refs[0]->attributes[0].tag, "NAME");
    EXPECT_EQ(refs[0]->attributes[0].data.text, "Bolt 1");
    // An attribute belongs to its block reference and not to model space, so its owner must be the
    // reference's id.
    EXPECT_EQ(refs[0]->attributes[0].owner, refs[0]->id);

    const Block* title = db->blocks.find("TITLE");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->origin, (Point3{1, 1, 0}));
    // The definition in the block carries the default text, while the reference's attribute with
    // the same tag NAME carries its own, "Bolt 1". Reading must keep the two apart.
    auto defs = entitiesOf<AttributeDefinition>(*db, *title);
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0]->tag, "NAME");
    EXPECT_EQ(defs[0]->data.text, "default");

    auto dims = entitiesOf<Dimension>(*db, model);
    ASSERT_EQ(dims.size(), 1u);
    // A dimension's drawn graphics live in a block of their own that it refers to by name, so the
    // name has to resolve in the block table.
    const Block* graphics = db->blocks.find(dims[0]->blockName);
    ASSERT_TRUE(graphics);
    EXPECT_GT(db->liveEntityCount(*graphics), 0u);
    // POINT and SOLID are not modelled: kept as read.
    EXPECT_FALSE(entitiesOf<UnknownEntity>(*db, *graphics).empty());
}

// A fixture and the version it is written back in.
class DxfWriteBack : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(DxfWriteBack, EzdxfReadsTheSameDrawingAndItsAuditFindsNothing)
{
    REQUIRE_TOOL(testkit::python());
    const auto [name, version] = GetParam();
    auto db = dxf::readFile(fixture(name));
    // Version and fixture are both part of the name, as in back-25-sample.dxf, so the parameter
    // sets do not write over each other's output.
    const QString out = QDir(testkit::sandboxDir()).filePath(QString("back-%1-%2").arg(version).arg(name));
    dxf::writeFile(*db, out, version);

    // Both files go through the same ezdxf script, so a mistake that our reader and writer share
    // cannot cancel itself out as it could in a round trip through our own code.
    const QJsonObject ours = summary(out), theirs = summary(fixture(name));
    EXPECT_EQ(ours["audit_errors"].toArray().size(), 0) << QJsonDocument(ours["audit_errors"].toArray()).toJson().constData();
    // Fixes count as failures too: ezdxf repairs some damage while auditing, and the repaired
    // drawing could then match the fixture although the written file was wrong.
    EXPECT_EQ(ours["audit_fixes"].toArray().size(), 0) << QJsonDocument(ours["audit_fixes"].toArray()).toJson().constData();
    for (const char* key : {"modelspace", "blocks", "layers", "styles"})
        EXPECT_EQ(ours[key], theirs[key]) << key << ":\n" << QJsonDocument(ours).toJson(QJsonDocument::Compact).constData();
    // Checked against the requested version and left out of the keys compared above, since a
    // fixture may be written in another version than its own.
    EXPECT_EQ(ours["version"].toString(), versionName(version));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DxfWriteBack,
                         ::testing::Values(std::tuple{"sample.dxf", 23}, std::tuple{"sample.dxf", 25},
                                           std::tuple{"sample.dxf", 27}, std::tuple{"sample.dxf", 31},
                                           std::tuple{"modern.dxf", 25}, std::tuple{"modern.dxf", 31},
                                           std::tuple{"legacy.dxf", 25}, std::tuple{"layouts.dxf", 25},
                                           std::tuple{"layouts.dxf", 31}));

TEST(DxfRead, TextOfEveryEncoding)
{
    auto modern = dxf::readFile(fixture("modern.dxf"));  // UTF-8
    EXPECT_EQ(modern->originalFileVersion, 33);
    EXPECT_TRUE(modern->layers.has("尺寸"));
    auto texts = entitiesOf<Text>(*modern, modern->modelSpace());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->data.text, "零件 φ20");
    auto legacy = dxf::readFile(fixture("legacy.dxf"));
    EXPECT_EQ(legacy->originalFileVersion, 16);
    EXPECT_EQ(entitiesOf<UnknownEntity>(*legacy, legacy->modelSpace()).at(0)->records.size(), 5u);  // POLYLINE, 3 VERTEX, SEQEND
    // Escapes of characters outside the code page, as files of other code pages carry them.
    auto escaped = dxf::read("0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\nA\\U+4E2D\\U+6587B\n0\nENDSEC\n0\nEOF\n");
    // An escape takes exactly four hex digits. The B after 6587 is itself a hex digit and must
    // stay text, giving A, the two characters and B.
    EXPECT_EQ(entitiesOf<Text>(*escaped, escaped->modelSpace()).at(0)->data.text, "A中文B");
}

TEST(DxfWrite, NamesTheTablesLackAreWrittenAsRecords)
{
    REQUIRE_TOOL(testkit::python());
    Database db;
    // The record still exists but is marked erased, while the text below goes on naming it. The
    // written file must nevertheless define the layer, or the entity would refer to nothing.
    db.addLayer("Gone").erased = true;  // erased under its entity
    auto text = std::make_unique<Text>();
    text->layer = "Gone";
    text->data.style = "NoStyle";
    text->data.text = "多行\n文字";
    // Extended data is filed under an application name, and nothing here registers NOAPP. The
    // writer has to supply that record as well.
    text->xdata_.push_back({"NOAPP", {{1070, "3"}}});
    db.append(std::move(text));
    db.addBlock("*D1");
    auto dimension = std::make_unique<Dimension>();
    dimension->blockName = "*D1";
    dimension->dimStyle = "ISO-25";  // a style the drawing's table lacks, as a DWG's conversion may give
    db.append(std::move(dimension));
    const QString out = QDir(testkit::sandboxDir()).filePath("names.dxf");
    dxf::writeFile(db, out, 25);
    const QJsonObject s = summary(out);
    // A clean audit shows that the layer, text style, application and dimension style named by the
    // entities all resolve in the file. The checks after it make sure the names were kept and not
    // swapped for defaults.
    EXPECT_TRUE(s["audit_errors"].toArray().isEmpty() && s["audit_fixes"].toArray().isEmpty())
        << QJsonDocument(s).toJson(QJsonDocument::Compact).constData();
    const QJsonObject t = s["modelspace"].toArray().at(0).toObject();
    EXPECT_EQ(t["layer"].toString(), "Gone");
    EXPECT_EQ(t["text"].toString(), "多行 文字");  // a value cannot span lines
    EXPECT_EQ(t["xdata"].toObject()["NOAPP"].toArray().at(0).toArray().at(1).toString(), "3");
    // Model space is written in the order of appending, so the text is at 0 and the dimension at
    // 1.
    EXPECT_EQ(s["modelspace"].toArray().at(1).toObject()["style"].toString(), "ISO-25");
}

TEST(DxfWrite, LongValuesStayReadable)
{
    Database db;
    auto text = std::make_unique<Text>();
    // A TEXT has a single value line for its content, so what does not fit is lost. An MTEXT can
    // spread its content over several groups and must come back whole.
    text->data.text = QString(3000, 'x');
    db.append(std::move(text));
    auto mtext = std::make_unique<MText>();
    // Each escape is seven characters, so 600 of them make 4200, far beyond one value line. The
    // content must be split into groups and joined again without breaking an escape; "end" shows
    // that the tail survives.
    mtext->contents = QString(600, QChar(0x0E01)) + "end";  // outside GBK: written as \U+0E01
    db.append(std::move(mtext));
    for (int version : {25, 31}) {
        auto back = dxf::read(dxf::write(db, version));
        auto texts = entitiesOf<Text>(*back, back->modelSpace());
        ASSERT_EQ(texts.size(), 1u) << version;
        EXPECT_EQ(texts[0]->data.text, QString(1000, 'x'));  // cut to what a value line holds
        EXPECT_EQ(entitiesOf<MText>(*back, back->modelSpace()).at(0)->contents, QString(600, QChar(0x0E01)) + "end");
        // A line too long for the reader would be cut and its rest taken for a code line, shifting
        // every later pair. The count shows that both entities still stand and no others appeared.
        EXPECT_EQ(back->liveEntityCount(back->modelSpace()), 2u);
    }
}

TEST(DxfWrite, OwnReadBackKeepsHandles)
{
    auto db = dxf::readFile(fixture("sample.dxf"));
    auto again = dxf::read(dxf::write(*db, 25));
    const auto a = entitiesOf<Line>(*db, db->modelSpace()), b = entitiesOf<Line>(*again, again->modelSpace());
    ASSERT_EQ(b.size(), 1u);
    // Other objects refer to an entity by its handle, so a handle read from a file is kept and not
    // numbered anew.
    EXPECT_EQ(a[0]->id, b[0]->id);
    // The version follows the file just read, 25, and not the fixture's 23 from which the drawing
    // first came.
    EXPECT_EQ(again->version, 25);
}

TEST(DxfWrite, VersionsThatNameNoWritableFormatAreRefused)
{
    Database db;
    // 22, 26 and 28 lie right beside the writable 23, 25 and 27: a near miss is refused, not
    // rounded to a neighbour. 16 can be read but not written.
    for (int version : {0, 16, 22, 26, 28, 99})
        EXPECT_THROW(dxf::write(db, version), Error) << version;
}

TEST(DxfWrite, FailedWriteKeepsThePreviousFile)
{
    Database db;
    const QString path = QDir(testkit::sandboxDir()).filePath("keep.dxf");
    dxf::writeFile(db, path, 25);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // The failure comes from the version, 7, and not from the disk. The refusal must leave the
    // existing file untouched, neither truncated nor removed.
    EXPECT_THROW(dxf::writeFile(db, path, 7), Error);
    // Opening again goes by path, so this reads whatever file stands there now, even if the writer
    // had put a new one in its place.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(DxfRead, RefusesWhatIsNoDrawing)
{
    // The samples with zero bytes give their length explicitly, since a QByteArray made from a
    // plain literal would end at the first zero.
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"prose", "just some words\nno sections\n"},
        {"dwg", QByteArray("AC1018\0\0\0\0\0\x01", 12)},
        {"binary dxf", QByteArray("AutoCAD Binary DXF\r\n\x1a\0", 22)},
        // Group codes outside 0 to 1071 are damage (a multileader's point code past the int range was added to).
        {"group code past the range", "0\nSECTION\n2\nENTITIES\n0\nMULTILEADER\n100\nAcDbMLeader\n"
                                      "2147483647\n1\n0\nENDSEC\n0\nEOF\n"},
        {"group code 1072", "0\nSECTION\n2\nENTITIES\n0\nLINE\n1072\n1\n0\nENDSEC\n0\nEOF\n"},
        {"negative group code", "0\nSECTION\n2\nENTITIES\n0\nLINE\n-1\n1\n0\nENDSEC\n0\nEOF\n"},
    };
    for (const Case& c : cases) {
        try {
            dxf::read(c.bytes);
            // Reached when nothing was thrown. An exception of another type is not caught here and
            // fails the test by itself.
            ADD_FAILURE() << c.name;
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), ErrorCode::NotADrawing) << c.name;
        }
    }
    // The range's ends are read.
    EXPECT_NO_THROW(dxf::read("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n1001\nAPP\n1071\n7\n0\nENDSEC\n0\nEOF\n"));
    EXPECT_THROW(dxf::readFile(testkit::sandboxDir()), Error);  // a folder
    try {
        dxf::readFile(QDir(testkit::sandboxDir()).filePath("missing.dxf"));
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::CantOpenFile);
        // The description has to name the file, so that whoever sees the error knows which one
        // could not be opened.
        EXPECT_TRUE(e.description().contains("missing.dxf"));
    }
}

TEST(DxfRead, FilesAreCheckedWholeAndPipesRead)
{
    const QByteArray drawing = dxf::write(*dxf::readFile(fixture("modern.dxf")), 25);
    // Files read below are compared with this second writing and not with the first, so the test
    // does not demand that reading and writing give back the input byte for byte.
    const QByteArray expected = dxf::write(*dxf::read(drawing), 25);  // the same bytes read from memory
    // The blanks push the zero byte of the second case more than 200,000 bytes into the file,
    // where a check of the beginning alone would miss it. The binary sample holds no zero byte at
    // all, so its signature must be enough to refuse it.
    const QByteArray padding = QByteArray(200000, ' ') + '\n';  // past the first piece read
    struct Case {
        const char* name;
        QByteArray bytes;
        bool read;
    } cases[] = {
        {"drawing", drawing, true},
        {"zero byte far in", drawing.left(40) + padding + QByteArray(1, '\0') + drawing.mid(40), false},
        {"zero byte at the end", drawing + QByteArray(1, '\0'), false},
        {"binary dxf", "AutoCAD Binary DXF\r\n\x1a" + padding, false},
    };
    const QDir sandbox(testkit::sandboxDir());
    for (const Case& c : cases) {
        const QString path = sandbox.filePath(QStringLiteral("checked-%1.dxf").arg(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // Either outcome is checked against the case: a bad file that gets read fails in the try
        // part, a good one that is refused fails in the catch part.
        try {
            const QByteArray back = dxf::write(*dxf::readFile(path), 25);
            EXPECT_TRUE(c.read) << c.name;
            EXPECT_EQ(back, expected) << c.name;
        } catch (const Error& e) {
            EXPECT_FALSE(c.read) << c.name;
            EXPECT_EQ(e.code(), ErrorCode::NotADrawing) << c.name;
        }
    }
    // A pipe cannot be read twice: it is read whole.
    const QString fifo = sandbox.filePath("drawing.pipe");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a pipe for writing blocks until someone opens it for reading, so the writer needs
    // its own thread while readFile opens the other end. The QFile closes when the lambda ends,
    // which gives the reader its end of file.
    std::thread writer([&] {
        QFile f(fifo);
        if (f.open(QIODevice::WriteOnly))
            f.write(drawing);
    });
    auto db = dxf::readFile(fifo);
    writer.join();
    EXPECT_EQ(dxf::write(*db, 25), expected);
}

TEST(DxfRead, EntitiesOnLayersTheTableLacksGetTheLayer)
{
    const QByteArray text = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nGhost\n10\n1\n20\n2\n11\n3\n21\n4\n0\nENDSEC\n0\nEOF\n";
    auto db = dxf::read(text);
    // The input has no TABLES section, so the record can come from nowhere but the line's own
    // layer name.
    EXPECT_TRUE(db->layers.has("Ghost"));
    EXPECT_EQ(db->liveEntityCount(db->modelSpace()), 1u);
    EXPECT_EQ(db->originalFileVersion, 16);  // no $ACADVER: an R12 file
}

TEST(DxfRead, SectionsInAnyOrderGiveTheSameDrawing)
{
    const QByteArray header = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1032\n0\nENDSEC\n";
    const QByteArray tables = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n5\n20\n2\n尺寸\n0\nENDTAB\n0\nENDSEC\n";
    const QByteArray blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n5\n30\n2\nB\n0\nLINE\n8\n尺寸\n0\nLINE\n5\n31\n8\nNew\n"
                              "0\nENDBLK\n5\n32\n0\nENDSEC\n";
    // Entities without handles, a reference with attributes, a polyline with vertices, stray sub-records.
    const QByteArray entities = "0\nSECTION\n2\nENTITIES\n0\nSEQEND\n0\nLINE\n8\n尺寸\n0\nINSERT\n5\n40\n2\nB\n66\n1\n"
                                "0\nATTRIB\n8\nTags\n2\nT\n1\nv\n0\nATTRIB\n5\n41\n2\nU\n0\nSEQEND\n0\nVERTEX\n"
                                "0\nPOLYLINE\n5\n50\n0\nVERTEX\n5\n51\n10\n1\n0\nVERTEX\n10\n2\n0\nSEQEND\n0\nLINE\n5\n60\n"
                                "0\nENDSEC\n";
    const QByteArray end = "0\nEOF\n";
    auto usual = dxf::read(header + tables + blocks + entities + end);
    // The four are LINE, INSERT, POLYLINE and LINE. Attributes and vertices belong to the entity
    // before them, and the stray SEQEND and VERTEX make no entities of their own.
    EXPECT_EQ(usual->liveEntityCount(usual->modelSpace()), 4u);
    // Neither layer is in the table: New comes from an entity inside the block, Tags from an
    // attribute of the reference.
    EXPECT_TRUE(usual->layers.has("New") && usual->layers.has("Tags"));
    const QByteArray written = dxf::write(*usual, 25);
    // Handles are taken tables first, then blocks, then entities, wherever the sections stand; a later
    // section of a name replaces an earlier one.
    const QByteArray orders[] = {
        header + entities + blocks + tables + end,
        header + "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\nGone\n0\nENDSEC\n" + tables + blocks + entities + end,
        header + tables + "0\nSECTION\n2\nCLASSES\n0\nENDSEC\n" + entities + blocks + end,
    };
    // Comparing written bytes covers the handles too. Objects without one get theirs during
    // reading, so a different order of taking them would show. In the second order the circle and
    // its layer Gone must leave no trace.
    for (const QByteArray& bytes : orders)
        EXPECT_EQ(dxf::write(*dxf::read(bytes), 25), written) << bytes.constData();
    // Before the header, text is read with the default decoding; what follows the header still uses its own.
    auto early = dxf::read(entities + header + tables + blocks + end);
    const Block* b = early->blocks.find("B");
    ASSERT_NE(b, nullptr);
    // The block holds ids, which the database resolves. The layer name is right if the block's
    // text was decoded as UTF-8, as the header's AC1032 calls for, although entities had already
    // been read before it.
    EXPECT_EQ(early->entity(b->entities.at(0))->layer, "尺寸");
}

TEST(DxfRead, NumbersAreWholeValuesAndBadOnesTakeTheDefault)
{
    // A number must fill its whole value, unlike a group code, where "10abc" reads as 10. A
    // leading plus, an exponent, ".5" and "7." are accepted. The two entities name their layers A
    // and a for the check at the end.
    const QByteArray text = "0\nSECTION\n2\nENTITIES\n"
                            "0\nLINE\n8\nA\n10\n+1.5\n20\n2e1\n11\n3x\n21\n-4\n62\n+3\n370\n12.5\n"
                            "0\nLWPOLYLINE\n8\na\n90\n2\n10\n+1\n20\nnan\n10\n.5\n20\n7.\n42\n1e400\n"
                            "0\nENDSEC\n0\nEOF\n";
    auto db = dxf::read(text);
    const auto lines = entitiesOf<Line>(*db, db->modelSpace());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->start.x, 1.5);
    EXPECT_EQ(lines[0]->start.y, 20);
    EXPECT_EQ(lines[0]->end.x, 0);  // "3x" is no number
    EXPECT_EQ(lines[0]->end.y, -4);
    EXPECT_EQ(lines[0]->colorIndex, 3);
    EXPECT_EQ(lines[0]->lineWeight, -1);  // no whole number: by layer
    const auto polylines = entitiesOf<Polyline>(*db, db->modelSpace());
    ASSERT_EQ(polylines.size(), 1u);
    // Each code 10 starts a new vertex, and the codes after it belong to that vertex. So nan
    // spoils just the y of the first, and the bulge 1e400, too large for a double, falls to the
    // second.
    ASSERT_EQ(polylines[0]->vertices.size(), 2u);
    EXPECT_EQ(polylines[0]->vertices[0].x, 1);
    EXPECT_EQ(polylines[0]->vertices[0].y, 0);  // not finite
    EXPECT_EQ(polylines[0]->vertices[1].x, 0.5);
    EXPECT_EQ(polylines[0]->vertices[1].y, 7);
    EXPECT_EQ(polylines[0]->vertices[1].bulge, 0);  // out of range
    // Layer names that differ only in case are one layer.
    EXPECT_EQ(std::count_if(db->layers.records.begin(), db->layers.records.end(),
                            [](const Layer& l) { return l.name.compare("a", Qt::CaseInsensitive) == 0; }),
              1);
}

// What mirroring makes keeps its extrusion through a write, as ezdxf reads it back, and is measured where it
// stands: a circle whose object x runs against the world's lies at x = 30, not -30.
TEST(DxfWrite, ExtrusionIsKeptAndPlacesTheEntity)
{
    REQUIRE_TOOL(testkit::python());
    Database db;
    auto circle = std::make_unique<Circle>();
    circle->centre = {-30, 50, 0};
    circle->radius = 10;
    auto text = std::make_unique<Text>();
    text->data.text = QStringLiteral("M");
    text->data.position = {-5, 0, 0};
    auto polyline = std::make_unique<Polyline>();
    polyline->vertices = {{-10, 0}, {-20, 0}};
    // Set through plain pointers while the unique_ptrs still own the entities; the appends below
    // hand them to the database. With z pointing down, object x runs along world -x, so each x
    // changes its sign.
    for (Entity* e : std::initializer_list<Entity*>{circle.get(), text.get(), polyline.get()})
        e->extrusion = {0, 0, -1};
    db.append(std::move(circle));
    db.append(std::move(text));
    db.append(std::move(polyline));
    // The circle covers 30 - 10 to 30 + 10, which gives the 40. The polyline lies between 10 and
    // 20, inside the other two, so it sets neither bound.
    const Box3 box = db.extents();
    EXPECT_NEAR(box.min.x, 2.5, 1e-9);  // the text, a cell of 2.5, from x = 5 leftwards
    EXPECT_NEAR(box.max.x, 40, 1e-9);

    const QString out = QDir(testkit::sandboxDir()).filePath("mirrored.dxf");
    dxf::writeFile(db, out, 25);
    QByteArray listed;
    ASSERT_EQ(testkit::runTool(testkit::python(),
                               {"-c", "import ezdxf,sys\nfor e in ezdxf.readfile(sys.argv[1]).modelspace():"
                                      " print(e.dxftype(), tuple(e.dxf.extrusion))",
                                out},
                               &listed),
              0)
        << listed.constData();
    // Python prints these floats exactly, so one match per entity is expected: circle, text and
    // polyline.
    EXPECT_EQ(QString::fromUtf8(listed).count("(0.0, 0.0, -1.0)"), 3) << listed.constData();
    const auto again = dxf::readFile(out);
    again->forEachEntity(again->modelSpace(), [](const Entity& e) { EXPECT_EQ(e.extrusion, (Point3{0, 0, -1})); });
}
