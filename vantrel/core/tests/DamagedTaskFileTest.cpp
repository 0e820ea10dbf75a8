// Task files the writer never makes: damaged ones are refused with the file format's codes, the oddities of
// older files load as the format allows.
#include "VntBuilder.h"
#include "platform/framework/Configs.h"
#include "platform/framework/Progress.h"
#include "vantrel/core/CoreClasses.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/core/ZlibChunks.h"

#include <gmock/gmock.h>

#include <QBuffer>

#include <functional>

namespace {

// Two different classes, so that a test can tell from the class alone which record ended up at
// which handle.
const QByteArray kScales = itemXml("CProportionList");
const QByteArray kPapers = itemXml("CCandidatePaperList");

// Reads the bytes; the code of the HlError thrown, or 0 when the file loaded.
int readCode(const QByteArray& bytes, CVantrelProject& project)
{
    // Done before each read, so a test does not depend on another having run first; the reader can
    // create only classes it finds registered.
    RegisterCoreClasses();
    QBuffer buffer;
    // QBuffer ignores setData while it is open, so the bytes must be set before open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CDiggerContex context(&project);
    // Only HlError becomes a code. An exception of another type leaves the function and fails the
    // test instead of passing for a read error.
    try {
        project.Read(&context, buffer);
    } catch (const HlError& e) {
        return e.Code();
    }
    // 0 says that nothing was thrown, not that each record became an object: records that cannot
    // be created are passed over without an error.
    return 0;
}

// For tests that need the code only; the project and whatever was read into it are gone on return.
int readCode(const QByteArray& bytes)
{
    CVantrelProject project;
    return readCode(bytes, project);
}

// Header, two records (handles 1 and 2), the table and the trailer.
VntBuilder twoRecords() { return VntBuilder().header().record(1, kScales).record(2, kPapers); }

// A long run of one letter compresses to very little, so the record is small in the file and large
// once inflated.
QByteArray bigXml(int bytes) { return itemXml("CProportionList", "<Pad>" + QByteArray(bytes, 'x') + "</Pad>"); }

TEST(DamagedTaskFile, EachDamageGetsItsCode)
{
    // The size follows from the widths in the table line "xref 2 4 2 1 8": after the count 2, an
    // entry has fields of 4 + 2 + 1 + 8 = 15 bytes. The offset starts at byte 0 and the handle at
    // byte 7.
    QByteArray entryOfHandle1(15, '\0');
    entryOfHandle1[7] = 1;
    QByteArray entryPastTheEnd = entryOfHandle1;
    // Byte 1 belongs to the offset, which becomes 32512 or more in either byte order, far past the
    // end of a file that holds little beyond this entry.
    entryPastTheEnd[1] = 0x7f;
    // The codes follow the reader's way through the file: 8 for the marker, 10 and 11 for finding
    // the table, 12 for the table, 13 for handles, 14 for a record's bytes and 16 for its XML.
    // Each row is sound up to the damage it names, since an earlier fault would give an earlier
    // code. In the damaged stream the literal is split after \x9c because the letters abcd are hex
    // digits and would be drawn into the escape; 2 + 4 bytes make the 6 its line claims.
    const struct {
        const char* what;
        QByteArray bytes;
        int code;
    } cases[] = {
        {"wrong marker", VntBuilder().header("%VNX- 1\n").xref().trailer().bytes(), 8},
        {"marker without dash", VntBuilder().header("%VNT 1\n").xref().trailer().bytes(), 8},
        {"file shorter than the marker", "%VN", 8},
        {"no startxref", VntBuilder().header().xref().trailer("startxreg 8").bytes(), 10},
        {"startxref at the header", twoRecords().xref().trailer("startxref 0").bytes(), 11},
        {"startxref past the end", twoRecords().xref().trailer("startxref 99999").bytes(), 11},
        {"negative startxref", twoRecords().xref().trailer("startxref -3").bytes(), 11},
        {"entries cut short by the trailer", twoRecords().xref("xref 3 4 2 1 8\n").trailer().bytes(), 12},
        {"entries cut short by the end",
         VntBuilder().header().startxrefAhead().xref("xref 2 4 2 1 8\n").raw(entryOfHandle1).bytes(), 12},
        {"offset wider than its field", twoRecords().xref("xref 2 5 2 1 8\n").trailer().bytes(), 12},
        {"handle wider than its field", twoRecords().xref("xref 2 4 2 1 9\n").trailer().bytes(), 12},
        {"negative width", twoRecords().xref("xref 2 4 -1 1 8\n").trailer().bytes(), 12},
        {"handle 0 refused", VntBuilder().header().record(0, kScales).xref().trailer().bytes(), 13},
        {"handle twice refused", VntBuilder().header().record(5, kScales).record(5, kPapers).xref().trailer().bytes(),
         13},
        {"compressed bytes cut short",
         VntBuilder().header().rawRecord(1, "IObj 1 CProportionList 9000 9000\n", "x").xref().trailer().bytes(), 14},
        {"negative compressed length",
         VntBuilder().header().rawRecord(1, "IObj 1 CProportionList -4 100\n", "").xref().trailer().bytes(), 14},
        {"damaged zlib stream",
         VntBuilder().header().rawRecord(1, "IObj 1 CProportionList 6 100\n", "x\x9c" "abcd").xref().trailer().bytes(),
         14},
        {"zlib stream cut short",
         VntBuilder().header().rawRecord(1, "IObj 1 CProportionList 8 100\n", zlibBytes(kScales).left(8))
             .xref().trailer().bytes(),
         14},
        {"inflates past its bound",
         VntBuilder().header().record(1, bigXml(40000), "CProportionList", 0).xref().trailer().bytes(), 14},
        {"record offset past the end",
         VntBuilder().header().startxrefAhead().xref("xref 1 4 2 1 8\n").raw(entryPastTheEnd).bytes(), 14},
        {"not XML", VntBuilder().header().record(1, "<Item><ClassName>").xref().trailer().bytes(), 16},
        {"no Item", VntBuilder().header().record(1, "<Root><ClassName/><Object/></Root>").xref().trailer().bytes(),
         16},
        {"Item with one child", VntBuilder().header().record(1, "<Item><ClassName>CProportionList</ClassName></Item>")
                                    .xref().trailer().bytes(),
         16},
    };
    // EXPECT with the row's name, so one wrong code does not hide the rows after it.
    for (const auto& c : cases)
        EXPECT_EQ(readCode(c.bytes), c.code) << c.what;
}

// More than a real task holds is no task file: a record claiming more than one object needs, or records
// that together claim more than a task holds. Nothing is inflated past the claims.
TEST(DamagedTaskFile, ClaimsPastWhatATaskHoldsAreNoTaskFile)
{
    const QByteArray compressed = zlibBytes(kScales);
    // Builds a record line whose compressed length is true. Only the claimed inflated size varies,
    // so a refusal can come from nothing else.
    const auto line = [&](quint64 handle, qint64 bound) {
        return "IObj " + QByteArray::number(handle) + " CProportionList " + QByteArray::number(compressed.size()) + ' ' +
               QByteArray::number(bound) + '\n';
    };
    VntBuilder many;
    many.header();
    // Each record claims the most a single one may, so only the sum can be refused. The division
    // rounds down, hence the + 1: with limits of 10 and 4, say, 10 / 4 + 1 = 3 records claim 12,
    // which is more than 10.
    for (quint64 handle = 1; handle <= quint64(vnt::kMaxTaskInflated / vnt::kMaxInflated) + 1; ++handle)
        many.rawRecord(handle, line(handle, vnt::kMaxInflated), compressed);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"one object", VntBuilder().header().rawRecord(1, line(1, vnt::kMaxInflated + 1), compressed).xref().trailer().bytes()},
        {"the objects together", many.xref().trailer().bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegisterCoreClasses();
        CVantrelProject project;
        QBuffer buffer;
        buffer.setData(c.bytes);
        buffer.open(QIODevice::ReadOnly);
        CDiggerContex context(&project);
        // readCode would give the code only; the text is checked here as well, so the read is
        // written out.
        try {
            project.Read(&context, buffer);
            ADD_FAILURE() << "read";
        } catch (const HlError& e) {
            // Not 14, the code of a record with damaged bytes: a claim past the limits refuses the
            // whole file as no task file.
            EXPECT_EQ(e.Code(), 9);
            EXPECT_EQ(e.Text(), QStringLiteral("不是正确的Vantrel任务文件"));
        }
    }
    // The limit itself is still allowed. The record inflates to far less than it claims, so the
    // claim is an upper bound and need not match the real size.
    EXPECT_EQ(readCode(VntBuilder().header().rawRecord(1, line(1, vnt::kMaxInflated), compressed).xref().trailer().bytes()), 0)
        << "a claim within the bounds reads";
}

