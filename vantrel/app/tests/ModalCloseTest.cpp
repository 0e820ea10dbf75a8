// A client closes a task over D-Bus while a dialog or question of the program holds it: the task goes
// once the dialog has ended, and the program lives. Real message boxes and file dialogs (the Qt prompt
// service) run their own loops here, as they do for a user.
#include "vantrel/app/tests/CommandWalk.h"
#include "vantrel/app/tests/ModalAnswerer.h"
#include "vantrel/app/tests/PrivateBus.h"

#include "vantrel/app/VantrelView.h"
#include "vantrel/bomviews/UserBomView.h"
#include "vantrel/bomviews/tests/BomFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>

using namespace apptest;

namespace {

// The program with real prompts, on a private bus with one client.
struct ModalRig {
    ModalRig() : app(ProgramFolder(QStringLiteral("modal"), true), QStringLiteral("/opt/vantrel/vantrel"))
    {
        started = bus.IsUp() && app.InitInstance({}) == CVantrelApp::Start::Run;
        if (started) {
            client = std::make_unique<BusClient>(bus, app);
            started = client->started && !client->application.isEmpty();
        }
    }
    ~ModalRig() { client.reset(); }
    CMainFrame& Frame() { return *app.MainFrame(); }

    WalkPrompts prompts;
    sys::ScopedPrompts scopedPrompts{prompts};
    PrivateBus bus;
    CVantrelApp app;
    std::unique_ptr<BusClient> client;
    bool started = false;
};

// Opens a dialog or question over the active task; returns once it has ended.
using Opener = std::function<void(ModalRig&, CVantrelDoc&)>;

// The first dialog or question that opens takes the client's close of the task, then is answered
// `answer`; whatever opens after it is dismissed.
struct CloseUnder {
    int answer;
    bool joinFirst = false;  // the client makes its application object under the dialog
    bool opened = false;
    QDBusMessage reply;
};

void RunClosingUnder(ModalRig& rig, const Opener& open, CloseUnder& close)
{
    CMainFrame& frame = rig.Frame();
    CVantrelDoc& task = *frame.ActiveTask();
    const int before = frame.GetDocCount();
    ModalAnswerer answerer([&](QWidget& modal) {
        if (close.opened)
            return ModalAnswerer::Dismiss(modal);
        close.opened = true;
        if (close.joinFirst)
            rig.client->Join();
        close.reply = rig.client->CloseTask(task);
        ModalAnswerer::Answer(modal, close.answer);
    });
    open(rig, task);
    ASSERT_TRUE(PumpUntil([&] { return !close.opened || frame.GetDocCount() == before - 1; }));
}

TEST(ClosedUnderADialog, TheSaveQuestionsTheReportsAndTheConfigurationChange)
{
    ModalRig rig;
    ASSERT_TRUE(rig.started);
    const QString saved = testkit::sandboxDir() + QStringLiteral("/modal.vnt");
    struct Case {
        const char* what;
        int answer;
        Opener open;
        bool joinFirst = false;
    };
    const auto bomView = [](CVantrelDoc& task, BomFixture& fixture) {
        task.NewBomView(fixture.define);
        return dynamic_cast<CUserBomView*>(task.GetBomViewFromName(fixture.define.m_strName));
    };
    const Case cases[] = {
        {"the report dialog of the frame (33085)", QDialog::Accepted,
         [](ModalRig& rig, CVantrelDoc&) { rig.Frame().findChild<QAction*>(QStringLiteral("33085"))->trigger(); }},
        {"the report dialog of a BOM tab (431)", QDialog::Accepted,
         [&](ModalRig&, CVantrelDoc& task) {
             BomFixture fixture(&task.Project());
             bomView(task, fixture)->OnCommand(CUserBomView::ID_REPORT_OUTPUT);
         }},
        {"the configuration change of a BOM tab (368)", QDialog::Accepted,
         [&](ModalRig&, CVantrelDoc& task) {
             BomFixture fixture(&task.Project());
             bomView(task, fixture)->OnCommand(CTableView::kModifyConfig);
         }},
        {"the save question of the task's close, answered yes", QMessageBox::Yes,
         [&](ModalRig& rig, CVantrelDoc& task) {
             ASSERT_TRUE(task.DoSave(saved));
             task.SetModifiedFlag(true);
             rig.Frame().ActiveChildFrame()->close();
         }},
        {"the save question of the frame's close, answered yes", QMessageBox::Yes,
         [&](ModalRig& rig, CVantrelDoc& task) {
             ASSERT_TRUE(task.DoSave(saved));
             task.SetModifiedFlag(true);
             rig.client->Call(rig.client->application, QString::fromLatin1(automation::kApplicationInterface),
                              QStringLiteral("Release"));
             ASSERT_TRUE(PumpUntil([&] { return rig.app.AutoApps().IsEmpty(); }));
             EXPECT_FALSE(rig.Frame().close()) << "a client arrived under the question: the frame stays";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!rig.Frame().ActiveTask()) {
            ASSERT_NE(rig.Frame().NewTask(), nullptr);
        }
        CloseUnder close{c.answer, c.joinFirst, false, {}};
        RunClosingUnder(rig, c.open, close);
        EXPECT_TRUE(close.opened);
        EXPECT_EQ(close.reply.type(), QDBusMessage::ReplyMessage) << close.reply.errorMessage().toStdString();
    }
}

TEST(ClosedUnderADialog, EveryDialogOfTheFramesMenusAndBars)
{
    ModalRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    int dialogs = 0;
    for (QAction* command : FrameCommands(frame)) {
        SCOPED_TRACE(command->objectName().toStdString() + " " + command->text().toStdString());
        if (!frame.ActiveTask()) {
            ASSERT_NE(frame.NewTask(), nullptr);
        }
        frame.UpdateCommandStates();
        if (!command->isEnabled())
            continue;
        CloseUnder close{QDialog::Rejected, false, false, {}};
        RunClosingUnder(rig, [&](ModalRig&, CVantrelDoc&) { command->trigger(); }, close);
        if (!close.opened)
            continue;
        ++dialogs;
        EXPECT_EQ(close.reply.type(), QDBusMessage::ReplyMessage) << close.reply.errorMessage().toStdString();
    }
    EXPECT_GT(dialogs, 10) << "the settings, report and file dialogs at least";
}

}  // namespace
