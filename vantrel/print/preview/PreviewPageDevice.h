#pragma once
// The page device of the print preview: each page is recorded as a picture in the printer's device pixels,
// with the page's paper, so the preview view can show it at any zoom. A preview writes no print-log rows
// and meters no progress.
#include "vantrel/print/PageDevice.h"

#include <QPainter>
#include <QPicture>
#include <optional>
#include <vector>

struct CPreviewPage {
    PrinterPaper paper;
    QSizeF size;     // the physical page, device pixels
    QPointF origin;  // the printable area's corner, device pixels; the picture's origin
    QPointF dpi;
    QPicture picture;
};

class CPreviewPageDevice : public CPageDevice {
public:
    // Without the printer's device caps a page is the paper itself, all printable, at this resolution.
    static constexpr double kFallbackDpi = 300;

    explicit CPreviewPageDevice(const PrinterPaper& paper);

    // The page set-up in force from the next StartPage: the paper and what the printer's device context
    // tells of it.
    void SetPage(const PrinterPaper& paper, const std::optional<PrinterDeviceCaps>& caps);

    bool StartDoc(const QString& documentName, const QString& outputFile) override;
    // Keeps the resolution of the set-up in force; the page is the paper, all printable.
    bool ResetPage(const PrinterPaper& paper) override;
    bool StartPage() override;
    QPainter* Painter() override { return m_painter.isActive() ? &m_painter : nullptr; }
    QPointF Dpi() const override { return m_setup.dpi; }
    bool EndPage() override;
    bool EndDoc() override { return true; }
    void AbortDoc() override;
    bool IsPreview() const override { return true; }

    std::vector<CPreviewPage>& Pages() { return m_pages; }

private:
    CPreviewPage m_setup;  // the set-up of coming pages (its picture unused)
    std::vector<CPreviewPage> m_pages;
    QPainter m_painter;
};
