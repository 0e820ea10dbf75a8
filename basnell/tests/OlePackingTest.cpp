/*
 * Tests how an object file is packed as a text or raw block at the end of a document and read out
 * again. A packer appends the block and deletes the object file; GenerateOleFile then finds a
 * block from an offset and writes its bytes to a new file in the temporary folder. Its result is 2
 * for an extracted file, 1 for an existing companion file, 0 for nothing found and -2 for a block
 * that cannot be decoded. The fixture holds the document and removes the extracted files, which
 * lie outside its own folder.
 */
#include "basnell/OlePacking.h"
#include "basnell/OvFile.h"
#include "basnell/tests/BasnellTestSupport.h"
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using basnell_test::readFile;
using basnell_test::writeFile;

using Packer = int (*)(const char*, const char*);

// The fixed seed gives the same bytes on every run, so a failure can be repeated. All 256 byte
// values can occur, including zeros and line ends.
QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator gen{seed};
    for (char& c : b)
        c = char(gen.bounded(256));
    return b;
}

class BasnellOlePacking : public ::testing::Test {
protected:
    // Outside the temporary folder, where documents have companion files.
    QTemporaryDir dir{testkit::sandboxDir() + "/documents-XXXXXX"};
    // Depends on dir and must be declared after it.
    QString document = dir.filePath("card.gxk");
    QStringList made;  // object files read out, removed afterwards

    // Some tests call this again in mid-test to get back to a document without blocks.
    void SetUp() override { writeFile(document, "工艺正文\r\n"); }
    void TearDown() override
    {
        for (const QString& path : made)
            QFile::remove(path);
    }

    // Packs the bytes as an object file; the object file is gone afterwards when packing succeeded.
    int pack(Packer packer, const QByteArray& bytes, const QString& name = QStringLiteral("object.ole"))
    {
        const QString object = dir.filePath(name);
        writeFile(object, bytes);
        const int result = packer(document.toUtf8().constData(), object.toUtf8().constData());
        // Checks both directions: success must consume the object file, and failure must leave it
        // in place.
        EXPECT_EQ(QFileInfo::exists(object), result != 1) << name.toStdString();
        return result;
    }

    int generate(int offset, QString& out, const QString& doc = {})
    {
        // The output starts non-empty, so tests that expect an empty path prove that the function
        // cleared it.
        out = QStringLiteral("stale");
        const int result = GenerateOleFile((doc.isEmpty() ? document : doc).toUtf8().constData(), &out, offset);
        // Only result 2 creates a file. With result 1 the path names a companion file, which must
        // not be put on the removal list.
        if (result == 2)
            made.append(out);
        return result;
    }

    // Returns everything from the first marker in the document on disk to the end of whole, so the
    // comparison also covers what follows the block.
    QByteArray blockOf(const QByteArray& whole) { return whole.mid(readFile(document).indexOf("BEGIN:OLE")); }
};

