// The control's markup-file methods through dispatch, over a drawing opened by LoadOSDFile.
#include "ControlFixture.h"

#include "pellion/OpsFile.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"

#include <QSignalSpy>
#include <csignal>
#include <sys/resource.h>

using namespace pellion;
using pelliontest::ControlTest;

namespace {

// Dispatch IDs of the markup methods. Call() and Query() hand them to invoke(), so a wrong number
// reaches a different method or none.
enum : int {
    NewOps = 37, LoadOsd = 38, IsModified = 39, IsSaved = 40, SaveOps = 41, IsEmpty = 43, LoadOps = 44,
    SetUser = 46, BeginEnd = 47, FileCount = 49, GetOPSFileName = 50,
};

// Starts every test with a drawing opened through LoadOSDFile, since most markup methods refuse to
// work without one.
class MarkupFiles : public ControlTest {
protected:
    void SetUp() override
    {
        drawing = Fixture("card.osd", pelliontest::processCards("GXK"));
        ASSERT_EQ(Call(LoadOsd, {drawing, ""}).toInt(), 1);
    }
    // A new markup file, with one opinion when `opinion` is set.
    QString NewFile(const QString& name, bool opinion = false)
    {
        const QString path = dir.filePath(name);
        EXPECT_EQ(Call(NewOps, {path, ""}).toInt(), 1);
        // The opinion is appended directly to the file, behind the head that NewOps wrote. Its
        // five lines form one whole group; a shorter group makes the load fail.
        if (opinion)
            testkit::writeFile(path, testkit::readFile(path) + "P0,0,1,0,0,20,20,0\r\nF,10,a\r\nT,t\r\nK,1,41\r\nN,0,0\r\n");
        return path;
    }
    // The user text serves as both ID and name. Either one repeated is a duplicate, so a second
    // file loaded through this helper needs another user.
    int Load(const QString& path, const QString& user, int main = 1, const QString& colour = "RGB(1,2,3)")
    {
        return Call(LoadOps, {path, user, user, colour, 1, 1, 1, main, 1, ""}).toInt();
    }
    // A long answer with its out parameter, the last argument.
    std::pair<int, QVariant> Query(int dispid, const QVariant& in)
    {
        // FileCount has just the out parameter, while the other queries take an input first and
        // get 0 as a placeholder for the answer.
        QVariantList args = dispid == FileCount ? QVariantList{in} : QVariantList{in, 0};
        QVariant result;
        // The 0 is invoke()'s own success code. The method's verdict is in the result, and the out
        // value is read from the argument list only after the call has written it.
        EXPECT_EQ(control->invoke(dispid, args, &result), 0);
        return {result.toInt(), args.back()};
    }
    // A reference to the document's live lists, so a test can change opinions without going
    // through dispatch.
    CPostilLists& Lists() { return control->Documents().m_baseDoc.m_postil; }

    QString drawing;
};

}  // namespace

TEST_F(MarkupFiles, NeedADrawingFromLoadOsdFileExceptNewAndIsEmpty)
{
    const QString one = NewFile("one.ops", true);
    ASSERT_EQ(Load(one, "u1"), 1);
    Put(3, drawing);  // FileName: opened, but not for markup
    const QString refusal = "没有从LoadOSDFile接口加载OSD文件。\r\n";
    const QVariantList calls[] = {
        {LoadOps, one, "u2", "u2", "RGB(0,0,0)", 1, 1, 1, 1, 1, ""}, {IsModified, one, 0}, {IsSaved, one, 0},
        {SaveOps, one, 0}, {SetUser, "u1", "x"}, {BeginEnd, 1}, {FileCount, 0}, {GetOPSFileName, 0, ""}};
    // Copied on purpose: takeFirst() removes the leading ID, and what remains is exactly the
    // argument list.
    for (QVariantList call : calls) {
        const int id = call.takeFirst().toInt();
        QVariant result;
        // A refused call still succeeds as a dispatch call; the refusal shows in the result of 0
        // and in the last error.
        ASSERT_EQ(control->invoke(id, call, &result), 0) << id;
        EXPECT_EQ(result.toInt(), 0) << id;
        EXPECT_EQ(LastError(), refusal) << id;
    }
    // Creating a file and asking whether one is empty depend on the file alone, so both work
    // without a drawing.
    EXPECT_EQ(Call(NewOps, {dir.filePath("two.ops"), ""}).toInt(), 1);
    EXPECT_EQ(Query(IsEmpty, one), std::make_pair(1, QVariant(1)));

    ASSERT_EQ(Call(LoadOsd, {drawing, ""}).toInt(), 1);
    EXPECT_EQ(Query(FileCount, 0), std::make_pair(1, QVariant(0))) << "opening the drawing again emptied the lists";
    EXPECT_EQ(Lists().OpinionCount(), 0);
    EXPECT_EQ(Call(BeginEnd, {1}).toInt(), 1);
    EXPECT_EQ(Call(BeginEnd, {2}).toInt(), 0);
    EXPECT_EQ(LastError(), "输入的nBEFlag值不合法。\r\n");
}

