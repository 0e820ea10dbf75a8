// The main frame's menus, tool bars and status bar, and the enabled and checked states of their commands.
#include "vantrel/app/MainFrame.h"

#include "platform/framework/ResourceString.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/app/AboutDlg.h"
#include "vantrel/app/EditKeys.h"
#include "vantrel/app/LockIndicators.h"
#include "vantrel/app/VantrelView.h"
#include "vantrel/app/WindowsManagerDlg.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/layout/export/ExportStepQueue.h"
#include "vantrel/layout/view/LayoutToolbarControls.h"
#include "vantrel/layout/view/QuenmarView.h"
#include "vantrel/panes/BrowserView.h"
#include "vantrel/settings/PrintSetupDlg.h"

#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

// The id does two jobs: it goes with the literal text to fetch the string, and in decimal it
// becomes the object name by which the action can be found, as the drawing list's host does with
// "1002". The widget passed in both owns and holds the action. When that is the main frame itself,
// no menu entry appears, but a shortcut given to the action still works across the window.
QAction* AddCommand(QWidget* menu, int id, const char* text)
{
    auto* action = new QAction(CResourceString(id, text), menu);
    action->setObjectName(QString::number(id));
    menu->addAction(action);
    return action;
}

}  // namespace

// The order of the steps matters. The file menu and the separator m_recentEnd must exist before
// UpdateRecentFileMenu, the view menu before the brief-info command is added to it, and
// m_layoutControls before the browse and BOM bars, which take its sort command.
// UpdateCommandStates uses the stored actions without a null check, so it must not run until this
// method and CreateSettingsMenu have made them.
void CMainFrame::CreateMenus()
{
    QMenu* file = m_fileMenu = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    // An export run may have ended since: the print command is enabled again.
    connect(file, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
    QAction* newTask = AddCommand(file, 57600, "新建(&N)");
    connect(newTask, &QAction::triggered, this, [this] { NewTask(); });
    const auto openTask = [this] {
        if (auto path = sys::prompts().openFileName(QString(), QString(), TaskFileFilter()))
            OpenTask(*path);
    };
    connect(AddCommand(file, 57601, "打开(&O)..."), &QAction::triggered, this, openTask);
    // The toolbar's open button; it holds Ctrl+O, the menu's entry none.
    QAction* open = AddCommand(this, 1004, "打开现有任务");
    connect(open, &QAction::triggered, this, openTask);
    newTask->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_closeCommand = AddCommand(file, 57602, "关闭(&C)");
    connect(m_closeCommand, &QAction::triggered, this, [this] {
        if (CChildFrame* frame = ActiveChildFrame())
            frame->close();
    });
    QAction* save = m_saveCommand = AddCommand(file, 57603, "保存(&S)");
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, [this] {
        if (CVantrelDoc* task = ActiveTask())
            task->OnFileSave();
        // Outside the condition, so the tooltips are refreshed with or without a task, and
        // whatever the save came to.
        UpdateTabToolTips();
    });
    m_saveAsCommand = AddCommand(file, 57604, "另存为(&A)...");
    connect(m_saveAsCommand, &QAction::triggered, this, [this] {
        if (CVantrelDoc* task = ActiveTask())
            task->OnFileSaveAs();
        UpdateTabToolTips();
    });
    file->addSeparator();
    // The drawing list's host finds this action by the object name "1002". Under another id its
    // CanAddDrawing would give false and its OnAddDrawing would do nothing.
    m_addDrawingCommand = AddCommand(file, 1002, "添加图纸(&A)...");
    connect(m_addDrawingCommand, &QAction::triggered, this, [this] {
        if (CVantrelDoc* task = ActiveTask())
            task->OnAddDrawing();
    });
    m_addDirectoryCommand = AddCommand(file, 32932, "添加目录(&B)");
    connect(m_addDirectoryCommand, &QAction::triggered, this, [this] {
        if (CVantrelDoc* task = ActiveTask())
            task->OnAddDirectory();
    });
    file->addSeparator();
    connect(AddCommand(file, 57606, "打印设置(&R)..."), &QAction::triggered, this, [this] {
        CPrintSetupDlg(this).exec();
    });
    m_printCommand = AddCommand(file, 57607, "打印/输出PDF(&P)");
    m_printCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(m_printCommand, &QAction::triggered, this, [this] { OnFilePrint(); });
    m_previewCommand = AddCommand(file, 57609, "打印预览(&V)");
    connect(m_previewCommand, &QAction::triggered, this, [this] { OnFilePrintPreview(); });
    connect(AddCommand(file, 33084, "打印统计..."), &QAction::triggered, this, [this] { OnSetPrintSum(); });
    m_packCommand = AddCommand(file, 1005, "项目打包...");
    connect(m_packCommand, &QAction::triggered, this, [this] { OnFileRar(); });
    file->addSeparator();
    // The fixed anchor of the recent tasks: insertActions puts them in front of this separator,
    // between it and the one above. With a null anchor Qt would append them at the end of the
    // menu.
    m_recentEnd = file->addSeparator();
    UpdateRecentFileMenu();
    connect(AddCommand(file, 57665, "退出(&X)"), &QAction::triggered, this, &QWidget::close);

    m_viewMenu = menuBar()->addMenu(QStringLiteral("视图(&V)"));
    CreateSettingsMenu();
    QMenu* reports = menuBar()->addMenu(QStringLiteral("报表及汇总"));
    m_reportCommand = reports->addAction(QStringLiteral("报表输出(&O)"));
    m_reportCommand->setObjectName(QStringLiteral("33085"));
    connect(m_reportCommand, &QAction::triggered, this, [this] { OnTableOutput(); });
    connect(reports, &QMenu::aboutToShow, this, [this, reports] {
        UpdateCommandStates();
        OnShowPopupMenu(reports);
    });
    // A separate action from the menu's entry, which lets UpdateCommandStates enable the two by
    // different rules: this one needs just an active task, while the menu's entry is also off
    // during an export run of the task's layout.
    m_reportButton = new QAction(QStringLiteral("报表输出"), this);
    m_reportButton->setObjectName(QStringLiteral("1012"));
    connect(m_reportButton, &QAction::triggered, this, [this] { OnTableOutput(); });
    QMenu* windows = menuBar()->addMenu(QStringLiteral("窗口(&W)"));
    connect(AddCommand(windows, 166, "窗口..."), &QAction::triggered, this,
            [this] { CWindowsManagerDlg(*m_mdi, this).exec(); });
    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    connect(AddCommand(help, 57667, "帮助主题(&T)"), &QAction::triggered, this, [this] { OnHelp(); });
    connect(AddCommand(help, 57670, "帮助(&H)"), &QAction::triggered, this, [this] { OnHelp(); });
    const std::pair<int, QKeySequence> paneKeys[] = {{57680, QKeySequence(Qt::Key_F6)},
                                                      {57681, QKeySequence(Qt::SHIFT | Qt::Key_F6)}};
    // These two actions have no text and stand in no menu; adding them to the frame is what makes
    // their shortcuts work. F6 passes step 1 for the next pane, Shift+F6 passes -1 for the one
    // before.
    for (const auto& [id, key] : paneKeys) {
        auto* action = new QAction(this);
        action->setObjectName(QString::number(id));
        action->setShortcut(key);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, id = id] { MoveFocusToPane(id == 57680 ? 1 : -1); });
    }
    AddEditKeys(*this);
    // Default and context help: the desktop's opener cannot go to a topic, so both open the help file.
    connect(AddCommand(this, 57671, "默认帮助"), &QAction::triggered, this, [this] { OnHelp(); });
    connect(AddCommand(this, 57669, "上下文帮助"), &QAction::triggered, this, [this] { OnHelp(); });
    connect(AddCommand(help, 57664, "关于 HarluneVantrel(&A)..."), &QAction::triggered, this, [this] {
        CAboutDlg(this).exec();
    });

    QToolBar* standard = m_standardBar = addToolBar(CResourceString(158, "标准"));
    // Qt's saveState and restoreState know a tool bar by its object name, so each bar needs a name
    // of its own that does not change between runs.
    standard->setObjectName(QStringLiteral("59392"));
    standard->addAction(newTask);
    standard->addAction(open);
    auto* cancel = new QAction(CResourceString(156, "取消任务"), this);
    cancel->setObjectName(QStringLiteral("156"));
    connect(cancel, &QAction::triggered, this, [this] { OnCancelTasks(); });
    standard->addAction(cancel);
    standard->addAction(m_reportButton);
    connect(AddCommand(standard, 1017, "打印底纹设置"), &QAction::triggered, this, [this] { OnSetWaterMark(); });
    // The controls get a function instead of a view, since the active view changes while the tool
    // bar stays; each call looks the view up afresh.
    m_layoutControls = new CLayoutToolbarControls(standard, [this] { return GetQuenmarView(); }, this);
    m_viewMenu->addAction(m_layoutControls->BriefInfoCommand());

    m_browseBar = addToolBar(CResourceString(217, "图纸浏览"));
    m_browseBar->setObjectName(QStringLiteral("59394"));
    QAction* cancelPreview = AddCommand(m_browseBar, 129, "取消预览");
    connect(cancelPreview, &QAction::triggered, this, [this] {
        m_gate.OnCancelPreview();
        if (CBrowserView* view = GetActiveBrowserView())
            view->UpdateCommandStates();  // the stop took the engine's drawing
    });
    m_browseBar->addAction(m_layoutControls->SortCommand());
    m_browseButtons = new CBrowseCommandButtons(this);
    m_browseBar->addActions(m_browseButtons->Buttons());
    m_browseBar->hide();
    CreateBomToolBar();
}

