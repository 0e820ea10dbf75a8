// Progress rows of the multi-task dialog and the status bar: row choice and the 0.7 % repaint rule.
#include "vantrel/core/engine/ProgressRows.h"

#include "platform/framework/HostWindow.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Runs a fresh counter and keeps the position after each step for which Step() asked for a
// repaint; skipped steps still advance the position.
std::vector<int> PaintedPositions(int limit, int steps)
{
    ProgressCounter counter;
    counter.SetLimit(limit);
    std::vector<int> painted;
    for (int i = 0; i < steps; ++i)
        if (counter.Step())
            painted.push_back(counter.Position());
    return painted;
}

TEST(ProgressCounter, RepaintsOnlyAfterMoreThanSevenTenthsOfAPercent)
{
    // 0.7 % of 1000 is 7, and the distance from the last painted position must exceed it, so 8 is
    // painted first and then 16 and 24.
    EXPECT_EQ(PaintedPositions(1000, 24), (std::vector<int>{8, 16, 24}));
    // 0.7 % of 300 is 2.1, so each third step paints.
    EXPECT_EQ(PaintedPositions(300, 9), (std::vector<int>{3, 6, 9}));
    // One step is already 10 % here, so each one paints. The eleventh step goes past the limit and
    // the position starts again at 1.
    EXPECT_EQ(PaintedPositions(10, 11), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}));
    // A zero limit gives no percentage to measure against, and no step asks for a repaint.
    EXPECT_TRUE(PaintedPositions(0, 5).empty());
}

// Keeps just the last text, position and limit written to a row, so the tests check the resulting
// state and not the order of calls.
class RowView : public CProgressRowView {
public:
    void SetRowText(int row, const QString& text) override { texts[row] = text; }
    void SetRowPosition(int row, int position) override { positions[row] = position; }
    void SetRowLimit(int row, int limit) override { limits[row] = limit; }
    std::map<int, QString> texts;
    std::map<int, int> positions;
    std::map<int, int> limits;
};

TEST(MultiProgressRows, RowsFollowTheWorkersAndAreTakenWhenFree)
{
    RowView view;
    // The requested count is capped: 16 workers still get 8 rows.
    EXPECT_EQ(CMultiProgressBarRows(16, view).RowCount(), 8);
    EXPECT_EQ(CMultiProgressBarRows(1, view).RowCount(), 1);

    CMultiProgressBarRows rows(3, view);
    // The first argument is the preferred row. Row 2 is free and is granted; asked for again it is
    // taken, so the lowest free row 0 is used. -1 states no preference and gets row 1, after which
    // all three are taken and the result is -1.
    EXPECT_EQ(rows.BeginTaskProgress(2, QStringLiteral("c.dxf")), 2);
    EXPECT_EQ(rows.BeginTaskProgress(2, QStringLiteral("a.dxf")), 0);
    EXPECT_EQ(rows.BeginTaskProgress(-1, QStringLiteral("b.dxf")), 1);
    EXPECT_EQ(rows.BeginTaskProgress(0, QStringLiteral("d.dxf")), -1);
    EXPECT_EQ(view.texts[0], QStringLiteral("a.dxf"));

    // The limit comes first and the row second, so this sets row 1 to a limit of 10.
    rows.SetTaskProgressLimit(10, 1);
    rows.StepTaskProgress(1);
    EXPECT_EQ(view.limits[1], 10);
    EXPECT_EQ(view.positions[1], 1);
    rows.StepTaskProgress(7);  // invalid rows are ignored
    rows.EndTaskProgress(7);
    // Ending a row resets its text and position and frees it, which is why the last request gets
    // row 1 again while rows 0 and 2 stay taken.
    rows.EndTaskProgress(1);
    EXPECT_EQ(view.texts[1], QStringLiteral("就绪"));
    EXPECT_EQ(view.positions[1], 0);
    EXPECT_EQ(rows.BeginTaskProgress(-1, QStringLiteral("e.dxf")), 1);
}

// A worker's meter talks to its row: nested starts show once, with the file name before the text.
TEST(MultiProgressRows, MeterOfAWorker)
{
    RowView view;
    CMultiProgressBarRows rows(2, view);
    CDiggerProgressMeter meter(&rows);
    meter.SetLabel(QStringLiteral("a.dxf"));
    meter.Start(QStringLiteral("读取"));
    // The inner start leaves the row text alone but is counted, so it needs its own Stop.
    meter.Start(QStringLiteral("内部"));
    meter.SetLimit(2);
    EXPECT_EQ(view.texts[0], QStringLiteral("a.dxf--读取"));
    // Closes just the inner level: the row is still held, and the next step lands in row 0. The
    // second Stop returns it to the ready text.
    meter.Stop();
    meter.SetLimit(2);
    // With a limit of 2 a single step is 50 %, well over the repaint threshold, so position 1
    // shows at once.
    meter.MeterProgress();
    EXPECT_EQ(view.positions[0], 1);
    meter.Stop();
    EXPECT_EQ(view.texts[0], QStringLiteral("就绪"));
}

// All calls go into one list with a prefix each, so a comparison also checks the order between
// different calls.
class StatusBar : public CStatusBarView {
public:
    void ShowText(const QString& text) override { log << QStringLiteral("text ") + text; }
    void SetProgressPaneWidth(int pixels) override { log << QStringLiteral("width %1").arg(pixels); }
    void ShowProgressBar(int limit) override { log << QStringLiteral("bar %1").arg(limit); }
    void SetProgress(int position) override { log << QStringLiteral("pos %1").arg(position); }
    void RemoveProgressBar() override { log << QStringLiteral("remove"); }
    QStringList log;
};

TEST(StatusBarProgress, MessagesOfAMeterWithoutDialog)
{
    StatusBar bar;
    CStatusBarProgress progress(bar);
    progress.OnMeterMessage(WM_PROGRESS_METER_START, 0, QStringLiteral("保存任务"));
    progress.OnMeterMessage(WM_PROGRESS_METER_LIMIT, 300, {});
    // Of six steps at a limit of 300 just the third and the sixth reach the bar, by the same 2.1
    // threshold as in the counter test.
    for (int i = 0; i < 6; ++i)
        progress.OnMeterMessage(WM_PROGRESS_METER_STEP, 0, {});
    progress.OnMeterMessage(WM_PROGRESS_METER_STOP, 0, {});
    // The pane is widened before the text is shown, and at the stop the bar is removed before the
    // pane shrinks to 0.
    EXPECT_EQ(bar.log, (QStringList{"width 240", "text 保存任务", "bar 300", "pos 3", "pos 6", "remove", "width 0",
                                    "text 就绪"}));
}

}  // namespace
