#pragma once
// The About box: product name, version and build date, the informational texts, and the hot regions and
// buttons that open the makers' web page and support contact through the desktop's handler.
#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;

class CAboutDlg : public QDialog {
public:
    static constexpr const char* kVersion = "1.0";

    explicit CAboutDlg(QWidget* parent = nullptr);

    // The web page's and the support contact's hot regions (the cursor is a hand over them) and buttons.
    const QList<QLabel*>& HotRegions() const { return m_hotRegions; }
    const QList<QPushButton*>& LinkButtons() const { return m_linkButtons; }

private:
    QList<QLabel*> m_hotRegions;
    QList<QPushButton*> m_linkButtons;
};
