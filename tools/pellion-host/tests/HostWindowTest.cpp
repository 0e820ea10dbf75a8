// The host window driven as a person uses it: a drawing and markup files chosen in the file pickers, an
// opinion made with the markup bar and two clicks, saved, and shown again when the file is opened anew.
#include "HostWindow.h"

#include "pellion/PellionDialogs.h"
#include "pellion/PellionView.h"
#include "pellion/PostilDialogs.h"
#include "pellion/tests/ControlFixture.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/DialogCheck.h"
#include "platform/testkit/TestEnv.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

using namespace pellion;
using pelliontest::Child;
using pelliontest::Click;
using pelliontest::OnNextDialog;

namespace {

class Host : public testing::Test {
protected:
    void SetUp() override
    {
        drawing = pelliontest::WriteDxf(dir.filePath("part.dxf"));
        ASSERT_FALSE(drawing.isEmpty());
        window.resize(800, 600);
        window.show();
    }
    // Opens the drawing through the file menu's picker.
    void OpenDrawing()
    {
        prompts.pathAnswers.push_back(drawing);
        window.OnOpenDrawing();
        view = window.Control().findChild<CPellionView*>();
        ASSERT_TRUE(view);
        view->repaint();  // the first paint fits the page and makes the page transform
    }
    static QAction* BarAction(CHostWindow& w, const QString& name)
    {
        for (QAction* action : w.MarkupBar()->actions())
            if (action->objectName() == name)
                return action;
        return nullptr;
    }
    QAction* BarAction(int id) { return BarAction(window, QString::number(id)); }
    // An opinion made as a person makes it: the bar's button, then two clicks on the page.
    void MakeOpinion(const QString& text)
    {
        window.UpdateCommandStates();
        QAction* add = BarAction(32886);
        ASSERT_TRUE(add && add->isEnabled());
        add->trigger();
        const CPageTransform& t = window.Control().Documents().m_baseDoc.m_transform;
        QTest::mouseClick(view, Qt::LeftButton, {}, t.Device(40, 30));
        OnNextDialog([text](QDialog& d) {
            Child<QPlainTextEdit>(d, COpinionDialog::IDC_TEXT)->setPlainText(text);
            Click(d, 1);
        });
        QTest::mouseClick(view, Qt::LeftButton, {}, t.Device(70, 20));
    }
    QStringList SavedTexts(const QString& ops)
    {
        QByteArray json;
        EXPECT_EQ(testkit::runTool("/usr/bin/python3",
                                   {testkit::sourceDir() + "/pellion/tests/ops_parser.py", "read", ops}, &json),
                  0)
            << json.data();
        QStringList texts;
        for (const QJsonValue& o : QJsonDocument::fromJson(json).array())
            texts << o.toObject()["text"].toString();
        return texts;
    }
    int Opinions() { return window.Control().Documents().ActivePostil().OpinionCount(); }

    QTemporaryDir dir;
    QString drawing;
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope{prompts};
    CHostWindow window{QStringLiteral("张三")};
    CPellionView* view = nullptr;
};

}  // namespace

TEST_F(Host, EveryBarButtonShowsAnImage)
{
    for (QAction* action : window.MarkupBar()->actions()) {
        if (action->isSeparator())
            continue;
        EXPECT_FALSE(action->icon().pixmap(16).isNull()) << action->text().toStdString();
    }
}

TEST_F(Host, MarkupMadeSavedAndShownAgain)
{
    OpenDrawing();
    const QString ops = dir.filePath("part.ops");
    prompts.pathAnswers.push_back(ops);
    window.OnNewMarkup();
    ASSERT_TRUE(QFileInfo(ops).isFile());
    MakeOpinion("孔位偏移");
    ASSERT_EQ(Opinions(), 1);

    window.UpdateCommandStates();
    QAction* save = BarAction(32900);
    ASSERT_TRUE(save && save->isEnabled());
    save->trigger();
    EXPECT_EQ(SavedTexts(ops), QStringList{"孔位偏移"});

    // Opened anew in another window, with the markup file from its picker.
    CHostWindow again(QStringLiteral("张三"));
    prompts.pathAnswers = {drawing, ops};
    again.OnOpenDrawing();
    again.UpdateCommandStates();
    QAction* open = BarAction(again, "openMarkup");
    ASSERT_TRUE(open && open->isEnabled());
    open->trigger();
    CPostilLists& lists = again.Control().Documents().ActivePostil();
    ASSERT_EQ(lists.OpinionCount(), 1);
    EXPECT_EQ(lists.GetOpinion(1).m_strText, "孔位偏移");
    EXPECT_EQ(lists.m_files.at(0).m_strUserName, "张三");
    for (const auto& p : prompts.asked)
        EXPECT_NE(p.kind, "message") << p.text.toStdString();
}

// The view menu's background command opens the background colour dialog, whose 设置 opens the chooser.
TEST_F(Host, BackgroundColourFromTheChooser)
{
    OpenDrawing();
    auto* background = window.findChild<QAction*>("32826");
    ASSERT_TRUE(background);
    prompts.asked.clear();
    prompts.colourAnswers = {quint32(0x00336699)};
    OnNextDialog([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "206");
        Child<QRadioButton>(d, CBackColorDialog::IDC_USER)->click();
        Click(d, CBackColorDialog::IDC_SET);
        Click(d, 1);
    });
    background->trigger();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, "colour");
    short type = 0;
    quint32 colour = 0;
    window.Control().GetCustomBKColor(&type, &colour);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(colour, 0x00336699u);
}

