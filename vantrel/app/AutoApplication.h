#pragma once
// An application object of an automation client (com.harlune.Vantrel.Application): the application's
// events reach the client as signals on its own object; its calls make, open and count tasks, and end the
// program as Exit does. Only the client that made it may call it.
#include "vantrel/app/AutoApp.h"

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>

class CAutomationServer;
class CVantrelDoc;

class CAutoApplication : public QObject, public CAutoApp, protected QDBusContext {
    Q_OBJECT
    Q_PROPERTY(int TaskCount READ TaskCount)
    Q_PROPERTY(QDBusObjectPath ActiveTask READ ActiveTask)
    Q_PROPERTY(int SessionID READ SessionID WRITE SetSessionID)
public:
    CAutoApplication(CAutomationServer& server, QString path, QString owner);

    const QString& Path() const { return m_path; }
    const QString& Owner() const { return m_owner; }

    int TaskCount() const;
    QDBusObjectPath ActiveTask() const;
    int SessionID() const;
    void SetSessionID(int id);

    // CAutoApp: the events as signals; Release (also the client's call) takes the object off the bus.
    void AppActivate() override;
    void AppDeactivate() override;
    void BeginExit() override;
    void BeginExecuteTask(const QString& title) override;
    void EndExecuteTask(const QString& title) override;
    void BeginNewTask(const QString& title) override;
    void EndNewTask(const QString& title) override;

public Q_SLOTS:
    QDBusObjectPath NewTask();
    QDBusObjectPath OpenTask(const QString& path);
    void Release() override;
    bool Quit();

private:
    // False (the error reply sent) when the call comes from another peer than the owner.
    bool CallerIsOwner();
    // The task's object; null: Failed with the output lines written since `outputMark`.
    QDBusObjectPath Made(CVantrelDoc* task, int outputMark);
    void Signal(const char* member, const QVariantList& args = {});

    CAutomationServer& m_server;
    QString m_path;
    QString m_owner;
    bool m_bReleased = false;
};
