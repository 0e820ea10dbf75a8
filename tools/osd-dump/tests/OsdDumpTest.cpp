// Runs osd-dump over the sample sheet written in GBK by iconv and compares its JSON with expected tables.
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Converts the text with iconv and writes the GBK bytes into the sandbox directory under the given
// name. An iconv failure, a file that cannot be opened or a short write gives an empty path, which
// the tests assert on before they start the program. The QFile closes when the function returns,
// so its buffered bytes are written out before osd-dump opens the path.
QString gbkCopy(const QString& utf8Text, const QString& name)
{
    QByteArray gbk;
    if (testkit::runTool("iconv", {"-f", "UTF-8", "-t", "GBK"}, &gbk, utf8Text.toUtf8()) != 0)
        return {};
    const QString path = QDir(testkit::sandboxDir()).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(gbk) != gbk.size())
        return {};
    return path;
}

QString sample()
{
    // Opened without QIODevice::Text, so line ends arrive as they are stored. The version test
    // below searches for \r\n on both sides of its number and would match nothing if they were
    // turned into bare \n.
    QFile f(testkit::sourceDir() + "/tools/osd-dump/samples/sheet.osd.utf8");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The brackets are needed because a JSON document is read as an array or an object: "3" becomes
// [3], and element 0 is the number. Malformed text gives an empty array, whose element 0 is
// undefined.
QJsonValue parse(const char* json)
{
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

}  // namespace

TEST(OsdDump, SampleSheetMatchesTheExpectedTables)
{
    REQUIRE_TOOL("iconv");
    const QString path = gbkCopy(sample(), "sheet.osd");
    ASSERT_FALSE(path.isEmpty());
    QByteArray out;
    ASSERT_EQ(testkit::runTool(OSD_DUMP_PATH, {path}, &out), 0) << out.toStdString();
    const QJsonObject dump = QJsonDocument::fromJson(out).object();

    struct Row {
        const char* key;
        const char* expected;
    };
    // Both sides are compared as parsed values, so spacing and the order of keys in an object do
    // not matter, while the order of array elements does. The document's extents [0, 297, 420, 0]
    // and the page's [0, 0, 420, 297] therefore count as different, though they hold the same
    // numbers.
    const Row rows[] = {
        {"drawingType", R"("DWG")"},
        {"kind", "3"},
        {"sourceVersion", "4.5"},
        {"dimensionCount", "2"},
        {"extents", "[0, 297, 420, 0]"},  // the outer frame
        {"contents", R"([{"name": "主视图", "pages": 1, "values": [1, 0]}])"},
        {"pages", R"([{"extents": [0, 0, 420, 297], "name": "A3", "stored": [0, 0], "views": [7, 8]}])"},
        {"frames", R"({"outer": [1, 2, 3, 4], "inner": [5, 6, 7, 8], "referenceCorner": [410, 10]})"},
        {"arcs", R"([{"arc": [150, 150, 25, 0, 90], "colour": "FF0000", "dimension": 1, "lineType": 49, "pen": 64,
                     "sixth": 0, "style": "FFF0", "thin": 0, "trailing": 0, "view": 8}])"},
        {"texts", R"([{"angle": 0, "at": [120, 105], "colour": "0", "content": "图A", "dimension": 1,
                      "factors": [1, 0], "font": "仿宋_GB2312", "height100": 350, "lineType": 0, "pen": 0,
                      "style": "FFFF", "thin": 0, "trailing": [0, 0], "version": 5, "view": 8, "width100": 75},
                     {"angle": 90, "at": [50, 50], "colour": "0", "content": "零件 图 A", "dimension": 0,
                      "factors": [1, 0], "font": "", "height100": 500, "lineType": 0, "pen": 0, "style": "FFFF",
                      "thin": 0, "trailing": [0, 0], "version": 5, "view": 8, "width100": 100}])"},
        {"boundaries", R"([{"colour": "0", "dimension": 2, "extra": 0, "lineType": 0, "pen": 0, "style": "FFFF",
                           "points": [[100, 100], [120, 100], [120, 120], [100, 120]], "thin": 0, "view": 8}])"},
        {"fills", R"([{"colour": "0", "dimension": 0, "extra": 0, "fill": "FF", "lineType": 0, "pen": 0,
                      "points": [[0, 0], [10, 0], [10, 10]], "style": "FFFF", "thin": 0, "view": 8}])"},
        {"dimensions", R"([{"attribute": "2F", "members": [[1, 9], [2, 1], [3, 1]], "number": 1},
                           {"attribute": "B", "members": [[4, 1]], "number": 2}])"},
        {"objects", R"([{"archive": false, "dimScale": 1, "fifth": 0, "file": "pic.dwg", "level": 2,
                         "margins": [1, 2, 3, 4], "place": [300, 80, 60, 40], "view": 7},
                        {"archive": false, "dimScale": 0, "fifth": 0, "file": "", "level": -1,
                         "margins": [0, 0, 0, 0], "place": [0, 0, 0, 0], "view": 0},
                        {"archive": true, "dimScale": 0, "fifth": 0, "file": "frame.tmp", "level": -1,
                         "margins": [0, 0, 0, 0], "place": [0, 0, 0, 0], "view": 0},
                        {"archive": true, "dimScale": 0, "fifth": 0, "file": "items.SER", "level": -1,
                         "margins": [0, 0, 0, 0], "place": [0, 0, 0, 0], "view": 0}])"},
        {"macros", R"([{"key": "名称", "value": "零件 图 A"}, {"key": "盒", "value": "frame.cfb"}])"},
        {"lineStyles", R"([{"dashes": [5, 2, 1, 2], "style": 101}])"},
    };
    for (const Row& r : rows) {
        // A key missing from the dump also reads as undefined, so without this check a mistyped
        // expected text would compare equal to a missing key and the row would pass.
        ASSERT_FALSE(parse(r.expected).isUndefined()) << r.key;
        EXPECT_EQ(dump.value(r.key), parse(r.expected)) << r.key << ": "
            << QJsonDocument(QJsonArray{dump.value(r.key)}).toJson(QJsonDocument::Compact).toStdString();
    }

    const QJsonArray lines = dump.value("lines").toArray();
    // Asserted rather than expected, because index 8 below exists only when there are nine lines.
    // The first and the last are compared in full.
    ASSERT_EQ(lines.size(), 9);  // the drawing-source section adds nothing
    EXPECT_EQ(lines[0], parse(R"({"colour": "FF", "dimension": 0, "fifth": 1, "frame": 3, "lineType": 49, "pen": 256,
                                 "points": [0, 0, 420, 0], "style": "F0", "thin": 0, "view": 7})"));
    EXPECT_EQ(lines[8], parse(R"({"colour": "FF00", "dimension": 1, "fifth": 1, "frame": 0, "lineType": 50,
                                 "pen": 64, "points": [100, 100, 200, 100], "style": "F0", "thin": 0, "view": 8})"));
}

TEST(OsdDump, RefusesAVersionAboveTheLimit)
{
    REQUIRE_TOOL("iconv");
    QString text = sample();
    // If this replaced nothing, the sheet would stay readable and osd-dump would exit with 0, so
    // the exit code check below also covers the replacement.
    text.replace("\r\n5.0\r\n", "\r\n5.5\r\n");
    const QString path = gbkCopy(text, "new.osd");
    ASSERT_FALSE(path.isEmpty());
    // QProcess keeps the two output streams apart, so the test can require the message on standard
    // error and nothing on standard output. Exit code 1 means the load failed; wrong usage would
    // give 2.
    QProcess p;
    p.start(OSD_DUMP_PATH, {path});
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QString::fromUtf8("中间文件版本过高，无法正常打开!")));
}