TEST_F(MarkupFiles, NewFileRefusalsAndHead)
{
    EXPECT_EQ(Call(NewOps, {"", ""}).toInt(), 0);
    EXPECT_EQ(LastError(), "文件名不能为空！\r\n");
    const QString path = NewFile("new.ops");
    // A new file consists of the head and nothing else.
    EXPECT_EQ(testkit::readFile(path), COpsFile::Head());
    // Puts known content in the existing file, so an overwrite would show although the call
    // reports a refusal.
    testkit::writeFile(path, "keep");
    EXPECT_EQ(Call(NewOps, {path, ""}).toInt(), 0);
    EXPECT_EQ(LastError(), "指定的创建的文件 " + path + " 已经存在！\r\n");
    EXPECT_EQ(testkit::readFile(path), "keep");
    const QString nowhere = dir.filePath("missing/new.ops");
    EXPECT_EQ(Call(NewOps, {nowhere, ""}).toInt(), 0);
    EXPECT_EQ(LastError(), "创建文件 " + nowhere + " 失败。\r\n");
}

TEST_F(MarkupFiles, LoadChecksAndFailures)
{
    const QString one = NewFile("one.ops", true), two = NewFile("two.ops");
    ASSERT_EQ(Load(one, "张三", 1, "RGB(300,20,5)"), 1);
    const CPostilFileInfo& first = Lists().m_files.at(0);
    EXPECT_EQ(first.m_strColor, "RGB(44,20,5)");
    // 300 keeps its low eight bits, 300 - 256 = 44, and the stored text is rewritten to match. Red
    // sits in the lowest byte, then green, then blue.
    EXPECT_EQ(first.m_crColor, 44u | 20u << 8 | 5u << 16);
    // Opinions count from 1 while files count from 0. The author is the user name given at load.
    EXPECT_EQ(Lists().GetOpinion(1).m_strAuthor, "张三");

    // File and ID are both new here; the repeated user name alone is enough for the refusal.
    EXPECT_EQ(Call(LoadOps, {two, "other id", "张三", "", 1, 1, 1, 1, 1, ""}).toInt(), 0);
    EXPECT_EQ(LastError(), "用户ID、用户名或OPS文件名与已加载的OPS信息重复。\r\n");
    EXPECT_EQ(Load(dir.filePath("none.ops"), "x"), 0);
    EXPECT_EQ(LastError(), "指定的文件 " + dir.filePath("none.ops") + " 不存在或为空！\r\n");

    // A group of fewer than five lines stops the load; the list and the count are put back.
    const QString broken = Fixture("broken.ops", COpsFile::Head() + "P0,0,1,0,0,9,9,0\r\nF,10,a\r\nT,t\r\nK,0,\r\nN,0,0\r\n"
                                                                    "P0,0,1,0,0,0,0,0\r\nP0,0,1,0,0,0,0,0\r\n");
    // The first group in this file is whole and the fault comes after it, so an opinion already
    // read must be taken out again. What remains is the one file and one opinion loaded before.
    EXPECT_EQ(Load(broken, "李四"), 0);
    EXPECT_EQ(LastError(), "读OPS文件 " + broken + " 出错。\r\n");
    EXPECT_EQ(Lists().m_files.size(), 1u);
    EXPECT_EQ(Lists().OpinionCount(), 1);

    // The last main file loaded takes new opinions, behind two earlier ones.
    ASSERT_EQ(Load(two, "王五", 1), 1);
    ASSERT_EQ(Load(NewFile("three.ops"), "赵六", 1), 1);
    EXPECT_EQ(Lists().MainFile()->m_strUserName, "赵六");
    EXPECT_FALSE(Call(SetUser, {"王五", "王五五"}).toBool()) << "not the main file's ID";
    EXPECT_FALSE(Call(SetUser, {"赵六", "赵六"}).toBool()) << "the same name";
    // The file is found by its user ID and only the name changes, so the ID 赵六 still fits.
    EXPECT_TRUE(Call(SetUser, {"赵六", "赵六六"}).toBool());
    EXPECT_EQ(Lists().MainFile()->m_strUserName, "赵六六");

    EXPECT_EQ(Query(FileCount, 0), std::make_pair(1, QVariant(3)));
    // Indexes follow the order of loading, and the failed loads left no gap. With three files 0 to
    // 2 are valid, which makes 3 the first one refused.
    EXPECT_EQ(Query(GetOPSFileName, 1), std::make_pair(1, QVariant(two)));
    for (int bad : {-1, 3}) {
        EXPECT_EQ(Query(GetOPSFileName, bad).first, 0);
        EXPECT_EQ(LastError(), QString("输入的OPS文件索引号 %1 不合法。注意：索引号从0开始。\r\n").arg(bad));
    }
}

