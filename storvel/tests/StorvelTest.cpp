/*
 * Exercises the exported functions end to end, on real files in a temporary folder that each test
 * gets afresh. Containers are checked in two ways: an outside Python script lists their elements
 * with sizes and hashes, and the library's own readers extract the members again. One container is
 * built with libgsf directly, in a layout the library does not write itself. The failure tests
 * look at what is left on disk as well as at the return value, since a refused call must not
 * disturb an existing file.
 */
#include "storvel/Storvel.h"

#include "platform/system/Gbk.h"
#include "platform/testkit/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

namespace {

const char kPython[] = "/usr/bin/python3";
// Four different bytes, so a changed order would show.
const char kDescription[4] = {'\x78', '\x56', '\x34', '\x12'};

// `i * 7` alone repeats every 256 bytes as a `char`; `i / 251` shifts each stretch so that blocks
// differ. With seed 3, byte 0 is 3 and byte 256 is 4 (3 + 1792 + 1, modulo 256), so swapped or
// repeated blocks change the data.
QByteArray bytesOf(int size, char seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(seed + i * 7 + i / 251);
    return b;
}

using testkit::writeFile;

QByteArray readFile(const QString& path)
{
    return testkit::readFile(path, "<missing>");
}

// The temporary array lives until the end of the full expression, so its `const char*` is good for
// the call it is passed to, and no longer.
QByteArray u8(const QString& s)
{
    return s.toUtf8();
}

// What olefile sees in a container, one sorted line per element.
QStringList oleListing(const QString& container)
{
    QByteArray out;
    const int rc = testkit::runTool(kPython, {testkit::sourceDir() + "/storvel/tests/olelist.py", container}, &out);
    EXPECT_EQ(rc, 0) << out.constData();
    QStringList lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    // Sorted because the order of elements in a container is not under test; callers sort their
    // expected lines the same way.
    lines.sort();
    return lines;
}

// Builds the line expected for one stream: path, size and SHA-256. The hash compares large
// contents without printing them when a test fails.
QString streamLine(const QString& path, const QByteArray& data)
{
    return QString("stream %1 %2 %3")
        .arg(path)
        .arg(data.size())
        .arg(QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()));
}

class Storvel : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    int create(const QString& container, const QString& source, const QString* known = nullptr)
    {
        // `k` has to outlive the call, as only its pointer is passed. No known file must become a
        // null pointer: an empty string counts as a bad path and makes the whole call fail.
        const QByteArray k = known ? u8(*known) : QByteArray();
        return CreateCompoundFile(u8(container), kDescription, u8(source), known ? k.constData() : nullptr);
    }

    QTemporaryDir dir;
};

TEST_F(Storvel, OlefileReadsTheLayoutAndTheBytes)
{
    if (!QFile::exists(kPython))
        GTEST_SKIP() << "outside tool missing: " << kPython;
    // OLE2 keeps streams under 4096 bytes in a shared mini stream and larger ones in sectors of
    // their own, so 10,000 and 300 bytes take both routes.
    const QByteArray source = bytesOf(10000, 3), known = bytesOf(300, 9);  // a big and a mini stream
    writeFile(path("deep/folder/源图.dwg"), source);
    writeFile(path("k.osd"), known);
    // A named variable, because `create` takes the known path by pointer.
    const QString knownPath = path("k.osd");
    ASSERT_EQ(create(path("c.ole"), path("deep/folder/源图.dwg"), &knownPath), 1);

    // Only the last component of the source path becomes the stream name; `deep/folder` does not
    // appear.
    QStringList expected = {"storage known", "storage origin",
                            streamLine("description", QByteArray(kDescription, 4)),
                            streamLine("known/k.osd", known), streamLine("origin/源图.dwg", source)};
    expected.sort();
    EXPECT_EQ(oleListing(path("c.ole")), expected);
}

TEST_F(Storvel, WithoutAKnownFileOnlyDescriptionAndOriginExist)
{
    if (!QFile::exists(kPython))
        GTEST_SKIP() << "outside tool missing: " << kPython;
    // An empty source still gets its stream, listed with size 0.
    writeFile(path("s.dwg"), "");
    ASSERT_EQ(create(path("c.ole"), path("s.dwg")), 1);
    QStringList expected = {"storage origin", streamLine("description", QByteArray(kDescription, 4)),
                            streamLine("origin/s.dwg", "")};
    expected.sort();
    EXPECT_EQ(oleListing(path("c.ole")), expected);
    EXPECT_EQ(GetKnownFile(u8(path("c.ole")), u8(path("out.k"))), 0);
    // A failed extraction must not leave an empty output file behind.
    EXPECT_FALSE(QFile::exists(path("out.k")));
}