// Changed markup is asked about before another drawing replaces it: Cancel keeps everything, No drops the
// changes, Yes saves them first.
TEST_F(Host, ChangedMarkupIsAskedAboutBeforeAnotherDrawing)
{
    struct Case {
        int answer;
        bool opened;
        QStringList saved;
    };
    for (const Case& c : {Case{sys::IDCANCEL, false, {}}, Case{sys::IDNO, true, {}}, Case{sys::IDYES, true, {"a"}}}) {
        SCOPED_TRACE(c.answer);
        prompts.messageAnswers = {sys::IDNO};  // the last case's changes are dropped
        OpenDrawing();
        const QString ops = dir.filePath(QStringLiteral("case%1.ops").arg(c.answer));
        ASSERT_TRUE(window.NewMarkup(ops));
        MakeOpinion("a");
        prompts.asked.clear();  // the pickers
        prompts.messageAnswers = {c.answer};
        const QString other = pelliontest::WriteDxf(dir.filePath("other.dxf"));
        EXPECT_EQ(window.OpenDrawing(other), c.opened);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].style, sys::MB_YESNOCANCEL | sys::MB_ICONQUESTION);
        EXPECT_EQ(window.Control().GetFileName().endsWith("other.dxf"), c.opened);
        EXPECT_EQ(Opinions(), c.opened ? 0 : 1);
        EXPECT_EQ(SavedTexts(ops), c.saved);
    }
}

// What cannot be opened or made is told in an error box, and an existing file is never overwritten.
TEST_F(Host, RefusalsAreToldAndKeepFiles)
{
    const QString existing = pelliontest::writeFile(dir.filePath("kept.ops"), "not a markup file");
    const auto told = [this](bool done, const char* what) {
        EXPECT_FALSE(done) << what;
        ASSERT_EQ(prompts.asked.size(), 1u) << what;
        EXPECT_EQ(prompts.asked[0].style, sys::MB_OK | sys::MB_ICONERROR) << what;
        prompts.asked.clear();
    };
    told(window.OpenMarkup(existing), "no drawing open");
    told(window.OpenDrawing(dir.path()), "a folder");
    told(window.OpenDrawing(dir.filePath("missing.dxf")), "a missing drawing");
    // A drawing that cannot be read opens nothing; the last box says why in Chinese (the drawing kit's own
    // box comes first).
    EXPECT_FALSE(window.OpenDrawing(pelliontest::writeFile(dir.filePath("bad.dxf"), "not a drawing")));
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_TRUE(prompts.asked.back().text.contains(QStringLiteral("无法读取图纸文件")))
        << prompts.asked.back().text.toStdString();
    EXPECT_FALSE(window.windowTitle().contains(QStringLiteral("bad.dxf")));
    EXPECT_FALSE(window.Control().Documents().m_bFileOpened);
    prompts.asked.clear();
    OpenDrawing();
    prompts.asked.clear();  // the picker
    told(window.NewMarkup(existing), "a new markup file over an existing file");
    told(window.OpenMarkup(existing), "not a markup file");
    told(window.OpenMarkup(dir.path()), "a folder as markup");
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "not a markup file");
}

// The library's dialogs over the host window, each as it shows: no lone "&", nothing cut off by its edge, no
// empty tab widget or blank list row.
TEST_F(Host, EveryDialogOfTheLibraryOpensWhole)
{
    CPostilOpinion opinion;
    opinion.m_strAuthor = QStringLiteral("张三");
    opinion.m_strTime = QStringLiteral("2026-01-01-08:00");
    opinion.m_strText = QStringLiteral("圈阅意见");
    opinion.m_replies = {{1, 0, QStringLiteral("李四"), QStringLiteral("2026-01-02-09:00"), CPostilReply::Agreed, QStringLiteral("同意")}};
    COpinionDialog::Fields fields{opinion.m_strAuthor, opinion.m_strTime, opinion.m_strText, QString(), QStringLiteral("10"), QString()};
    std::vector<CPostilReply> replies = opinion.m_replies;
    std::vector<CPostilFileInfo> files(1);
    files[0].m_strUserName = QStringLiteral("张三");
    const CImageProperties image{QStringLiteral("/tmp/a.png"), QStringLiteral("PNG"), QStringLiteral("10"),
                                 QStringLiteral("10"), QStringLiteral("真彩色(24 位)"), QStringLiteral("1 KB")};
    const std::function<std::unique_ptr<QDialog>(QWidget*)> dialogs[] = {
        [](QWidget* p) { return std::make_unique<CAboutDialog>(p); },
        [](QWidget* p) { return std::make_unique<CGoToPageDialog>(p, QStringLiteral("(1-3)"), 3, 0, 1); },
        [](QWidget* p) { return std::make_unique<CFirstPageDialog>(p); },
        [](QWidget* p) { return std::make_unique<CBackColorDialog>(p, 0, QStringLiteral("RGB(255,255,255)")); },
        [&](QWidget* p) { return std::make_unique<CImagePropertiesDialog>(image, p); },
        [&](QWidget* p) { return std::make_unique<COpinionDialog>(p, fields); },
        [](QWidget* p) { return std::make_unique<CLeaderRegionDialog>(p); },
        [&](QWidget* p) { return std::make_unique<CReplyDialog>(p, opinion, QStringLiteral("张三"), replies); },
        [&](QWidget* p) { return std::make_unique<CAllRepliesDialog>(p, std::vector<CPostilOpinion>{opinion}); },
        [&](QWidget* p) { return std::make_unique<CReviewerFilterDialog>(p, files); },
    };
    for (const auto& make : dialogs) {
        const std::unique_ptr<QDialog> dialog = make(&window);
        dialog->show();
        QApplication::processEvents();
        EXPECT_EQ(testkit::dialogFaults(*dialog), QStringList()) << dialog->objectName().toStdString();
    }
}
