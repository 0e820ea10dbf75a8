// Page drawing of the browse control against a floor: a page of 100,000 lines, arcs and texts drawn through
// COvBaseDoc::DrawPage into a 1920 x 1080 image, and the very same strokes and texts (recorded once from
// that drawing) drawn with QPainter directly. The table after the runs gives control / floor.
#include "pellion/ControlDocuments.h"
#include "pellion/PellionModule.h"
#include "platform/canvas/DeviceContext.h"
#include "platform/canvas/RecordingDevice.h"
#include "platform/system/Gbk.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

// Also the item count of both runs and the number printed with the ratio, so it must stay the
// number of entities FillPage makes.
constexpr int Entities = 100000;

// Half lines (solid and dashed), three in ten arcs, two in ten texts in a few sizes and angles.
void FillPage(pellion::COvBaseDoc& doc)
{
    doc.m_strExtension = ".OSD";
    doc.m_nPageCount = 1;
    osd::COsdPage& page = doc.GetPage(1);
    page.m_fMaxX = 420;
    page.m_fMaxY = 297;
    page.m_nViewCount = 1;
    page.m_views = {0, 1};
    const QByteArray text = sys::toGbk(QStringLiteral("技术要求A12"));
    for (int i = 0; i < Entities; ++i) {
        // The steps 37 and 53 scatter the entities over the page: i = 11 gives x = 407 % 400 = 7
        // and y = 583 % 280 = 23. Places repeat after 2800 entities, so many overlap.
        const float x = float((i * 37) % 400), y = float((i * 53) % 280);
        if (i % 10 < 5) {
            // The count is raised before the call, so numbering starts at 1 and the count equals
            // the last number used. Arcs and texts follow the same rule.
            osd::COsdLine& l = doc.GetLine(++doc.m_nLineCount);
            l.m_fX1 = x, l.m_fY1 = y, l.m_fX2 = x + 15, l.m_fY2 = y + 7;
            // Line type 2 and pen width 0 both come from i % 3 == 0, so they fall on the same
            // lines; the others have type 0 and width 64 or 128.
            l.m_cLineType = char(i % 3 == 0 ? 2 : 0);
            l.m_nPenWidth = std::uint16_t(64 * (i % 3));
            l.m_crColor = osd::COLORREF(i % 256);
            l.m_nView = 1;
        } else if (i % 10 < 8) {
            osd::COsdArc& a = doc.GetArc(++doc.m_nArcCount);
            a.m_fCx = x, a.m_fCy = y, a.m_fRadius = float(2 + i % 8), a.m_fStart = 0, a.m_fEnd = float(90 + i % 180);
            a.m_nStyle = 0;
            a.m_nView = 1;
        } else {
            osd::COsdText& t = doc.GetText(++doc.m_nTextCount);
            t.m_fX = x, t.m_fY = y, t.m_fAngle = float((i % 4) * 90);
            t.m_nHeight100 = 250 + 50 * (i % 3);
            t.m_nWidth100 = 70;
            t.m_fSpacing = 1;
            t.m_fVersion = 5;
            t.m_content = text;
            t.m_strFont = QStringLiteral("宋体");
            t.m_nView = 1;
        }
    }
    // 3.6 pixels per unit: the 420 x 297 page takes 1512 x 1069.2 pixels, which fits the 1920 x
    // 1080 image.
    doc.m_fScale = 1080.0f / 300;
    doc.m_fOriginX = 200;
    doc.m_fOriginY = 10;
}

pellion::CControlDocuments& Documents()
{
    static pellion::CControlDocuments docs;
    // A static initialiser runs once, so later calls return the filled documents instead of
    // appending another 100,000 entities.
    static const bool filled = (FillPage(docs.m_baseDoc), true);
    (void)filled;
    return docs;
}

QImage Screen()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void Control(benchmark::State& state)
{
    pellion::COvBaseDoc& doc = Documents().m_baseDoc;
    QImage image = Screen();
    for (auto _ : state) {
        // The painter is opened and closed inside the timed loop here and in Floor, so its cost
        // weighs on both sides of the ratio.
        QPainter painter(&image);
        canvas::DeviceContext dc(painter);
        doc.OnDraw(dc);
    }
    state.SetItemsProcessed(state.iterations() * Entities);
}

void Floor(benchmark::State& state)
{
    // The calls the control made, in device coordinates, drawn again without the control in between.
    static const QList<canvas::DrawCall> calls = [] {
        // The same size as the image from Screen(), so the recorded device coordinates fit it.
        // Recording happens before the loop and is not timed.
        canvas::RecordingDevice device(QSize(1920, 1080));
        QPainter painter(&device);
        canvas::DeviceContext dc(painter);
        Documents().m_baseDoc.OnDraw(dc);
        return device.calls();
    }();
    QImage image = Screen();
    for (auto _ : state) {
        QPainter painter(&image);
        for (const canvas::DrawCall& c : calls) {
            if (c.kind == canvas::DrawCall::Kind::Text) {
                painter.setTransform(c.transform);
                painter.setFont(c.font);
                painter.setPen(c.pen);
                // The recorded position is already in device coordinates and the painter applies
                // the transform again, so it is mapped back first. With a scale of 2, (100, 50)
                // becomes (50, 25) and is drawn at (100, 50).
                painter.drawText(c.transform.inverted().map(c.at), c.text);
                // The polylines are in device coordinates too; a transform left over from a text
                // would move them.
                painter.resetTransform();
            } else {
                painter.setPen(c.pen);
                for (const QPolygonF& p : c.points)
                    painter.drawPolyline(p);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * Entities);
}

// Prints the control's time over the floor's, each the fastest of its runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the library also reports aggregates such as mean and median, which
            // must not compete for the fastest time.
            if (run.run_type != Run::RT_Iteration)
                continue;
            auto [it, fresh] = m_best.emplace(run.benchmark_name(), run.GetAdjustedRealTime());
            if (!fresh)
                it->second = std::min(it->second, run.GetAdjustedRealTime());
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // The names must match those registered in main. Adding arguments or a minimum time there
        // would lengthen the reported name and the ratio would no longer be printed, as when a
        // filter leaves out one of the two.
        const auto control = m_best.find("PageControl"), floor = m_best.find("PageFloor");
        if (control != m_best.end() && floor != m_best.end())
            std::printf("\npage of %d entities: control / QPainter floor = %.3f\n", Entities,
                        control->second / floor->second);
    }

private:
    std::map<std::string, double> m_best;
};

}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before QGuiApplication is constructed, which picks the platform plugin; a
    // value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::RegisterBenchmark("PageControl", Control)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PageFloor", Floor)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