TEST_F(Storvel, LongNamesAreCutToTheFormatsLimit)
{
    if (!QFile::exists(kPython))
        GTEST_SKIP() << "outside tool missing: " << kPython;
    const QString name = QString(40, QChar(0x56FE)) + ".dwg";  // 44 UTF-16 characters
    writeFile(path(name), "x");
    ASSERT_EQ(create(path("c.ole"), path(name)), 1);
    // The cut goes through the name without regard to the extension: 31 of the 40 characters
    // remain and `.dwg` is lost.
    EXPECT_TRUE(oleListing(path("c.ole")).contains(streamLine("origin/" + name.left(31), "x")));
    // Extraction is not affected by the cut, because it takes the first stream in the storage
    // whatever its name is.
    EXPECT_EQ(GetOriginFile(u8(path("c.ole")), u8(path("back"))), 1);
    EXPECT_EQ(readFile(path("back")), "x");
}

TEST_F(Storvel, ReadersGiveBackWhatWasStored)
{
    const QByteArray source = bytesOf(5000, 1), known = bytesOf(17, 2);
    writeFile(path("a.dwg"), source);
    writeFile(path("b.osd"), known);
    // The output already exists with other contents, so this also covers replacement.
    writeFile(path("out.dwg"), "old output, replaced");
    const QString knownPath = path("b.osd");
    ASSERT_EQ(create(path("c.ole"), path("a.dwg"), &knownPath), 1);

    EXPECT_EQ(GetOriginFile(u8(path("c.ole")), u8(path("out.dwg"))), 1);
    EXPECT_EQ(readFile(path("out.dwg")), source);
    EXPECT_EQ(GetKnownFile(u8(path("c.ole")), u8(path("out.osd"))), 1);
    EXPECT_EQ(readFile(path("out.osd")), known);
    char desc[4] = {};
    EXPECT_EQ(GetCompoundFileDesc(u8(path("c.ole")), desc), 4);
    EXPECT_EQ(QByteArray(desc, 4), QByteArray(kDescription, 4));
    // Passing no buffer is allowed: the call still reports how many bytes there are.
    EXPECT_EQ(GetCompoundFileDesc(u8(path("c.ole")), nullptr), 4);
}

TEST_F(Storvel, AnEmptySourceGivesAnEmptyOutputFile)
{
    writeFile(path("empty.dwg"), "");
    ASSERT_EQ(create(path("c.ole"), path("empty.dwg")), 1);
    EXPECT_EQ(GetOriginFile(u8(path("c.ole")), u8(path("out"))), 1);
    // Checked apart from the contents, so that an output that was never made cannot pass for an
    // empty one.
    EXPECT_TRUE(QFile::exists(path("out")));
    EXPECT_EQ(readFile(path("out")), "");
}

