#pragma once
// One print job of the layout's print run: its kind, printer, paper and sheets, and for file jobs the final
// and temporary paths of its file.
#include "platform/framework/InforObject.h"
#include "vantrel/core/PrinterServices.h"
#include "vantrel/layout/export/OutputNaming.h"

#include <QList>
#include <QString>
#include <map>

class CDiggerContex;
class PrintSheet;

enum PrintTaskKind : int {
    kPrintTaskPrinter = 0,     // layout print on a printer
    kPrintTaskPlotFile = 1,    // the printer driver writes a plot file
    kPrintTaskOtherPdf = 2,    // a PDF printer other than "PDFCreator"
    kPrintTaskPdfProgram = 3,  // the PDF printer program ("PDFCreator" or no name)
};

class CPrintTask {
public:
    PrintTaskKind m_nKind = kPrintTaskPrinter;
    int m_nPaperIndex = -1;  // into the candidate papers; -1 the print settings' own paper
    QString m_strPrinterName;
    QList<PrintSheet*> m_sheets;  // the job's pages in order; owned by the layout's sheet list
    QString m_strOutputFolder;
    QString m_strOutputFileName;
    OutputFileNames m_outputNames;  // the names the file may take when another file takes its name first
    QString m_strTempFolder;
    QString m_strTempFileName;

    // Drawing windows in all rows of all sheets.
    int GetDrawingCount() const;
    // The first window of the first non-empty row; the null id when there is none.
    CInforDbObjectID GetDrawingAt() const;
    // The drawing files the job's windows show: their sizes together, and the largest of those read again
    // for output (released drawings; 0 when none is).
    struct FileBytes {
        qint64 total = 0;
        qint64 largestReadAgain = 0;
    };
    FileBytes DrawingFileBytes() const;
    // Final folder and name by the naming rule of the task's kind (print settings for plot files, PDF
    // settings for PDF jobs: the context's store's, else the user defaults), the output folder created
    // (one level), and a free "VNTmp…" temporary name in the output temporary folder. 0, or -1 when the
    // task has no sheet or no window, is of another kind, or its folder cannot be created; a failed naming
    // leaves every path empty. `taskTitle` names a whole-task file whose pattern is empty.
    int PrepareOutputPaths(CDiggerContex* context, const QString& taskTitle);

    // The paper of sheet `index` of the job (SheetPaper), worked out once: working it out may turn the
    // sheet, so a run that plans its pages ahead gets the same papers when it prints them.
    PrinterPaper SheetPaperAt(int index, int paperCode, bool printerCanTurn, int quality);

    // "folder/name"; empty paths join to "/", which is no regular file, so nothing is ever moved for them.
    QString FinalPath() const { return m_strOutputFolder + QLatin1Char('/') + m_strOutputFileName; }
    QString TempPath() const { return m_strTempFolder + QLatin1Char('/') + m_strTempFileName; }

private:
    std::map<int, PrinterPaper> m_papers;
};
