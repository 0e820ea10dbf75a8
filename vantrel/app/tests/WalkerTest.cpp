// A walk through everything a person can trigger in the main window, with the sample task open: first
// every command and context-menu item in order, then a seeded random order of bounded length. Each dialog
// or question is answered as it opens (Cancel the first time, OK the next, then closed), and an automation
// client closes the task or asks to quit at random points (a second client, "holder", keeps the program
// open, so the walk goes on). The program must live through it. A failed walk prints its seed; VANTREL_WALK_SEED=<seed>
// replays it.
#include "vantrel/app/tests/CommandWalk.h"
#include "vantrel/app/tests/ModalAnswerer.h"
#include "vantrel/app/tests/PrivateBus.h"

#include "platform/testkit/DialogCheck.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/bomviews/tests/BomFixture.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <iostream>
#include <map>
#include <random>

using namespace apptest;

namespace {

constexpr int kRandomSteps = 150;

// The sample task with its drawings, copied where the walk may write beside it.
QString SampleTask()
{
    const QString folder = testkit::sandboxDir() + QStringLiteral("/walk");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const char* name : {"sample.vnt", "A3-title.dxf", "two-frames.dxf"})
        QFile::copy(testkit::sourceDir() + QStringLiteral("/vantrel/app/samples/") + QLatin1String(name),
                    folder + QLatin1Char('/') + QLatin1String(name));
    return folder + QStringLiteral("/sample.vnt");
}

// Cancel the first time a dialog of its kind opens, OK the next, then close it.
void AnswerByTurn(QWidget& modal, std::map<QString, int>& seen)
{
    const QString kind = modal.objectName().isEmpty() ? QString::fromLatin1(modal.metaObject()->className()) : modal.objectName();
    switch (seen[kind]++) {
    case 0:
        ModalAnswerer::Dismiss(modal);
        break;
    case 1:
        if (auto* box = qobject_cast<QMessageBox*>(&modal); box && box->defaultButton())
            box->defaultButton()->click();
        else
            ModalAnswerer::Answer(modal, QDialog::Accepted);
        break;
    default:
        modal.close();
        break;
    }
}

struct Step {
    QString name;
    std::function<void()> run;
};

class Walk {
public:
    Walk() : m_task(SampleTask())
    {
        QDir::setCurrent(QFileInfo(m_task).absolutePath());  // file dialogs answered OK write here
        Start();
    }
    ~Walk() { Stop(); }

    bool started = false;
    // Sees each dialog or question before it is answered.
    std::function<void(QWidget&)> look;

    // Every step there is now, in order.
    std::vector<Step> Steps()
    {
        std::vector<Step> steps;
        for (QAction* command : FrameCommands(Frame())) {
            const QString name = command->objectName();
            steps.push_back({QStringLiteral("command ") + name, [this, name] { Trigger(name); }});
        }
        for (MenuPlace place : {MenuPlace::Layout, MenuPlace::Browser, MenuPlace::DrawingList, MenuPlace::BomTab}) {
            QWidget* widget = MenuWidget(Frame(), place);
            QStringList names;
            if (widget)
                WithContextMenu(*widget, [&](QMenu& menu) { names = MenuItemNames(menu); });
            for (const QString& name : names)
                steps.push_back({QStringLiteral("menu %1 item %2").arg(int(place)).arg(name),
                                 [this, place, name] { ContextItem(place, name); }});
        }
        steps.push_back({QStringLiteral("client closes the task"), [this] { ClientCloses(); }});
        steps.push_back({QStringLiteral("client quits"), [this] { ClientQuits(); }});
        return steps;
    }

    void Run(const Step& step)
    {
        const bool visible = Frame().isVisible();
        ModalAnswerer answerer([this](QWidget& modal) {
            if (look)
                look(modal);
            AnswerByTurn(modal, m_seen);
        });
        step.run();
        QDeadlineTimer settle(100);
        while (!settle.hasExpired() || QApplication::activeModalWidget())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(Frame().isVisible(), visible) << "the frame closed under a step";
        Refill();
    }

    CMainFrame& Frame() { return *m_app->MainFrame(); }

private:

    void Start()
    {
        m_app = std::make_unique<CVantrelApp>(ProgramFolder(QStringLiteral("walker"), true), QStringLiteral("/opt/vantrel/vantrel"));
        started = m_bus.IsUp() && m_app->InitInstance({m_task}) == CVantrelApp::Start::Run;
        if (!started)
            return;
        m_client = std::make_unique<BusClient>(m_bus, *m_app);
        QDBusConnection holder = m_bus.Connect(QStringLiteral("holder"));
        started = m_client->started && CreateApplication(holder).type() == QDBusMessage::ReplyMessage;
        Frame().show();
        Refill();
    }

