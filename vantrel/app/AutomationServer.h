#pragma once
// The automation server on the D-Bus session bus: owns the name com.harlune.Vantrel, serves the root object
// (CreateApplication), the application objects of the clients and one task object per task. Objects are
// numbered from 1 per kind and never reused. An application object belongs to the client that made it and
// leaves the bus with its Release or when that client leaves the bus; task objects serve only clients that
// hold a live application object. Calls arrive on the user-interface thread, so nothing here locks.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QHash>
#include <QObject>
#include <QString>

class CAutoAppList;
class CAutoApplication;
class CAutoTask;
class CMainFrame;
class CVantrelDoc;
class QDBusServiceWatcher;

namespace automation {
inline constexpr char kRootPath[] = "/com/harlune/Vantrel";
inline constexpr char kFailed[] = "com.harlune.Vantrel.Error.Failed";
inline constexpr char kBusy[] = "com.harlune.Vantrel.Error.Busy";
inline constexpr char kApplicationInterface[] = "com.harlune.Vantrel.Application";
inline constexpr char kTaskInterface[] = "com.harlune.Vantrel.Task";
// A client's working folder is not the program's: paths over the bus are whole.
bool AreAbsolute(const QStringList& paths);
inline constexpr char kRelativePath[] = "paths over the bus are absolute";

// The committed interface files (compiled in as resources ":/automation/<interface>.xml").
QStringList InterfaceNames();
QByteArray InterfaceXml(const QString& interfaceName);
}  // namespace automation

class CAutomationServer : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    CAutomationServer(QDBusConnection bus, CMainFrame& frame, CAutoAppList& apps);
    ~CAutomationServer() override;

    // Serves the root object and takes the name; false without a bus or when the name is owned.
    bool Start();
    // Releases every application object, takes every object off the bus and gives the name up.
    void Stop();

    // The frame's tasks: each gets its task object while the server runs.
    void AddTask(CVantrelDoc& task);
    void RemoveTask(CVantrelDoc& task);
    // The task's object path; "/" for none.
    QDBusObjectPath TaskPath(const CVantrelDoc* task) const;
    // True when the peer (a unique bus name) holds a live application object.
    bool IsClient(const QString& peer) const;
    // Takes the application object off the bus and out of the live list; it is deleted later.
    void ReleaseApplication(CAutoApplication& application);
    void ReleaseApplicationsOf(const QString& peer);
    // Application objects one connection may hold at once.
    static constexpr int kMaxApplicationsPerClient = 16;

    // Sends a signal of the object at `path`. Signals go out as messages naming their path, not through the
    // adaptors: Qt D-Bus relays an adaptor's signal on its own thread and finds the path only then, so a
    // signal fired just before its object leaves the bus (BeginClose, then the task's removal) was lost.
    void EmitSignal(const QString& path, const char* interfaceName, const char* member, const QVariantList& args = {});

    CMainFrame& Frame() { return m_frame; }
    QDBusConnection& Bus() { return m_bus; }

public Q_SLOTS:
    QDBusObjectPath CreateApplication();

private:
    QDBusConnection m_bus;
    CMainFrame& m_frame;
    CAutoAppList& m_apps;
    QDBusServiceWatcher* m_watcher = nullptr;
    QHash<CAutoApplication*, QString> m_applications;  // object -> its owner
    QHash<const CVantrelDoc*, CAutoTask*> m_tasks;
    int m_nextApplication = 1;
    int m_nextTask = 1;
    bool m_bRunning = false;
};
