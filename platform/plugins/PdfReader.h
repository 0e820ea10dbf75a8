#pragma once
// PDF files through the PDF reader module (PdfFile.h): every page is one view port at 1:1 (millimetres,
// y upwards, origin at the page's lower-left corner), painted as vectors through the reader's QPainter back
// end so print and PDF output keep the drawing sharp. The words of a page are its texts for information extraction.
#include "platform/plugins/FrameFinder.h"
#include "platform/framework/DrawingDoc.h"

#include <memory>

namespace plugins {
struct PdfSource;
}

class CPDFViewPort : public CViewPort {
    HL_DECLARE_DYNAMIC(CPDFViewPort)
public:
    CPDFViewPort(std::shared_ptr<plugins::PdfSource> source, int page, const plugins::FoundFrame& frame);
    void Paint(QPainter& painter, const QTransform& toDevice, const CPaintOptions& options) const override;
    QList<CDrawingText> Texts() const override;

private:
    std::shared_ptr<plugins::PdfSource> m_source;
    int m_page = 0;
};

namespace plugins {

// Throws AcceptError for a file poppler cannot open or a locked one.
CDrawingDoc* readPdf(const QString& path, const FrameFinder& finder);

}  // namespace plugins
