#pragma once
// Small dialogs that hand the user on to other settings: which kinds of file the splitting of a task's
// drawings writes (CSelectOutputTypeDlg, 393) and the page "图纸处理设置" of the all-settings dialog, whose
// buttons run the format plug-ins' own settings dialogs for the configuration edited (CShowDWGSetDlg, 1093),
// and the page "图纸输出设置" (COtherSetDlg, 396): split output of the DWG plug-in and the file output
// settings of the PLT and PDF pages' working settings.
#include <QDialog>

class AllSettingsContext;
class QCheckBox;

class CSelectOutputTypeDlg : public QDialog {
public:
    enum { IDD = 393, IDC_PLT = 1046, IDC_PDF = 1047, IDC_DWG = 1048, IDC_ALL = 1041, IDC_NONE = 1040 };

    // All boxes start unticked; the flags are set on OK only (never cleared).
    explicit CSelectOutputTypeDlg(QWidget* parent);

    int m_bDwg = 0, m_bPdf = 0, m_bPlt = 0;

    void accept() override;

private:
    QCheckBox* m_dwg;
    QCheckBox* m_plt;
    QCheckBox* m_pdf;
};

class CShowDWGSetDlg : public QDialog {
public:
    enum { IDD = 1093, IDC_PLT = 1039, IDC_PDF = 1040, IDC_DWG = 1041, IDC_OVG = 1042 };

    // context: the all-settings dialog holding the page; its configuration name goes to the plug-ins.
    CShowDWGSetDlg(AllSettingsContext& context, QWidget* parent);
};

class COtherSetDlg : public QDialog {
public:
    enum { IDD = 396, IDC_DWG_OUTPUT = 1041, IDC_PLT_OUTPUT = 1040, IDC_PDF_OUTPUT = 1060 };

    // context: the all-settings dialog, whose PLT and PDF pages' settings the buttons edit; null: the
    // current settings.
    COtherSetDlg(AllSettingsContext* context, QWidget* parent);
};
