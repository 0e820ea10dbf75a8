// pellion-render [--size WxH] [--page N] INPUT OUTPUT.png
// Opens INPUT as the browse control does, fits the page into the image and draws it through OnDraw.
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

using pellion::CControlDocuments;

namespace {

// Scale and origin that centre the current page in an image of w x h pixels, 4 pixels kept free around it.
void FitPage(pellion::COvBaseDoc& doc, int w, int h)
{
    const osd::FloatRect r = doc.GetPageRect();
    const double pw = std::fabs(double(r.right) - r.left), ph = std::fabs(double(r.top) - r.bottom);
    const double z = pw > 0 && ph > 0 ? std::min((w - 8) / pw, (h - 8) / ph) : 1.0;
    doc.m_fScale = float(z);
    doc.m_fOriginX = float((w - pw * z) / 2);
    doc.m_fOriginY = float((h - ph * z) / 2);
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
    pellion::COvBaseDoc& doc = docs.m_baseDoc;
    if (parser.isSet("page"))
        doc.m_nCurrentPage = std::clamp(parser.value("page").toInt(), 1, std::max(1, doc.m_nPageCount));
    const int w = size[0].toInt(), h = size[1].toInt();
    FitPage(doc, w, h);
    const osd::COLORREF background = docs.EffectiveBackground();
    doc.m_crBackground = pellion::CPellionApp::m_crCurrentBackground = background;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(canvas::toQColor(background));
    {
        QPainter painter(&image);
        canvas::DeviceContext dc(painter);
        doc.OnDraw(dc);
    }
    if (!image.save(args[1], "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(args[1]));
        return 1;
    }
    std::printf("%s: page %d of %d, kind %d, scale %.4f\n", qUtf8Printable(args[1]), doc.m_nCurrentPage,
                doc.m_nPageCount, docs.m_nDocKind, double(doc.m_fScale));
    return 0;
}
