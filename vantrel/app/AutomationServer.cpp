/*
 * Runs the program's presence on the bus, from taking the name to giving it up. Start serves the
 * root object, takes the name and makes itself known to the frame; Stop undoes this and clears
 * away what is left. CreateApplication records each application object with its owner in
 * m_applications, and that one table decides who is a client, how many objects a peer holds and
 * what goes when the peer leaves. Task objects follow the frame's AddTask and RemoveTask.
 */
#include "vantrel/app/AutomationServer.h"

#include "vantrel/app/AutoApp.h"
#include "vantrel/app/AutoApplication.h"
#include "vantrel/app/AutoTask.h"
#include "vantrel/app/MainFrame.h"
#include "vantrel/app/ShellRegistration.h"
#include "vantrel/app/vantreladaptor.h"
#include "vantrel/core/VantrelDoc.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>

namespace automation {

QStringList InterfaceNames()
{
    return {QString::fromLatin1(CShellRegistration::kServiceName), QString::fromLatin1(kApplicationInterface),
            QString::fromLatin1(kTaskInterface)};
}

bool AreAbsolute(const QStringList& paths)
{
    return std::all_of(paths.cbegin(), paths.cend(), [](const QString& path) { return QDir::isAbsolutePath(path); });
}

QByteArray InterfaceXml(const QString& interfaceName)
{
    QFile file(QStringLiteral(":/automation/%1.xml").arg(interfaceName));
    // A name without a resource gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace automation

CAutomationServer::CAutomationServer(QDBusConnection bus, CMainFrame& frame, CAutoAppList& apps)
    : m_bus(std::move(bus)), m_frame(frame), m_apps(apps)
{
    // The adaptor must exist before Start registers this object, since registerObject exports
    // adaptors by default.
    new VantrelAdaptor(this);
}

// Stop has to run here, while the members and child objects still exist. After an earlier Stop it
// returns at once.
CAutomationServer::~CAutomationServer() { Stop(); }

void CAutomationServer::EmitSignal(const QString& path, const char* interfaceName, const char* member,
                                   const QVariantList& args)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, QString::fromLatin1(interfaceName), QString::fromLatin1(member));
    signal.setArguments(args);
    m_bus.send(signal);
}

bool CAutomationServer::Start()
{
    if (!m_bus.isConnected())
        return false;
    // The object is registered before the name, so a client that sees the name appear finds the
    // root object already there.
    if (!m_bus.registerObject(QString::fromLatin1(automation::kRootPath), this))
        return false;
    // Refused while another program owns the name: a second server would answer nobody.
    if (!m_bus.registerService(QString::fromLatin1(CShellRegistration::kServiceName))) {
        m_bus.unregisterObject(QString::fromLatin1(automation::kRootPath));
        return false;
    }
    // The watch list starts empty; CreateApplication adds the owners. When one leaves the bus, its
    // name arrives as the argument of ReleaseApplicationsOf.
    m_watcher = new QDBusServiceWatcher(QString(), m_bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &CAutomationServer::ReleaseApplicationsOf);
    m_bRunning = true;
    m_frame.SetAutomation(this);
    return true;
}

void CAutomationServer::Stop()
{
    if (!m_bRunning)
        return;
    // Cleared first, so that AddTask makes no new object during the teardown.
    m_bRunning = false;
    m_frame.SetAutomation(nullptr);
    // keys() returns a separate list, so ReleaseApplication can remove entries from the hash
    // during the loop.
    for (CAutoApplication* application : m_applications.keys())
        ReleaseApplication(*application);
    for (auto it = m_tasks.cbegin(); it != m_tasks.cend(); ++it) {
        m_bus.unregisterObject(it.value()->ObjectPath());
        // The task's pointer is cleared before the object is deleted, so the task is not left
        // pointing at freed memory. The keys are const so that TaskPath can look up a const task,
        // hence the cast.
        const_cast<CVantrelDoc*>(it.key())->SetAutoTask(nullptr);
        delete it.value();
    }
    m_tasks.clear();
    m_bus.unregisterObject(QString::fromLatin1(automation::kRootPath));
    m_bus.unregisterService(QString::fromLatin1(CShellRegistration::kServiceName));
}

