#pragma once
// The automation object of one task (com.harlune.Vantrel.Task): the task's events as signals, and calls
// that add drawings, export, save and close it. Only clients holding a live application object may call it.
#include "vantrel/core/TaskEvents.h"

#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantList>

class CAutomationServer;
class CVantrelDoc;

class CAutoTask : public QObject, public CTaskEvents, protected QDBusContext {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Path READ Path)
    Q_PROPERTY(bool Modified READ Modified)
public:
    CAutoTask(CAutomationServer& server, CVantrelDoc& task, QString path);

    const QString& ObjectPath() const { return m_path; }
    QString Title() const;
    QString Path() const;
    bool Modified() const;

    // CTaskEvents
    void BeginExport(const QString& title) override;
    void EndExport(const QString& title) override;
    void FireBeginPrint(const QString& title) override;
    void FireEndPrint(const QString& title) override;
    void FireBeginExportOneFile(const QString& path) override;
    void FireEndExportOneFile(const QString& path) override;
    void BeginClose() override;
    void Activate() override;
    void Deactivate() override;

public Q_SLOTS:
    int AddDrawing(const QString& path);
    int AddDrawings(const QStringList& paths);
    int MoveAwaySelectedDrawing();
    // The layout selection takes the form's size (the property grid's output form).
    bool ChangeOutputForm(const QString& form);
    void Export(uint options);
    void Save();
    void SaveAs(const QString& path);
    void Close();

private:
    // False (the error reply sent) when the caller holds no application object.
    bool CallerIsClient();
    // False (Busy sent) when the engines stay busy past the gate's wait; the code 39 line is written.
    bool PassGate();
    // False (InvalidArgs sent) when a path is not whole.
    bool WholePaths(const QStringList& paths);
    void Signal(const char* member, const QVariantList& args = {});

    CAutomationServer& m_server;
    CVantrelDoc& m_task;
    QString m_path;
};