TEST_F(BasnellOlePacking, RawBlockReadsBackIdenticalUnderCmp)
{
    REQUIRE_TOOL("cmp");
    // The payload holds the block's own markers: its length, not a marker, ends it.
    const QByteArray object = randomBytes(1000, 7) + "\r\nEND:OLE\r\nOleLength:5\r\n" + randomBytes(24, 8);
    ASSERT_EQ(pack(ZipSaveOleFile, object), 1);
    EXPECT_EQ(blockOf(readFile(document)),
              "BEGIN:OLE\r\nZipVersion:0;ReadVersion:2\r\nOleLength:" + QByteArray::number(object.size()) + "\r\n" + object + "\r\nEND:OLE\r\n");

    const QString input = dir.filePath("input.ole");
    writeFile(input, object);
    QString out;
    ASSERT_EQ(generate(0, out), 2);
    EXPECT_EQ(testkit::runTool("cmp", {input, out}), 0);
    // Directly in the temporary folder, named after the document, for its owner only.
    EXPECT_EQ(COvFile::IsTempPathFile(out), 1);
    EXPECT_EQ(QFileInfo(out).fileName(), "card.gxk.ser");
    // Qt keeps a separate hex digit for owner, user, group and others. The mask 0x0777 leaves out
    // the owner digit and compares the other three.
    EXPECT_EQ(QFileInfo(out).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST_F(BasnellOlePacking, HexAndBase64FormsReadBackWithOnlyZeroFiller)
{
    REQUIRE_TOOL("cmp");
    struct Case {
        Packer packer;
        qsizetype size;
        qsizetype readBack;
    };
    // The hex form stores rows of 16 bytes, so 20 bytes come back as 32, while 32 and 100000 are
    // exact multiples and gain nothing. Base64 works in groups of three: 1000 bytes need 334
    // groups and come back as 1002, and 999 stays 999.
    for (const Case& c : {Case{ZipSaveOleFile_LowerthanSP23, 20, 32}, Case{ZipSaveOleFile_LowerthanSP23, 32, 32},
                          Case{ZipSaveOleFile_LowerthanSP23, 0, 0}, Case{ZipSaveOleFile_LowerthanSP23, 100000, 100000},
                          Case{ZipSaveOleFile_Base64, 1000, 1002}, Case{ZipSaveOleFile_Base64, 999, 999}}) {
        // Each case needs a document without earlier blocks, since reading from offset 0 finds the
        // first one.
        SetUp();
        const QByteArray object = randomBytes(c.size, quint32(c.size));
        ASSERT_EQ(pack(c.packer, object), 1);
        QString out;
        ASSERT_EQ(generate(0, out), 2) << c.size;
        const QByteArray back = readFile(out);
        ASSERT_EQ(back.size(), c.readBack) << c.size;
        EXPECT_EQ(back.sliced(c.size), QByteArray(c.readBack - c.size, '\0')) << c.size;
        const QString input = dir.filePath("input.ole");
        writeFile(input, object);
        // The comparison is limited to the original length, because the filler was checked
        // separately above.
        EXPECT_EQ(testkit::runTool("cmp", {"-n", QString::number(c.size), input, out}), 0) << c.size;
        // Frees the name for the next case, which would otherwise get a different one.
        QFile::remove(out);
    }
}

TEST_F(BasnellOlePacking, WritersProduceTheBlockLayouts)
{
    // Twenty bytes fill one row of 16; the last four start a second row that is completed with
    // twelve zero bytes.
    const QByteArray object = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f10111213");
    ASSERT_EQ(pack(ZipSaveOleFile_LowerthanSP23, object), 1);
    EXPECT_EQ(blockOf(readFile(document)), "BEGIN:OLE\r\nZipVersion:0;ReadVersion:1\r\n"
                                           "000102030405060708090a0b0c0d0e0f\r\n"
                                           "10111213000000000000000000000000\r\nEND:OLE\r\n");
    SetUp();
    ASSERT_EQ(pack(ZipSaveOleFile_Base64, "\x4D"), 1);
    EXPECT_EQ(blockOf(readFile(document)), "BEGIN:OLE\r\nZipVersion:1;ReadVersion:3\r\nTQAA\r\nEND:OLE\r\n");
}

// Each block is read where the offset points, not the document's first one.
TEST_F(BasnellOlePacking, OffsetSelectsTheBlockOfEveryForm)
{
    // Raw and Base64 blocks alternate, so each reader has to skip blocks of the other form as well
    // as an earlier one of its own.
    const QList<std::pair<Packer, QByteArray>> objects = {{ZipSaveOleFile_Base64, "first base64 object"},
                                                          {ZipSaveOleFile, "second raw object"},
                                                          {ZipSaveOleFile_Base64, "third base64 object!"},
                                                          {ZipSaveOleFile, "fourth raw object"}};
    for (const auto& [packer, bytes] : objects)
        ASSERT_EQ(pack(packer, bytes), 1);
    const QByteArray whole = readFile(document);
    qsizetype at = -1;
    for (const auto& [packer, bytes] : objects) {
        // Searching from one byte past the last hit moves on to the next marker; the start value
        // -1 makes the first search begin at 0.
        at = whole.indexOf("BEGIN:OLE", at + 1);
        QString out;
        ASSERT_EQ(generate(int(at), out), 2);
        // Only the beginning is compared because Base64 may add zero bytes: the 19 bytes of the
        // first object come back as 21.
        EXPECT_TRUE(readFile(out).startsWith(bytes)) << bytes.constData();
    }
}

TEST_F(BasnellOlePacking, ForeignHexFormsAndTheirFiller)
{
    struct Case {
        const char* block;
        QByteArray bytes;
    };
    const QByteArray zeros15(15, '\0');
    // In the comma form each item is a hex number cut to its low byte, so 100 becomes 00, and a
    // "0x" prefix is accepted. Without commas the digits are read in pairs. In the third case
    // decoding stops at "zz" after "AB", the rest of that row becomes zeros, and the empty row
    // adds 16 more, which makes 2 + 30 bytes.
    for (const Case& c : {
             Case{"ZipVersion:0;ReadVersion:0\r\n1,ff,7F,100,0x2a,a,b,c,d,e,f,10,11,12,13,14\r\n",
                  QByteArray::fromHex("01ff7f002a0a0b0c0d0e0f1011121314")},
             Case{"ZipVersion:0;ReadVersion:0\r\n41424344\r\n", QByteArray("ABCD") + QByteArray(12, '\0')},
             Case{"ZipVersion:0;ReadVersion:1\r\n4142zz44\r\n\r\n", QByteArray("AB") + QByteArray(30, '\0')},
             Case{"ZipVersion:0;ReadVersion:1\r\n41\r\n", "A" + zeros15},  // no END:OLE: the document's end
         }) {
        writeFile(document, QByteArray("text\r\nBEGIN:OLE\r\n") + c.block + "END:OLE\r\nafter\r\n");
        QString out;
        ASSERT_EQ(generate(0, out), 2) << c.block;
        EXPECT_EQ(readFile(out), c.bytes) << c.block;
    }
}

TEST_F(BasnellOlePacking, UndecodableBlocksFailWithoutLeavingFilesOrPrompts)
{
    const basnell_test::PromptLog prompts;
    // Taken before the first attempt, so a partly written file left by any of the cases changes
    // the listing.
    const QStringList before = QDir(COvFile::GetTempPathA()).entryList(QDir::Files);
    for (const char* block : {
             "ZipVersion:1;ReadVersion:1\r\n0011\r\nEND:OLE\r\n",  // LZH-compressed forms
             "ZipVersion:2;ReadVersion:2\r\nabc\r\nEND:OLE\r\n",
             "ZipVersion:3;ReadVersion:0\r\n0011\r\nEND:OLE\r\n",
             "ZipVersion:0;ReadVersion:5\r\n0011\r\nEND:OLE\r\n",  // no such form
             "ZipVersion:0;ReadVersion:2\r\nOleLength:100\r\nshort\r\nEND:OLE\r\n",  // cut short
             "ZipVersion:0;ReadVersion:2\r\nno length line\r\n",
             "ZipVersion:1;ReadVersion:3\r\nTQAA\r\n",  // no END:OLE
         }) {
        writeFile(document, QByteArray("BEGIN:OLE\r\n") + block);
        QString out;
        // The block was found but cannot be decoded, which is told apart from the 0 for a document
        // without a block.
        EXPECT_EQ(generate(0, out), -2) << block;
        EXPECT_TRUE(out.isEmpty()) << block;
    }
    EXPECT_EQ(QDir(COvFile::GetTempPathA()).entryList(QDir::Files), before);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(BasnellOlePacking, SearchRulesAndCompanionFile)
{
    const QString companion = document + ".ser";
    struct Case {
        const char* text;
        int offset;
        int withCompanion;
        int without;
    };
    // The marker is matched with regard to case, a line "endoftext" ends the search before a later
    // marker, and an offset before or beyond the document finds nothing. In those cases the
    // companion file is used if it exists. The last case shows the priority: a readable block wins
    // even when there is a companion.
    for (const Case& c : {Case{"begin:ole\r\nZipVersion:0;ReadVersion:1\r\n41\r\nEND:OLE\r\n", 0, 1, 0},
                          Case{"text\r\nendoftext\r\nBEGIN:OLE\r\nZipVersion:0;ReadVersion:1\r\n", 0, 1, 0},
                          Case{"BEGIN:OLE\r\nZipVersion:0;ReadVersion:1\r\n41\r\nEND:OLE\r\n", -1, 1, 0},
                          Case{"BEGIN:OLE\r\nZipVersion:0;ReadVersion:1\r\n41\r\nEND:OLE\r\n", 100000, 1, 0},
                          Case{"BEGIN:OLE\r\nZipVersion:0;ReadVersion:1\r\n41\r\nEND:OLE\r\n", 0, 2, 2}}) {
        writeFile(document, c.text);
        QString out;
        // The previous case left its companion behind, and the first call needs a document without
        // one.
        QFile::remove(companion);
        EXPECT_EQ(generate(c.offset, out), c.without) << c.text;
        writeFile(companion, "companion");
        EXPECT_EQ(generate(c.offset, out), c.withCompanion) << c.text;
        if (c.withCompanion == 1) {
            EXPECT_EQ(out, companion);
        }
    }
    // A document in the temporary folder has no companion: its ".ser" is one of ours.
    const QString tempDocument = COvFile::GetTempPathA() + "in-temp.gxk";
    writeFile(tempDocument, "text\r\n");
    writeFile(tempDocument + ".ser", "object");
    // However the path is spelt: relative to the working folder, or through "." and "..".
    const QString sub = COvFile::GetTempPathA() + "sub";
    // The folder has to exist for the spelling through "sub/.." to lead back to the document.
    QDir().mkpath(sub);
    for (const QString& spelling : {tempDocument, QDir::current().relativeFilePath(tempDocument),
                                    COvFile::GetTempPathA() + "./in-temp.gxk", sub + "/../in-temp.gxk"}) {
        QString out;
        // The offset -1 rules out a block, so only the companion rule decides. The result must be
        // 0 although a ".ser" file lies right beside the document.
        EXPECT_EQ(generate(-1, out, spelling), 0) << spelling.toStdString();
        EXPECT_TRUE(out.isEmpty()) << spelling.toStdString();
    }
    QDir().rmdir(sub);
    QString out;
    // These files are outside the fixture's folder and have to be removed by hand.
    QFile::remove(tempDocument);
    QFile::remove(tempDocument + ".ser");
    EXPECT_EQ(generate(0, out, dir.filePath("missing.gxk")), 0);
}

// The object name in the shared temporary folder may be taken, even by a planted link: a fresh name is used.
TEST_F(BasnellOlePacking, TakenObjectNameGetsAUniqueOneAndLinksAreNotFollowed)
{
    const QString target = dir.filePath("victim.txt");
    writeFile(target, "victim");
    const QString planted = COvFile::GetTempPathA() + "card.gxk.ser";
    // Occupies the name that extraction would normally choose with a link to a file that must not
    // change.
    ASSERT_TRUE(QFile::link(target, planted));
    ASSERT_EQ(pack(ZipSaveOleFile, "object"), 1);
    QString first, second;
    ASSERT_EQ(generate(0, first), 2);
    // The second extraction meets both the link and the first result, so it needs yet another
    // name.
    ASSERT_EQ(generate(0, second), 2);
    // Removes the link itself, not its target, which is checked next.
    QFile::remove(planted);
    EXPECT_EQ(readFile(target), "victim");
    EXPECT_NE(first, second);
    for (const QString& out : {first, second}) {
        EXPECT_EQ(readFile(out), "object");
        EXPECT_EQ(COvFile::IsTempPathFile(out), 1);
        EXPECT_TRUE(QFileInfo(out).fileName().startsWith("card.gxk.")) << out.toStdString();
        EXPECT_TRUE(out.endsWith(".ser"));
    }
}

TEST_F(BasnellOlePacking, FailedPackingKeepsObjectAndDocument)
{
    const QByteArray original = readFile(document);
    for (Packer packer : {ZipSaveOleFile, ZipSaveOleFile_LowerthanSP23, ZipSaveOleFile_Base64}) {
        const QString object = dir.filePath("object.ole");
        writeFile(object, "object");
        // A missing document is not created.
        EXPECT_EQ(packer(dir.filePath("missing.gxk").toUtf8().constData(), object.toUtf8().constData()), 0);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing.gxk")));
        // Appending fails on a full device: the object file stays.
        if (QFileInfo::exists("/dev/full")) {
            // Opening /dev/full works but writing to it fails, which reaches the error path after
            // the document has been opened. The device does not exist on every system, hence the
            // check.
            EXPECT_EQ(packer("/dev/full", object.toUtf8().constData()), 0);
        }
        EXPECT_EQ(readFile(object), "object");
        // A missing object file and a null path must fail before anything is appended; the
        // comparison with the original bytes proves it.
        EXPECT_EQ(packer(document.toUtf8().constData(), dir.filePath("none.ole").toUtf8().constData()), 0);
        EXPECT_EQ(packer(document.toUtf8().constData(), nullptr), 0);
        EXPECT_EQ(readFile(document), original);
    }
}

TEST_F(BasnellOlePacking, Base64BlockInMemory)
{
    QByteArray block = "BEGIN:OLE\r\nZipVersion:1;ReadVersion:3\r\nQUJD\r\nEND:OLE\r\n";
    QString out;
    // With an empty output string the function picks a name in the temporary folder itself. There
    // is no document here to take the name from.
    ASSERT_EQ(GenerateOleFile_Base64(block.data(), &out), 2);
    made.append(out);
    EXPECT_EQ(readFile(out), "ABC");
    EXPECT_EQ(COvFile::IsTempPathFile(out), 1);
    EXPECT_TRUE(QFileInfo(out).fileName().startsWith("OVC"));
    EXPECT_TRUE(out.endsWith(".ovg.ser"));
    EXPECT_EQ(QFileInfo(out).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);

    const QString given = dir.filePath("given.ser");
    // The block may come without its BEGIN line, with bare line feeds and without a line end after
    // END:OLE.
    QByteArray again = "ZipVersion:1;ReadVersion:3\nQUJD\nEND:OLE";
    // A path already in the output string is used as the target and stays unchanged.
    QString givenOut = given;
    EXPECT_EQ(GenerateOleFile_Base64(again.data(), &givenOut), 2);
    EXPECT_EQ(givenOut, given);
    EXPECT_EQ(readFile(given), "ABC");

    // The cases are an end marker before the header, a missing version line, a missing end marker
    // and empty text. None of them may leave a path in the output.
    for (QByteArray bad : {QByteArray("END:OLE ZipVersion:1;ReadVersion:3 QUJD"), QByteArray("QUJD\r\nEND:OLE"),
                           QByteArray("ZipVersion:1;ReadVersion:3\r\nQUJD"), QByteArray("")}) {
        QString none;
        EXPECT_EQ(GenerateOleFile_Base64(bad.data(), &none), -2) << bad.constData();
        EXPECT_TRUE(none.isEmpty());
    }
    EXPECT_EQ(GenerateOleFile_Base64(nullptr, &out), -2);
}

}  // namespace
