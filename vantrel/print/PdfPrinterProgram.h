#pragma once
// The PDF printer program of kind-3 print tasks: an in-process writer behind the event cycle of an outside
// PDF printer. The print run starts it, names each job's file before the job's pages, prints the job on a
// device the program makes, and goes on when the program reports the file.
#include "vantrel/print/PageDevice.h"

#include <QString>
#include <memory>

// The program's two events, delivered queued on the user-interface thread (never inside a call).
class CPdfProgramEvents {
public:
    virtual ~CPdfProgramEvents() = default;
    virtual void OnPdfReady() = 0;   // WM_OUTPUT_PDF_PRINT (40654): a job's file is complete
    virtual void OnPdfFailed() = 0;  // WM_OUTPUT_PDF_FAILED (40656): a job's file could not be written
};

// A job whose pages a worker thread painted ahead: its file, whether its device started it, the pages begun
// on it, and whether the file is complete (all pages painted, synced).
struct CPaintedJob {
    QString file;
    bool started = false;
    int pages = 0;
    bool complete = false;
};

// Every job that started (StartDoc succeeded on its device) is answered by exactly one event: ready when
// its file is complete, also after a cancel (the handler then sees the abort flag); failed when the file
// cannot be written. A job that cannot start sends nothing.
class CPdfPrinterProgram : public CPageDeviceSource {
public:
    // InitPDFCreator: connects and sends the events to `events` until Close; false when it cannot start.
    virtual bool Start(CPdfProgramEvents* events) = 0;
    // SetPDFOption: the folder and file name the coming job's file gets.
    virtual void SetOutput(const QString& folder, const QString& fileName) = 0;
    // The close of the step: disconnects; no event is delivered afterwards.
    virtual void Close() = 0;
    virtual bool IsStarted() const = 0;

    // Painting ahead: true when worker threads may paint the program's jobs before the run takes them.
    virtual bool PaintsAhead() const { return false; }
    // A device one worker thread drives on its own (callable on any thread): it writes the file StartDoc
    // names, replacing it, and tells nobody.
    virtual std::unique_ptr<CPageDevice> CreateWorkerDevice(const PrinterPaper& /*paper*/) { return nullptr; }
    // Kind 3 while started: the device of a job painted ahead into `job.file`. Its pages paint nothing; the
    // job starts, ends and is answered like any other, EndDoc giving the complete file the job's output name.
    virtual std::unique_ptr<CPageDevice> CreatePaintedDevice(const CPaintedJob& /*job*/) { return nullptr; }
};