TEST_F(MarkupFiles, SaveWritesOnlyModifiedFilesAndRaisesTheEvent)
{
    const QString path = NewFile("one.ops", true);
    ASSERT_EQ(Load(path, "张三"), 1);
    QSignalSpy saved(control.get(), &CPellionCtrl::EventAfterSaveOPSFile);
    const QByteArray before = testkit::readFile(path);
    EXPECT_EQ(Call(SaveOps, {path, 0}).toInt(), 1);
    EXPECT_EQ(saved.count(), 0) << "an unmodified file is not written";
    EXPECT_EQ(testkit::readFile(path), before);

    CPostilOpinion o;
    o.m_nFileId = 0;
    o.m_strText = "新意见";
    Lists().AddOpinion(o, 0, 1);
    // The file is named by its index, the same 0 the opinion carries as m_nFileId. The modified
    // mark decides whether SaveOps writes at all.
    Lists().MarkModified(0);
    EXPECT_EQ(Query(IsModified, path), std::make_pair(1, QVariant(1)));
    EXPECT_EQ(Query(IsSaved, path), std::make_pair(1, QVariant(0)));

    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    // One answer, for the first question. The later save finds no scripted answer left and goes
    // through.
    prompts.messageAnswers = {sys::IDCANCEL};
    // A last argument of 1 asks before writing and 0 does not. Cancel counts as a failed save, and
    // the file stays modified, which lets the next call write it.
    EXPECT_EQ(Call(SaveOps, {path, 1}).toInt(), 0);
    EXPECT_EQ(LastError(), "用户放弃保存文件： " + path + " \r\n");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "将保存文件： " + path + " \r\n你确定吗？");
    EXPECT_EQ(prompts.asked[0].caption, "保存圈阅文件提示");
    EXPECT_EQ(prompts.asked[0].style, unsigned(sys::MB_OKCANCEL));

    EXPECT_EQ(Call(SaveOps, {path, 1}).toInt(), 1);
    // One event in total: neither the save with nothing to write nor the cancelled one raised it.
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved[0][0].toString(), path);
    EXPECT_EQ(Query(IsModified, path), std::make_pair(1, QVariant(0)));
    EXPECT_EQ(Query(IsSaved, path), std::make_pair(1, QVariant(1)));
    long opinions = 0;
    EXPECT_EQ(control->IsOPSFileEmpty(path, &opinions), 1);
    EXPECT_EQ(opinions, 1);
    // The file holds the text in the form HexText() gives, so searching for the plain characters
    // would not find it.
    EXPECT_TRUE(testkit::readFile(path).contains(HexText("新意见")));

    const QString other = dir.filePath("other.ops");
    EXPECT_EQ(Call(SaveOps, {other, 0}).toInt(), 0);
    EXPECT_EQ(LastError(), "输入的OPS文件 " + other + " 不在正在编辑的OPS信息范围内。\r\n");
    EXPECT_EQ(Call(SaveOps, {"", 0}).toInt(), 0);
    EXPECT_EQ(LastError(), "输入的带路径的OPS文件名为空，不合法。\r\n");
    // The path does not exist yet, so the query stops at that check. Once the empty file is
    // created below, the same query gets further and is refused because the file is not loaded.
    EXPECT_EQ(Query(IsModified, other).first, 0);
    EXPECT_EQ(LastError(), "文件名为空 或该文件不存在");
    EXPECT_EQ(Query(IsSaved, "").first, 0);
    EXPECT_EQ(LastError(), "文件名不存在或为空！\n");
    testkit::writeFile(other, "");
    EXPECT_EQ(Query(IsModified, other), std::make_pair(0, QVariant(0)));
    EXPECT_EQ(LastError(), "输入的OPS文件 " + other + " 不在正在编辑的OPS信息范围内。\r\n");
}

