#include "platform/plugins/PdfReader.h"

#include "platform/framework/Progress.h"
#include "platform/plugins/AcceptError.h"
#include "platform/plugins/SceneDocument.h"

#include <QPainter>
#include <mutex>
#include <poppler-qt6.h>

HL_IMPLEMENT_RUNTIMECLASS(CPDFViewPort, CViewPort, nullptr)

namespace plugins {

// One opened document shared by the file's view ports; poppler documents are used by one thread at a time.
struct PdfSource {
    std::mutex lock;
    std::unique_ptr<Poppler::Document> document;
};

}  // namespace plugins

namespace {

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
    std::unique_ptr<Poppler::Page> page = m_source->document->page(m_page);
    if (!page)
        return;
    // Page points (y downwards from the top) to the view port's millimetres (y upwards).
    const QTransform pageToMm(kPointMm, 0, 0, -kPointMm, 0, m_paperSize.cy);
    painter.save();
    painter.setTransform(pageToMm * toDevice, true);
    page->renderToPainter(&painter, 72, 72, -1, -1, -1, -1, Poppler::Page::Rotate0);
    painter.restore();
}

QList<CDrawingText> CPDFViewPort::Texts() const
{
    QList<CDrawingText> out;
    if (!m_source)
        return out;
    std::lock_guard guard(m_source->lock);
    std::unique_ptr<Poppler::Page> page = m_source->document->page(m_page);
    if (!page)
        return out;
    for (const std::unique_ptr<Poppler::TextBox>& box : page->textList()) {
        const QRectF r = box->boundingBox();
        out.append({box->text(), QPointF(r.left() * kPointMm, m_paperSize.cy - r.bottom() * kPointMm)});
    }
    return out;
}

namespace plugins {

CDrawingDoc* readPdf(const QString& path, const FrameFinder& finder)
{
    // Poppler's complaints about damaged files would go to the standard error of the program; the reader
    // reports what matters itself.
    static const bool quiet = (Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant()), true);
    (void)quiet;
    auto source = std::make_shared<PdfSource>();
    source->document = Poppler::Document::load(path);
    if (!source->document)
        throw AcceptError(QStringLiteral("无法解析PDF文件"));
    if (source->document->isLocked())
        throw AcceptError(QStringLiteral("PDF文件已加密"));
    source->document->setRenderBackend(Poppler::Document::QPainterBackend);
    source->document->setRenderHint(Poppler::Document::Antialiasing, true);
    source->document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    auto* doc = new CDrawingDoc;
    doc->SetFileName(path);
    const int pages = source->document->numPages();
    for (int i = 0; i < pages; ++i) {
        std::unique_ptr<Poppler::Page> page = source->document->page(i);
        if (!page)
            continue;
        const QSizeF points = page->pageSizeF();
        auto* viewPort = new CPDFViewPort(source, i, finder.pageFrame(points * kPointMm));
        viewPort->m_strLabel = viewPortLabel(path, i, pages);
        doc->AddViewPort(HlSmartPtr<CViewPort>(viewPort));
    }
    return doc;
}

}  // namespace plugins
