/*
 * Shows four margins as editable texts in millimetres, with the printer's own margins below them
 * as plain text. The constructor puts the starting values both in the public fields and in the
 * edits, and accept() reads the edits back into the fields. After a cancel the fields therefore
 * still hold the starting values.
 */
#include "vantrel/settings/AddMarginDlg.h"

#include "platform/framework/ResourceString.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/LengthField.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Slots of the printer margins: left, right, bottom, top, each portrait then landscape.
enum { kLeft = 0, kRight = 2, kBottom = 4, kTop = 6 };

// Always a decimal point and two places, so 2.5 gives "2.50". accept() reads these texts back, so
// further decimals of a starting value are lost on OK even without an edit.
QString Millimetres(double value) { return QString::number(value, 'f', 2); }

}  // namespace

CAddMarginDlg::CAddMarginDlg(double left, double right, double top, double bottom,
                             const std::array<double, 8>& printerMargins, QWidget* parent)
    : QDialog(parent), m_dLeft(left), m_dRight(right), m_dTop(top), m_dBottom(bottom),
      m_top(dlgkit::Named(new QLineEdit(Millimetres(top)), IDC_TOP)),
      m_bottom(dlgkit::Named(new QLineEdit(Millimetres(bottom)), IDC_BOTTOM)),
      m_left(dlgkit::Named(new QLineEdit(Millimetres(left)), IDC_LEFT)),
      m_right(dlgkit::Named(new QLineEdit(Millimetres(right)), IDC_RIGHT))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("附加页边距"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const std::pair<const char*, QLineEdit*> edits[] = {{"上", m_top}, {"下", m_bottom}, {"左", m_left}, {"右", m_right}};
    int row = 0;
    for (const auto& [label, edit] : edits) {
        grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
        grid->addWidget(edit, row, 1);
        // The row advances only with the last cell, keeping label, edit and unit on one line.
        grid->addWidget(new QLabel(QStringLiteral("mm")), row++, 2);
    }
    layout->addLayout(grid);
    layout->addWidget(dlgkit::Named(new QLabel(PrinterMarginsText(printerMargins)), IDC_PRINTER));
    layout->addLayout(dlgkit::OkCancelRow(this));
}

QString CAddMarginDlg::PrinterMarginsText(const std::array<double, 8>& margins)
{
    QString text = CResourceString(
        40055, "竖放时页边距\t\t上:%0.2f mm\t\t下:%0.2f mm\n\t\t\t左:%0.2f mm\t\t右:%0.2f mm\n\n"
               "横放时页边距\t\t上:%0.2f mm\t\t下:%0.2f mm\n\t\t\t左:%0.2f mm\t\t右:%0.2f mm");
    QStringList values;
    // Follows the order of the placeholders, not of the slots: portrait takes 6, 4, 0, 2 and
    // landscape 7, 5, 1, 3.
    for (int turned : {0, 1})
        for (int slot : {kTop, kBottom, kLeft, kRight})
            values << Millimetres(margins[slot + turned]);
    // The values are formatted here; FormatText places texts.
    return FormatText(text.replace(QLatin1String("%0.2f"), QLatin1String("%s")), values);
}

void CAddMarginDlg::accept()
{
    m_dTop = LeadingNumber(m_top->text());
    m_dBottom = LeadingNumber(m_bottom->text());
    m_dLeft = LeadingNumber(m_left->text());
    m_dRight = LeadingNumber(m_right->text());
    // Comes last, so the fields are already up to date when the dialog reports its result.
    QDialog::accept();
}