TEST(DamagedTaskFile, ErrorTextsAreTheFormatsOwnAndObjectsReadBeforeStay)
{
    CVantrelProject project;
    // The damaged record comes third, after two that can be read, so there is something for the
    // failure to leave behind.
    const QByteArray bytes =
        twoRecords().record(3, "<Item><ClassName>").xref().trailer().bytes();
    RegisterCoreClasses();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CDiggerContex context(&project);
    try {
        project.Read(&context, buffer);
        FAIL() << "no error";
    } catch (const HlError& e) {
        EXPECT_EQ(e.Code(), 16);
        EXPECT_EQ(e.Text(), QStringLiteral("读XML文件错误"));
    }
    // Read does not undo what it has added when it throws. A caller that wants all or nothing must
    // discard the project itself.
    EXPECT_EQ(project.GetObjectNum(), 2) << "objects read before the failure stay";
    // The context lives on in the caller after the exception, so it must not keep pointing at a
    // stream that was only good for the read.
    EXPECT_EQ(context.m_pTaskFileStream, nullptr) << "the stream is gone with the failed Load";
}

// What the class at each handle is after loading ("" when the entry holds no object).
QString classAt(const CVantrelProject& project, quint64 handle)
{
    // Opening gives an empty pointer when the handle has no object, so callers can ask for skipped
    // records without a check of their own.
    const HlSmartPtr<CInforObject> object = project.FromHandle(CInfoHandle(handle)).SafeOpenObject(0);
    return object ? object->GetRuntimeClass()->ClassName() : QString();
}