TEST_F(MarkupFiles, IsEmptyCountsOpinions)
{
    EXPECT_EQ(Query(IsEmpty, NewFile("head.ops")), std::make_pair(1, QVariant(0)));
    EXPECT_EQ(Query(IsEmpty, NewFile("one.ops", true)), std::make_pair(1, QVariant(1)));
    // The file exists but does not begin as a markup file, so the query itself fails and leaves
    // the out value at 0.
    EXPECT_EQ(Query(IsEmpty, Fixture("bad.ops", "not a markup file\r\n")), std::make_pair(0, QVariant(0)));
    EXPECT_EQ(Query(IsEmpty, dir.filePath("none.ops")).first, 0);
    EXPECT_EQ(LastError(), "IsOPSFileEmpty文件名不存在\n");
    EXPECT_EQ(Lists().OpinionCount(), 0) << "nothing is added to the document";
}

// Devices, folders and files too large for markup are refused before they are read: the signature line and the
// size come first, so nothing is held in memory.
TEST_F(MarkupFiles, OnlyRegularFilesOfAMarkupFileSizeAreRead)
{
    const QString sparse = NewFile("sparse.ops");
    // Growing the file with resize() writes no data, which keeps these very large files cheap on
    // file systems that support holes.
    ASSERT_TRUE(QFile::resize(sparse, 700LL * 1024 * 1024));
    const QString huge = Fixture("huge.ops", COpsFile::Head());
    // The head is valid and the size is one byte over the limit, so the size alone must cause the
    // refusal.
    ASSERT_TRUE(QFile::resize(huge, COpsFile::MaxFileSize + 1));
    const QString wrong = Fixture("wrong.ops", "not a markup file\r\n");
    ASSERT_TRUE(QFile::resize(wrong, 200 * 1024 * 1024));
    const QString folder = dir.filePath("folder.ops");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path : {QStringLiteral("/dev/zero"), sparse, huge, wrong, folder}) {
        EXPECT_EQ(Query(IsEmpty, path), std::make_pair(0, QVariant(0))) << path.toStdString();
        EXPECT_EQ(Load(path, "张三"), 0) << path.toStdString();
        EXPECT_EQ(LastError(), "读OPS文件 " + path + " 出错。\r\n");
        // Also what lets the next round use the same user: an entry left behind would turn its
        // error into the one for duplicates.
        EXPECT_TRUE(Lists().m_files.empty());
    }
    const QString largest = Fixture("largest.ops", COpsFile::Head());
    // The limit itself is allowed, and the zero bytes behind the head do not stop the load.
    ASSERT_TRUE(QFile::resize(largest, COpsFile::MaxFileSize));
    EXPECT_EQ(Load(largest, "张三"), 1) << "a file of the largest size still reads";
}

// A write that fails part-way (the file size limit cuts it) keeps the previous file byte for byte.
TEST_F(MarkupFiles, FailedSaveKeepsThePreviousFile)
{
    const QString path = NewFile("one.ops", true);
    ASSERT_EQ(Load(path, "张三"), 1);
    const QByteArray before = testkit::readFile(path);
    // 400 characters need far more than the 100 spare bytes granted below, so the write is sure to
    // be cut.
    Lists().GetOpinion(1).m_strText = QString(400, QChar(u'长'));
    Lists().MarkModified(0);

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
    // save can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered; with the hard limit untouched, the old value can be put back
    // without privileges.
    small.rlim_cur = rlim_t(before.size() + 100);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later. Limit and handler are restored first, because a check
    // that left the test here would leave the limit on the whole process.
    const long result = control->SaveOPSFile(path, 0);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(LastError(), "以写方式打开文件：" + path + " 失败。\r\n");
    EXPECT_EQ(testkit::readFile(path), before);
    // The two files are the drawing from SetUp() and the markup file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no partial file is left beside it";
    long modified = 0;
    control->IsOPSFileModified(path, &modified);
    EXPECT_EQ(modified, 1) << "the changes are still to be saved";
}
