/*
 * Builds the menus and the markup bar around the browse control and turns each command into calls
 * on that control, often after a file picker. m_drawing, taken from the control after each load,
 * is empty while no drawing is open; opening markup and the enabled states depend on it. Opening a
 * drawing and closing the window both pass through MayDiscardMarkup first, which asks about files
 * the control reports as modified. Failures end in Tell or Refused, whose false result the callers
 * return directly.
 */
#include "HostWindow.h"

#include "pellion/CommandIcons.h"
#include "pellion/PellionCtrl.h"
#include "platform/system/Prompt.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

namespace {

// These numbers are passed to the control as command ids and also become the object names of the
// actions. UpdateCommandStates turns the names back into numbers, so a polled action must keep its
// id as its name.
enum {
    ID_MARKUP_FILTER = 32885, ID_MARKUP_NEW = 32886, ID_MARKUP_SHOW = 32890, ID_BACKGROUND = 32826,
    ID_SAVE_ALL = 32900,
};

const QString kCaption = QStringLiteral("Pellion");
// Descriptions and patterns alternate between bars, semicolons separate the patterns of one entry,
// and a double bar ends the list.
const QString kDrawingFilter = QStringLiteral(
    "图纸文件|*.osd;*.gxk;*.ovt;*.ovg;*.cha;*.prj;*.bom;*.xml;*.dwg;*.dxf;*.igs;*.asc;"
    "*.bmp;*.jpg;*.gif;*.pcx;*.tif;*.ico;*.j2k;*.jp2;*.png|所有文件|*.*||");
const QString kMarkupFilter = QStringLiteral("圈阅文件|*.ops|所有文件|*.*||");
// The colours of the reviewers after the user (the user's own opinions are red).
const char* const kReviewerColours[] = {"RGB(0,0,255)", "RGB(0,128,0)", "RGB(160,0,160)", "RGB(0,128,128)"};

QIcon HostIcon(const char* theme, const char* own)
{
    const QIcon drawn(QStringLiteral(":/pellion-host/icons/%1.svg").arg(QLatin1String(own)));
    // The program's own drawing is the fallback when the desktop theme lacks the named icon; a
    // null theme name skips the lookup.
    return theme ? QIcon::fromTheme(QLatin1String(theme), drawn) : drawn;
}

}  // namespace

CHostWindow::CHostWindow(const QString& user, QWidget* parent)
    : QMainWindow(parent), m_control(new pellion::CPellionCtrl(this)), m_user(user), m_stateTimer(new QTimer(this))
{
    setCentralWidget(m_control);
    BuildMenusAndBars();
    ShowTitle();
    // The control has no idle pass of its own: its commands' states are read as its frame reads them.
    connect(m_stateTimer, &QTimer::timeout, this, &CHostWindow::UpdateCommandStates);
    // Started after the command lists are filled. States can be up to about 100 ms old between
    // rounds, so the methods that open or save files also call UpdateCommandStates themselves.
    m_stateTimer->start(100);
}

QAction* CHostWindow::AddControlCommand(int id, const QString& text)
{
    auto* action = new QAction(pellion::CommandIcon(id), text, this);
    action->setObjectName(QString::number(id));
    connect(action, &QAction::triggered, this, [this, id] { m_control->OnCommand(id); });
    m_controlCommands.push_back(action);
    return action;
}

