#pragma once
// The export progress dialog (1315): what is being output, the file or page, its folder and a bar; Cancel
// sets the process's abort flag and leaves the dialog open until the run stops it. Modeless; the main frame
// makes and owns it.
#include <QDialog>

class QLabel;
class QProgressBar;

class CExportProgressDlg : public QDialog {
public:
    enum { IDD = 1315, IDC_LABEL = 1051, IDC_DOCUMENT = 1316, IDC_LOCATION = 1317, IDC_PROGRESS = 1318 };
    explicit CExportProgressDlg(QWidget* parent = nullptr);

    QLabel* Label() const { return m_label; }
    QLabel* Document() const { return m_document; }
    QLabel* Location() const { return m_location; }
    QProgressBar* Bar() const { return m_bar; }

    // Cancel (and Escape): the user cancels the output; the dialog stays.
    void reject() override;

private:
    QLabel* m_label;
    QLabel* m_document;
    QLabel* m_location;
    QProgressBar* m_bar;
};

// The label as shown: longer than 16 characters, "~" and its last 15.
QString ShortenedExportLabel(const QString& text);
// A path as shown: longer than 20 characters, "…" and its last 20.
QString ShortenedExportPath(const QString& path);
