// The settings menu of the frame with the real dialogs, driven by control id: which commands apply the
// current settings back to the active task, the gate, the toggles and their check marks.
#include "vantrel/app/tests/AppFixture.h"

#include "platform/framework/Configs.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Clock.h"
#include "platform/plugins/PluginSettingsDlgs.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/layout/view/QuenmarView.h"
#include "vantrel/app/VantrelView.h"
#include "vantrel/panes/DrawingView.h"
#include "vantrel/settings/DrawingSetDlg.h"
#include "vantrel/settings/OutputTypePages.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace apptest;

namespace {

// The active task's PLT settings.
HlSmartPtr<CPltSettingConfig> TaskPlt(CVantrelDoc& task)
{
    return task.Project().FindCustomConfig(QStringLiteral("CPltSettingConfig"));
}

// Whether the dialog's command applied the current settings to the task: while the dialog runs, the current
// settings switch extraction on (no dialog holds that flag) and the task's flag is off.
bool Applied(CVantrelDoc& task, const std::function<void()>& run)
{
    task.Project().m_bDigInformation = false;
    run();
    const bool applied = task.Project().m_bDigInformation;
    task.Project().m_bDigInformation = false;
    MainUserPreference::m_bDigInformation = 0;
    return applied;
}

void Mark() { MainUserPreference::m_bDigInformation = 1; }

// A plug-in's dialog answers 1 only after a change: these make one.
void ChangePluginDialog(QDialog& dialog)
{
    if (auto* layers = settingstest::Child<QLineEdit>(dialog, CDwgSettingDlg::IDC_LAYERS))
        layers->setText(QStringLiteral("TK"));
    if (auto* rule = settingstest::Child<QLineEdit>(dialog, CDwgOutputSetDlg::IDC_NAMING_RULE))
        rule->setText(QStringLiteral("拆图"));
    if (auto* resolution = settingstest::Child<QSpinBox>(dialog, CPdfSettingDlg::IDC_RESOLUTION))
        resolution->setValue(resolution->value() + 1);
}

// OK of the page settings needs a printer that takes the paper; OK of the extraction settings a table.
void Confirm(QDialog& dialog)
{
    if (auto* tables = dynamic_cast<CDrawingSetDlg*>(&dialog))
        emit tables->Tabs().tabBar()->tabBarClicked(tables->Tabs().count() - 1);
    settingstest::Child<QPushButton>(dialog, 1)->click();
}

struct SettingsMenu : ::testing::Test {
    // The printer "office" with A4 and A3 is the current settings' and the task's printer.
    SettingsMenu()
    {
        const QString office = QStringLiteral("office");
        MainUserPreference::m_cPrintSettingConfig.m_strPrinterName = office;
        if (CVantrelDoc* task = rig.started ? rig.Frame().ActiveTask() : nullptr)
            HlSmartPtr<CPrintSettingConfig>(task->Project().PrintSettingConfig().SafeOpenObject(1))->m_strPrinterName = office;
    }
    ~SettingsMenu() override
    {
        DWGUserPreference::m_cDwgSettingConfig = CDwgSettingConfig{};
        DWGUserPreference::m_cDwgOutputConfig = CDwgOutputConfig{};
        PDFUserPreference::m_cPdfSettingConfig = CPdfSettingConfig{};
        PLTUserPreference::m_cPltSettingConfig = CPltSettingConfig{};
        MainUserPreference::m_cPrintSettingConfig = CPrintSettingConfig{};
        // The toggles and Applied switch extraction off in the user's defaults, which the program saves
        // at its exit for the next start (later tests' tasks would extract nothing).
        MainUserPreference::m_bDigInformation = 1;
    }
    settingstest::ScopedPrinterCatalog printers{
        QMap<QString, QueueDescription>{{"office", settingstest::PaperQueue({{210, 297}, {297, 420}})}},
        QStringLiteral("office")};
    FrameRig rig;
};

// Every command of the menu on its road: OK (a plug-in answering 1) applies, Cancel (a plug-in answering 0)
// does not; the OVG command and the configuration manager's 32889 never apply, the exported OnSetBom runs
// the manager on the full road. Each command opens its own dialog.
TEST_F(SettingsMenu, ConfirmedDialogsApplyTheCurrentSettingsToTheTask)
{
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    CVantrelDoc& task = *frame.ActiveTask();
    ASSERT_TRUE(PumpUntil([&] { return frame.Engine().IsIdle(); }));
    const struct {
        int command;
        int dialog;
        bool plugin;  // confirmed by a change and OK, refused by OK alone
    } commands[] = {
        {33081, 338, false},  {32862, 1301, false}, {32865, 1301, false}, {33150, CDwgOutputSetDlg::IDD, true},
        {32861, CDwgSettingDlg::IDD, true}, {32867, CPdfSettingDlg::IDD, true}, {32869, 1290, false},
        {32871, 1474, false}, {1017, 1474, false},  {32873, 1480, false}, {32875, 368, false},
        {32878, 366, false},  {32881, 365, false},
    };
    for (const auto& c : commands) {
        QAction* command = Command(frame, c.command);
        ASSERT_NE(command, nullptr) << c.command;
        for (bool confirm : {true, false}) {
            QString opened;
            const bool applied = Applied(task, [&] {
                settingstest::OnNextModal([&](QDialog& dialog) {
                    opened = dialog.objectName();
                    Mark();
                    if (c.plugin) {
                        if (confirm)
                            ChangePluginDialog(dialog);
                        Confirm(dialog);
                    } else if (confirm) {
                        Confirm(dialog);
                    }
                });
                command->trigger();
            });
            EXPECT_EQ(opened, QString::number(c.dialog)) << c.command;
            EXPECT_EQ(applied, confirm) << c.command << (confirm ? " confirmed" : " cancelled");

        }
    }
    for (const auto& command : {std::pair{32866, int(COvgSettingDlg::IDD)}, {32889, 1079}}) {
        const int id = command.first, dialogId = command.second;
        QString opened;
        EXPECT_FALSE(Applied(task, [&] {
            settingstest::OnNextModal([&](QDialog& dialog) {
                opened = dialog.objectName();
                Mark();
                if (id == 32889)  // the OVG dialog only closes
                    Confirm(dialog);
            });
            Command(frame, id)->trigger();
        })) << id;
        EXPECT_EQ(opened, QString::number(dialogId)) << id;
    }
    for (bool confirm : {true, false}) {
        EXPECT_EQ(Applied(task, [&] {
            settingstest::OnNextModal([&](QDialog& dialog) {
                EXPECT_EQ(dialog.objectName(), "1079");
                Mark();
                if (confirm)
                    Confirm(dialog);
            });
            frame.OnSetBom();
        }), confirm);
    }
    EXPECT_TRUE(frame.findChild<QToolBar*>(QStringLiteral("59392"))->actions().contains(Command(frame, 1017)));
}

// While a batch loads: the scale list editor opens no dialog and writes one warning 39 line; the OVG
// command opens its dialog all the same and applies nothing.
TEST_F(SettingsMenu, WhileABatchLoadsOnlyTheOvgDialogOpens)
{
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    const QString drawing = testkit::sandboxDir() + QStringLiteral("/busy.dxf");
    QFile::remove(drawing);
    ASSERT_TRUE(QFile::copy(testkit::sourceDir() + QStringLiteral("/vantrel/app/samples/A3-title.dxf"), drawing));
    {
        sys::ScriptedClock clock;
        const sys::ScopedClock scopedClock(clock);
        frame.OnDropFiles({drawing});
        QDeadlineTimer deadline(20000);
        while (frame.Engine().HasWork() && !deadline.hasExpired())
            QThread::msleep(1);
        QStringList opened;
        const auto recordAndClose = [&] {
            QTimer::singleShot(0, [&] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    opened << dialog->objectName();
                    dialog->reject();
                }
            });
        };
        recordAndClose();
        Command(frame, 32881)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(rig.Lines().findItems(QStringLiteral("W39:"), Qt::MatchStartsWith).size(), 1);
        recordAndClose();
        Command(frame, 32866)->trigger();
        EXPECT_EQ(opened, QStringList{QString::number(COvgSettingDlg::IDD)});
    }
    ASSERT_TRUE(PumpUntil([&] { return frame.Engine().IsIdle(); }));
}

