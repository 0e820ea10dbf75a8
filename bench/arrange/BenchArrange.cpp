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

struct RollTask {
    RollTask(int count, int rollWidth)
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

        static const double forms[][2] = {{841, 1189}, {594, 841}, {420, 594}, {297, 420}, {210, 297}};
        std::mt19937 random(1);
        double area = 0, longestShort = 0;
        for (int i = 0; i < count; ++i) {
            const auto& f = forms[random() % 5];
            const bool lying = random() % 2;
            auto* viewPort = new CViewPort;
            viewPort->m_paperSize = lying ? QMSize{f[1], f[0]} : QMSize{f[0], f[1]};
            layout.m_layoutList.append(CInforDbObjectID(
                project.AppendInforObject(new CDrawingWindow(HlSmartPtr<CViewPort>(viewPort), "d.dxf", 1))));
            area += (f[0] + kGap) * (f[1] + kGap);
            longestShort = std::max(longestShort, f[0]);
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

void BM_ArrangeOnRoll(benchmark::State& state)
{
    RollTask task(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(task.arrangement.ReArrange(nullptr));
    state.counters["ratio"] = task.RollUsed() / task.lowerBound;
    state.counters["roll_m"] = task.RollUsed() / 1000;
    state.counters["sheets"] = double(task.layout.m_sheets.size());
}

}  // namespace

BENCHMARK(BM_ArrangeOnRoll)
    ->ArgNames({"windows", "roll_mm"})
    ->ArgsProduct({{10, 100, 1000, 10000}, {841, 914, 1067}})
    ->Unit(benchmark::kMillisecond);
