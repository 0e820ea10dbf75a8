#pragma once
// The About box: product name, version and build date, and the informational texts.
#include <QDialog>

class CAboutDlg : public QDialog {
public:
    static constexpr const char* kVersion = "1.0";

    explicit CAboutDlg(QWidget* parent = nullptr);
};
