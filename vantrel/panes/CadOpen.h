#pragma once
// Opening drawing files in the CAD program (command 33112 of the drawing list and the layout view): the
// program's path comes from the registry store's class key; at most three files are opened, each as one
// argument of its own. Without the program, the tip dialog (or, once the user asked for no more tips, the
// desktop's program for the file).
#include "platform/framework/InforObject.h"

#include <QDialog>
#include <QList>

class QCheckBox;

// The registry key (under the classes root) whose default value is the CAD program's path.
inline constexpr const char* kCadServerKey = "HarCAD.Drawing\\protocol\\StdFileEditing\\server";

void OpenDrawingFilesInCad(const QList<CInforDbObjectID>& files, QWidget* owner);

// "ShowCadDlg" of the application profile (1 until the tip dialog is closed with its box checked).
struct CadProfile {
    static int ShowCadDlg();
    static void SetShowCadDlg(int value);
};

// "当前选择了多张图纸…": 1 "勾选的", 2 "当前节点" (1041), 3 cancelled.
class CTipsCadOpenDlg : public QDialog {
public:
    explicit CTipsCadOpenDlg(QWidget* parent = nullptr);
    int m_nChoice = 1;
    void reject() override;
};

// The tip when the CAD program is not installed ("374"): its information (40884), download (40885),
// support (40886), "CAD打开" (40888: 1 in m_nChoice), "确定", and "不再显示对话框" (40887).
class CCadOpenDlg : public QDialog {
public:
    explicit CCadOpenDlg(QWidget* parent = nullptr);
    int m_nChoice = 0;
    void accept() override;
    void OnOpenAnyway();

private:
    QCheckBox* m_dontShow;
};