// With no task the page settings change the defaults alone.
TEST_F(SettingsMenu, PageSettingsWithoutATaskChangeTheDefaults)
{
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    ASSERT_TRUE(PumpUntil([&] { return frame.Engine().IsIdle(); }));
    frame.CloseTaskWithoutAsking(*frame.ActiveTask());
    ASSERT_TRUE(PumpUntil([&] { return frame.GetDocCount() == 0; }));
    const int taskType = MainUserPreference::m_nTaskType;
    settingstest::OnNextModal([&](QDialog& dialog) {
        settingstest::Child<QToolButton>(dialog, taskType == 1 ? 1150 : 1151)->click();
        settingstest::Child<QPushButton>(dialog, 1)->click();
    });
    Command(frame, 33081)->trigger();
    EXPECT_NE(MainUserPreference::m_nTaskType, taskType);
    MainUserPreference::m_nTaskType = taskType;
}

// The PLT and PDF output dialogs hold a reference on the object they edit while they run, and only then.
TEST_F(SettingsMenu, FileOutputDialogsHoldTheirObjectWhileTheyRun)
{
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    ASSERT_TRUE(PumpUntil([&] { return frame.Engine().IsIdle(); }));
    const std::pair<int, CInforObject*> commands[] = {{32862, &MainUserPreference::m_cPrintSettingConfig},
                                                      {32865, &MainUserPreference::m_cPdfConvertConfig}};
    for (const auto& command : commands) {
        const int id = command.first;
        CInforObject* object = command.second;
        const int before = object->RefCount();
        int during = 0;
        settingstest::OnNextModal([&](QDialog& dialog) {
            during = object->RefCount();
            dialog.accept();
        });
        Command(frame, id)->trigger();
        EXPECT_GT(during, before) << id;
        EXPECT_EQ(object->RefCount(), before) << id;
    }
}

