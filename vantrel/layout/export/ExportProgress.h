#pragma once
// The seven progress operations the layout view and the main frame use to drive the export progress
// dialog. They act only while the user wants the dialog and the main frame can give it.
#include <QString>
#include <functional>

class CExportProgressDlg;

class CExportProgress {
public:
    // The main frame's InitExportProgressDlg: the dialog, made on first use; null when making it failed.
    using DialogSource = std::function<CExportProgressDlg*()>;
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
    CExportProgressDlg* Dialog() const;
    DialogSource m_source;
};
