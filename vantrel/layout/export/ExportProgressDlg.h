#pragma once
// The export progress dialog (1315): what is being output, the file or page, its folder and a bar; Cancel
// sets the process's abort flag and leaves the dialog open until the run stops it. Modeless; the main frame
// makes and owns it.
#include "vantrel/layout/export/ExportProgress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

class CExportProgressDlg : public QDialog, public CExportProgressDisplay {
public:
    enum { IDD = 1315, IDC_LABEL = 1051, IDC_DOCUMENT = 1316, IDC_LOCATION = 1317, IDC_PROGRESS = 1318 };
    explicit CExportProgressDlg(QWidget* parent = nullptr);

    QLabel* Label() const { return m_label; }
    QLabel* Document() const { return m_document; }
    QLabel* Location() const;
    QProgressBar* Bar() const { return m_bar; }

    void Start(const QString& text) override;  // a null text leaves the shown text as it is
    void Stop() override;
    void Meter(const QString& name, const QString& path) override;  // null texts leave theirs
    void SetLimit(int n) override;
    void SetLabel(const QString& text) override;
    void SetDocument(const QString& text) override;  // a null text leaves the shown one
    // The folder shown: shortened in the middle to the label's width, whole as its tool tip.
    void SetLocation(const QString& path) override;

    // Cancel (and Escape): the user cancels the output; the dialog stays.
    void reject() override;

private:
    QLabel* m_label;
    QLabel* m_document;
    class PathLabel;
    PathLabel* m_location;
    QProgressBar* m_bar;
};

// The label as shown: longer than 16 characters, "~" and its last 15.
QString ShortenedExportLabel(const QString& text);