// 32884 and 32886 flip their flags under a check mark; 32886 takes the active task's PLT settings along.
// 33093 on sets both flags and leaves the drawing list without a task; off clears the two flags only.
TEST_F(SettingsMenu, TogglesFlipTheirFlagsAndShowThem)
{
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    CVantrelDoc& task = *frame.ActiveTask();
    const int showOptions = MainUserPreference::m_nShowPrintOptionDlg;
    QAction* directPrint = Command(frame, 32884);
    directPrint->trigger();
    EXPECT_EQ(MainUserPreference::m_nShowPrintOptionDlg, showOptions ? 0 : 1);
    EXPECT_EQ(directPrint->isChecked(), showOptions == 0);
    MainUserPreference::m_nShowPrintOptionDlg = showOptions;

    QAction* spin = Command(frame, 32886);
    spin->trigger();
    EXPECT_EQ(PLTUserPreference::m_cPltSettingConfig.m_bNoRotate, 1);
    EXPECT_EQ(TaskPlt(task)->m_bNoRotate, 1);
    EXPECT_TRUE(spin->isChecked());
    task.SyncConfigsTo(QString());
    EXPECT_EQ(PLTUserPreference::m_cPltSettingConfig.m_bNoRotate, 1) << "the copy-in keeps the choice";
    spin->trigger();
    EXPECT_EQ(PLTUserPreference::m_cPltSettingConfig.m_bNoRotate, 0);
    EXPECT_FALSE(spin->isChecked());

    CDrawingView& list = *frame.GetDrawingView();
    QAction* dig = nullptr;
    for (QAction* action : frame.menuBar()->findChildren<QAction*>(QStringLiteral("33093")))
        if (action->isCheckable())
            dig = action;
    ASSERT_NE(dig, nullptr);
    MainUserPreference::m_bDigInformation = 0;
    task.Project().m_bDigInformation = false;
    frame.OnUpdateDrawingViewTree(&task, 1);
    ASSERT_EQ(list.Model().Task(), &task);
    dig->trigger();
    EXPECT_EQ(MainUserPreference::m_bDigInformation, 1);
    EXPECT_TRUE(task.Project().m_bDigInformation);
    EXPECT_TRUE(dig->isChecked());
    EXPECT_EQ(list.Model().Task(), nullptr) << "the task's extraction rebuilt the list without it";
    EXPECT_EQ(list.Tree()->topLevelItem(0)->childCount(), 0);

    frame.OnUpdateDrawingViewTree(&task, 1);
    dig->trigger();
    EXPECT_EQ(MainUserPreference::m_bDigInformation, 0);
    EXPECT_FALSE(task.Project().m_bDigInformation);
    EXPECT_FALSE(dig->isChecked());
    EXPECT_EQ(list.Model().Task(), &task) << "switching off extracts nothing";
}

