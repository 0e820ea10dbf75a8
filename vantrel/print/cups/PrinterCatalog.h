#pragma once
// The one printer catalog of the program: CUPS queues, the PDF writer under its built-in names and the
// plot-file printer, behind the printer services' driver interface. It holds the application's printer
// (its name and the paper its driver accepted), as the framework's printer blocks did.
#include "vantrel/core/PrinterServices.h"
#include "vantrel/print/cups/CupsQueue.h"

#include <QMap>
#include <memory>

// The printer that plot-file jobs name when no plotter queue exists: any paper, no unprintable margins.
inline constexpr QLatin1StringView kPlotterPrinterName{"Vantrel HPGL/2 Plotter"};

// A paper as a queue takes it: what the driver made of the request, its media and printable area.
struct AcceptedPaper {
    PrinterPaper paper;  // the request with the size and number the queue accepted
    QString media;       // the media option of a job on it
    QSizeF sizePt;       // portrait width and length
    PaperBands bands;    // of the portrait page, points
};

class CPrinterCatalog : public CPrinterDriver {
public:
    // `pdfWriter` serves "PDFCreator" (ignoring case) and the empty name; null: those cannot be opened.
    explicit CPrinterCatalog(CPrinterDriver* pdfWriter = nullptr);
    // Queues from `queues` in place of the CUPS server (tests).
    CPrinterCatalog(std::unique_ptr<CQueueReader> queues, CPrinterDriver* pdfWriter);
    ~CPrinterCatalog() override;

    // The printers to choose from: the CUPS queues, then the plot-file printer, then "PDFCreator" when the
    // PDF writer is installed.
    QStringList Printers();

    bool HasDefaultPrinter() const override;
    bool OpenPrinter(const QString& name) override;
    void SelectPrinter(const QString& name) override;
    int OrientationCapability(const QString& name) override;
    std::optional<PrinterDeviceCaps> DeviceCaps(const QString& name, const PrinterPaper& paper) override;
    QSize LargestPaper(const QString& name) override;
    QSize SmallestPaper(const QString& name) override;
    PrinterPaper MergePaper(const PrinterPaper& paper) override;
    QStringList PrinterNames() override { return Printers(); }
    // CUPS's default destination.
    QString DefaultPrinterName() override { return m_queues->DefaultQueue(); }
    // A queue's device URI; the plot-file printer's is "file:".
    std::optional<QString> Port(const QString& name) override;
    // The listed papers with their numbers (PaperForms.h), names and sizes.
    std::optional<QList<PrinterPaperEntry>> Papers(const QString& name) override;
    // The queue's default paper, or the paper of the user's own options.
    std::optional<PrinterPaperEntry> DefaultPaper(const QString& name) override;
    // "PageSize" (the listed papers by media name) and the PPD's settings, the user's own choices laid over
    // the queue's defaults.
    std::optional<QList<PrinterOption>> Options(const QString& name) override;
    // Kept in the registry store (PrinterUserOptions.h); every choice must be one Options offers.
    bool SetUserOptions(const QString& name, const QMap<QString, QString>& choices, QString& error) override;
    // The user's own options a job on the queue takes, the paper left to the job.
    QMap<QString, QString> JobOptions(const QString& name);

    // The application's printer; empty also while none is selected (see HasSelection).
    QString CurrentPrinter() const override { return m_current; }
    bool HasSelection() const { return m_selected; }
    PrinterPaper CurrentPaper() const override { return m_paper; }
    // The printer's queue description (the plot-file printer's too); null for the PDF writer's names and
    // for printers that cannot be opened.
    const QueueDescription* Queue(const QString& name);
    // What the queue makes of a paper request: a listed paper by its number (an unknown number gives the
    // queue's default paper); a user size (256) within the queue's range, clipped to it, on the listed
    // paper of that size when there is one; without user sizes the smallest listed paper holding it, else
    // the largest.
    static AcceptedPaper Accept(const QueueDescription& queue, const PrinterPaper& paper);
    // The CUPS "print-quality" value of a quality code: 0 high (5), 2 draft (3), any other normal (4).
    static int CupsPrintQuality(int quality);

private:
    CPrinterDriver* Delegate(const QString& name) const;
    std::optional<QueueDescription> ReadQueue(const QString& name);

    std::unique_ptr<CQueueReader> m_queues;
    CPrinterDriver* m_pdfWriter;
    QMap<QString, QueueDescription> m_read;
    bool m_selected = false;  // the empty name is a printer of its own (the PDF writer)
    QString m_current;
    PrinterPaper m_paper;
};
