// Arranging mixed A0 to A4 drawings on a roll (arrange mode 0, no sorting, 5 mm gaps, 3200 mm joining
// length): time per arrangement and the roll length used over the lower bound
// max(Σ (w + gap)(h + gap) / (roll width + gap), the longest short side), both in the counters.
#include "platform/framework/Configs.h"
#include "platform/framework/DrawingWindow.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/layout/SheetArrangement.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

constexpr double kGap = 5;

// Mixed A0 to A4 forms, standing or lying, or sizes drawn from 50 to 900 mm (nearly every window its own size).
std::vector<QMSize> drawingSizes(int count, bool standardForms)
{
    static const double forms[][2] = {{841, 1189}, {594, 841}, {420, 594}, {297, 420}, {210, 297}};
    std::mt19937 random(1);
    std::uniform_int_distribution<int> side(50, 900);
    std::vector<QMSize> sizes;
    for (int i = 0; i < count; ++i) {
        if (!standardForms) {
            sizes.push_back({double(side(random)), double(side(random))});
            continue;
        }
        const auto& f = forms[random() % 5];
        sizes.push_back(random() % 2 ? QMSize{f[1], f[0]} : QMSize{f[0], f[1]});
    }
    return sizes;
}

struct RollTask {
    RollTask(int count, int rollWidth, bool standardForms)
    {
        project.Initial(CInforProject::kLastSettings);
        HlSmartPtr<CPrintSettingConfig> print = project.PrintSettingConfig().SafeOpenObject(1);
        print->m_nPaperMode = 0;
        print->m_nMediaType = 0;
        print->m_nPaperWidth = rollWidth * 10;
        print->m_nPaperLength = 500000;
        print->m_nArrangeMode = 0;
        print->m_nSortOrder = 0;
        print->m_nHorzGap = print->m_nVertGap = int(kGap);
        print->m_dMaxJoinLength = 3200;
        print->m_bPlotFile = 0;

        double area = 0, longestShort = 0;
        for (const QMSize& size : drawingSizes(count, standardForms)) {
            auto* viewPort = new CViewPort;
            viewPort->m_paperSize = size;
            layout.m_layoutList.append(CInforDbObjectID(
                project.AppendInforObject(new CDrawingWindow(HlSmartPtr<CViewPort>(viewPort), "d.dxf", 1))));
            area += (size.cx + kGap) * (size.cy + kGap);
            longestShort = std::max(longestShort, std::min(size.cx, size.cy));
        }
        lowerBound = std::max(area / (rollWidth + kGap), longestShort);
    }

    double RollUsed() const
    {
        double length = 0;
        for (const auto& sheet : layout.m_sheets)
            length += sheet->m_dPaperLength;
        return length;
    }

    CVantrelProject project;
    CLayoutModel layout{project};
    CSheetArrangement arrangement{layout};
    double lowerBound = 0;
};

void arrange(benchmark::State& state, bool standardForms)
{
    RollTask task(int(state.range(0)), int(state.range(1)), standardForms);
    for (auto _ : state)
        benchmark::DoNotOptimize(task.arrangement.ReArrange(nullptr));
    state.counters["ratio"] = task.RollUsed() / task.lowerBound;
    state.counters["roll_m"] = task.RollUsed() / 1000;
    state.counters["sheets"] = double(task.layout.m_sheets.size());
}

void BM_ArrangeOnRoll(benchmark::State& state) { arrange(state, true); }
void BM_ArrangeDistinctSizesOnRoll(benchmark::State& state) { arrange(state, false); }

}  // namespace

BENCHMARK(BM_ArrangeOnRoll)
    ->ArgNames({"windows", "roll_mm"})
    ->ArgsProduct({{10, 100, 1000, 10000}, {841, 914, 1067}})
    ->Unit(benchmark::kMillisecond);
// The slow path: no two windows of one size.
BENCHMARK(BM_ArrangeDistinctSizesOnRoll)
    ->ArgNames({"windows", "roll_mm"})
    ->ArgsProduct({{1000, 10000}, {914}})
    ->Unit(benchmark::kMillisecond);
