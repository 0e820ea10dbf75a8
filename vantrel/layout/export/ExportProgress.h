#pragma once
// The seven progress operations the layout view and the main frame use to drive the export progress
// dialog. They act only while the user wants the dialog and the main frame can give it.
#include <QString>
#include <functional>

// What the operations drive: the export progress dialog (ExportProgressDlg.h). Reached only through this,
// so a program without windows that exports (vnt-tool) links none of the dialog's widgets.
class CExportProgressDisplay {
public:
    virtual void Start(const QString& text) = 0;  // the bar at its start, the dialog centred and shown
    virtual void Stop() = 0;                      // "Ready", the bar at its start, the dialog hidden
    virtual void Meter(const QString& name, const QString& path) = 0;  // one step on
    virtual void SetLimit(int n) = 0;
    virtual void SetLabel(const QString& text) = 0;  // shortened to its last characters
    virtual void SetDocument(const QString& text) = 0;
    virtual void SetLocation(const QString& path) = 0;

protected:
    ~CExportProgressDisplay() = default;
};

class CExportProgress {
public:
    // The main frame's InitExportProgressDlg: the dialog, made on first use; null when making it failed.
    using DialogSource = std::function<CExportProgressDisplay*()>;
    explicit CExportProgress(DialogSource source) : m_source(std::move(source)) {}

    // A null text leaves the shown text as it is.
    void StartExportProgress(const QString& text);
    void StopExportProgress();
    void MeterExportProgress(const QString& name, const QString& path);
    void SetExportProgressLimit(int n);
    void SetExportProgressDlgLabel(const QString& text);
    void SetExportProgressDlgExoprtName(const QString& text);
    void SetExportProgressDlgExportedFilePath(const QString& path);

private:
    CExportProgressDisplay* Dialog() const;
    DialogSource m_source;
};