QDBusObjectPath CAutomationServer::CreateApplication()
{
    // The sender's unique bus name. A direct call has none; its object gets an empty owner and is
    // not watched.
    const QString owner = calledFromDBus() ? message().service() : QString();
    // With 16 objects held, the seventeenth request is refused; releasing one makes room again.
    if (m_applications.keys(owner).size() >= kMaxApplicationsPerClient) {
        sendErrorReply(QDBusError::LimitsExceeded,
                       QStringLiteral("a client holds at most %1 application objects").arg(kMaxApplicationsPerClient));
        return {};
    }
    // The first path ends in /Application/1. The counter moves on even if registering fails below,
    // so a number is not used twice.
    const QString path = QStringLiteral("%1/Application/%2").arg(QLatin1String(automation::kRootPath)).arg(m_nextApplication++);
    auto* application = new CAutoApplication(*this, path, owner);
    application->setParent(this);  // whatever is left goes with the server
    if (!m_bus.registerObject(path, application, QDBusConnection::ExportAdaptors)) {
        // Neither the hash nor the live list knows the object yet, so it can be deleted on the
        // spot.
        delete application;
        sendErrorReply(QString::fromLatin1(automation::kFailed), QStringLiteral("the application object could not be served"));
        return {};
    }
    m_applications.insert(application, owner);
    if (!owner.isEmpty())
        m_watcher->addWatchedService(owner);
    m_apps.AddAutoApp(application);
    return QDBusObjectPath(path);
}

void CAutomationServer::ReleaseApplication(CAutoApplication& application)
{
    // A second release of the same object finds no entry and does nothing.
    if (!m_applications.remove(&application))
        return;
    m_apps.RemoveAutoApp(&application);
    m_bus.unregisterObject(application.Path());
    // Asked after the removal above: a client with two objects stays watched when the first goes,
    // and the watch ends with the last.
    if (!IsClient(application.Owner()))
        m_watcher->removeWatchedService(application.Owner());
    application.deleteLater();  // it may be inside its own call
}

void CAutomationServer::ReleaseApplicationsOf(const QString& peer)
{
    for (CAutoApplication* application : m_applications.keys(peer))
        ReleaseApplication(*application);
}

bool CAutomationServer::IsClient(const QString& peer) const
{
    // An empty name is ruled out because objects made by a direct call are stored under an empty
    // owner.
    return !peer.isEmpty() && !m_applications.keys(peer).isEmpty();
}

void CAutomationServer::AddTask(CVantrelDoc& task)
{
    // A task that already has its object keeps it, and with it its path.
    if (!m_bRunning || m_tasks.contains(&task))
        return;
    const QString path = QStringLiteral("%1/Task/%2").arg(QLatin1String(automation::kRootPath)).arg(m_nextTask++);
    auto* object = new CAutoTask(*this, task, path);
    object->setParent(this);
    m_bus.registerObject(path, object, QDBusConnection::ExportAdaptors);
    m_tasks.insert(&task, object);
    task.SetAutoTask(object);
}

void CAutomationServer::RemoveTask(CVantrelDoc& task)
{
    CAutoTask* object = m_tasks.take(&task);
    if (!object)
        return;
    // Detached before leaving the bus, so the task no longer holds the object while it waits for
    // deletion.
    task.SetAutoTask(nullptr);
    m_bus.unregisterObject(object->ObjectPath());
    object->deleteLater();
}

QDBusObjectPath CAutomationServer::TaskPath(const CVantrelDoc* task) const
{
    // A null or unknown task gives a null object here. D-Bus has no empty object path, so "/"
    // stands for none.
    const CAutoTask* object = m_tasks.value(task);
    return QDBusObjectPath(object ? object->ObjectPath() : QStringLiteral("/"));
}
