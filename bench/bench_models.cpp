// A pushed quote merged into the watch-list model (items: pushes). "push/viroz" finds the row by
// its code map, updates it in place, recomputes its display strings and announces the one row;
// "push/reference" does the same after finding the row as a model without a code map must, by
// comparing codes from the first row on. Both at 100 and 10,000 rows.

#include "cellchanges.h"
#include "checkedreporter.h"
#include "quoterows.h"

#include "model/rdquotedata.h"
#include "model/rdquotesortdescadapter.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Viroz;

constexpr int kColumns = 20;
constexpr int kPushes = 1024;

using BenchRows::codeOf;
using BenchRows::wireRow;

SecQuote push(int i, int tick)
{
    return BenchRows::pushedQuote(
        i, BenchRows::preCloseOf(i) * (1 + float(tick % 19 - 9) / 100), 0.2f, 200000 + tick);
}

struct Table
{
    explicit Table(int rows)
    {
        for (int i = 0; i < rows; ++i)
            wires.append(wireRow(i));
        model.setColumnCount(kColumns);
        model.rows = RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(wires);
        model.saveMapper();
        // Pushes for rows spread over the whole table.
        for (int k = 0; k < kPushes; ++k)
            pushes.append(push(int((quint64(k) * 7919) % quint64(rows)), k));
    }

    // The k-th push. Each pass over the pushes carries volumes of its own: a push repeating what
    // its row holds already (every push of a pass after the first, at 10,000 rows) changes none
    // of its figures.
    const SecQuote &nextPush(int k)
    {
        SecQuote &quote = pushes[k % kPushes];
        if (k >= kPushes)
            quote.lVolumn += kPushes;
        return quote;
    }

    RDQuoteData model;
    QVector<RDQuoteSortDesc> wires;
    QList<SecQuote> pushes;
};

void push_viroz(benchmark::State &state)
{
    Table table(int(state.range(0)));
    const CellChanges cells({ &table.model });
    const RDQuoteSortDescAdapter adapter;
    int k = 0;
    for (auto _ : state) {
        const qint64 cellsBefore = cells.count();
        const SecQuote &quote = table.nextPush(k++);
        const int row = table.model.getRowByCode(quote.sDtSecCode);
        if (row >= 0) {
            adapter.getRDQuoteSortDescModel(table.model.rows[row], quote);
            emit table.model.dataChanged(
                table.model.index(row, 0), table.model.index(row, kColumns - 1));
        }
        benchmark::DoNotOptimize(row);
        if (!cells.changedSince(cellsBefore, state))
            break;
    }
    state.SetItemsProcessed(state.iterations());
}

void push_reference(benchmark::State &state)
{
    Table table(int(state.range(0)));
    const CellChanges cells({ &table.model });
    const RDQuoteSortDescAdapter adapter;
    int k = 0;
    for (auto _ : state) {
        const qint64 cellsBefore = cells.count();
        const SecQuote &quote = table.nextPush(k++);
        int row = -1;
        for (int r = 0; r < table.model.rows.size(); ++r) {
            if (table.model.rows.at(r).dtSecCode == quote.sDtSecCode) {
                row = r;
                break;
            }
        }
        if (row >= 0) {
            adapter.getRDQuoteSortDescModel(table.model.rows[row], quote);
            emit table.model.dataChanged(
                table.model.index(row, 0), table.model.index(row, kColumns - 1));
        }
        benchmark::DoNotOptimize(row);
        if (!cells.changedSince(cellsBefore, state))
            break;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(push_viroz)->Name("push/viroz")->Arg(100)->Arg(10000)->Unit(benchmark::kNanosecond);
BENCHMARK(push_reference)
    ->Name("push/reference")
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kNanosecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CheckedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
