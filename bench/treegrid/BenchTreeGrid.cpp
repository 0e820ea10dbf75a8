// Tree-grid sort against std::sort of the same texts by a strict-weak natural order (digit runs by value,
// other runs ordinally), and the spreading of check marks through a 10^5-row tree.
#include "vantrel/bomviews/TreeGridCtrl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

QString PartNumber(std::mt19937& random)
{
    static const char* const prefixes[] = {"GB/T ", "M", "零件", "A-", ""};
    return QString::fromUtf8(prefixes[random() % 5]) + QString::number(random() % 5000);
}

// A grid whose rows form a random tree (a quarter of the rows top-level) of random part numbers.
std::unique_ptr<CTreeGridCtrl> RandomTree(int rows, std::vector<CTreeNode*>* topLevel = nullptr)
{
    std::mt19937 random(11);
    auto grid = std::make_unique<CTreeGridCtrl>();
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    grid->SetColumnCount(3);
    grid->m_pRtcTreeCell = &CreateCellOf<CTreeGridCellCheck>;
    std::vector<CTreeNode*> nodes;
    GV_ITEM item;
    item.mask = GVIF_TEXT;
    for (int i = 0; i < rows; ++i) {
        item.strText = PartNumber(random);
        const bool root = nodes.empty() || random() % 4 == 0;
        // Children go under one of the last rows, so every insertion lands near the end of the grid.
        CTreeNode* parent = root ? TVI_ROOT : nodes[nodes.size() - 1 - random() % std::min<std::size_t>(nodes.size(), 8)];
        nodes.push_back(grid->InsertItem(item, parent, TVI_LAST, false));
        if (root && topLevel)
            topLevel->push_back(nodes.back());
    }
    return grid;
}

// Strict weak natural order of two texts: digit runs by value, other runs by code units.
bool NaturalLess(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            const qint64 x = QStringView(a).sliced(i, ei - i).toLongLong(), y = QStringView(b).sliced(j, ej - j).toLongLong();
            if (x != y)
                return x < y;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j;
}

void SortTreeNatural(benchmark::State& state)
{
    auto grid = RandomTree(int(state.range(0)));
    bool ascending = true;
    for (auto _ : state) {
        grid->SortTreeNatural(1, ascending, nullptr);
        ascending = !ascending;
    }
    state.SetComplexityN(state.range(0));
}

void StdSortFloor(benchmark::State& state)
{
    auto grid = RandomTree(int(state.range(0)));
    std::vector<QString> texts;
    for (int row = 1; row < grid->GetRowCount(); ++row)
        texts.push_back(grid->GetItemText(row, 1));
    for (auto _ : state) {
        std::vector<QString> copy = texts;
        std::sort(copy.begin(), copy.end(), NaturalLess);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetComplexityN(state.range(0));
}

void CheckAllRows(benchmark::State& state)
{
    std::vector<CTreeNode*> topLevel;
    auto grid = RandomTree(100000, &topLevel);
    bool checked = true;
    for (auto _ : state) {
        for (CTreeNode* node : topLevel) {
            dynamic_cast<CTreeGridCellCheck*>(grid->GetNodeCell(node))->SetCheck(checked);
            grid->SpreadCheck(node, checked);
        }
        checked = !checked;
    }
}

}  // namespace

BENCHMARK(SortTreeNatural)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StdSortFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckAllRows)->Unit(benchmark::kMillisecond);