// Unlike AddControlCommand, this puts the action in no list, so a caller that wants its state kept
// up to date must add it to one. The body stands here, so the template can be used only from this
// source file.
template <typename Slot>
QAction* CHostWindow::AddHostCommand(const QString& name, const QIcon& icon, const QString& text, Slot slot)
{
    auto* action = new QAction(icon, text, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void CHostWindow::BuildMenusAndBars()
{
    QAction* openDrawing = AddHostCommand(QStringLiteral("openDrawing"), HostIcon("document-open", "drawing-open"),
                                          QStringLiteral("打开图纸(&O)..."), &CHostWindow::OnOpenDrawing);
    openDrawing->setShortcut(QKeySequence::Open);
    QAction* openMarkup = AddHostCommand(QStringLiteral("openMarkup"), HostIcon(nullptr, "markup-open"),
                                         QStringLiteral("打开圈阅文件(&M)..."), &CHostWindow::OnOpenMarkup);
    QAction* newMarkup = AddHostCommand(QStringLiteral("newMarkup"), HostIcon(nullptr, "markup-file"),
                                        QStringLiteral("新建圈阅文件(&N)..."), &CHostWindow::OnNewMarkup);
    // These two follow m_drawing alone; the control is not asked about them.
    m_markupFileCommands = {openMarkup, newMarkup};
    // Saving reports each file that cannot be written, so the host saves rather than the control's command.
    QAction* save = AddHostCommand(QString::number(ID_SAVE_ALL), pellion::CommandIcon(ID_SAVE_ALL),
                                   QStringLiteral("保存所有圈阅文件(&S)"), &CHostWindow::SaveMarkup);
    save->setShortcut(QKeySequence::Save);
    // The action is named by its control id, so its enabled state is polled from the control like
    // the others', although triggering it runs SaveMarkup.
    m_controlCommands.push_back(save);
    QAction* add = AddControlCommand(ID_MARKUP_NEW, QStringLiteral("新增圈阅意见"));
    QAction* show = AddControlCommand(ID_MARKUP_SHOW, QStringLiteral("显示圈阅意见"));
    // setChecked does nothing on an action that is not checkable, so this is the one polled
    // command that shows the control's checked state.
    show->setCheckable(true);
    QAction* filter = AddControlCommand(ID_MARKUP_FILTER, QStringLiteral("过滤圈阅意见..."));

    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->addActions({openDrawing, openMarkup, newMarkup, save});
    file->addSeparator();
    file->addAction(QStringLiteral("退出(&X)"), QKeySequence::Quit, this, &QWidget::close);
    menuBar()->addMenu(QStringLiteral("圈阅(&R)"))->addActions({add, show, filter});
    BuildViewMenu();

    m_markupBar = addToolBar(QStringLiteral("圈阅"));
    m_markupBar->setObjectName(QStringLiteral("markupBar"));
    m_markupBar->addActions({openDrawing, openMarkup, newMarkup});
    m_markupBar->addSeparator();
    m_markupBar->addActions({add, show, filter, save});
}

// The control's toolbar and structure tree as ticks, and the background colour dialog.
void CHostWindow::BuildViewMenu()
{
    QMenu* view = menuBar()->addMenu(QStringLiteral("查看(&V)"));
    QAction* toolbar = view->addAction(QStringLiteral("工具条(&T)"));
    QAction* tree = view->addAction(QStringLiteral("文件结构(&S)"));
    // The number is the pane type the control expects: 1 for the toolbar, 2 for the tree.
    for (const auto& pane : {std::pair{toolbar, 1L}, std::pair{tree, 2L}}) {
        QAction* action = pane.first;
        const long type = pane.second;
        action->setCheckable(true);
        connect(action, &QAction::toggled, this, [this, type](bool on) { m_control->SetToolWindowState(type, on); });
        // The panes can also be switched without this menu, as main does from the command line, so
        // the ticks are read afresh each time it opens. The blocker keeps setChecked from firing
        // toggled, which would send the state just read back to the control.
        connect(view, &QMenu::aboutToShow, action, [this, action, type] {
            const QSignalBlocker quiet(action);
            action->setChecked(m_control->GetToolWindowState(type) == 1);
        });
    }
    view->addAction(AddControlCommand(ID_BACKGROUND, QStringLiteral("背景色(&B)...")));
}

void CHostWindow::UpdateCommandStates()
{
    const bool opened = !m_drawing.isEmpty();
    for (QAction* action : m_markupFileCommands)
        action->setEnabled(opened);
    for (QAction* action : m_controlCommands) {
        const int id = action->objectName().toInt();
        // The background command stays enabled even when no drawing is open.
        if (id == ID_BACKGROUND)
            continue;
        const pellion::CmdState state = m_control->UpdateCommand(id);
        action->setEnabled(opened && state.enabled);
        action->setChecked(state.checked);
    }
}

void CHostWindow::ShowTitle()
{
    // With part.dxf open the title starts with "part.dxf - "; with no drawing only the program's
    // own text is left.
    const QString name = m_drawing.isEmpty() ? QString() : QFileInfo(m_drawing).fileName() + QStringLiteral(" - ");
    setWindowTitle(name + QStringLiteral("Pellion 图纸浏览"));
}

bool CHostWindow::Tell(const QString& text)
{
    sys::prompts().messageBox(text, kCaption, sys::MB_OK | sys::MB_ICONERROR);
    return false;
}

bool CHostWindow::Refused(const QString& what)
{
    const QString reason = m_control->GetLastErrorMsg().trimmed();
    return Tell(reason.isEmpty() ? what : what + QStringLiteral("\n") + reason);
}

bool CHostWindow::OpenDrawing(const QString& path)
{
    // The path is checked before the question about unsaved markup, so a wrong path is refused
    // without asking the user to save anything.
    const QFileInfo info(path);
    if (!info.isFile())
        return Tell(QStringLiteral("%1 不是一个图纸文件。").arg(path));
    if (!MayDiscardMarkup())
        return false;
    const bool opened = m_control->LoadOSDFile(info.absoluteFilePath(), QString()) == 1;
    // Read back from the control rather than taken from the path, because a failed load can leave
    // no drawing open. The title and the states are then refreshed whether or not the load
    // succeeded.
    m_drawing = m_control->Documents().m_bFileOpened ? m_control->Documents().m_strFileName : QString();
    ShowTitle();
    UpdateCommandStates();
    return opened || Refused(QStringLiteral("不能打开图纸 %1。").arg(path));
}

bool CHostWindow::OpenMarkup(const QString& path)
{
    if (m_drawing.isEmpty())
        return Tell(QStringLiteral("请先打开图纸，再打开它的圈阅文件。"));
    const QFileInfo info(path);
    if (!info.isFile())
        return Tell(QStringLiteral("%1 不是一个圈阅文件。").arg(path));
    long count = 0;
    m_control->GetOPSFileCount(&count);
    // The first file is the user's own; the others are shown as their reviewers' (named by the file).
    const bool own = count == 0;
    // A later file is named by its file name without the last suffix: li.si.ops gives the reviewer
    // li.si. Its colour comes from the number of files already loaded: the third file has count 2,
    // index 1, green; the sixth has count 5, index 4 % 4 = 0, and starts again at blue.
    const QString reviewer = own ? m_user : info.completeBaseName();
    const QString colour = own ? QStringLiteral("RGB(255,0,0)")
                               : QLatin1String(kReviewerColours[size_t(count - 1) % std::size(kReviewerColours)]);
    const bool loaded = m_control->LoadOPSFile(info.absoluteFilePath(), reviewer, reviewer, colour, own ? 1 : 0, 1,
                                               1, own ? 1 : 0, 1, QString()) == 1;
    UpdateCommandStates();
    return loaded || Refused(QStringLiteral("不能打开圈阅文件 %1。").arg(path));
}

bool CHostWindow::NewMarkup(const QString& path)
{
    if (m_drawing.isEmpty())
        return Tell(QStringLiteral("请先打开图纸，再为它新建圈阅文件。"));
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The host does not check whether the file exists; refusing to replace one is left to
    // NewOPSFile. The new file is then loaded like any other, so it becomes the user's own only
    // when no markup file was loaded before it.
    if (m_control->NewOPSFile(absolute, QString()) != 1)
        return Refused(QStringLiteral("不能新建圈阅文件 %1。").arg(path));
    return OpenMarkup(absolute);
}

// The list is empty when no drawing is open or the count cannot be read. A file is listed only
// when both its name and its modified flag could be read and the flag is set.
QStringList CHostWindow::ChangedMarkupFiles()
{
    QStringList changed;
    long count = 0;
    if (m_drawing.isEmpty() || m_control->GetOPSFileCount(&count) != 1)
        return changed;
    for (long i = 0; i < count; ++i) {
        QString path;
        long modified = 0;
        if (m_control->GetOPSFileName(i, &path) == 1 && m_control->IsOPSFileModified(path, &modified) == 1 && modified)
            changed << path;
    }
    return changed;
}

bool CHostWindow::SaveMarkup()
{
    QStringList failed;
    // A failed save does not stop the loop, so the remaining files are still written. The
    // control's message is read right after each failure, before the next save, and one box lists
    // them together. With nothing changed the method answers true and shows nothing.
    for (const QString& path : ChangedMarkupFiles())
        if (m_control->SaveOPSFile(path, 0) != 1)
            failed << path + QStringLiteral(": ") + m_control->GetLastErrorMsg().trimmed();
    UpdateCommandStates();
    if (failed.isEmpty())
        return true;
    return Tell(QStringLiteral("圈阅文件没有保存：\n") + failed.join('\n'));
}

bool CHostWindow::MayDiscardMarkup()
{
    const QStringList changed = ChangedMarkupFiles();
    if (changed.isEmpty())
        return true;
    const int answer = sys::prompts().messageBox(
        QStringLiteral("圈阅文件已修改：\n%1\n是否保存？").arg(changed.join('\n')), kCaption,
        sys::MB_YESNOCANCEL | sys::MB_ICONQUESTION);
    // No answers true and leaves the files as they are. Yes answers true only when every save
    // succeeded; otherwise SaveMarkup has already told the user. Any other answer, such as Cancel,
    // gives false and the caller stops.
    return answer == sys::IDNO || (answer == sys::IDYES && SaveMarkup());
}

void CHostWindow::OnOpenDrawing()
{
    const QString folder = m_drawing.isEmpty() ? QString() : QFileInfo(m_drawing).absolutePath();
    if (const auto path = sys::prompts().openFileName(QStringLiteral("打开图纸"), folder, kDrawingFilter))
        OpenDrawing(*path);
}

void CHostWindow::OnOpenMarkup()
{
    // m_drawing is not checked here because the action is disabled while no drawing is open;
    // OpenMarkup would refuse in any case.
    const QString folder = QFileInfo(m_drawing).absolutePath();
    if (const auto path = sys::prompts().openFileName(QStringLiteral("打开圈阅文件"), folder, kMarkupFilter))
        OpenMarkup(*path);
}

void CHostWindow::OnNewMarkup()
{
    const QFileInfo drawing(m_drawing);
    // Proposes a name beside the drawing with only the last suffix replaced: part.v2.dxf gives
    // part.v2.ops.
    const QString proposed = drawing.absoluteDir().filePath(drawing.completeBaseName() + QStringLiteral(".ops"));
    if (const auto path = sys::prompts().saveFileName(QStringLiteral("新建圈阅文件"), proposed, kMarkupFilter))
        NewMarkup(*path);
}

// The exit command calls close and so arrives here too. Ignoring the event keeps the window open
// with its markup after a cancel or a failed save.
void CHostWindow::closeEvent(QCloseEvent* event)
{
    if (MayDiscardMarkup())
        event->accept();
    else
        event->ignore();
}
