// The PDF reader module: PDF files through poppler, loaded by the program on its first PDF (PdfModule.cpp).
#include "platform/plugins/PdfFile.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPicture>
#include <poppler-qt6.h>

namespace {

class PopplerPdfFile final : public plugins::PdfFile {
public:
    explicit PopplerPdfFile(std::unique_ptr<Poppler::Document> document) : m_document(std::move(document))
    {
        m_document->setRenderBackend(Poppler::Document::QPainterBackend);
        m_document->setRenderHint(Poppler::Document::Antialiasing, true);
        m_document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    }

    int pageCount() const override { return m_document->numPages(); }

    QSizeF pageSize(int page) const override
    {
        const std::unique_ptr<Poppler::Page> p = m_document->page(page);
        return p ? p->pageSizeF() : QSizeF();
    }

    // Poppler's QPainter back end sets the world transform of the painter it draws with, so whatever mapping
    // the caller chose would be lost: the page is recorded as a picture, whose transforms replay relative to
    // the painter's own, and played under it. A picture scales what it replays by the device's resolution
    // against its own; that scaling is taken back, so one unit stays one point of the caller's mapping.
    void render(int page, QPainter& painter) const override
    {
        const std::unique_ptr<Poppler::Page> p = m_document->page(page);
        if (!p)
            return;
        QPicture picture;
        {
            QPainter recorder(&picture);
            p->renderToPainter(&recorder, 72, 72, -1, -1, -1, -1, Poppler::Page::Rotate0);
        }
        const QPaintDevice* device = painter.device();
        painter.save();
        painter.scale(double(picture.logicalDpiX()) / device->logicalDpiX(),
                      double(picture.logicalDpiY()) / device->logicalDpiY());
        picture.play(&painter);
        painter.restore();
    }

    QList<plugins::PdfWord> words(int page) const override
    {
        QList<plugins::PdfWord> out;
        if (const std::unique_ptr<Poppler::Page> p = m_document->page(page))
            for (const std::unique_ptr<Poppler::TextBox>& box : p->textList())
                out.append({box->text(), box->boundingBox()});
        return out;
    }

private:
    std::unique_ptr<Poppler::Document> m_document;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) plugins::PdfFile* vantrelOpenPdf(const QString& path, QString& reason)
{
    static_assert(std::is_same_v<decltype(&vantrelOpenPdf), plugins::OpenPdfFunction>);
    // Poppler's complaints about damaged files would go to the standard error of the program; the reader
    // reports what matters itself.
    static const bool quiet = (Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant()), true);
    (void)quiet;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document) {
        reason = QStringLiteral("无法解析PDF文件");
        return nullptr;
    }
    if (document->isLocked()) {
        reason = QStringLiteral("PDF文件已加密");
        return nullptr;
    }
    return new PopplerPdfFile(std::move(document));
}
