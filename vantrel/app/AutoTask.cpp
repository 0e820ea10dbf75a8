/*
 * Lets automation clients work on one task and passes the task's events on as signals through the
 * server. A call first checks that its sender is a client, then its paths, then, for adding
 * drawings, that the engines are free. Each of these checks sends its own error reply and returns
 * false, so the caller of the check simply leaves. Saving and closing report their failures the
 * same way, as bus errors and not as return values.
 */
#include "vantrel/app/AutoTask.h"

#include "vantrel/app/AutomationServer.h"
#include "vantrel/app/MainFrame.h"
#include "vantrel/app/PropertyGate.h"
#include "vantrel/app/taskadaptor.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/LayoutEditing.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/core/engine/CommandGate.h"

#include <QDBusError>

namespace {
constexpr char kNoClient[] = "only clients holding an application object may use tasks";
}  // namespace

CAutoTask::CAutoTask(CAutomationServer& server, CVantrelDoc& task, QString path)
    : m_server(server), m_task(task), m_path(std::move(path))
{
    new TaskAdaptor(this);
    new CPropertyGate(this, [&server](const QString& peer) { return server.IsClient(peer); }, QString::fromLatin1(kNoClient));
}

void CAutoTask::Signal(const char* member, const QVariantList& args)
{
    m_server.EmitSignal(m_path, automation::kTaskInterface, member, args);
}

bool CAutoTask::CallerIsClient()
{
    // The server is asked anew on each call, so a client that has released its last application
    // object is refused from then on.
    if (!calledFromDBus() || m_server.IsClient(message().service()))
        return true;
    sendErrorReply(QDBusError::AccessDenied, QString::fromLatin1(kNoClient));
    return false;
}

// A client is no person: the gate shows no message box.
bool CAutoTask::PassGate()
{
    // The wait has a limit; when it runs out the client gets Busy and may try again.
    if (m_server.Frame().TryToDoCommandExclusively(CExclusiveCommandGate::kCommandWaitMs, false))
        return true;
    sendErrorReply(QString::fromLatin1(automation::kBusy), QStringLiteral("the engines are busy"));
    return false;
}

QString CAutoTask::Title() const { return m_task.GetTitle(); }
QString CAutoTask::Path() const { return m_task.GetPathName(); }
bool CAutoTask::Modified() const { return m_task.IsModified(); }

void CAutoTask::BeginExport(const QString& title) { Signal("BeginExport", {title}); }
void CAutoTask::EndExport(const QString& title) { Signal("EndExport", {title}); }
void CAutoTask::FireBeginPrint(const QString& title) { Signal("BeginPrint", {title}); }
void CAutoTask::FireEndPrint(const QString& title) { Signal("EndPrint", {title}); }
void CAutoTask::FireBeginExportOneFile(const QString& path) { Signal("BeginExportOneFile", {path}); }
void CAutoTask::FireEndExportOneFile(const QString& path) { Signal("EndExportOneFile", {path}); }
void CAutoTask::BeginClose() { Signal("BeginClose"); }
void CAutoTask::Activate() { Signal("Activate"); }
void CAutoTask::Deactivate() { Signal("Deactivate"); }

bool CAutoTask::WholePaths(const QStringList& paths)
{
    // One relative path refuses the whole list, before a single drawing is added. An empty list
    // passes.
    if (automation::AreAbsolute(paths))
        return true;
    sendErrorReply(QDBusError::InvalidArgs, QString::fromLatin1(automation::kRelativePath));
    return false;
}

int CAutoTask::AddDrawing(const QString& path)
{
    // The checks stop at the first that fails, so just one error reply goes out, and the wait for
    // the engines starts only for a call that is otherwise acceptable.
    if (!CallerIsClient() || !WholePaths({path}) || !PassGate())
        return 0;
    try {
        return m_task.AddDrawing(path);
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes a result of -1 instead of an exception unwinding through
        // Qt's dispatch of the call.
        return -1;
    }
}

int CAutoTask::AddDrawings(const QStringList& paths)
{
    // Starts at 0 so that a refused call has a defined result; AddDrawings gets its address to
    // report through.
    int posted = 0;
    if (CallerIsClient() && WholePaths(paths) && PassGate())
        m_task.AddDrawings(paths, &posted);
    return posted;
}

int CAutoTask::MoveAwaySelectedDrawing()
{
    if (!CallerIsClient())
        return 0;
    CLayoutDrawings* layout = m_task.GetQuenmarView();
    // -1 tells the client that the task has no layout view.
    return layout ? layout->MoveAwaySelectedDrawing(0) : -1;
}

bool CAutoTask::ChangeOutputForm(const QString& form)
{
    if (!CallerIsClient() || !m_task.GetQuenmarView())
        return false;
    // The editor is a temporary of this one statement; its callback refreshes the task's property
    // display. A nonzero result counts as changed.
    return CLayoutEditing(*m_task.GetQuenmarView(), [this] { m_task.UpdatePropDisplay(); }).ChangeOutputForm(form) != 0;
}

void CAutoTask::Export(uint options)
{
    if (CallerIsClient())
        m_task.ExportDrawing(options);
}

void CAutoTask::Save()
{
    if (!CallerIsClient())
        return;
    // Save writes to the task's present path, so a task without one is refused here before DoSave
    // is tried.
    if (m_task.GetPathName().isEmpty()) {
        sendErrorReply(QString::fromLatin1(automation::kFailed), QStringLiteral("the task has no path: use SaveAs"));
        return;
    }
    if (!m_task.DoSave(m_task.GetPathName()))
        sendErrorReply(QString::fromLatin1(automation::kFailed), QStringLiteral("the task file was not written"));
}

void CAutoTask::SaveAs(const QString& path)
{
    if (!CallerIsClient())
        return;
    if (!WholePaths({path}))
        return;
    // The suffix is required, not added: "plan.VNT" passes, while "plan" and "plan.vnt.bak" are
    // refused.
    if (!path.endsWith(QLatin1String(".vnt"), Qt::CaseInsensitive)) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("a task file name ends in .vnt"));
        return;
    }
    if (!m_task.DoSave(path))
        sendErrorReply(QString::fromLatin1(automation::kFailed), QStringLiteral("the task file was not written"));
}

// Without asking: a client saves first. Refused while an export run is active, whose steps the close would
// drop; under a dialog of the program the task goes when the dialog has ended.
void CAutoTask::Close()
{
    if (!CallerIsClient())
        return;
    // The text serves as both test and message: empty means that no export run stands in the way.
    if (const QString refusal = CMainFrame::ExportRunRefusal(); !refusal.isEmpty()) {
        sendErrorReply(QString::fromLatin1(automation::kBusy), refusal);
        return;
    }
    // RemoveTask drops the task's object with deleteLater, so a close that gets there from here
    // leaves this object standing until the call has returned.
    m_server.Frame().CloseTaskWithoutAsking(m_task);
}
