// Publishing generated A3 sheets (2000 entities each) to PDF through the print run and the in-process PDF
// printer program, one PDF per drawing, against loading the same drawing files alone and against the render
// floor: the same reader and painter straight onto PDF pages on every core, without task or print run.
#include "tools/vnt-tool/TaskRoad.h"
#include "vantrel/print/tests/A3Sheet.h"

#include "platform/framework/Configs.h"
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/DrawingWindow.h"
#include "platform/plugins/AcceptHelpers.h"
#include "platform/framework/UserPreference.h"
#include "vantrel/core/CoreClasses.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/print/PrintServices.h"
#include "vantrel/print/SheetPrinter.h"
#include "vantrel/print/pdf/PdfPageDevice.h"
#include "vantrel/print/log/PrintLogQueue.h"
#include "vantrel/print/pdf/PdfCreatorProgram.h"
#include "vantrel/print/pdf/PdfWriterPrinterDriver.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>

namespace {

constexpr int kEntities = 2000;

QTemporaryDir& Sandbox()
{
    static QTemporaryDir dir;
    return dir;
}

const QStringList& Drawings(int count)
{
    static std::map<int, QStringList> made;
    QStringList& paths = made[count];
    if (paths.isEmpty()) {
        const QString folder = Sandbox().filePath(QStringLiteral("drawings-%1").arg(count));
        QDir().mkpath(folder);
        for (int i = 0; i < count; ++i) {
            paths << QStringLiteral("%1/sheet-%2.dxf").arg(folder).arg(i, 3, 10, QLatin1Char('0'));
            WriteA3Sheet(paths.last(), i, kEntities);
        }
    }
    return paths;
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A new task with the drawings added in one batch: loaded, extracted and arranged. The time it takes.
double Load(CTaskRoad& road, const QStringList& files)
{
    const auto start = Clock::now();
    road.New();
    road.Add(files);
    return Seconds(start);
}

// The task's PDF output (one file per drawing) into `folder`, as `vnt-tool export --pdf` makes it; the number
// of PDFs written.
int Publish(CTaskRoad& road, const QString& folder)
{
    const HlSmartPtr<CPdfConvertConfig> stored = road.Document().Project().PdfConvertConfig().SafeOpenObject(1);
    CPdfConvertConfig& pdf = stored ? *stored : *MainUserPreference::PdfConvertConfig();
    pdf.m_nFileOutputMode = 0;
    pdf.m_bSpecifiedFolder = 1;
    pdf.m_strSpecifiedFolder = folder;
    road.Export(0x1);
    return int(QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files).size());
}

void BM_PublishA3SheetsToPdf(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QStringList& files = Drawings(count);
    double load = 0, publish = 0;
    int round = 0;
    for (auto _ : state) {
        const QString out = Sandbox().filePath(QStringLiteral("out-%1-%2").arg(count).arg(round++));
        QDir().mkpath(out);
        CTaskRoad road;
        load += Load(road, files);
        const auto start = Clock::now();
        const int written = Publish(road, out);
        publish += Seconds(start);
        QDir(out).removeRecursively();
        if (written != count) {
            state.SkipWithError("not every sheet was published");
            return;
        }
    }
    const double n = double(state.iterations());
    state.counters["load_s"] = load / n;
    state.counters["print_s"] = publish / n;
    // Sheets per second from the drawing files to their PDFs (loading included), and printing alone.
    state.counters["sheets_per_s"] = count * n / (load + publish);
    state.counters["printed_per_s"] = count * n / publish;
    // Publishing (load and print) against loading alone; the target is at most 2.
    state.counters["ratio"] = (load + publish) / load;
}
BENCHMARK(BM_PublishA3SheetsToPdf)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// One drawing as the render floor makes it: read by the program's reader, each frame painted by its window
// at the PDF settings' precision onto a page of its paper, one file per drawing. False when nothing was
// written.
bool RenderAlone(const QString& drawing, const QString& pdf)
{
    CDWGFileAcceptHelper reader;
    const HlSmartPtr<CDrawingDoc> doc(reader.AcceptFile(drawing, nullptr));
    if (!doc || doc->GetViewPorts().isEmpty())
        return false;
    const int precision = MainUserPreference::PdfConvertConfig()->m_nPrecision;
    QPdfWriter writer(pdf);
    writer.setResolution(kPdfDeviceResolution);
    QPainter painter;
    for (const HlSmartPtr<CViewPort>& viewPort : doc->GetViewPorts()) {
        const CDrawingWindow window(viewPort, drawing, 1);
        const QMSize size = window.GetSize(1);
        const PrinterPaper paper{TenthsRoundedUp(std::max(size.cx, size.cy)),
                                 TenthsRoundedUp(std::min(size.cx, size.cy)), kUserDefinedPaper,
                                 short(size.cx > size.cy ? 2 : 1), 0};
        writer.setPageLayout(PdfPageLayout(paper));
        if (painter.isActive() ? !writer.newPage() : !painter.begin(&writer))
            return false;
        painter.save();
        painter.setTransform(CSheetPrinter::PageMapping(writer.resolution() * QPointF(1, 1), precision));
        window.Draw(&painter, 0, 0, precision, precision, 1, kColourFull, 0, nullptr);
        painter.restore();
    }
    return painter.end();
}

// The render floor of the same sheets: every drawing read and painted to its own PDF, on every core.
void BM_RenderFloor(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QStringList& files = Drawings(count);
    int round = 0;
    for (auto _ : state) {
        const QString out = Sandbox().filePath(QStringLiteral("floor-%1-%2").arg(count).arg(round++));
        QDir().mkpath(out);
        std::atomic<int> next = 0, written = 0;
        std::vector<std::jthread> workers;
        for (int i = 0; i < QThread::idealThreadCount(); ++i)
            workers.emplace_back([&] {
                for (int k = next++; k < count; k = next++)
                    written += RenderAlone(files[k], QStringLiteral("%1/%2.pdf").arg(out).arg(k));
            });
        workers.clear();
        QDir(out).removeRecursively();
        if (written != count) {
            state.SkipWithError("not every sheet was rendered");
            return;
        }
    }
    state.counters["sheets_per_s"] = benchmark::Counter(double(count * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderFloor)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

// Fonts need a GUI application (offscreen); settings, the print log and the temporary files stay in the
// sandbox.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"})
        qputenv(name, Sandbox().filePath(QString::fromLatin1(name)).toUtf8());
    QGuiApplication app(argc, argv);
    RegisterCoreClasses();
    MainUserPreference::m_strTmpFileDirectory = Sandbox().filePath(QStringLiteral("temp"));
    MainUserPreference::m_nFileOutputTimeout = 10000;
    // The program's services, installed as the application installs them.
    CPdfWriterPrinterDriver driver;
    CPrinterPaperServices printers(driver);
    CPdfCreatorProgram program;
    CPrintServices& services = InstalledPrintServices();
    services.printers = &printers;
    services.pdfProgram = &program;
    CPrintLogQueue printLog;
    services.printLog = [&printLog](const QDateTime& time, const QString& name, const QString& size) {
        printLog.Add(time, name, size);
    };
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    services = CPrintServices();
    return 0;
}
