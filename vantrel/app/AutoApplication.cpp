/*
 * Turns one client's D-Bus calls into operations of the main frame, and the program's events into
 * signals sent from this object's path. The calls that act on the program first pass
 * CallerIsOwner, which sends the error reply itself. NewTask and OpenTask share their ending in
 * Made, which answers with a task path or an error. Release and Quit hand the object back to the
 * server, which owns its lifetime.
 */
#include "vantrel/app/AutoApplication.h"

#include "vantrel/app/AutomationServer.h"
#include "vantrel/app/MainFrame.h"
#include "vantrel/app/PropertyGate.h"
#include "vantrel/app/applicationadaptor.h"
#include "vantrel/core/VantrelDoc.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QTimer>

namespace {
constexpr char kNotYours[] = "the application object belongs to another client";
}  // namespace

CAutoApplication::CAutoApplication(CAutomationServer& server, QString path, QString owner)
    : m_server(server), m_path(std::move(path)), m_owner(std::move(owner))
{
    new ApplicationAdaptor(this);
    // The read getters below make no check of their own; the gate is handed the owner comparison
    // and the refusal text that CallerIsOwner uses.
    new CPropertyGate(this, [this](const QString& peer) { return peer == m_owner; }, QString::fromLatin1(kNotYours));
}

void CAutoApplication::Signal(const char* member, const QVariantList& args)
{
    m_server.EmitSignal(m_path, automation::kApplicationInterface, member, args);
}

bool CAutoApplication::CallerIsOwner()
{
    // A direct C++ call has no bus message and passes, which lets CAutoAppList::ReleaseAll reach
    // Release. The order matters, since message() is meaningful only during a bus call.
    if (!calledFromDBus() || message().service() == m_owner)
        return true;
    sendErrorReply(QDBusError::AccessDenied, QString::fromLatin1(kNotYours));
    return false;
}

int CAutoApplication::TaskCount() const { return m_server.Frame().GetDocCount(); }

QDBusObjectPath CAutoApplication::ActiveTask() const { return m_server.TaskPath(m_server.Frame().ActiveTask()); }

int CAutoApplication::SessionID() const { return m_server.Frame().GetSessionID(); }

void CAutoApplication::SetSessionID(int id)
{
    if (CallerIsOwner())
        m_server.Frame().SetSessionID(id);
}

void CAutoApplication::AppActivate() { Signal("AppActivate"); }
void CAutoApplication::AppDeactivate() { Signal("AppDeactivate"); }
void CAutoApplication::BeginExit() { Signal("BeginExit"); }
void CAutoApplication::BeginExecuteTask(const QString& title) { Signal("BeginExecuteTask", {title}); }
void CAutoApplication::EndExecuteTask(const QString& title) { Signal("EndExecuteTask", {title}); }
void CAutoApplication::BeginNewTask(const QString& title) { Signal("BeginNewTask", {title}); }
void CAutoApplication::EndNewTask(const QString& title) { Signal("EndNewTask", {title}); }

// A task that was not made answers Failed with the lines the attempt wrote to the output pane.
QDBusObjectPath CAutoApplication::Made(CVantrelDoc* task, int outputMark)
{
    if (!task) {
        sendErrorReply(QString::fromLatin1(automation::kFailed), m_server.Frame().OutputLinesFrom(outputMark));
        // Once an error reply is sent, Qt D-Bus ignores the slot's return value, so the empty path
        // does not reach the client.
        return {};
    }
    task->SetCreatedFromApi(1);
    return m_server.TaskPath(task);
}

QDBusObjectPath CAutoApplication::NewTask()
{
    if (!CallerIsOwner())
        return {};
    // Read in a statement of its own, because the order in which the arguments of Made are
    // evaluated is not fixed and the mark must precede the attempt.
    const int mark = m_server.Frame().OutputLineCount();
    return Made(m_server.Frame().NewTask(), mark);
}

QDBusObjectPath CAutoApplication::OpenTask(const QString& path)
{
    if (!CallerIsOwner())
        return {};
    // An empty path is not absolute either; testing it first gives it the more exact message.
    if (path.isEmpty()) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no task file named"));
        return {};
    }
    if (!automation::AreAbsolute({path})) {
        sendErrorReply(QDBusError::InvalidArgs, QString::fromLatin1(automation::kRelativePath));
        return {};
    }
    const int mark = m_server.Frame().OutputLineCount();
    return Made(m_server.Frame().OpenTask(path, DrawingReading::AtOnce), mark);
}

void CAutoApplication::Release()
{
    if (CallerIsOwner())
        m_server.ReleaseApplication(*this);
}

// Closes as Close does, asking nobody; the caller's objects go only when the program closes.
bool CAutoApplication::Quit()
{
    if (!CallerIsOwner())
        return false;
    // Server and owner are held in locals, so the releasing below does not depend on this object's
    // members.
    CAutomationServer& server = m_server;
    const QString owner = m_owner;
    // The test matches all of the caller's application objects, not just this one. The list holds
    // CAutoApp pointers, so an entry of another class casts to null and does not match.
    const CMainFrame::ClientExit exit = server.Frame().CloseForClient([owner](const CAutoApp& app) {
        const auto* application = dynamic_cast<const CAutoApplication*>(&app);
        return application && application->Owner() == owner;
    });
    if (!exit.refusal.isEmpty()) {
        sendErrorReply(QString::fromLatin1(automation::kBusy), exit.refusal);
        return false;
    }
    if (exit.closed) {
        // This object is among those released, but it is deleted only later, so the call can still
        // return.
        server.ReleaseApplicationsOf(owner);
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);  // the reply leaves first
    }
    return exit.closed;
}
