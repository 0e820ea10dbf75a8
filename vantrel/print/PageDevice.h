#pragma once
// The page device a print job paints on, and the source that makes one for the application's printer.
// The print run drives every kind of job (printer queue, plot file, PDF printer) through this one loop:
// StartDoc, then per page ResetPage (the per-page paper), StartPage, painting, EndPage, then EndDoc, or
// AbortDoc after a cancel.
#include "platform/framework/OutputJob.h"
#include "vantrel/core/PrinterServices.h"

#include <QPointF>
#include <QString>
#include <memory>

class QPainter;

class CPageDevice {
public:
    virtual ~CPageDevice() = default;

    // The copies of the coming job (before StartDoc); a device that prints files makes one.
    virtual void SetCopies(int /*copies*/) {}
    // Starts the job titled `documentName`; `outputFile` non-empty prints to that file (the print-to-file
    // of the job), empty prints to the device's own destination. False when the job cannot start.
    virtual bool StartDoc(const QString& documentName, const QString& outputFile) = 0;
    // The paper of the coming pages (tenths of a millimetre, orientation 1 portrait, 2 landscape). A device
    // that cannot change its paper keeps the old one and answers false; callers ignore that.
    virtual bool ResetPage(const PrinterPaper& paper) = 0;
    virtual bool StartPage() = 0;
    // The painter of the current page, device pixels with the origin at the printable area's top-left;
    // valid between StartPage and EndPage.
    virtual QPainter* Painter() = 0;
    // LOGPIXELSX and LOGPIXELSY of the device.
    virtual QPointF Dpi() const = 0;
    virtual bool EndPage() = 0;
    // Ends the job; false when its output could not be completed.
    virtual bool EndDoc() = 0;
    // Drops the job after a cancel.
    virtual void AbortDoc() = 0;
    // The job as its destination names it once EndDoc sent it (a CUPS job "<queue>-<id>"), for the
    // reports of a job that failed there; empty when nothing was sent.
    virtual QString SentJob() const { return {}; }
    // A preview pages on screen: no print-log rows, no progress.
    virtual bool IsPreview() const { return false; }

    // What the drawings' readers share between the pages of this job (tables looked up, warnings given once).
    COutputJob& Job() { return m_job; }

private:
    COutputJob m_job;
};

// Makes the device of one job on the printer the application has selected (ChangePrinter, with the paper
// SetPrinterPaperInfo set). `kind` is the print task kind (0 printer, 1 plot file, 2 other PDF printer,
// 3 the PDF printer program). Null when no device can be made.
class CPageDeviceSource {
public:
    virtual ~CPageDeviceSource() = default;
    virtual std::unique_ptr<CPageDevice> CreateDevice(int kind, const QString& printerName,
                                                      const PrinterPaper& paper) = 0;
    // The colour mode of the coming jobs (the settings' values: 0 black, 1 colour, 2 greyscale), for the
    // devices that choose their own pens (plot files); the others draw the colours they are given.
    virtual void SetColorMode(int /*mode*/) {}
};
