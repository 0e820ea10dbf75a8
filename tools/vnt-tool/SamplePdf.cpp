// vnt-sample-pdf <out.pdf>: a two-page sample drawing (an A3 landscape and an A4 portrait page, each with a
// border, an inner frame and a title block), written with QPdfWriter.
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>

namespace {

void DrawPage(QPainter& painter, const QSizeF& mm, const QString& title)
{
    // Device dots per millimetre: 300 / 25.4, about 11.8, at the resolution set in main.
    const double dots = painter.device()->logicalDpiX() / 25.4;
    const auto at = [dots](double x, double y, double w, double h) { return QRectF(x * dots, y * dots, w * dots, h * dots); };
    painter.setPen(QPen(Qt::black, 0.5 * dots));
    // Leaves 25 mm on the left and 5 mm on the other sides; on A3 the frame runs from 25 to 415 mm
    // across.
    painter.drawRect(at(25, 5, mm.width() - 30, mm.height() - 10));
    // A 180x40 box in the frame's lower right corner: on A3 from 235 to 415 and from 252 to 292
    // mm.
    painter.drawRect(at(mm.width() - 185, mm.height() - 45, 180, 40));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    painter.drawText(at(mm.width() - 180, mm.height() - 35, 170, 20), title);
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to happen before the application object is created, which loads the platform plugin; a
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        QTextStream(stderr) << "usage: vnt-sample-pdf <out.pdf>\n";
        return 2;
    }
    const QList<std::pair<QSizeF, QString>> pages = {{{420, 297}, QStringLiteral("GEAR-01 A3")},
                                                     {{210, 297}, QStringLiteral("SHAFT-02 A4")}};
    QPdfWriter writer(app.arguments()[1]);
    writer.setResolution(300);
    // Without margins the painter's origin is the page corner, as DrawPage assumes.
    writer.setPageMargins({});
    writer.setPageSize(QPageSize(pages.first().first, QPageSize::Millimeter));
    QPainter painter(&writer);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // A new size applies from the next page on, so it is set before newPage().
            writer.setPageSize(QPageSize(pages[i].first, QPageSize::Millimeter));
            writer.newPage();
        }
        DrawPage(painter, pages[i].first, pages[i].second);
    }
    return painter.end() ? 0 : 1;
}
