// The program's window with a large task, offscreen:
// - the drawing list filled with 500 drawings, against a plain QTreeWidget given the same rows (the floor);
// - the layout view of a 500-drawing task repainted after each scroll at 50% and 100%, against painting the
//   same sheets and lines with QPainter alone (the floor);
// - the longest time the interface thread leaves a 5 ms ping timer unanswered while a task of 1,000 drawings
//   opens, and while the layout view is scrolled by wheel turns during an add batch of 300 drawings, against
//   the longest gap of the same timer on an idle event loop over the same time (the floor); and the resident
//   size after the opened task is closed against before it was opened.
#include "platform/system/Prompt.h"
#include "vantrel/app/MainFrame.h"
#include "vantrel/app/VantrelApp.h"
#include "vantrel/core/CoreClasses.h"
#include "vantrel/core/EngineTaskFrame.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/core/engine/tests/EngineFixtures.h"
#include "vantrel/layout/LayoutScreen.h"
#include "vantrel/layout/view/QuenmarView.h"
#include "vantrel/panes/DrawingView.h"
#include "vantrel/res/ResourceBundle.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWindow>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

QTemporaryDir& Sandbox()
{
    static QTemporaryDir sandbox;
    return sandbox;
}

// ---- the drawing list ----------------------------------------------------------------------------------

// A task of `count` drawings of one A3 frame each, laid out, without files (the list reads no file).
CVantrelDoc& ListTask(int count)
{
    static std::map<int, std::unique_ptr<CVantrelDoc>> tasks;
    std::unique_ptr<CVantrelDoc>& task = tasks[count];
    if (!task) {
        RegisterCoreClasses();
        task = std::make_unique<CVantrelDoc>();
        task->CreateLayoutView();
        task->OnNewDocument();
        for (int i = 0; i < count; ++i) {
            auto* document = new CDrawingDoc;
            document->SetFileName(Sandbox().filePath(QStringLiteral("drawing-%1.dxf").arg(i, 4, 10, QLatin1Char('0'))));
            auto* viewPort = new CViewPort;
            viewPort->m_paperSize = {420, 297};
            viewPort->m_strLabel = QStringLiteral("A3-%1").arg(i);
            document->AddViewPort(HlSmartPtr<CViewPort>(viewPort));
            task->AddDrawingDoc(document, 1);
        }
        task->ReArrange(nullptr);
    }
    return *task;
}

// The pictures of the rows come from the program's resource bundle.
struct LoadedBundle {
    LoadedBundle() { bundle.Load(QStringLiteral(VANTREL_RES_BUNDLE)); }
    CResourceBundle bundle;
};

void BM_DrawingListFill(benchmark::State& state)
{
    const LoadedBundle pictures;
    CVantrelDoc& task = ListTask(int(state.range(0)));
    CDrawingView view;
    for (auto _ : state)
        view.FillDrawingTree(&task, 1);
}

// A row of the list as the pane shows it: text, picture, check mark and the rows below it.
struct Row {
    QString text;
    QIcon icon;
    Qt::CheckState check;
    std::vector<Row> children;
};

Row RowOf(const QTreeWidgetItem& item)
{
    Row row{item.text(0), item.icon(0), item.checkState(0), {}};
    for (int i = 0; i < item.childCount(); ++i)
        row.children.push_back(RowOf(*item.child(i)));
    return row;
}

void AddRow(QTreeWidget& tree, QTreeWidgetItem* parent, const Row& row)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
    item->setText(0, row.text);
    item->setIcon(0, row.icon);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, row.check);
    for (const Row& child : row.children)
        AddRow(tree, item, child);
}

// The floor: the rows the pane showed, put into a plain tree widget the way the pane puts them.
void BM_PlainTreeWidgetFill(benchmark::State& state)
{
    const LoadedBundle pictures;
    CDrawingView view;
    view.FillDrawingTree(&ListTask(int(state.range(0))), 1);
    const auto* shown = view.findChild<QTreeWidget*>();
    std::vector<Row> rows;
    for (int i = 0; i < shown->topLevelItemCount(); ++i)
        rows.push_back(RowOf(*shown->topLevelItem(i)));
    QTreeWidget tree;
    for (auto _ : state) {
        tree.clear();
        for (const Row& row : rows)
            AddRow(tree, nullptr, row);
        tree.expandAll();
    }
}

