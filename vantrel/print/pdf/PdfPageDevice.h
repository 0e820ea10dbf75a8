#pragma once
// A page device that writes one PDF per job through QPdfWriter: every page its own paper, no margins.
// The job is written under a name of its own ("VNTmp….part.pdf" beside the target, so the temporary-file
// clean-up removes what a crash left) and renamed to the target only when EndDoc completed it: nobody
// waiting for the target ever sees a half-written file.
#include "vantrel/print/PageDevice.h"

#include <QPainter>
#include <functional>
#include <memory>

class QIODevice;
class QPageLayout;
class QPdfWriter;

// Device pixels per inch. Finer than the finest precision a sheet is printed at (50 units per millimetre is
// 1270 per inch, where one unit is 0.02 mm and a one-pixel pen is 0.021 mm): the page's coordinates are reals
// anyway, the resolution only sizes cosmetic pens and what code rounds to whole pixels.
constexpr int kPdfDeviceResolution = 1200;

// The page of a paper: tenths of a millimetre, landscape (orientation 2) lies the paper's length across.
QPageLayout PdfPageLayout(const PrinterPaper& paper);

class CPdfPageDevice : public CPageDevice {
public:
    enum class JobEnd { Complete, Failed, Aborted };
    // The target of a job started with an empty output file, asked when the job starts.
    using OutputSource = std::function<QString()>;
    // Told once for each job that started, when it ends.
    using JobEnded = std::function<void(JobEnd)>;

    // A job's target: the output file StartDoc names, else the source's.
    static QString JobTarget(const QString& outputFile, const OutputSource& output);

    explicit CPdfPageDevice(const PrinterPaper& paper, OutputSource output = {}, JobEnded ended = {});
    // A job still running is dropped as failed: its partial file is removed.
    ~CPdfPageDevice() override;

    // False only when no target is known or a job is running. A target folder that cannot be written still
    // starts the job (its pages go nowhere) so that EndDoc reports the failure.
    bool StartDoc(const QString& documentName, const QString& outputFile) override;
    // Takes effect at the next StartPage; false (paper kept) for a paper without size.
    bool ResetPage(const PrinterPaper& paper) override;
    bool StartPage() override;
    QPainter* Painter() override;
    QPointF Dpi() const override;
    bool EndPage() override;
    bool EndDoc() override;
    void AbortDoc() override;

    // The file being written (empty outside a job or when it could not be created).
    QString PartialPath() const;

private:
    void finish(JobEnd end);

    PrinterPaper m_paper;
    OutputSource m_output;
    JobEnded m_ended;

    struct Job;
    std::unique_ptr<Job> m_job;
    QPainter m_painter;
};
