// DWG input through the converter child process: the sample drawings of LibreDWG's test data, damaged
// copies of them, and converters that fail, crash, hang or answer with something else than DXF.
#include "platform/drawkit/DwgConverter.h"
#include "platform/drawkit/DxfReader.h"
#include "platform/drawkit/Errors.h"
#include "platform/testkit/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace drawkit;

namespace {

QString samplesDir() { return QDir(testkit::sourceDir() + "/../shared/samples/dwg").absolutePath(); }

std::vector<std::string> sampleNames()
{
    std::vector<std::string> names;
    QDirIterator it(samplesDir(), {"*.dwg"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.push_back(QDir(samplesDir()).relativeFilePath(it.next()).toStdString());
    std::sort(names.begin(), names.end());
    return names;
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

INSTANTIATE_TEST_SUITE_P(Samples, DwgSample, ::testing::ValuesIn(sampleNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DwgSample);

TEST(Dwg, RecognisedByTheSignatureOfEveryRelease)
{
    for (const char* dwg : {"AC1015", "AC1032", "AC1.50", "AC2.10", "AC1001"})
        EXPECT_TRUE(dwg::isDwg(QByteArray(dwg) + QByteArray(8, '\0'))) << dwg;
    for (const char* other : {"", "AC", "ACAD", "  0\nSECTION", "AutoCAD Binary DXF", "AC10"})
        EXPECT_FALSE(dwg::isDwg(other)) << other;
}

TEST(Dwg, DamagedCopiesEndInADrawingOrAnError)
{
    const QString source = samplesDir() + "/2000/Arc.dwg";
    const QByteArray whole = testkit::readFile(source);
    if (whole.isEmpty())
        GTEST_SKIP() << "no sample drawings at " << samplesDir().toStdString();
    expectDrawingOrReason(whole.left(whole.size() / 2), "half");
    expectDrawingOrReason(whole.left(200), "first 200 bytes");
    for (int seed : {1, 2, 3}) {
        QByteArray flipped = whole;
        for (qsizetype at = 100 + seed * 37; at < flipped.size(); at += 997 * seed)
            flipped[at] = char(~flipped[at]);
        expectDrawingOrReason(flipped, "flipped " + std::to_string(seed));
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
