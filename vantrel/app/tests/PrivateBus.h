#pragma once
// A private dbus-daemon for one test, the program's automation server on it and a client connection of
// the test's own. The client's calls are asynchronous and pumped, because the server answers on this
// thread (inside whatever loop runs when the call arrives).
#include "vantrel/app/AutomationServer.h"
#include "vantrel/app/ShellRegistration.h"
#include "vantrel/app/tests/AppFixture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QProcess>
#include <memory>

namespace apptest {

class PrivateBus {
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (m_daemon.waitForStarted(10000) && m_daemon.waitForReadyRead(10000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.terminate();
        m_daemon.waitForFinished(10000);
    }
    bool IsUp() const { return !m_address.isEmpty(); }
    QDBusConnection Connect(const QString& name)
    {
        m_connections << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

// A call on the program's bus name, its reply (or error) pumped until it arrives.
inline QDBusMessage CallOn(QDBusConnection& connection, const QString& path, const QString& interfaceName,
                           const QString& member, const QVariantList& args = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(CShellRegistration::kServiceName), path,
                                                       interfaceName, member);
    call.setArguments(args);
    QDBusPendingCall pending = connection.asyncCall(call, 60000);
    PumpUntil([&] { return pending.isFinished(); });
    return pending.reply();
}

// A new application object of the connection's.
inline QDBusMessage CreateApplication(QDBusConnection& connection)
{
    return CallOn(connection, QString::fromLatin1(automation::kRootPath), QString::fromLatin1(CShellRegistration::kServiceName),
                  QStringLiteral("CreateApplication"));
}

// The frame's automation server on the private bus and one client holding an application object.
class BusClient {
public:
    BusClient(PrivateBus& bus, CVantrelApp& app)
        : m_server(std::make_unique<CAutomationServer>(bus.Connect(QStringLiteral("server")), *app.MainFrame(), app.AutoApps())),
          m_client(bus.Connect(QStringLiteral("client")))
    {
        started = m_server->Start();
        if (started)
            application = CreateApplication(m_client).arguments().value(0).value<QDBusObjectPath>().path();
    }
    ~BusClient() { m_server.reset(); }

    // The call's reply (or error), pumped until it arrives.
    QDBusMessage Call(const QString& path, const QString& interfaceName, const QString& member, const QVariantList& args = {})
    {
        return CallOn(m_client, path, interfaceName, member, args);
    }
    // One more application object of the client's.
    QDBusMessage Join() { return CreateApplication(m_client); }
    // Task.Close on the task's object.
    QDBusMessage CloseTask(const CVantrelDoc& task)
    {
        return Call(m_server->TaskPath(&task).path(), QString::fromLatin1(automation::kTaskInterface), QStringLiteral("Close"));
    }
    CAutomationServer& Server() { return *m_server; }

    bool started = false;
    QString application;

private:
    std::unique_ptr<CAutomationServer> m_server;
    QDBusConnection m_client;
};

}  // namespace apptest