    void Stop()
    {
        m_client.reset();
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
    }

    // The walk needs a task with drawings and a BOM tab.
    void Refill()
    {
        if (!Frame().ActiveTask() && !Frame().OpenTask(m_task))
            Frame().NewTask();
        CVantrelDoc* task = Frame().ActiveTask();
        if (task && task->GetBomViewFromName(QStringLiteral("零件清单")) == nullptr) {
            BomFixture fixture(&task->Project());
            task->NewBomView(fixture.define);
        }
    }

    void Trigger(const QString& name)
    {
        Frame().UpdateCommandStates();
        for (QAction* command : FrameCommands(Frame()))
            if (command->objectName() == name && command->isEnabled())
                return command->trigger();
    }

    void ContextItem(MenuPlace place, const QString& name)
    {
        if (QWidget* widget = MenuWidget(Frame(), place))
            WithContextMenu(*widget, [&](QMenu& menu) {
                if (QAction* item = MenuItem(menu, name); item && item->isEnabled())
                    item->trigger();
            });
    }

    void ClientCloses()
    {
        if (CVantrelDoc* task = Frame().ActiveTask())
            m_client->CloseTask(*task);
    }

    void ClientQuits()
    {
        m_client->Call(m_client->application, QString::fromLatin1(automation::kApplicationInterface), QStringLiteral("Quit"));
    }

    QString m_task;
    PrivateBus m_bus;
    WalkPrompts m_prompts;
    sys::ScopedPrompts m_scopedPrompts{m_prompts};
    std::unique_ptr<CVantrelApp> m_app;
    std::unique_ptr<BusClient> m_client;
    std::map<QString, int> m_seen;
};

TEST(Walker, EveryCommandInOrderThenInASeededRandomOrder)
{
    const QByteArray given = qgetenv("VANTREL_WALK_SEED");
    const unsigned seed = given.isEmpty() ? std::random_device{}() : given.toUInt();
    std::cout << "walk seed " << seed << " (VANTREL_WALK_SEED replays it)" << std::endl;
    SCOPED_TRACE(testing::Message() << "walk seed " << seed);
    Walk walk;
    ASSERT_TRUE(walk.started);
    const std::vector<Step> steps = walk.Steps();
    ASSERT_GT(steps.size(), 40u);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name.toStdString());
        walk.Run(step);
        ASSERT_TRUE(walk.started) << "the program could not be started again";
    }
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, steps.size() - 1);
    for (int n = 0; n < kRandomSteps; ++n) {
        const Step& step = steps[pick(random)];
        SCOPED_TRACE(testing::Message() << "random step " << n << ": " << step.name.toStdString());
        walk.Run(step);
        ASSERT_TRUE(walk.started);
    }
}

// Every dialog and question the ordered walk opens, as it shows: no lone "&", no control cut off by the edge, no
// tab widget without a page. A menu command that a tool bar button runs shows the button's icon.
TEST(Walker, EveryDialogOpensWholeAndMenusShowTheirButtonsIcons)
{
    Walk walk;
    ASSERT_TRUE(walk.started);
    QStringList faults;
    walk.look = [&](QWidget& modal) {
        for (const QString& fault : testkit::dialogFaults(modal))
            if (!faults.contains(fault))
                faults << fault;
    };
    for (const Step& step : walk.Steps())
        walk.Run(step);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();

    // The menu command and the tool bar button that runs the same command.
    const std::pair<const char*, const char*> twins[] = {
        {"57600", "57600"}, {"57601", "1004"}, {"32871", "1017"}, {"33085", "1012"}};
    CMainFrame& frame = walk.Frame();
    for (const auto& [menuCommand, button] : twins) {
        SCOPED_TRACE(menuCommand);
        QAction* inMenu = nullptr;
        for (QAction* command : FrameCommands(frame))
            for (QObject* place : command->associatedObjects())
                if (command->objectName() == QLatin1String(menuCommand) && qobject_cast<QMenu*>(place))
                    inMenu = command;
        QAction* onBar = frame.findChild<QAction*>(QLatin1String(button));
        ASSERT_TRUE(inMenu && onBar);
        ASSERT_FALSE(onBar->icon().isNull());
        EXPECT_EQ(inMenu->icon().pixmap(16).toImage(), onBar->icon().pixmap(16).toImage());
    }
}

}  // namespace
