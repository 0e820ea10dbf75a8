#pragma once
// The in-process PDF printer program: each job of kind 3 is written by a CPdfPageDevice to the output the
// run set before the job, and answered by one event queued on the event loop.
#include "vantrel/print/PdfPrinterProgram.h"

#include <memory>

// The view's messages of the program's cycle.
constexpr int WM_OUTPUT_PDF_PRINT = 40654;   // a job's file is complete (also sent after a cancel)
constexpr int WM_OUTPUT_PDF_CLOSE = 40655;   // the view's own: ends the program's step
constexpr int WM_OUTPUT_PDF_FAILED = 40656;  // a job's file could not be written

class CPdfCreatorProgram : public CPdfPrinterProgram {
public:
    CPdfCreatorProgram();
    // Pending events are dropped; devices made by the program outlive it and still write their files.
    ~CPdfCreatorProgram() override;

    // False without an events sink. Starting again while started keeps the session and takes the new sink.
    bool Start(CPdfProgramEvents* events) override;
    // Folder and name of the file of the next job to start (StartDoc takes them; later calls name the
    // job after it).
    void SetOutput(const QString& folder, const QString& fileName) override;
    void Close() override;
    bool IsStarted() const override;

    // Kind 3 while started: a device writing to the set output; null otherwise. The printer name is not
    // used (the program has one printer).
    std::unique_ptr<CPageDevice> CreateDevice(int kind, const QString& printerName,
                                              const PrinterPaper& paper) override;

    // The full path the next job writes ("" when no output was set).
    QString OutputPath() const;

private:
    struct Link;
    std::shared_ptr<Link> m_link;
};