BENCHMARK(BM_DrawingListFill)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTreeWidgetFill)->Arg(500)->Unit(benchmark::kMillisecond);

// ---- the window answering ------------------------------------------------------------------------------

constexpr int kPingMs = 5;

// The longest gap between ticks of a 5 ms timer while `work` runs on the event loop and until `done`.
double LongestGapMs(const std::function<void()>& work, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer ping;
    ping.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ping, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    clock.start();
    ping.start(kPingMs);
    check.start(20);
    QTimer::singleShot(0, work);
    loop.exec();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return double(longest) / 1e6;
}

double IdleGapMs(qint64 milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    return LongestGapMs([] {}, [&] { return clock.elapsed() >= milliseconds; });
}

QStringList WriteDrawings(const QString& folder, int count)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        paths << QDir(folder).filePath(QStringLiteral("sheet-%1.dxf").arg(i, 4, 10, QLatin1Char('0')));
        enginetest::WriteDxf(paths.last(), 200);
    }
    return paths;
}

// A task file of `count` drawings, added through the engine and saved.
QString WriteTask(int count)
{
    const QString path = Sandbox().filePath(QStringLiteral("large-%1.vnt").arg(count));
    if (QFile::exists(path))
        return path;
    RegisterCoreClasses();
    const QStringList drawings = WriteDrawings(Sandbox().filePath(QStringLiteral("task-%1").arg(count)), count);
    CEngineTaskFrame frame;
    CVantrelDoc task(&frame);
    frame.AddTaskDocument(&task);
    task.CreateLayoutView();
    task.OnNewDocument();
    task.AddDrawings(drawings);
    frame.RunUntilIdle();
    task.SaveDoc(path);
    task.OnCloseDocument();
    frame.RemoveTaskDocument(&task);
    return path;
}

