// pellion-render [--size WxH] [--page N] INPUT OUTPUT.png
// Opens INPUT as the browse control does, fits the page into the image and draws it through the document the
// control opened it in: the base document's OnDraw, or the raster document's Draw for pictures.
#include "pellion/ControlDocuments.h"
#include "pellion/PellionModule.h"
#include "platform/canvas/DeviceContext.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

using pellion::CControlDocuments;

namespace {

// Scale and origin that centre a page of pw x ph in an image of w x h pixels, 4 pixels kept free around it.
struct Fit {
    double scale, x, y;
};

Fit FitPage(double pw, double ph, int w, int h)
{
    const double z = pw > 0 && ph > 0 ? std::min((w - 8) / pw, (h - 8) / ph) : 1.0;
    return {z, (w - pw * z) / 2, (h - ph * z) / 2};
}

// The page (1-based, or as opened) of the base document, fitted; what it says of the page.
struct Drawn {
    int page, pages;
    double scale;
};

Drawn DrawBase(pellion::COvBaseDoc& doc, std::optional<int> page, QPainter& painter)
{
    if (page)
        doc.m_nCurrentPage = std::clamp(*page, 1, std::max(1, doc.m_nPageCount));
    const osd::FloatRect r = doc.GetPageRect();
    const Fit fit = FitPage(std::fabs(double(r.right) - r.left), std::fabs(double(r.top) - r.bottom),
                            painter.device()->width(), painter.device()->height());
    doc.m_fScale = float(fit.scale);
    doc.m_fOriginX = float(fit.x);
    doc.m_fOriginY = float(fit.y);
    canvas::DeviceContext dc(painter);
    doc.OnDraw(dc);
    return {doc.m_nCurrentPage, doc.m_nPageCount, fit.scale};
}

// A picture's page (1-based, or the first), fitted.
Drawn DrawRaster(pellion::COvImageDoc& doc, std::optional<int> page, QPainter& painter)
{
    if (page)
        doc.SelectPage(std::clamp(*page, 1, std::max(1, doc.PageCount())) - 1);
    const Fit fit = FitPage(doc.ImageWidth(), doc.ImageHeight(), painter.device()->width(), painter.device()->height());
    doc.Scale() = float(fit.scale);
    doc.Origin() = QPointF(fit.x, fit.y);
    canvas::DeviceContext dc(painter);
    doc.Draw(dc);
    return {doc.CurrentPage() + 1, doc.PageCount(), fit.scale};
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"size", "Image size.", "WxH", "1200x850"});
    parser.addOption({"page", "Page number (1-based).", "N"});
    parser.addPositionalArgument("input", "Document to draw.");
    parser.addPositionalArgument("output", "PNG file to write.");
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const QStringList size = parser.value("size").split('x');
    if (args.size() != 2 || size.size() != 2 || size[0].toInt() < 16 || size[1].toInt() < 16) {
        std::fputs("usage: pellion-render [--size WxH] [--page N] INPUT OUTPUT.png\n", stderr);
        return 2;
    }
    CControlDocuments docs;
    if (!docs.OpenDocument(args[0], 0)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qUtf8Printable(args[0]), qUtf8Printable(docs.m_strLastError));
        return 1;
    }
    const std::optional<int> page = parser.isSet("page") ? std::optional(parser.value("page").toInt()) : std::nullopt;
    const osd::COLORREF background = docs.EffectiveBackground();
    docs.m_baseDoc.m_crBackground = pellion::CPellionApp::m_crCurrentBackground = background;
    QImage image(size[0].toInt(), size[1].toInt(), QImage::Format_RGB32);
    image.fill(canvas::toQColor(background));
    Drawn drawn{};
    {
        QPainter painter(&image);
        drawn = docs.m_cActiveDoc == 'y' ? DrawRaster(docs.m_imageDoc, page, painter)
                                         : DrawBase(docs.m_baseDoc, page, painter);
    }
    if (!image.save(args[1], "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(args[1]));
        return 1;
    }
    std::printf("%s: page %d of %d, kind %d, scale %.4f\n", qUtf8Printable(args[1]), drawn.page, drawn.pages,
                docs.m_nDocKind, drawn.scale);
    return 0;
}
