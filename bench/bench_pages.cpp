// The pages' hot paths, each against a fair reference in the same run (ComparisonReporter
// prints the ratio of times per item).
//
// Discover, holdings ranking:
// - "ranked/sort": the local sort of 3,000 rows by each of the 23 columns, as a header click
//   does it (the bounded quicksort, which also takes the name pair's non-strict comparator),
//   against std::stable_sort with strict comparators of the same keys.
// - "ranked/push": one pushed quote applied to a ranking of 3,000 rows ("viroz") against one of
//   100 rows ("reference"): only the rows in view are searched and repainted, so the two should
//   cost the same.

#include "comparisonreporter.h"
#include "core/chinatime.h"
#include "domain/hshkholding.h"
#include "domain/secquote.h"
#include "model/chinesenameorder.h"
#include "model/hshksortdescmodel.h"
#include "model/stocksrankedmodel.h"
#include "ui/discover/discoverclock.h"
#include "ui/discover/stockranked.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace Viroz;

namespace {

// --- Discover: holdings ranking --------------------------------------------------------------

constexpr int kRankedRows = 3000;

HSHKSortDesc rankedWireRow(int i)
{
    const auto v = [i](int salt) {
        return float((quint64(i + 1) * 2654435761u * (salt + 3)) % 100003) / 97.f - 400;
    };
    HSHKSortDesc row;
    row.sDtSecCode = QStringLiteral("0101%1").arg(600000 + (i * 7919) % 400000);
    static const QStringList names { "华能", "ST中天", "长江", "万科", "平安", "招商", "浦发",
        "中信", "国电", "*ST海润", "宝钢", "民生" };
    row.sSecName = names.at(i % names.size()) + QString::number(i % 37);
    row.fQuoteChange = v(2) / 1000;
    row.fNow = std::abs(v(3));
    row.fVolRatio = std::abs(v(4)) / 100;
    row.fAmount = std::abs(v(5)) * 1e6f;
    row.fLastOnlyAmount = v(6) * 1e5f;
    row.lLastOnlyVol = qint64(v(7) * 1e4f);
    row.lPosition = qint64(std::abs(v(8)) * 1e6f);
    row.fRatioInCA = std::abs(v(9)) / 1e4f;
    row.fRatioInALL = std::abs(v(10)) / 1e4f;
    row.fLastIncPositionRatio = v(11) / 1e4f;
    row.f5DayIncPositionRatio = v(12) / 1e4f;
    row.f20DayIncPositionRatio = v(13) / 1e4f;
    row.f60DayIncPositionRatio = v(14) / 1e4f;
    row.fYearIncPositionRatio = v(15) / 1e4f;
    row.fHoldStockCZ = std::abs(v(16)) * 1e7f;
    row.fTotalStockCost = std::abs(v(17));
    row.fProfitLossRatio = v(18) / 1e3f;
    row.fPERatio = v(19) / 10;
    row.fPBRatio = std::abs(v(20)) / 100;
    row.fTotalMarketCZ = std::abs(v(21)) * 1e8f;
    row.fCirculationCZ = std::abs(v(22)) * 1e8f;
    return row;
}

QVector<HSHKSortDescModel> rankedRows(int count)
{
    QVector<HSHKSortDescModel> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        HSHKSortDesc wire = rankedWireRow(i);
        HSHKSortDescModel row;
        HSHKSortDescModel::descToModelAdapter(wire, row);
        rows.append(row);
    }
    return rows;
}

void rankedSort_viroz(benchmark::State &state)
{
    const QVector<HSHKSortDescModel> source = rankedRows(kRankedRows);
    QVector<HSHKSortDescModel> rows;
    for (auto _ : state) {
        for (const StockRanked::Column &column : StockRanked::columns()) {
            rows = source;
            StockRanked::sortRows(rows, { column.ascending, column.descending }, 0);
            benchmark::DoNotOptimize(rows.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kRankedRows * StockRanked::columns().size());
}

void rankedSort_reference(benchmark::State &state)
{
    const QVector<HSHKSortDescModel> source = rankedRows(kRankedRows);
    QVector<HSHKSortDescModel> rows;
    // The name pair answers true for equal names; its strict form for the standard sort.
    const auto strictNameDesc = [](const HSHKSortDescModel &a, const HSHKSortDescModel &b) {
        return ChineseNameOrder::compare(a.secName, b.secName) > 0;
    };
    for (auto _ : state) {
        for (const StockRanked::Column &column : StockRanked::columns()) {
            rows = source;
            if (column.field == 1)
                std::stable_sort(rows.begin(), rows.end(), strictNameDesc);
            else
                std::stable_sort(rows.begin(), rows.end(), column.descending);
            benchmark::DoNotOptimize(rows.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kRankedRows * StockRanked::columns().size());
}

// A ranking page of rows rows, ten of them in view, at 10:00 China time.
class RankedPage
{
public:
    explicit RankedPage(int rows)
    {
        DiscoverClock::setSource(
            [] { return ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 13), QTime(10, 0)); });
        host.setObjectName(QStringLiteral("4000000999"));
        page = new StockRanked(&host);
        page->resize(900, 338);
        for (int i = 0; i < rows; ++i)
            wire.append(rankedWireRow(i));
        page->setHSHKSortDesc(&wire);
        for (int i = 0; i < 10; ++i)
            codes.append(page->model()->rows.at(i).secCode);
    }
    ~RankedPage() { DiscoverClock::setSource({}); }

    QWidget host;
    StockRanked *page = nullptr;
    QList<HSHKSortDesc> wire;
    QStringList codes;
};

void rankedPush(benchmark::State &state, int rows)
{
    RankedPage ranking(rows);
    SecQuote quote;
    quote.fPreClose = 10;
    int k = 0;
    for (auto _ : state) {
        quote.sDtSecCode = ranking.codes.at(k % ranking.codes.size());
        quote.fNow = 10 + float(k % 50) / 100;
        ranking.page->quotePushed(quote);
        ++k;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK_CAPTURE(rankedPush, rows100, 100)->Name("ranked/push/reference");
BENCHMARK_CAPTURE(rankedPush, rows3000, 3000)->Name("ranked/push/viroz");
BENCHMARK(rankedSort_viroz)->Name("ranked/sort/viroz")->Unit(benchmark::kMillisecond);
BENCHMARK(rankedSort_reference)->Name("ranked/sort/reference")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
