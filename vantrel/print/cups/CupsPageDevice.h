#pragma once
// The page device of printer jobs and other-PDF-printer jobs on a CUPS queue, and the source that makes
// every job's device of kinds 0 to 2. The pages are rendered as one PDF (QPdfWriter: the exact paper of
// each page, vector output at the queue's resolution) and sent as one CUPS job when the job ends, titled
// with the document name and with the job's paper as its media (none when its pages differ in paper: each
// page keeps its own); the job has printed once the server completed it. A cancelled job never reaches the
// queue.
#include "vantrel/print/cups/PrinterCatalog.h"
#include "vantrel/print/PageDevice.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <algorithm>
#include <memory>

class CCupsPageDevice : public CPageDevice {
public:
    // Null when the catalog cannot open the queue.
    static std::unique_ptr<CCupsPageDevice> Create(CPrinterCatalog& catalog, const QString& queue,
                                                   const PrinterPaper& paper);
    ~CCupsPageDevice() override;

    // With an output file the job's PDF is written there (print to file) and nothing goes to the queue.
    // Sent as the job's copies; a print to file holds each page once.
    void SetCopies(int copies) override { m_copies = std::clamp(copies, 1, 999); }
    bool StartDoc(const QString& documentName, const QString& outputFile) override;
    bool ResetPage(const PrinterPaper& paper) override;
    bool StartPage() override;
    QPainter* Painter() override { return m_painter.isActive() ? &m_painter : nullptr; }
    QPointF Dpi() const override { return {m_dpi, m_dpi}; }
    bool EndPage() override;
    bool EndDoc() override;
    void AbortDoc() override;

    // The CUPS id of the job sent by EndDoc; 0 before, and for a print to file.
    int JobId() const { return m_jobId; }
    QString SentJob() const override;

private:
    CCupsPageDevice(CPrinterCatalog& catalog, const QString& queue, const PrinterPaper& paper, double dpi);
    bool Submit();
    bool Completed() const;
    void Close();

    CPrinterCatalog& m_catalog;
    QString m_queue;
    PrinterPaper m_paper;
    double m_dpi;
    QString m_title, m_outputFile, m_media;
    int m_quality = 1;
    int m_copies = 1;
    std::unique_ptr<QTemporaryFile> m_pdf;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    bool m_pageOpen = false;
    bool m_mixedMedia = false;  // a page's media differs from the first page's
    int m_jobId = 0;
};

// The devices of kinds 0 to 2: plot-file jobs (kind 1), and any job on the plot-file printer, paint on the
// plot-file device; printer and other-PDF-printer jobs on a CUPS queue on the CUPS device. The PDF
// writer's names and kind 3 are not this source's (null).
class CPrinterPageDeviceSource : public CPageDeviceSource {
public:
    explicit CPrinterPageDeviceSource(CPrinterCatalog& catalog) : m_catalog(catalog) {}
    // The colour mode of plot files (the print settings' values: 0 black, 1 colour, 2 greyscale).
    void SetColorMode(int mode) override { m_colorMode = mode; }
    std::unique_ptr<CPageDevice> CreateDevice(int kind, const QString& printerName,
                                              const PrinterPaper& paper) override;

private:
    CPrinterCatalog& m_catalog;
    int m_colorMode = 1;
};