// The settings menu: the settings dialogs on their road, the plug-ins' own dialogs and three toggles.
void CMainFrame::CreateSettingsMenu()
{
    QMenu* settings = menuBar()->addMenu(QStringLiteral("设置(&S)"));
    connect(settings, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
    const auto add = [this](QMenu* menu, int id, const char* text, void (CMainFrame::*handler)()) {
        connect(AddCommand(menu, id, text), &QAction::triggered, this, handler);
    };
    add(settings, 33081, "排版打印/PDF输出设置(&T)", &CMainFrame::OnPrintPdfOutputSetting);
    add(settings, 32889, "预定义设置(&D)", &CMainFrame::OnSetPreDefine);
    add(settings, 32862, "PLT文件输出(&H)", &CMainFrame::OnSetPLTFileOutput);
    add(settings, 32865, "PDF文件输出(&P)", &CMainFrame::OnSetPDFFileOutput);
    add(settings, 33150, "DWG文件拆图(&A)", &CMainFrame::OnSetDWGDisassem);
    QMenu* files = settings->addMenu(QStringLiteral("图纸处理设置"));
    add(files, 32861, "DWG 文件(&A)", &CMainFrame::OnSetDWGFilePrint);
    add(files, 32867, "PDF 文件(&P)", &CMainFrame::OnSetPDFFilePrint);
    add(files, 32866, "Orvane文件(&K)", &CMainFrame::OnSetOVGFilePrint);
    settings->addSeparator();
    add(settings, 32869, "多台打印机设置(&R)", &CMainFrame::OnSetMulTPrint);
    add(settings, 32871, "打印底纹设置(&B)", &CMainFrame::OnSetWaterMark);
    add(settings, 32873, "信息提取设置(&I)", &CMainFrame::OnSetDrawing);
    add(settings, 32875, "汇总设置(&L)", &CMainFrame::OnSetBomTable);
    add(settings, 32878, "图纸幅面列表编辑(&F)", &CMainFrame::OnSetCurFrameList);
    add(settings, 32881, "图纸比例列表编辑(&S)", &CMainFrame::OnSetCurScaleList);
    settings->addSeparator();
    // Literal texts: 33093 is also the drawing list's button, whose string the id names.
    const auto toggle = [&](int id, const char* text, void (CMainFrame::*handler)()) {
        auto* action = settings->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::number(id));
        action->setCheckable(true);
        // A click flips the check mark before the handler runs. The connection is to triggered,
        // not toggled: setChecked in UpdateCommandStates emits toggled as well, which would run
        // the handler on merely opening the menu.
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    m_directPrintToggle = toggle(32884, "允许设置打印页面的范围及份数", &CMainFrame::OnSetDirectPrint);
    m_pltSpinToggle = toggle(32886, "不允许PLT文件旋转排版", &CMainFrame::OnSetPLTSpin);
    m_digToggle = toggle(33093, "允许提取图纸信息", &CMainFrame::OnSetAllowDigInformation);
}

// The BOM toolbar: the sort order of the task's drawings (33066, menu 355).
void CMainFrame::CreateBomToolBar()
{
    m_bomBar = addToolBar(CResourceString(218, "BOM"));
    m_bomBar->setObjectName(QStringLiteral("59395"));
    m_bomBar->addAction(m_layoutControls->SortCommand());
    m_bomBar->hide();
}

// m_statusBar is the progress bar, while statusBar() is the bar that holds it. The text label
// takes the spare width through its stretch of 1. The progress bar is a permanent widget, which
// temporary messages do not cover; it starts hidden at a fixed width of 0, so code that shows it
// must also give it a width.
void CMainFrame::CreateStatusBar()
{
    m_statusText = new QLabel(CResourceString(168, "就绪"), this);
    m_statusText->setObjectName(QStringLiteral("0"));
    statusBar()->addWidget(m_statusText, 1);
    m_statusBar = new QProgressBar(this);
    m_statusBar->setObjectName(QStringLiteral("152"));
    m_statusBar->setTextVisible(false);
    m_statusBar->setFixedWidth(0);
    m_statusBar->hide();
    statusBar()->addPermanentWidget(m_statusBar);
    m_lockIndicators = new CLockIndicatorPanes(*statusBar(), std::make_unique<CXkbLockReader>());
}

// The states are worked out afresh on each call, and the file, settings and report menus call this
// as they open. Commands that need a task are disabled when none is active. A disabled action
// ignores its shortcut too, so Ctrl+S and Ctrl+P go by the states set at the last call.
void CMainFrame::UpdateCommandStates()
{
    CVantrelDoc* task = ActiveTask();
    m_closeCommand->setEnabled(task && task->GetQuenmarView());
    m_saveCommand->setEnabled(task != nullptr);
    m_saveAsCommand->setEnabled(task != nullptr);
    // Preview and print share three conditions: an active task, a print run and no preview open.
    // Printing also needs the export queue's static flag, so while that is off the preview can be
    // enabled and the print command not.
    m_previewCommand->setEnabled(task && task->GetPrintRun() && !m_preview);
    m_printCommand->setEnabled(task && task->GetPrintRun() && !m_preview && CExportStepQueue::IsPrintCommandEnabled());
    m_reportButton->setEnabled(task != nullptr);
    m_packCommand->setEnabled(task != nullptr);
    m_addDrawingCommand->setEnabled(task != nullptr);
    m_addDirectoryCommand->setEnabled(task != nullptr);
    // Off without a task and while the task's layout has an export run active. A task that has no
    // layout keeps the command, as does one whose queue is idle.
    m_reportCommand->setEnabled(task && !(task->GetQuenmarView() && task->GetQuenmarView()->ExportQueue().IsRunActive()));
    // The check marks follow the preferences, not the clicks: a mark that a click flipped goes
    // back here if the handler left the preference as it was.
    m_directPrintToggle->setChecked(MainUserPreference::m_nShowPrintOptionDlg != 0);
    m_pltSpinToggle->setChecked(PLTUserPreference::m_cPltSettingConfig.m_bNoRotate != 0);
    m_digToggle->setChecked(MainUserPreference::m_bDigInformation != 0);
    if (CQuenmarView* view = GetQuenmarView())
        view->UpdateCommandStates();
}