TEST(DamagedTaskFile, OdditiesLoadAsTheFormatAllows)
{
    const auto loadsBoth = [](const QByteArray& bytes, int version = 1) {
        CVantrelProject project;
        // 7 is the version of none of the files here. The value found afterwards must therefore
        // come from the reader, also where 0 is expected.
        project.SetVersion(7);
        EXPECT_EQ(readCode(bytes, project), 0);
        EXPECT_EQ(classAt(project, 1), QStringLiteral("CProportionList"));
        EXPECT_EQ(classAt(project, 2), QStringLiteral("CCandidatePaperList"));
        EXPECT_EQ(project.GetVersion(), version);
    };
    {
        SCOPED_TRACE("two startxref: the later wins");
        VntBuilder b = twoRecords();
        // Position 3 lies within the header, so a reader that took the first startxref would find
        // no table there. The trailer adds the true one behind it.
        b.raw("startxref 3\n").xref();
        loadsBoth(b.trailer().bytes());
    }
    {
        SCOPED_TRACE("blanks, NULs and line ends before the number");
        VntBuilder b = twoRecords().xref();
        // The NUL is added as an array of one byte because a string literal would end at it. The
        // whole line is written out, so the table's offset has to be added by hand.
        loadsBoth(b.trailer("startxref \r\n\t\f" + QByteArray(1, '\0') + " " + QByteArray::number(b.xrefOffset()))
                      .bytes());
    }
    {
        SCOPED_TRACE("header version 2 reads as version 0");
        loadsBoth(VntBuilder().header("%VNT- 2\n").record(1, kScales).record(2, kPapers).xref().trailer().bytes(), 0);
    }
    {
        SCOPED_TRACE("header with CR LF and without a blank");
        loadsBoth(VntBuilder().header("%VNT-1\r\n").record(1, kScales).record(2, kPapers).xref().trailer().bytes());
    }
    {
        SCOPED_TRACE("the record line's class is not used: the element wins");
        // One line names a wrong class and the other none, yet both objects get the class given in
        // their XML.
        loadsBoth(VntBuilder().header().record(1, kScales, "CWrong").record(2, kPapers, "").xref().trailer().bytes());
    }
}

TEST(DamagedTaskFile, RecordsThatCannotBeCreatedAreSkippedWithoutError)
{
    // Holds the same two elements as a good record, only in the other order. That alone keeps the
    // object from being created.
    const QByteArray objectFirst = "<Item><Object/><ClassName>CProportionList</ClassName></Item>";
    const QByteArray unknown = itemXml("CNotRegisteredAnywhere");
    const QByteArray notCreatable = itemXml("CInforObject");
    CVantrelProject project;
    EXPECT_EQ(readCode(VntBuilder()
                           .header()
                           .record(1, objectFirst)
                           .record(2, kPapers)
                           .record(3, unknown)
                           .record(4, notCreatable)
                           .xref()
                           .trailer()
                           .bytes(),
                       project),
              0);
    EXPECT_EQ(classAt(project, 1), QString());
    // The good record stands between those that are skipped, so this shows that a skip stops
    // neither the reading nor the records after it.
    EXPECT_EQ(classAt(project, 2), QStringLiteral("CCandidatePaperList"));
    EXPECT_EQ(classAt(project, 3), QString());
    EXPECT_EQ(classAt(project, 4), QString());
    // Skipped records do not count as objects. Compare a record with broken XML, which ends the
    // whole read with code 16.
    EXPECT_EQ(project.GetObjectNum(), 1);
}

}  // namespace
