#pragma once
// The print set-up of the file menu (command 57606): the application's printer and its paper and
// orientation, chosen among the printers of the printer services and made the program's on OK.
#include "vantrel/settings/PrinterSelection.h"

#include <QDialog>

class QComboBox;
class QRadioButton;

class CPrintSetupDlg : public QDialog {
public:
    explicit CPrintSetupDlg(QWidget* parent);

    const CPrinterSelection& Selection() const { return m_selection; }
    void accept() override;

private:
    void ShowPapers();
    void OnPrinterChosen(int index);

    CPrinterSelection m_selection;
    int m_quality = 1;  // kept as the printer had it
    QComboBox* m_printer;
    QComboBox* m_paper;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
};
