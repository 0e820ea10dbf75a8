// Every question and message of packing and unpacking, answered by the scripted prompt service.
#include "bundrel/OverwriteQuestion.h"
#include "bundrel/ProgressDlg.h"
#include "bundrel/tests/BundrelFixture.h"

#include <QApplication>
#include <QLabel>

using namespace bundrel_test;

namespace {

// Packs four members by hand and lays old versions of the three tables in the target, so unpacking
// p.bom has three files to ask about. The project file p.prj is absent from the target and raises
// no question.
class Prompts : public PackageFixture {
protected:
    void SetUp() override
    {
        HandPackage hand;
        hand.members = {{"p.prj", "project"}, {"a.xls", "new a"}, {"b.xls", "new b"}, {"c.xls", "new c"}};
        writeFile(path("p.bom"), hand.bytes());
        resetTarget();
    }
    // Removes the whole folder, because a p.prj unpacked by an earlier case would already exist
    // and raise a fourth question. Answers still queued in the script stay; a test sets or clears
    // those itself.
    void resetTarget()
    {
        QDir(path("t")).removeRecursively();
        for (const char* name : {"a.xls", "b.xls", "c.xls"})
            writeFile(path("t/") + name, "old");
        script.asked.clear();
    }
    // 'r' replaced or 'k' kept, for a.xls, b.xls and c.xls.
    QString outcome() const
    {
        // Any content other than "old" counts as 'r', so this alone does not prove that the new
        // text arrived.
        QString s;
        for (const char* name : {"a.xls", "b.xls", "c.xls"})
            s += readFile(path("t/") + name) == "old" ? 'k' : 'r';
        return s;
    }
};

TEST_F(Prompts, OverwriteAnswersDecideForOneFileOrForAllLaterOnes)
{
    // Answers 1 and 2 decide for one file, 3 and 4 for that file and the rest. With {2, 3}, a.xls
    // is kept, b.xls is replaced and c.xls follows without a question: "krr" after two questions.
    struct Case {
        const char* name;
        std::deque<int> answers;
        const char* outcome;
        size_t asked;
    };
    const QList<Case> cases = {
        {"yes each", {1, 1, 1}, "rrr", 3},
        {"no each", {2, 2, 2}, "kkk", 3},
        {"yes to all", {3}, "rrr", 1},
        {"no to all", {4}, "kkk", 1},
        {"no, then yes to all", {2, 3}, "krr", 2},
        {"yes, then no to all", {1, 4}, "rkk", 2},
        {"Esc or closing keeps the file and asks on", {0, 1, sys::IDCANCEL}, "krk", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetTarget();
        script.messageAnswers = c.answers;
        QString package = path("p.bom");
        ASSERT_EQ(unzip(package, path("t")), 1);
        EXPECT_EQ(outcome(), c.outcome);
        EXPECT_EQ(readFile(path("t/p.prj")), "project");  // a new file is written whatever the answers
        // Must stop the test on a wrong count, since asked[0] is read next.
        ASSERT_EQ(script.asked.size(), c.asked);
        EXPECT_EQ(script.asked[0].text, "文件:\n" + path("t/a.xls") + "\n已存在，是否覆盖?");
        EXPECT_EQ(script.asked[0].caption, "选择");
        EXPECT_EQ(script.asked[0].style, bundrel::MB_OVERWRITE_CHOICES);
    }
}

TEST_F(Prompts, FlagsChooseQuietnessAndWhetherToAsk)
{
    // Flags 1 and 3 replace without asking, while 0 and 2 ask. Flags 5 asks as well, although its
    // lowest bit is set, so that bit alone does not silence the questions.
    struct Case {
        int flags;
        size_t asked;
        const char* outcome;
    };
    // Unanswered questions take "否" through the script below.
    for (const Case& c : {Case{0, 3, "kkk"}, Case{1, 0, "rrr"}, Case{2, 3, "kkk"}, Case{3, 0, "rrr"}, Case{5, 3, "kkk"}}) {
        SCOPED_TRACE(c.flags);
        resetTarget();
        script.messageAnswers = {2, 2, 2};
        EXPECT_EQ(unzipNew(path("p.bom"), path("t"), c.flags), 1);
        EXPECT_EQ(script.asked.size(), c.asked);
        EXPECT_EQ(outcome(), c.outcome);
        // Under flags 1 and 3 nothing was asked and all three answers are still queued; they must
        // not answer a later question.
        script.messageAnswers.clear();
    }
}

TEST_F(Prompts, TheFinalMessageIsShownOrLoggedWhenQuiet)
{
    writeFile(path("broken.bom"), QByteArray(100, 'x'));
    QString package = path("broken.bom");
    EXPECT_EQ(unzip(package, path("t")), 2002);
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].text, "文件读取出现异常!");
    EXPECT_EQ(script.asked[0].style, unsigned(sys::MB_OK | sys::MB_ICONWARNING));
    // A final message that was shown is not logged too.
    EXPECT_FALSE(QFile::exists(path("broken.bom.log")));

