// Summing 10^5 detail records into 10^3 subtotals ([数量]*[单重] per 名称) through the whole
// BeginSum / AddDetail / EndSum, next to a baseline that reads the same records' values, multiplies them and
// accumulates them by the same key texts in a std::unordered_map, keeping each key's record indices.
// And the walk over a structure of 10^5 leaves under one root (no drawings: only the walk is measured) next
// to following the same sibling chain by hand: the walk stays a constant factor of it, linear in the leaves.
#include "platform/framework/BomTable.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/Progress.h"

#include <benchmark/benchmark.h>

#include <unordered_map>

namespace {

constexpr int kNodes = 100, kRecordsPerNode = 1000, kKeys = 1000, kLeaves = 100000;

// `nodes` children of one root, each a drawing of `records` parts-list rows; with none, bare nodes.
struct Structure {
    Structure(int nodes, int records)
    {
        root = new CProductStructureNode;
        store.AppendInforObject(root);
        CProductStructureNode* previous = nullptr;
        for (int n = 0; n < nodes; ++n) {
            auto* node = new CProductStructureNode;
            store.AppendInforObject(node);
            node->m_idParent = root->ObjectId();
            if (previous) {
                previous->m_idNext = node->ObjectId();
                node->m_idPrevious = previous->ObjectId();
            } else
                root->m_idFirstChild = node->ObjectId();
            previous = node;
            if (records > 0)
                AddDrawing(*node, n, records);
        }
        define.m_strName = QStringLiteral("零件清单");
        define.m_strSource = QStringLiteral("零件");
        define.m_strClassifyField = QStringLiteral("[名称]");
        define.m_sumExpressions = {{QStringLiteral("[数量]*[单重]")}};
        define.m_strDisplayFields = QStringLiteral("[名称/-Type-][重量/-Sum1-]");
    }

    void AddDrawing(CProductStructureNode& node, int n, int records)
    {
        CInforTable table;
        table.m_strName = QStringLiteral("零件");
        for (const char* name : {"名称", "材料", "数量", "单重"}) {
            CInforField field;
            field.m_strName = QString::fromUtf8(name);
            table.m_fields.append(field);
        }
        for (int r = 0; r < records; ++r) {
            const int i = n * records + r;
            table.m_records.append(CInforTableRecord{{QStringLiteral("P%1").arg(i * 7919 % kKeys), QStringLiteral("Q235"),
                                                      QString::number(1 + i % 9), QString::number(0.25 * (i % 13))}});
        }
        tables.append(table);
        HlSmartPtr<CViewPort> viewPort(new CViewPort);
        viewPort->SetInforTables({table});
        store.AppendInforObject(viewPort.get());
        node.m_idDesignArchive = CInforDbObjectID(store.AppendInforObject(new CDrawingWindow(viewPort, QStringLiteral("d.dxf"), 1)));
    }

    CInforProject store;
    CProductStructureNode* root;
    QList<CInforTable> tables;
    CBomDefine define;
};

Structure& parts()
{
    static Structure s(kNodes, kRecordsPerNode);
    return s;
}

Structure& leaves()
{
    static Structure s(kLeaves, 0);
    return s;
}

// The whole summation over the structure, which must give `subtotals` subtotals.
void Sum(benchmark::State& state, Structure& s, int subtotals)
{
    CDiggerContex context(&s.store);
    for (auto _ : state) {
        CBOMTable table;
        table.BeginSum(&s.define, &context);
        if (table.AddDetail(s.root, 1, &context) != 1)
            state.SkipWithError("summation failed");
        table.EndSum(&context);
        if (table.GetSubtotalCount() != subtotals)
            state.SkipWithError("wrong subtotal count");
        benchmark::DoNotOptimize(table.GetSubtotalCount());
    }
}

void BM_BomSum(benchmark::State& state)
{
    Sum(state, parts(), kKeys);
    state.SetItemsProcessed(state.iterations() * kNodes * kRecordsPerNode);
}

struct Group {
    double total = 0;
    std::vector<int> records;
};

void BM_UnorderedMapBaseline(benchmark::State& state)
{
    Structure& s = parts();
    for (auto _ : state) {
        std::unordered_map<QString, Group> groups;
        int index = 0;
        for (const CInforTable& table : std::as_const(s.tables))
            for (const CInforTableRecord& record : table.m_records) {
                Group& group = groups[record.m_values[0]];
                group.total += record.m_values[2].toDouble() * record.m_values[3].toDouble();
                group.records.push_back(index++);
            }
        if (groups.size() != kKeys)
            state.SkipWithError("wrong group count");
        benchmark::DoNotOptimize(groups);
    }
    state.SetItemsProcessed(state.iterations() * kNodes * kRecordsPerNode);
}

void BM_BomWalkOfLeaves(benchmark::State& state)
{
    Sum(state, leaves(), 0);
    state.SetItemsProcessed(state.iterations() * kLeaves);
}

void BM_SiblingChainBaseline(benchmark::State& state)
{
    Structure& s = leaves();
    for (auto _ : state) {
        int count = 0;
        for (HlSmartPtr<CProductStructureNode> node(s.root->m_idFirstChild.SafeOpenObject(0)); node;
             node = HlSmartPtr<CProductStructureNode>(node->m_idNext.SafeOpenObject(0)))
            count += node->m_idFirstChild.IsNull() ? 1 : 0;
        if (count != kLeaves)
            state.SkipWithError("wrong leaf count");
    }
    state.SetItemsProcessed(state.iterations() * kLeaves);
}

}  // namespace

BENCHMARK(BM_BomSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BomWalkOfLeaves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiblingChainBaseline)->Unit(benchmark::kMillisecond);
