#pragma once
// The printer and paper a settings page or dialog chooses: the printer lists, the configured printer found
// by prefix, the stored paper settled against the printer's papers, the paper list with its custom paper,
// and the number check of typed sizes. Plain logic over the printer queries; the widgets show its state.
#include "vantrel/core/PrinterServices.h"

#include <QList>
#include <QStringList>

class CPrinterSelection {
public:
    // The text a list shows when there is nothing to choose ("<无>").
    static QString NoneText();

    // The printer list (sorted, as the printer chooser sorts) and the PDF printers (names holding "PDF" in
    // any case, in the printers' order).
    static QStringList SortedPrinters(const QStringList& printers);
    static QStringList PdfPrinters(const QStringList& printers);
    // The first entry that starts with the name, ignoring case; -1 for none.
    static int FindByPrefix(const QStringList& entries, const QString& name);
    // A typed width or length: digits, one ".", and a sign only in front; empty passes.
    static bool IsNumberText(const QString& text);

    // The configured printer in the list, else the system's default; none: the printer is NoneText().
    // Returns the list the chooser shows (with NoneText() when nothing was found) and sets the selection.
    QStringList SelectPrinter(const QString& configured, const QStringList& printers, const QString& systemDefault,
                              int& selected);
    // Settles the stored paper against the printer's papers, then fills the paper list.
    void SettlePaper();
    // The paper list of the printer; preset: the user chose another printer (the custom paper then takes
    // the printer's largest size).
    void FillPaperList(bool preset);
    // A printer chosen by the user (an empty text or NoneText() only empties the printer name); true when
    // its paper list was filled again. The paper stays when the printer has its size, else the printer's
    // default paper is taken; the custom paper stays custom.
    bool ChoosePrinter(const QString& text);
    // A paper list entry chosen by the user.
    void SelectPaper(int index);
    // The custom size fields are enabled only for the custom paper.
    bool SizeEditable() const;

    QString m_strPrinter;
    int m_nPaperId = 0;
    QString m_strPaperName;
    int m_nWidth = 0, m_nLength = 0;  // tenths of a millimetre
    QList<PrinterPaperEntry> m_papers;  // the paper list's entries
    int m_nSelectedPaper = -1;

private:
    void TakeMaxCustomSize();
    void KeepOrDefaultPaper();
};