TEST_F(Storvel, AFailedCreateLeavesTheExistingContainerWhole)
{
    writeFile(path("a.dwg"), "first");
    ASSERT_EQ(create(path("c.ole"), path("a.dwg")), 1);
    const QByteArray before = readFile(path("c.ole"));
    const QString missing = path("missing.osd");
    EXPECT_EQ(create(path("c.ole"), path("missing.dwg")), 0);
    // This one fails late: the description and the source are already in the temporary file when
    // the known file turns out to be missing. The target is still untouched, because the rename
    // comes only after success.
    EXPECT_EQ(create(path("c.ole"), path("a.dwg"), &missing), 0);
    EXPECT_EQ(create(path("c.ole"), dir.path()), 0);  // a folder is no source file
    EXPECT_EQ(create(path("no/such/folder/c.ole"), path("a.dwg")), 0);
    // A null description is refused before any file is opened.
    EXPECT_EQ(CreateCompoundFile(u8(path("c.ole")), nullptr, u8(path("a.dwg")), nullptr), 0);
    EXPECT_EQ(readFile(path("c.ole")), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.dwg", "c.ole"}));  // no leftovers
}

TEST_F(Storvel, CreatingOverAnyFileReplacesItWhole)
{
    // Much longer than the new container, so writing in place without truncating would leave old
    // bytes at the end.
    writeFile(path("c.ole"), QByteArray(100000, 'j'));
    writeFile(path("a.dwg"), "new");
    ASSERT_EQ(create(path("c.ole"), path("a.dwg")), 1);
    EXPECT_EQ(GetOriginFile(u8(path("c.ole")), u8(path("out"))), 1);
    EXPECT_EQ(readFile(path("out")), "new");
}

TEST_F(Storvel, ReadersRefuseWhatIsNoContainerAndKeepTheOutput)
{
    writeFile(path("junk.ole"), QByteArray(4096, 'z'));
    writeFile(path("out"), "keep");
    // A file of the wrong format, a missing file and a folder must all be refused in the same way.
    for (const QString& container : {path("junk.ole"), path("missing.ole"), dir.path()}) {
        SCOPED_TRACE(container.toStdString());
        char desc[4] = {'k', 'e', 'e', 'p'};
        EXPECT_EQ(GetOriginFile(u8(container), u8(path("out"))), 0);
        EXPECT_EQ(GetKnownFile(u8(container), u8(path("out"))), 0);
        EXPECT_EQ(GetCompoundFileDesc(u8(container), desc), 0);
        // The buffer is filled only after a successful read, so the caller's bytes survive a
        // failure.
        EXPECT_EQ(QByteArray(desc, 4), "keep");
    }
    // Null paths are refused before anything is opened.
    EXPECT_EQ(GetOriginFile(nullptr, u8(path("out"))), 0);
    EXPECT_EQ(GetOriginFile(u8(path("junk.ole")), nullptr), 0);
    EXPECT_EQ(readFile(path("out")), "keep");
}

TEST_F(Storvel, AnOutputThatCannotBeWrittenIsAFailure)
{
    writeFile(path("a.dwg"), "a");
    ASSERT_EQ(create(path("c.ole"), path("a.dwg")), 1);
    EXPECT_EQ(GetOriginFile(u8(path("c.ole")), u8(path("no/such/folder/out"))), 0);
    // A folder cannot be replaced by a file, so naming one as the output fails.
    EXPECT_EQ(GetOriginFile(u8(path("c.ole")), u8(dir.path())), 0);
}

// Hosts pass ANSI paths in GBK: they name their files in Chinese. Bytes that are neither UTF-8 nor GBK are
// refused, with no file made under a name of replacement characters.
TEST_F(Storvel, GbkPathsNameTheirFilesAndUndecodablePathsAreRefused)
{
    writeFile(path("输出图纸.dwg"), "drawing");
    // The folder part is converted as well, so the whole path reaches the library in GBK.
    const QByteArray gbkSource = sys::toGbk(path("输出图纸.dwg")), gbkContainer = sys::toGbk(path("容器.ole"));
    ASSERT_EQ(CreateCompoundFile(gbkContainer, kDescription, gbkSource, nullptr), 1);
    EXPECT_TRUE(QFile::exists(path("容器.ole")));
    EXPECT_EQ(GetOriginFile(gbkContainer, sys::toGbk(path("输出.dwg"))), 1);
    EXPECT_EQ(readFile(path("输出.dwg")), "drawing");

    // The byte 0xFF starts no character in UTF-8 or in GBK, so neither decoding accepts this name.
    const QByteArray neither = QFile::encodeName(dir.path()) + "/\xff\xfe.ole";
    EXPECT_EQ(CreateCompoundFile(neither, kDescription, gbkSource, nullptr), 0);
    EXPECT_EQ(GetOriginFile(gbkContainer, neither), 0);
    EXPECT_EQ(GetCompoundFileDesc(neither, nullptr), 0);
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    // `QDir` has a sort order of its own; sorting again gives plain code unit order, in which `容`
    // comes before `输` and a dot before `图`.
    files.sort();
    EXPECT_EQ(files, QStringList({"容器.ole", "输出.dwg", "输出图纸.dwg"}));
}

// Another writer's container: "origin" holds a storage before its stream, and "description" is short.
void writeForeignContainer(const QString& file)
{
    gsf_init();
    GsfOutput* sink = gsf_output_stdio_new(QFile::encodeName(file).constData(), nullptr);
    ASSERT_NE(sink, nullptr);
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    // Takes the length from `strlen`, so the contents must not hold a zero byte. The child is
    // closed before its reference is dropped, and `bytes` is written in one piece.
    auto add = [](GsfOutfile* parent, const char* name, const char* bytes) {
        GsfOutput* s = gsf_outfile_new_child(parent, name, FALSE);
        gsf_output_write(s, strlen(bytes), reinterpret_cast<const guint8*>(bytes));
        gsf_output_close(s);
        g_object_unref(s);
    };
    add(root, "description", "\x01\x02");
    // From here on the order matters: a storage gets its children, the children are closed, then
    // the storage itself.
    GsfOutput* origin = gsf_outfile_new_child(root, "origin", TRUE);
    GsfOutput* inner = gsf_outfile_new_child(GSF_OUTFILE(origin), "a", TRUE);  // enumerated first
    add(GSF_OUTFILE(inner), "nested.bin", "not this one");
    gsf_output_close(inner);
    g_object_unref(inner);
    add(GSF_OUTFILE(origin), "any name at all.bin", "the first stream");
    gsf_output_close(origin);
    g_object_unref(origin);
    GsfOutput* known = gsf_outfile_new_child(root, "known", TRUE);  // a storage without a stream
    gsf_output_close(known);
    g_object_unref(known);
    // Closing the root writes the directory, so it comes after all the elements and before the
    // sink is released.
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    g_object_unref(sink);
}

TEST_F(Storvel, ReadersTakeTheFirstStreamOfAnotherWritersContainer)
{
    writeForeignContainer(path("foreign.ole"));
    // The reader has to pass over the storage `a` without looking inside it; otherwise it would
    // return the nested contents.
    EXPECT_EQ(GetOriginFile(u8(path("foreign.ole")), u8(path("out"))), 1);
    EXPECT_EQ(readFile(path("out")), "the first stream");
    // The `known` storage exists but holds no stream, which counts as a failure just like a
    // missing storage.
    EXPECT_EQ(GetKnownFile(u8(path("foreign.ole")), u8(path("out.k"))), 0);
    EXPECT_FALSE(QFile::exists(path("out.k")));
    char desc[4] = {};
    // The return value is the count actually read, 2 and not 4; only that many bytes of the buffer
    // are filled.
    EXPECT_EQ(GetCompoundFileDesc(u8(path("foreign.ole")), desc), 2);
    EXPECT_EQ(QByteArray(desc, 2), "\x01\x02");
}

}  // namespace
