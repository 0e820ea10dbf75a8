#pragma once
// Dialog 1280 "附加页边距": the additional margins of one candidate paper, beside the printer's own.
#include <QDialog>
#include <array>

class QLineEdit;

class CAddMarginDlg : public QDialog {
public:
    enum { IDD = 1280, IDC_TOP = 1281, IDC_BOTTOM = 1283, IDC_LEFT = 1285, IDC_RIGHT = 1287, IDC_PRINTER = 1289 };

    // printerMargins: the paper's four slots (left, right, bottom, top) for portrait and landscape, as the
    // paper-info service stores them.
    CAddMarginDlg(double left, double right, double top, double bottom, const std::array<double, 8>& printerMargins,
                  QWidget* parent);

    double m_dLeft, m_dRight, m_dTop, m_dBottom;

    // The printer margins text (string 40055): top and bottom from the fourth and third slots, then left and
    // right, portrait then landscape.
    static QString PrinterMarginsText(const std::array<double, 8>& margins);

    void accept() override;

private:
    QLineEdit* m_top;
    QLineEdit* m_bottom;
    QLineEdit* m_left;
    QLineEdit* m_right;
};
