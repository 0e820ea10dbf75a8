#pragma once
// The device of a job a worker thread painted ahead: the run drives it like any job, but its pages paint
// nothing. EndDoc gives the complete painted file its target's name; an incomplete file, AbortDoc and
// destroying the device remove it, so no painted file outlives its job.
#include "vantrel/print/PdfPrinterProgram.h"
#include "vantrel/print/pdf/PdfPageDevice.h"

class CPaintedPdfDevice : public CPageDevice {
public:
    CPaintedPdfDevice(CPaintedJob job, CPdfPageDevice::OutputSource output, CPdfPageDevice::JobEnded ended);
    ~CPaintedPdfDevice() override;
    CPaintedPdfDevice(const CPaintedPdfDevice&) = delete;
    CPaintedPdfDevice& operator=(const CPaintedPdfDevice&) = delete;

    // False for a job its worker could not start, with no target or while a job runs.
    bool StartDoc(const QString& documentName, const QString& outputFile) override;
    bool ResetPage(const PrinterPaper& paper) override;
    // False past the pages the worker could begin, as the writing device's StartPage was there.
    bool StartPage() override;
    QPainter* Painter() override { return nullptr; }
    QPointF Dpi() const override;
    bool EndPage() override;
    bool EndDoc() override;
    void AbortDoc() override;

private:
    void finish(CPdfPageDevice::JobEnd end);

    CPaintedJob m_job;
    CPdfPageDevice::OutputSource m_output;
    CPdfPageDevice::JobEnded m_ended;
    QString m_target;  // empty outside the job
    int m_page = 0;
};