// The program as started without arguments, its prompts answered by script, in a program folder of its own.
struct Program {
    Program() : app(folder(), QStringLiteral("/opt/vantrel/vantrel"))
    {
        started = app.InitInstance({}) == CVantrelApp::Start::Run;
        if (!started)
            return;
        app.MainFrame()->show();
        // The window's first paint is the program's start, not the work measured.
        QElapsedTimer shown;
        shown.start();
        while (!app.MainFrame()->windowHandle()->isExposed() && shown.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ~Program() { app.ExitInstance(); }
    static QString folder()
    {
        const QString folder = Sandbox().filePath(QStringLiteral("program"));
        QDir().mkpath(folder + QStringLiteral("/Language"));
        QFile::copy(QStringLiteral(VANTREL_RES_BUNDLE), CResourceBundle::PathIn(folder));
        return folder;
    }
    CMainFrame& Frame() { return *app.MainFrame(); }
    bool Idle() { return !Frame().BatchLevel() && Frame().Engine().IsIdle(); }

    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scopedPrompts{prompts};
    CVantrelApp app;
    bool started = false;
};

qint64 ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

void ReportGap(benchmark::State& state, double gapMs, qint64 runMs)
{
    const double floorMs = IdleGapMs(std::max<qint64>(runMs, 200));
    state.counters["longest_gap_ms"] = gapMs;
    state.counters["idle_gap_ms"] = floorMs;
    state.counters["ratio"] = gapMs / floorMs;
    state.counters["run_s"] = double(runMs) / 1000.0;
}

void BM_OpenLargeTask(benchmark::State& state)
{
    const QString path = WriteTask(int(state.range(0)));
    for (auto _ : state) {
        Program program;
        if (!program.started) {
            state.SkipWithError("the program did not start");
            return;
        }
        const qint64 beforeRss = ResidentBytes();
        QElapsedTimer run;
        run.start();
        CVantrelDoc* opened = nullptr;
        const double gap = LongestGapMs([&] { opened = program.Frame().OpenTask(path); },
                                        [&] { return opened && program.Idle(); });
        const qint64 openRss = ResidentBytes();
        const qint64 runMs = run.elapsed();
        if (opened->GetQuenmarView()->LayoutList().size() != state.range(0))
            state.SkipWithError("the task did not open whole");
        ReportGap(state, gap, runMs);
        const int tasks = program.Frame().GetDocCount();
        program.Frame().CloseTaskWithoutAsking(*opened);
        while (program.Frame().GetDocCount() == tasks)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        state.counters["rss_open_mb"] = double(openRss) / 1e6;
        state.counters["rss_closed_ratio"] = double(ResidentBytes()) / double(beforeRss);
    }
}

// Wheel turns on the layout view every 20 ms while 300 drawings are added to an opened task.
void BM_ScrollDuringAdd(benchmark::State& state)
{
    const QString path = WriteTask(int(state.range(0)));
    const QStringList added = WriteDrawings(Sandbox().filePath(QStringLiteral("added")), 300);
    for (auto _ : state) {
        Program program;
        CVantrelDoc* task = program.started ? program.Frame().OpenTask(path) : nullptr;
        while (task && !program.Idle())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!task) {
            state.SkipWithError("the program did not start");
            return;
        }
        QWidget* view = program.Frame().GetQuenmarView()->viewport();
        QTimer wheel;
        int turns = 0;
        QObject::connect(&wheel, &QTimer::timeout, [&] {
            const QPointF at(view->width() / 2.0, view->height() / 2.0);
            QWheelEvent event(at, view->mapToGlobal(at), {}, {0, (turns++ % 20 < 10) ? -120 : 120}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &event);
        });
        wheel.start(20);
        QElapsedTimer run;
        run.start();
        bool posted = false;
        const double gap = LongestGapMs([&] { posted = task->AddDrawings(added); },
                                        [&] { return posted && program.Idle(); });
        const qint64 runMs = run.elapsed();
        wheel.stop();
        if (task->GetDrawingFileCount() != state.range(0) + added.size())
            state.SkipWithError("the drawings were not all added");
        state.counters["wheel_turns"] = turns;
        ReportGap(state, gap, runMs);
    }
}

// ---- the layout view's repaint ---------------------------------------------------------------------------

// The program with the task opened whole, its layout view at the zoom.
struct OpenedTask {
    OpenedTask(const QString& path, double zoom)
    {
        task = program.started ? program.Frame().OpenTask(path) : nullptr;
        while (task && !program.Idle())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        view = task ? program.Frame().GetQuenmarView() : nullptr;
        if (view)
            view->ZoomScale(zoom, 1);
    }
    // Scrolls a tenth of the view down, or back to the top near the end.
    void Scroll()
    {
        QScrollBar* bar = view->verticalScrollBar();
        const int step = view->viewport()->height() / 10;
        bar->setValue(bar->value() + step > bar->maximum() ? 0 : bar->value() + step);
    }
    Program program;
    CVantrelDoc* task = nullptr;
    CQuenmarView* view = nullptr;
};

// The layout view's own paint into a picture the size of its viewport after each scroll. `whole`: the view's
// picture is made invalid first, as a change of the zoom, the sheets or their drawings makes it, so every
// sheet in view is drawn anew; otherwise the scroll moves the picture and the view draws what it uncovers.
void LayoutRepaint(benchmark::State& state, bool whole)
{
    OpenedTask opened(WriteTask(500), double(state.range(0)) / 100);
    if (!opened.view) {
        state.SkipWithError("the task did not open");
        return;
    }
    QWidget* viewport = opened.view->viewport();
    QImage picture(viewport->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        opened.Scroll();
        if (whole)
            opened.task->UpdateAllViews();
        viewport->render(&picture, {}, {}, QWidget::RenderFlags());
    }
}

void BM_LayoutRepaint(benchmark::State& state) { LayoutRepaint(state, false); }
void BM_LayoutRedraw(benchmark::State& state) { LayoutRepaint(state, true); }

// A scroll as the window shows it: the view and its scroll bar painted and flushed to the window.
void BM_LayoutScrollStep(benchmark::State& state)
{
    OpenedTask opened(WriteTask(500), double(state.range(0)) / 100);
    if (!opened.view) {
        state.SkipWithError("the task did not open");
        return;
    }
    for (auto _ : state) {
        opened.Scroll();
        opened.view->viewport()->repaint();
    }
}

// The lines WriteDxf wrote: the A0 frame and 199 short lines.
const QList<QLineF>& GeneratedLines()
{
    static const QList<QLineF> lines = [] {
        QList<QLineF> list{{0, 0, 1189, 0}, {1189, 0, 1189, 841}, {1189, 841, 0, 841}, {0, 841, 0, 0}};
        for (int i = 1; i < 200; ++i) {
            const double x = 30 + (i * 7919 % 1100), y = 30 + (i * 104729 % 780);
            list.append({x, y, x + 20, y + 10});
        }
        return list;
    }();
    return lines;
}

// The floor: the same sheets at the same scroll positions painted with QPainter alone into a picture the size
// of the viewport: ground, shadow and paper, and in each window the drawing's lines at the window's scale.
void BM_QPainterSheets(benchmark::State& state)
{
    OpenedTask opened(WriteTask(500), double(state.range(0)) / 100);
    if (!opened.view) {
        state.SkipWithError("the task did not open");
        return;
    }
    CQuenmarView& view = *opened.view;
    const PrintSheetList& sheets = opened.task->GetLayoutModel()->m_sheets;
    const double s = view.logicalDpiX() / 25.4 * view.Zoom();
    const QList<QPoint> origins = layout::SheetOrigins(sheets, view.TotalSize().width(), s);
    for (auto _ : state) {
        opened.Scroll();
        const QRect clip(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value(),
                         view.viewport()->width(), view.viewport()->height());
        QImage picture(clip.size(), QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QPainter painter(&picture);
        painter.translate(-clip.topLeft());
        for (size_t i = 0; i < sheets.size(); ++i) {
            const PrintSheet& sheet = *sheets[i];
            const QRect paper(origins[qsizetype(i)], QSize(int(sheet.HorizontalExtent() * s), int(sheet.VerticalExtent() * s)));
            if (!paper.intersects(clip))
                continue;
            painter.fillRect(paper.translated(int(10 * s), int(10 * s)), Qt::black);
            painter.fillRect(paper, Qt::white);
            for (const auto& row : sheet.Rows())
                for (const CInforDbObjectID& id : row->m_windows)
                    if (const HlSmartPtr<CDrawingWindow> window = id.SafeOpenObject(0)) {
                        const QRect r = layout::WindowRect(sheet, *row, window->GetRect(), paper.topLeft(), s);
                        const double k = row->m_dScale * s;
                        painter.save();
                        painter.setTransform(QTransform(k, 0, 0, -k, r.left(), r.bottom()), true);
                        painter.setPen(QPen(Qt::black, 0));
                        painter.drawLines(GeneratedLines());
                        painter.restore();
                    }
        }
        benchmark::DoNotOptimize(picture.constBits());
    }
}

BENCHMARK(BM_LayoutRepaint)->Arg(50)->Arg(100)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutRedraw)->Arg(50)->Arg(100)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutScrollStep)->Arg(50)->Arg(100)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterSheets)->Arg(50)->Arg(100)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargeTask)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollDuringAdd)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Private settings folders (the program writes its profile) and the offscreen platform, as the tests have.
int main(int argc, char** argv)
{
    const QString root = Sandbox().path();
    for (const char* sub : {"data", "config", "state", "tmp"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    qputenv("XDG_DATA_HOME", (root + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit());
    qputenv("XDG_STATE_HOME", (root + "/state").toLocal8Bit());
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root + "/no-session-bus").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
