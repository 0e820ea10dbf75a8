/*
 * Opens a PDF as a drawing document with one view port for each page that has a size. The view
 * ports share a single opened file and take its lock before painting or reading words. Pages are
 * measured in points from the top, view ports in millimetres from the bottom, so both paths scale
 * and flip y.
 */
#include "platform/plugins/PdfReader.h"

#include "platform/framework/Progress.h"
#include "platform/plugins/PdfFile.h"
#include "platform/plugins/SceneDocument.h"

#include <QPainter>
#include <mutex>

HL_IMPLEMENT_RUNTIMECLASS(CPDFViewPort, CViewPort, nullptr)

namespace plugins {

// One opened document shared by the file's view ports, used by one thread at a time.
struct PdfSource {
    // Held around each use of `document` by a view port; readPdf goes without it because no view
    // port is in use yet.
    std::mutex lock;
    std::unique_ptr<PdfFile> document;
};

}  // namespace plugins

namespace {

// Millimetres in a point, 72 to the inch: 595 points are about 209.9 mm.
constexpr double kPointMm = 25.4 / 72;

}  // namespace

CPDFViewPort::CPDFViewPort(std::shared_ptr<plugins::PdfSource> source, int page, const plugins::FoundFrame& frame)
    : m_source(std::move(source)), m_page(page)
{
    m_frame = {frame.outer.left(), frame.outer.bottom(), frame.outer.right(), frame.outer.top()};
    m_innerFrame = {frame.inner.left(), frame.inner.bottom(), frame.inner.right(), frame.inner.top()};
    m_strFormName = frame.formName;
    m_paperSize = {frame.paperSize.width(), frame.paperSize.height()};
}

void CPDFViewPort::Paint(QPainter& painter, const QTransform& toDevice, const CPaintOptions& options) const
{
    if (!m_source || (options.context && options.context->IsCanceled()))
        return;
    std::lock_guard guard(m_source->lock);
    // Page points (y downwards from the top) to the view port's millimetres (y upwards).
    const QTransform pageToMm(kPointMm, 0, 0, -kPointMm, 0, m_paperSize.cy);
    painter.save();
    // Applied from left to right: points to millimetres, then to the device, then whatever
    // transform the painter already had.
    painter.setTransform(pageToMm * toDevice, true);
    m_source->document->render(m_page, painter);
    painter.restore();
}

QList<CDrawingText> CPDFViewPort::Texts() const
{
    QList<CDrawingText> out;
    if (!m_source)
        return out;
    std::lock_guard guard(m_source->lock);
    // Each text is placed at the lower left corner of its word's box: a bottom edge 72 points down
    // a 297 mm page gives y = 271.6.
    for (const plugins::PdfWord& word : m_source->document->words(m_page))
        out.append({word.text, QPointF(word.box.left() * kPointMm, m_paperSize.cy - word.box.bottom() * kPointMm)});
    return out;
}

namespace plugins {

CDrawingDoc* readPdf(const QString& path, const FrameFinder& finder)
{
    auto source = std::make_shared<PdfSource>();
    // Opened before the document is allocated, so a refused file leaves nothing to free.
    source->document = openPdf(path);
    auto* doc = new CDrawingDoc;
    doc->SetFileName(path);
    const int pages = source->document->pageCount();
    for (int i = 0; i < pages; ++i) {
        const QSizeF points = source->document->pageSize(i);
        // A page that cannot be read gets no view port, but the later ones keep their own index
        // for painting and labels.
        if (points.isEmpty())
            continue;
        auto* viewPort = new CPDFViewPort(source, i, finder.pageFrame(points * kPointMm));
        viewPort->m_strLabel = viewPortLabel(path, i, pages);
        doc->AddViewPort(HlSmartPtr<CViewPort>(viewPort));
    }
    return doc;
}

}  // namespace plugins
