#pragma once
// Dialog 173 "输入数据": edits the common characters of the tolerance dialog.
#include "symbrel/SymbrelExport.h"

#include <QDialog>

class QLineEdit;

namespace symbrel {

class SYMBREL_EXPORT CCommonCharDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 173, IDC_CHARS = 1002, IDC_LABEL = 1029 };

    // The string is written back only by an accepted OK.
    CCommonCharDlg(QString& chars, QWidget* parent = nullptr);

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString& m_chars;
    QLineEdit* m_edit = nullptr;
    bool m_placed = false;
};

}  // namespace symbrel