// The layout view's 33081 runs the frame's page settings command; the DWG button of the per-format page
// opens the DWG plug-in's dialog on the page's named configuration.
TEST_F(SettingsMenu, LayoutViewAndPerFormatPageReachTheDialogs)
{
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    ASSERT_TRUE(PumpUntil([&] { return frame.Engine().IsIdle(); }));
    CQuenmarView* view = frame.ActiveChildFrame()->View()->LayoutView();
    QString opened;
    settingstest::OnNextModal([&](QDialog& dialog) { opened = dialog.objectName(); });
    view->findChild<QAction*>(QStringLiteral("33081"))->trigger();
    EXPECT_EQ(opened, "338");

    settingstest::FakeAllSettings context;
    context.name = QStringLiteral("机械");
    CShowDWGSetDlg page(context, &frame);
    settingstest::OnNextModal([&](QDialog& dialog) {
        opened = dialog.objectName();
        ChangePluginDialog(dialog);
        dialog.accept();
    });
    page.findChild<QPushButton*>(QStringLiteral("1041"))->click();
    EXPECT_EQ(opened, QString::number(CDwgSettingDlg::IDD));
    CDwgSettingConfig saved;
    ASSERT_TRUE(saved.Load(context.name));
    EXPECT_EQ(saved.m_strFrameLayers, QStringLiteral("TK"));
    EXPECT_TRUE(DWGUserPreference::m_cDwgSettingConfig.m_strFrameLayers.isEmpty());

    // A task's own configuration, edited in memory: its plot style table shows in the DWG dialog, and the
    // one chosen there goes into the working set.
    context.name = QStringLiteral("当前配置(机械)");
    context.inMemory = true;
    context.set.m_cDwgSettingConfig.m_strPlotStyleFile = QStringLiteral("/tables/task.stb");
    QString shown;
    settingstest::OnNextModal([&](QDialog& dialog) {
        auto* table = settingstest::Child<QLineEdit>(dialog, CDwgSettingDlg::IDC_PLOT_STYLE);
        shown = table->text();
        table->setText(QStringLiteral("/tables/mono.ctb"));
        dialog.accept();
    });
    page.findChild<QPushButton*>(QStringLiteral("1041"))->click();
    EXPECT_EQ(shown, QStringLiteral("/tables/task.stb"));
    EXPECT_EQ(context.set.m_cDwgSettingConfig.m_strPlotStyleFile, QStringLiteral("/tables/mono.ctb"));
    EXPECT_FALSE(saved.Load(context.name)) << "nothing is saved under the entry's name";
}

}  // namespace