    script.asked.clear();
    // Flags 2 silences the final message although it still asks about overwriting; 3 silences
    // both.
    EXPECT_EQ(unzipNew(path("broken.bom"), path("t"), 2), 2002);
    EXPECT_EQ(unzipNew(path("broken.bom"), path("t"), 3), 2002);
    EXPECT_TRUE(script.asked.empty());
    // The log is extended, not rewritten: two failed calls leave two lines, in GBK with CR LF
    // ends.
    EXPECT_EQ(readFile(path("broken.bom.log")), sys::toGbk(u"文件读取出现异常!\r\n文件读取出现异常!\r\n"));

    QString empty;
    EXPECT_EQ(unzip(empty, path("t")), -1);  // unusable arguments: no message
    EXPECT_TRUE(script.asked.empty());
}

TEST_F(Prompts, AMissingTableFileIsReportedAndPackingGoesOn)
{
    // The project names two tables but only here.xls is created, so exactly one message is due.
    writeFile(path("p/p.prj"), sys::toGbk(u"表类形:1\r\n文件名:missing.xls\r\n表类形:1\r\n文件名:here.xls\r\n"));
    writeFile(path("p/here.xls"), "here");
    QString package;
    EXPECT_EQ(zip(path("p/p.prj"), package), 1);
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].text, "没有找到明细表文件:" + path("p/missing.xls"));
    EXPECT_EQ(script.asked[0].style, unsigned(sys::MB_OK));
    QDir().mkpath(path("u"));
    EXPECT_EQ(unzipNew(package, path("u"), 1), 1);
    EXPECT_EQ(filesBelow(path("u")), QStringList({"here.xls", "p.prj"}));
}

TEST_F(Prompts, AMemberThatCannotBeWrittenStopsTheCallWithItsOwnMessage)
{
    QFile::remove(path("t/b.xls"));
    QDir().mkpath(path("t/b.xls/inside"));  // a folder where b.xls should go
    // Flags 1 asks nothing about existing files, so the single message recorded below can only be
    // the write error.
    EXPECT_EQ(unzipNew(path("p.bom"), path("t"), 1), -1);
    ASSERT_EQ(script.asked.size(), 1u);  // no final message after it
    EXPECT_TRUE(script.asked[0].text.contains(path("t/b.xls")));
    EXPECT_EQ(script.asked[0].style, unsigned(sys::MB_OK | sys::MB_ICONERROR));
    // Members are written in package order and nothing is rolled back: a.xls is already new, c.xls
    // is never reached.
    EXPECT_EQ(readFile(path("t/a.xls")), "new a");
    EXPECT_EQ(readFile(path("t/c.xls")), "old");
}

// Records what a progress window would show.
struct ProgressLog : bundrel::CProgressDlg {
    explicit ProgressLog(QStringList& log) : log(log) {}
    void setText(const QString& text) override { log << text; }
    void setRange(int lower, int upper) override { log << QString("range %1-%2").arg(lower).arg(upper); }
    // Not logged, so the expected lists below say nothing about the step size.
    void setStep(int) override {}
    void setPos(int pos) override { log << QString("pos %1").arg(pos); }
    void stepIt() override { log << "step"; }
    // Refers to the test's own list, which must outlive every window the factory makes.
    QStringList& log;
};

TEST_F(Prompts, ProgressShowsEachStep)
{
    QStringList log;
    bundrel::CProgressDlg::setFactory([&] { return std::make_unique<ProgressLog>(log); });
    writeFile(path("p/p.prj"), sys::toGbk(u"表类形:1\r\n文件名:x.xls\r\n"));
    writeFile(path("p/x.xls"), "x");
    QString package;
    EXPECT_EQ(zip(path("p/p.prj"), package), 1);
    EXPECT_EQ(log, QStringList({"正在准备压缩项目数据......", "pos 0", "range 0-2", "step",
                                "正在压缩文件:" + path("p/p.prj"), "step", "正在压缩文件:" + path("p/x.xls"),
                                "正在写入文件附加信息数据......", "正在保存压缩数据文件......"}));
    log.clear();
    QDir().mkpath(path("u"));
    EXPECT_EQ(unzipNew(package, path("u"), 1), 1);
    // The factory captured log by reference, so it is taken out before log goes out of scope.
    bundrel::CProgressDlg::setFactory({});
    EXPECT_EQ(log, QStringList({"正在准备解压项目数据......", "pos 0", "正在解压数据文件......", "range 0-3", "step",
                                "正在解压文件到:" + path("u/p.prj"), "step", "正在解压文件到:" + path("u/x.xls")}));
}

TEST_F(Prompts, TheProgressWindowShowsItsTextWhileItExists)
{
    ASSERT_TRUE(qobject_cast<QApplication*>(QCoreApplication::instance()));
    // Looks for a label with the object name "1000" in a visible top-level window. A hidden window
    // counts as none.
    auto findText = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* label = top->findChild<QLabel*>("1000"); label && top->isVisible())
                return label->text();
        return QString("<none>");
    };
    {
        // The window lives as long as this pointer; the end of the block destroys it, and the last
        // check relies on that.
        const std::unique_ptr<bundrel::CProgressDlg> progress = bundrel::CProgressDlg::create();
        ASSERT_TRUE(progress);
        progress->setText("正在解压数据文件......");
        EXPECT_EQ(findText(), "正在解压数据文件......");
    }
    EXPECT_EQ(findText(), "<none>");
}

}  // namespace
