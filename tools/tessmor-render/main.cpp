// tessmor-render: draws a drawing file through Tessmor into a PNG image (the screen road) or a PDF page
// (the print road), for looking at what a host would see.
#include "platform/canvas/DeviceContext.h"
#include "platform/drawkit/Database.h"
#include "platform/drawkit/Errors.h"
#include "platform/drawkit/PlotStyleTable.h"
#include "platform/system/AtomicFile.h"
#include "tessmor/Tessmor.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <functional>

namespace {

// Both roads share dpi: the PNG stores it as its pixel density, the PDF takes it as the page's
// resolution. Width and height size the PNG; the PDF's page is a fixed A4.
struct Options {
    QString input, output;
    TessmorColor background = 0;  // 0x00BBGGRR
    int width = 800, height = 600, dpi = 96;
    bool rotate = false, plotGeneration = false, pdf = false;
    QString plotStyleTable;
};

int usage()
{
    std::fprintf(stderr,
                 "usage: tessmor-render [--background RRGGBB] [--size WxH] [--dpi N] [--rotate] [--plot-generation]\n"
                 "                      DRAWING OUT.png\n"
                 "       tessmor-render --pdf [--dpi N] [--rotate] [--plot-style TABLE] DRAWING OUT.pdf\n");
    return 2;
}

// The last two arguments are the file names, so the loop stops when two are left. A flag with a
// value must leave more than two behind it: in "--dpi in.dxf out.png" two remain once the flag is
// taken, the branch is passed over and the final else refuses the line.
bool parse(QStringList args, Options& o)
{
    while (args.size() > 2) {
        const QString flag = args.takeFirst();
        bool ok = true;
        if (flag == QLatin1String("--rotate"))
            o.rotate = true;
        else if (flag == QLatin1String("--plot-generation"))
            o.plotGeneration = true;
        else if (flag == QLatin1String("--pdf"))
            o.pdf = true;
        else if (flag == QLatin1String("--background") && args.size() > 2) {
            const uint rgb = args.takeFirst().toUInt(&ok, 16);
            // Swaps the red and blue bytes for TessmorColor: FF8000 becomes 0x0080FF.
            o.background = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
        } else if (flag == QLatin1String("--size") && args.size() > 2) {
            // value() gives an empty string for a part that is not there, so "800" fails in toInt
            // instead of indexing past the list.
            const QStringList wh = args.takeFirst().split(QLatin1Char('x'));
            bool okH = false;
            o.width = wh.value(0).toInt(&ok);
            o.height = wh.value(1).toInt(&okH);
            ok = ok && okH && o.width > 0 && o.height > 0 && o.width <= 20000 && o.height <= 20000;
        } else if (flag == QLatin1String("--dpi") && args.size() > 2) {
            o.dpi = args.takeFirst().toInt(&ok);
            ok = ok && o.dpi >= 10 && o.dpi <= 2400;
        } else if (flag == QLatin1String("--plot-style") && args.size() > 2)
            o.plotStyleTable = args.takeFirst();
        else
            ok = false;
        if (!ok)
            return false;
    }
    if (args.size() != 2)
        return false;
    o.input = args[0], o.output = args[1];
    return true;
}

// Draws the handle's drawing over the whole of a paint device through a device context.
void draw(DWGOperate* h, QPaintDevice& device, const Options& o, int printMode)
{
    QPainter painter(&device);
    canvas::DeviceContext dc(painter);
    const TessmorRect rect{0, 0, device.width(), device.height()};
    // Held in a local because DrawDWG2 gets a bare pointer into these bytes. Without a table it
    // gets null, not an empty string.
    const QByteArray table = o.plotStyleTable.toUtf8();
    DrawDWG2(h, &dc, &rect, o.rotate, o.background, printMode, o.plotStyleTable.isEmpty() ? nullptr : table.constData(),
             o.plotGeneration ? 1 : 0);
}

bool writePng(DWGOperate* h, const Options& o)
{
    QImage image(o.width, o.height, QImage::Format_RGB32);
    image.fill(Qt::black);
    // 96 dpi gives 96 / 0.0254 + 0.5 = 3780.03, cut to 3780. It must be set before draw(), since
    // the painter takes the image's resolution from it and plotted line weights depend on that.
    const int dotsPerMetre = int(o.dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    draw(h, image, o, 0);
    return sys::writeFileAtomically(o.output, [&](QIODevice& out) { return image.save(&out, "PNG"); });
}

bool writePdf(DWGOperate* h, const Options& o)
{
    // Page size, margins and resolution come before draw(), which starts the painter and with it
    // the page. The device's width and height are then the area inside the margins, in dots: 277
    // mm at 96 dpi is about 1047.
    return sys::writeFileAtomically(o.output, [&](QIODevice& out) {
        QPdfWriter pdf(&out);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        pdf.setResolution(o.dpi);
        draw(h, pdf, o, 1);
        return true;
    });
}

// A table that cannot be found or read is an error of the print: Tessmor's draw would end quietly with a
// blank page. The name is found as Tessmor finds it: as given, then beside the drawing.
bool plotStyleTableReadable(const Options& o)
{
    if (o.plotStyleTable.isEmpty())
        return true;
    // Only the file name is set, which is enough for the search beside the drawing. The loaded
    // table is dropped; this is a trial whose errors can be printed.
    drawkit::Database drawing;
    drawing.fileName = o.input;
    try {
        drawkit::loadPlotStyleTable(o.plotStyleTable, &drawing);
        return true;
    } catch (const drawkit::Error& e) {
        std::fprintf(stderr, "tessmor-render: plot style table %s: %s\n", qUtf8Printable(o.plotStyleTable),
                     qUtf8Printable(e.description()));
        return false;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen while QGuiApplication is constructed, so the default has to be
    // in place first. A value set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Options o;
    if (!parse(app.arguments().mid(1), o))
        return usage();
    // Checked before the handle exists, so this return has nothing to destroy and leaves the
    // output untouched.
    if (!plotStyleTableReadable(o))
        return 1;
    DWGOperate* h = InitDWG();
    OpenDWG(h, o.input.toUtf8().constData());
    // Success is read from the handle's state: a drawing without entities still counts as opened
    // if it has a version. If neither holds, the && below keeps the writers from running.
    const bool opened = !IsEmptyDrawing(h) || GetDWGVersion(h) != 0;
    const bool written = opened && (o.pdf ? writePdf(h, o) : writePng(h, o));
    DestroyDWG(h);
    if (!written) {
        std::fprintf(stderr, "tessmor-render: %s not drawn to %s\n", qUtf8Printable(o.input), qUtf8Printable(o.output));
        return 1;
    }
    return 0;
}
