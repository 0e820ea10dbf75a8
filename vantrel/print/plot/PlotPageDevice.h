#pragma once
// The page device of plot-file jobs: the job's pages go as HP-GL/2 into one file, a page per sheet. The
// file is written under a name of its own ("VNTmp….plt") beside the target and renamed to the target when
// complete, so whoever waits for the target never sees a partial file; a cancelled job leaves nothing.
#include "platform/canvas/HpglDevice.h"
#include "vantrel/print/PageDevice.h"

#include <QPainter>
#include <QFile>
#include <memory>

class CPlotPageDevice : public CPageDevice {
public:
    // `printers` gives the page of the named printer for each paper (its physical size and the corner of
    // its printable area, where the page origin goes), as that printer's driver would; a printer it does
    // not know gives the paper itself with the origin at its corner.
    CPlotPageDevice(CPrinterDriver& printers, const QString& printerName, const PrinterPaper& paper,
                    canvas::HpglDevice::ColorMode mode);
    ~CPlotPageDevice() override;

    // Needs an output file: a plot file has no other destination.
    bool StartDoc(const QString& documentName, const QString& outputFile) override;
    bool ResetPage(const PrinterPaper& paper) override;
    bool StartPage() override;
    QPainter* Painter() override { return m_painter.isActive() ? &m_painter : nullptr; }
    QPointF Dpi() const override;
    bool EndPage() override;
    bool EndDoc() override;
    void AbortDoc() override;

private:
    struct Page {
        QSizeF sizeMM;
        QPointF originMM;
    };
    Page PageOf(const PrinterPaper& paper) const;
    void Close();

    CPrinterDriver& m_printers;
    QString m_printerName;
    Page m_page;
    canvas::HpglDevice m_device;
    QPainter m_painter;
    std::unique_ptr<QFile> m_partial;
    QString m_target;
    bool m_pageOpen = false;
};
