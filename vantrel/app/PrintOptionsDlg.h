#pragma once
// The print options of a printer job (1538) that does not print directly: all pages or a range of them,
// the number of copies, and printing to a file. The print run asks once per printer while "允许设置打印页面的范围及份数" is set.
#include <QDialog>

struct CPrintInfo;
class QCheckBox;
class QRadioButton;
class QSpinBox;

class CPrintOptionsDlg : public QDialog {
public:
    enum { IDD = 1538, IDC_PRINT_TO_FILE = 1040, IDC_ALL = 1056, IDC_PAGES = 1058, IDC_FROM = 1152, IDC_TO = 1153,
           IDC_COPIES = 1154 };

    CPrintOptionsDlg(CPrintInfo& info, const QString& printerName, QWidget* parent = nullptr);
    void accept() override;

private:
    CPrintInfo& m_info;
    QRadioButton* m_all;
    QRadioButton* m_pages;
    QSpinBox* m_from;
    QSpinBox* m_to;
    QSpinBox* m_copies;
    QCheckBox* m_toFile;
};
