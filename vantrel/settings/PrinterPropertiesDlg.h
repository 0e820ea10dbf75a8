#pragma once
// The properties of a printer (button 1160 "属性..."): its paper and its driver's settings, one list each,
// showing the choices in force. OK keeps the choices as the user's own options for that printer through the
// printer driver; the printer's own defaults stay as they are.
#include "vantrel/core/PrinterServices.h"

#include <QDialog>
#include <QList>

class QComboBox;

class CPrinterPropertiesDlg : public QDialog {
public:
    // `options` as the driver gives them ("PageSize" first); `paper` is the index of the "PageSize" choice
    // to show, -1 for the one in force.
    CPrinterPropertiesDlg(CPrinterDriver& driver, const QString& printer, const QList<PrinterOption>& options,
                          int paper, QWidget* parent);

    // The index of the "PageSize" choice made; -1 when the printer has no papers.
    int PaperIndex() const;
    // Stores the choices; when they cannot be stored, says why and stays open.
    void accept() override;

private:
    CPrinterDriver& m_driver;
    QString m_printer;
    QList<QComboBox*> m_lists;  // one a setting, named by its keyword
};
