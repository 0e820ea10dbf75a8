#pragma once
// The in-process PDF printer program: each job of kind 3 is written by a CPdfPageDevice to the output the
// run set before the job, and answered by one event queued on the event loop (the run's messages
// WM_OUTPUT_PDF_PRINT and WM_OUTPUT_PDF_FAILED, numbered in CPrintRun).
#include "vantrel/print/PdfPrinterProgram.h"

#include <functional>
#include <memory>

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

    // Jobs may be painted ahead: worker devices are plain PDF writers; a painted job's device takes its
    // target and answers the job as CreateDevice's do.
    bool PaintsAhead() const override { return true; }
    std::unique_ptr<CPageDevice> CreateWorkerDevice(const PrinterPaper& paper) override;
    std::unique_ptr<CPageDevice> CreatePaintedDevice(const CPaintedJob& job) override;

    // The full path the next job writes ("" when no output was set).
    QString OutputPath() const;

private:
    struct Link;
    // The target and end of a job started in this session.
    struct JobLink;
    JobLink Job() const;
    std::shared_ptr<Link> m_link;
};
