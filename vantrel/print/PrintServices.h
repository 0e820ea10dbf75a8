#pragma once
// What the print run reaches outside the layout: the application's printer services, the page devices of
// printer, plot-file and other-PDF-printer jobs, the PDF printer program, the export progress dialog and
// the print log. The application installs them once; tests hand their own to a run.
#include <QDateTime>
#include <QString>
#include <functional>

struct CPrintInfo;
class CExportProgress;
class CPageDeviceSource;
class CPdfPrinterProgram;
class CPrinterPaperServices;

// One print-log row per window really printed: local time, the drawing's file, the window's output form.
using PrintLogWriter =
    std::function<void(const QDateTime& localTime, const QString& printName, const QString& printSize)>;

// The print options of a printer job that is not direct (its page range, print to file), on the printer
// named; false when the user cancels.
using PrintOptionsDialog = std::function<bool(CPrintInfo& info, const QString& printerName)>;

struct CPrintServices {
    CPrinterPaperServices* printers = nullptr;  // null: the installed PrinterPaperServices()
    CPageDeviceSource* devices = nullptr;       // kinds 0 to 2; null: such jobs cannot start
    CPdfPrinterProgram* pdfProgram = nullptr;   // kind 3; null: the program cannot be started
    CExportProgress* progress = nullptr;        // null: no progress dialog
    PrintLogWriter printLog;                    // empty: no print log
    PrintOptionsDialog printOptions;            // empty: every job prints directly
    std::function<void()> printLogWritten;      // waits until the rows handed over are in the log; empty: none wait
    std::function<void()> printLogRunEnded;     // a run's rows are all handed over: written now, without waiting
};

// The process's services (none installed at first).
CPrintServices& InstalledPrintServices();
// The printer services of `services`, else the installed PrinterPaperServices().
CPrinterPaperServices* PrintersOf(const CPrintServices& services);
