// The pages' hot paths, each against a fair reference in the same run (ComparisonReporter
// prints the ratio of times per item).
//
// Discover, holdings ranking:
// - "ranked/sort": the local sort of 3,000 rows by each of the 23 columns, as a header click
//   does it (the bounded stable merge sort, which asks every comparator both ways, so that the
//   name pair's non-strict one keeps equal rows in order too, in the room the page keeps for
//   its sorts), against std::stable_sort with strict comparators of the same keys, each side
//   timed by its thread's CPU time. Seven repetitions in one process; the medians are compared.
//   Under callgrind each repetition counts three rounds alone, whatever the machine's load.
// - "ranked/push": one pushed quote applied to a ranking of 3,000 rows: the page searches and
//   repaints only the rows in view; the reference does the same work but walks every row for
//   the code. "ranked/push-100" is the page at 100 rows: a push should cost about the same
//   whatever the length of the ranking (the reporter prints that scaling apart).
//
// Discover, IPO calendar:
// - "newstock/append": the IPO calendar shows the 50th page of 100 rows under the 4,900 it holds.
//   viroz appends the page's rows and leaves the held ones alone; the reference rebuilds the list
//   from all 5,000 rows, as a page would that re-fills its table on every reply. newstock/first
//   shows the first page into an empty list, the cost a later page is held to. Each timed reply
//   needs the 49 pages held again first, which costs about what the reference's reply costs and
//   is not timed: these cases run a fixed few iterations a repetition, so that the untimed work
//   does not grow with the number of iterations a short timed step would otherwise get.
//
// Home, unusual movements:
// unusual/push: one pushed quote into the home page's unusual-movement list (offscreen, shown,
// 1,000 records of distinct stocks with two related stocks each). The list finds the rows of the
// pushed code through its code index and rewrites those only; the reference rewrites every row,
// checking each record and its related stocks for the code. unusual/push-50 is the list at 50
// records: a push should cost about the same whatever the length of the list. Each push is
// followed by the event processing that repaints what changed.
//
// Strategy, 综合全景 and market analysis:
// The strategy page's 综合全景 tab (shown at 1000x600: 60 plates, 3,000 stocks of the chosen
// plate) and the market-analysis page (3,000 rows, the same stocks in the opposite order). Each
// table finds a pushed row through its model's code map; each reference does the same work but
// finds every row by walking the rows for the first match. Pushes take turns between a code near
// the top of the plate stocks and one near their end, so each push has one row in view.
// - strategy/push: one pushed quote as the program takes it: through both pages (charts and
//   tables), rows rewritten and announced, and the views scheduling the repaint of those rows.
//   The paint itself comes once per frame, whatever the number of pushes since the last one, so
//   it is timed apart (push+paint); here the accumulated repaints are done every 64 pushes,
//   outside the timing. strategy/push-100 is the same with 100 stocks: a push should cost about
//   the same whatever the length of the lists.
// - strategy/push+paint: a frame's worth of pushes, then the one paint of what they changed,
//   timed per push; push+paint-100 at 100 stocks.
// - strategy/apply: the three tables' share of a push alone (row found, rewritten, announced,
//   repaint scheduled), without the charts; apply-100 at 100 stocks.
// - strategy/find: the three tables' row lookups of those pushes alone, maps against walks.

#include "cache/cachemanager.h"
#include "callgrindcount.h"
#include "cellchanges.h"
#include "comparisonreporter.h"
#include "core/chinatime.h"
#include "core/marketclock.h"
#include "cpuclock.h"
#include "domain/hshkholding.h"
#include "domain/secquote.h"
#include "domain/unusualrecord.h"
#include "model/chinesenameorder.h"
#include "model/findrow.h"
#include "model/hshksortdescmodel.h"
#include "model/marketanalysisothermodel.h"
#include "model/rdquoteplatesortmodel.h"
#include "model/stocksrankedmodel.h"
#include "model/tsszzmodel.h"
#include "network/infobriefrequest.h"
#include "ui/charts/chartview.h"
#include "ui/charts/indexanalystview.h"
#include "ui/discover/newstockview.h"
#include "ui/discover/northbound.h"
#include "ui/discover/stockranked.h"
#include "ui/home/transcationview.h"
#include "ui/strategy/marketanalysispanel.h"
#include "ui/strategy/masterstockspanel.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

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
    static const QStringList names { "岳川", "ST川禾", "澜远", "博岳", "鹏润", "卓瑞", "泰鑫",
        "林峰", "禾川", "*ST澜远", "川岳", "岭泉" };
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

// Both sides sort the same rows of their own, written over with the source rows before each
// sort: no copy of the rows is made and no shared vector detaches inside the timing.
void rankedSort_viroz(benchmark::State &state, const char *name)
{
    const QVector<HSHKSortDescModel> source = rankedRows(kRankedRows);
    QVector<HSHKSortDescModel> rows(source.size());
    std::vector<HSHKSortDescModel> buffer;
    const CountedRounds counted(state, name);
    CpuClock clock({ CLOCK_THREAD_CPUTIME_ID });
    for (auto _ : state) {
        clock.lap();
        for (const StockRanked::Column &column : StockRanked::columns()) {
            std::copy(source.begin(), source.end(), rows.begin());
            StockRanked::sortRows(rows, { column.ascending, column.descending }, 0, buffer);
            benchmark::DoNotOptimize(rows.data());
        }
        state.SetIterationTime(clock.lap());
    }
    state.SetItemsProcessed(state.iterations() * kRankedRows * StockRanked::columns().size());
}

void rankedSort_reference(benchmark::State &state, const char *name)
{
    const QVector<HSHKSortDescModel> source = rankedRows(kRankedRows);
    QVector<HSHKSortDescModel> rows(source.size());
    // The name pair answers true for equal names; its strict form for the standard sort.
    const auto strictNameDesc = [](const HSHKSortDescModel &a, const HSHKSortDescModel &b) {
        return ChineseNameOrder::compare(a.secName, b.secName) > 0;
    };
    const CountedRounds counted(state, name);
    CpuClock clock({ CLOCK_THREAD_CPUTIME_ID });
    for (auto _ : state) {
        clock.lap();
        for (const StockRanked::Column &column : StockRanked::columns()) {
            std::copy(source.begin(), source.end(), rows.begin());
            if (column.field == 1)
                std::stable_sort(rows.begin(), rows.end(), strictNameDesc);
            else
                std::stable_sort(rows.begin(), rows.end(), column.descending);
            benchmark::DoNotOptimize(rows.data());
        }
        state.SetIterationTime(clock.lap());
    }
    state.SetItemsProcessed(state.iterations() * kRankedRows * StockRanked::columns().size());
}

// A ranking page of rows rows, shown, ten of them in view, at 10:00 China time. A page never
// shown has never laid its table out, and takes the pushes of no row as in view.
class RankedPage
{
public:
    explicit RankedPage(int rows)
    {
        MarketClock::setSource(
            [] { return ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 13), QTime(10, 0)); });
        host.setObjectName(QStringLiteral("4000000999"));
        page = new StockRanked(&host);
        host.resize(900, 338);
        page->resize(900, 338);
        host.show();
        QApplication::processEvents();
        for (int i = 0; i < rows; ++i)
            wire.append(rankedWireRow(i));
        page->setHSHKSortDesc(&wire);
        for (int i = 0; i < 10; ++i)
            codes.append(page->model()->rows.at(i).secCode);
    }
    ~RankedPage() { MarketClock::setSource({}); }

    QWidget host;
    StockRanked *page = nullptr;
    QList<HSHKSortDesc> wire;
    QStringList codes;
};

// The page's push without its view: every row walked for the code, each match rewritten as the
// page rewrites it and announced.
void pushWalkingEveryRow(StocksRankedModel &model, const SecQuote &quote)
{
    if (!Northbound::inTradingWindow(MarketClock::minuteOfDay()))
        return;
    for (int i = 0; i < model.rows.size(); ++i) {
        HSHKSortDescModel &row = model.rows[i];
        if (row.secCode != quote.sDtSecCode)
            continue;
        row.takeQuote(quote);
        model.rowChanged(i);
    }
}

// Pushes of the codes in view, in turn, through the page or through the reference's walk.
void rankedPush(benchmark::State &state, int rows, bool page)
{
    RankedPage ranking(rows);
    const CellChanges cells({ ranking.page->model() });
    SecQuote quote;
    quote.fPreClose = 10;
    int k = 0;
    for (auto _ : state) {
        const qint64 cellsBefore = cells.count();
        quote.sDtSecCode = ranking.codes.at(k % ranking.codes.size());
        quote.fNow = 10 + float(k % 50) / 100;
        if (page)
            ranking.page->quotePushed(quote);
        else
            pushWalkingEveryRow(*ranking.page->model(), quote);
        if (!cells.changedSince(cellsBefore, state))
            break;
        ++k;
    }
    state.SetItemsProcessed(state.iterations());
}

// --- Discover: IPO calendar ---------------------------------------------------------------

constexpr int kPageSize = 100;
constexpr int kHeldPages = 49;

InfoBriefModel *shareRow(int i)
{
    auto *row = new InfoBriefModel;
    row->securitycode = QStringLiteral("0101%1").arg(600000 + i, 6, 10, QLatin1Char('0'));
    row->securityname = QStringLiteral("新股%1").arg(i);
    row->subcode = row->securitycode.mid(4);
    row->issueprice = 10 + i % 50;
    row->shareissued = 4000 + i;
    row->shareissueon = 1600 + i;
    row->applyont = 1.5;
    row->needmvalue = 15;
    row->peissuea = 22.5;
    row->industrypegg = 31.2;
    row->purchasedate = QStringLiteral("2020-08-13 00:00:00");
    row->lwr = 0.04;
    row->lwrandate = QStringLiteral("2020-08-17 00:00:00");
    row->payday = QStringLiteral("2020-08-17 00:00:00");
    row->listingdate = QStringLiteral("2020-08-25 00:00:00");
    row->profit = 5000 + i;
    row->connecteddays = i % 9;
    return row;
}

InfoBriefRsp *page(int pageNo, int first, int count)
{
    auto *reply = new InfoBriefRsp;
    reply->setStatus(true);
    reply->pageNo = pageNo;
    reply->pages = 50;
    reply->pageSize = kPageSize;
    reply->total = 50 * kPageSize;
    for (int i = first; i < first + count; ++i)
        reply->rows.append(shareRow(i));
    return reply;
}

// A shown page holding the first 49 pages.
struct Calendar
{
    Calendar()
    {
        view.resize(1400, 800);
        view.show();
        QApplication::processEvents();
    }
    void holdPages(int pages) { view.queryInfoBriefSuccess(page(1, 0, pages * kPageSize)); }

    NewStockView view;
};

void appendLastPage(benchmark::State &state)
{
    Calendar calendar;
    for (auto _ : state) {
        state.PauseTiming();
        calendar.holdPages(kHeldPages);
        InfoBriefRsp *last = page(kHeldPages + 1, kHeldPages * kPageSize, kPageSize);
        state.ResumeTiming();
        calendar.view.queryInfoBriefSuccess(last);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

void rebuildAllRows(benchmark::State &state)
{
    Calendar calendar;
    for (auto _ : state) {
        state.PauseTiming();
        calendar.holdPages(kHeldPages);
        InfoBriefRsp *all = page(1, 0, (kHeldPages + 1) * kPageSize);
        state.ResumeTiming();
        calendar.view.queryInfoBriefSuccess(all);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

void showFirstPage(benchmark::State &state)
{
    Calendar calendar;
    for (auto _ : state) {
        state.PauseTiming();
        calendar.holdPages(0);
        InfoBriefRsp *first = page(1, 0, kPageSize);
        state.ResumeTiming();
        calendar.view.queryInfoBriefSuccess(first);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK_CAPTURE(rankedPush, page, kRankedRows, true)->Name("ranked/push/viroz");
BENCHMARK_CAPTURE(rankedPush, walk, kRankedRows, false)->Name("ranked/push/reference");
BENCHMARK_CAPTURE(rankedPush, page100, 100, true)->Name("ranked/push-100/viroz");
// Several repetitions in one process, the median of each side compared: a sort's first runs
// and the allocator's state would otherwise decide the figure.
// Each side's CPU time: a sort does not wait, so that any difference of its wall time would be
// the time the machine's other work took its core.
// Under callgrind each repetition counts a few rounds of the 23 sorts.
constexpr benchmark::IterationCount kCountedSorts = 3;
const bool rankedSortsRegistered = [] {
    for (const auto &[name, run] :
        { std::pair<const char *, CountedCase> { "ranked/sort/viroz", rankedSort_viroz },
            { "ranked/sort/reference", rankedSort_reference } }) {
        registerCounted(name, run, kCountedSorts)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(7);
    }
    return true;
}();

// Timed replies a repetition of the IPO calendar's cases, each after its held pages are built again
// outside the timing: a few, so that the untimed work stays bounded, more of the short ones.
constexpr int kCalendarPages = 5;
constexpr int kCalendarRebuilds = 2;
BENCHMARK(appendLastPage)
    ->Name("newstock/append/viroz")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kCalendarPages);
BENCHMARK(rebuildAllRows)
    ->Name("newstock/append/reference")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kCalendarRebuilds);
BENCHMARK(showFirstPage)
    ->Name("newstock/first")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kCalendarPages);

namespace homebench {
namespace {

using Viroz::SecQuote;
using Viroz::TranscationView;
using Viroz::UnusualRecord;

constexpr int kRecordRole = Qt::UserRole + 1;

QString codeOf(int i)
{
    return QStringLiteral("0001%1").arg(600000 + i);
}

QList<UnusualRecord> unusualRecords(int n)
{
    QList<UnusualRecord> records;
    for (int i = 0; i < n; ++i) {
        UnusualRecord record;
        // Newest first: times count down from the close.
        record.iTime = 150000 - i;
        record.sDtSecCode = codeOf(i);
        record.sSecName = QStringLiteral("股票%1").arg(i);
        record.fChgRatio = 0.01f;
        for (int k = 1; k <= 2; ++k) {
            Viroz::UnusualMarketRelateStock related;
            related.sDtSecCode = codeOf(n + 2 * i + k);
            related.sSecName = QStringLiteral("相关%1").arg(i);
            record.vRelateStock.append(related);
        }
        records.append(record);
    }
    return records;
}

std::unique_ptr<TranscationView> shownList(int n)
{
    auto view = std::make_unique<TranscationView>();
    view->resize(333, 414);
    view->setDataSource(unusualRecords(n));
    view->show();
    QApplication::processEvents();
    return view;
}

SecQuote quoteOf(const QString &code, int step)
{
    SecQuote quote;
    quote.sDtSecCode = code;
    quote.fPreClose = 10.0f;
    quote.fNow = 10.0f + 0.01f * float(step % 50);
    quote.stOtherData.fChgSpeed = 0.001f * float(step % 7);
    return quote;
}

// Every row rewritten, each record checked for the code: the list without its code index.
void rewriteEveryRow(TranscationView &view, QList<UnusualRecord> &records, const SecQuote &quote)
{
    auto *model = static_cast<QStandardItemModel *>(view.model());
    const float change = (quote.fNow - quote.fPreClose) / quote.fPreClose;
    for (int row = 0; row < records.size() && row < model->rowCount(); ++row) {
        UnusualRecord &record = records[row];
        if (record.sDtSecCode == quote.sDtSecCode) {
            record.fChgRatio = change;
            record.fChgSpeed = quote.stOtherData.fChgSpeed;
        }
        for (Viroz::UnusualMarketRelateStock &related : record.vRelateStock) {
            if (related.sDtSecCode == quote.sDtSecCode) {
                related.fChgRatio = change;
                related.fChgSpeed = quote.stOtherData.fChgSpeed;
            }
        }
        model->item(row)->setData(QVariant::fromValue(UnusualRecordData { record }), kRecordRole);
    }
}

void pushViroz(benchmark::State &state, int n)
{
    const auto view = shownList(n);
    const CellChanges cells({ view->model() });
    int step = 0;
    for (auto _ : state) {
        const qint64 cellsBefore = cells.count();
        // Codes on screen and below it in turn.
        view->quotePushed(quoteOf(codeOf((step * 7) % n), step));
        if (!cells.changedSince(cellsBefore, state))
            break;
        QApplication::processEvents();
        ++step;
    }
    state.SetItemsProcessed(state.iterations());
}

void pushReference(benchmark::State &state, int n)
{
    const auto view = shownList(n);
    QList<UnusualRecord> records = view->records();
    const CellChanges cells({ view->model() });
    int step = 0;
    for (auto _ : state) {
        const qint64 cellsBefore = cells.count();
        rewriteEveryRow(*view, records, quoteOf(codeOf((step * 7) % n), step));
        if (!cells.changedSince(cellsBefore, state))
            break;
        QApplication::processEvents();
        ++step;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

} // namespace homebench

namespace strategybench {
namespace {

using namespace Viroz;

constexpr int kPlates = 60;

QString stockCode(int i)
{
    return QStringLiteral("0101%1").arg(600000 + i, 6, 10, QLatin1Char('0'));
}

// The 综合全景 tab of the full layout and the market-analysis page, shown, with stocks stocks.
struct StrategyPages
{
    explicit StrategyPages(int stocks)
        : landscape(1)
    {
        CacheManager::instance()->setDeepStyle();
        plates = qobject_cast<TSSZZModel *>(landscape.plateModel());
        members = landscape.plateStockModel();
        analysis = market.model();

        // Filled as the pages' replies fill them: rows overwritten inside layout signals.
        emit plates->layoutAboutToBeChanged();
        for (int i = 0; i < kPlates; ++i) {
            StPlateChance plate;
            plate.sDtSecCode = QStringLiteral("0201%1").arg(880000 + i);
            plate.sSecName = QStringLiteral("板块%1").arg(i);
            plate.fChgRatio = 0.001f * float(kPlates - i);
            plates->rows.append(plate);
        }
        emit plates->layoutChanged();

        emit members->layoutAboutToBeChanged();
        emit analysis->layoutAboutToBeChanged();
        for (int i = 0; i < stocks; ++i) {
            RDQuoteSortDesc wire;
            wire.sDtSecCode = stockCode(i);
            wire.sSecName = QStringLiteral("维罗%1").arg(i);
            wire.fPreClose = 10.0f + float(i % 50) * 0.1f;
            wire.fNow = wire.fPreClose * 1.01f;
            ModelInternal::RDQuoteSortDesc member;
            member = wire;
            members->rows.append(member);

            MarketAnalysisOtherDescEx row;
            row.sDtSecCode = stockCode(stocks - 1 - i);
            row.sSecName = QStringLiteral("维罗%1").arg(stocks - 1 - i);
            row.fNow = wire.fNow;
            row.fChgRatio = 0.01f;
            analysis->rows.append(row);
        }
        emit members->layoutChanged();
        emit analysis->layoutChanged();

        landscape.resize(1000, 600);
        landscape.show();
        market.resize(1000, 600);
        market.show();
        QApplication::processEvents();
    }

    bool ready() const
    {
        return plates && landscape.landscapeCurrent() && members->rowCount() > 0
            && analysis->rowCount() > 0;
    }

    MasterStocksPanel landscape;
    MarketAnalysisPanel market;
    TSSZZModel *plates = nullptr;
    RDQuotePlateSortModel *members = nullptr;
    MarketAnalysisOtherModel *analysis = nullptr;
};

// A code near the top of the plate stocks, then one near their end, in turn.
SecQuote pushOf(int stocks, int step)
{
    SecQuote quote;
    const int row = step % 2 == 0 ? (step / 2) % 5 : stocks - 1 - (step / 2) % 5;
    quote.sDtSecCode = stockCode(row);
    quote.fPreClose = 10.0f;
    quote.fNow = 10.0f + 0.01f * float(step % 50);
    return quote;
}

// Quotes reaching a desktop client between two frames at 60 Hz in a busy session: a few hundred
// pushes a second over the subscribed codes make a burst of about 16 per frame.
constexpr int kPushesPerFrame = 16;
// Without painting, the accumulated repaints are done this often, outside the timing.
constexpr int kPushesBetweenPaints = 64;
// Pushes a repetition of the cases that paint outside the timing. A fixed number: left to find
// its own, the benchmark would time some hundred thousand pushes of a few microseconds and paint
// thousands of times for them, untimed, which made these cases most of the run's time.
constexpr int kUntimedPaintPushes = 200 * kPushesBetweenPaints;

// The row of model holding code, found through the model's code map (as the pages find it) or by
// walking the rows for the first match, rewritten and announced.
template<typename Model, typename Row>
void pushRow(Model *model, QString Row::*field, const SecQuote &quote, bool maps)
{
    const int row = maps ? model->findStockByCode(quote.sDtSecCode, -1)
                         : findRow(model->rows, quote.sDtSecCode, -1, field);
    if (row < 0)
        return;
    model->rows[row] = quote;
    model->rowChanged(row);
}

// One push through both pages: through the pages themselves (maps), or as the reference does
// it, the same work with each table walked instead of asked. tablesOnly leaves the charts out.
void pushOnce(StrategyPages &pages, const SecQuote &quote, bool maps, bool tablesOnly)
{
    if (maps && !tablesOnly) {
        pages.landscape.quotePushed(quote);
        pages.market.quotePushed(quote);
        return;
    }
    if (!tablesOnly)
        pages.landscape.indexAnalystView()->quotePushed(quote);
    pushRow(pages.plates, &StPlateChance::sDtSecCode, quote, maps);
    pushRow(pages.members, &ModelInternal::RDQuoteSortDesc::dtSecCode, quote, maps);
    if (!tablesOnly)
        pages.landscape.landscapeChart()->quotePushed(quote);
    pushRow(pages.analysis, &MarketAnalysisOtherDescEx::sDtSecCode, quote, maps);
}

enum class Timing { Push, PushAndPaint, TablesOnly };

void push(benchmark::State &state, int stocks, Timing timing, bool maps)
{
    StrategyPages pages(stocks);
    if (!pages.ready()) {
        state.SkipWithError("the 综合全景 tab is not in view");
        return;
    }
    const bool tablesOnly = timing == Timing::TablesOnly;
    const CellChanges cells({ pages.plates, pages.members, pages.analysis });
    int step = 0;
    for (auto _ : state) {
        const qint64 cellsBefore = cells.count();
        pushOnce(pages, pushOf(stocks, step++), maps, tablesOnly);
        if (!cells.changedSince(cellsBefore, state))
            break;
        // One iteration is one push: the frame's paint falls to every 16th.
        if (timing == Timing::PushAndPaint) {
            if (step % kPushesPerFrame == 0)
                QApplication::processEvents();
        } else if (step % kPushesBetweenPaints == 0) {
            state.PauseTiming();
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The three tables' row lookups alone: the code maps against the first-match walks.
void findRows(benchmark::State &state, bool maps)
{
    StrategyPages pages(3000);
    int step = 0;
    for (auto _ : state) {
        const QString code = pushOf(3000, step++).sDtSecCode;
        if (maps) {
            benchmark::DoNotOptimize(pages.plates->findStockByCode(code, -1));
            benchmark::DoNotOptimize(pages.members->findStockByCode(code, -1));
            benchmark::DoNotOptimize(pages.analysis->findStockByCode(code, -1));
        } else {
            benchmark::DoNotOptimize(
                findRow(pages.plates->rows, code, -1, &StPlateChance::sDtSecCode));
            benchmark::DoNotOptimize(
                findRow(pages.members->rows, code, -1, &ModelInternal::RDQuoteSortDesc::dtSecCode));
            benchmark::DoNotOptimize(
                findRow(pages.analysis->rows, code, -1, &MarketAnalysisOtherDescEx::sDtSecCode));
        }
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace
} // namespace strategybench

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark(
        "unusual/push/viroz", [](benchmark::State &state) { homebench::pushViroz(state, 1000); });
    benchmark::RegisterBenchmark("unusual/push/reference",
        [](benchmark::State &state) { homebench::pushReference(state, 1000); });
    benchmark::RegisterBenchmark(
        "unusual/push-50/viroz", [](benchmark::State &state) { homebench::pushViroz(state, 50); });
    using strategybench::Timing;
    const struct
    {
        const char *name;
        int stocks;
        Timing timing;
        bool maps;
    } strategyPushes[] = { { "strategy/push/viroz", 3000, Timing::Push, true },
        { "strategy/push/reference", 3000, Timing::Push, false },
        { "strategy/push-100/viroz", 100, Timing::Push, true },
        { "strategy/push+paint/viroz", 3000, Timing::PushAndPaint, true },
        { "strategy/push+paint/reference", 3000, Timing::PushAndPaint, false },
        { "strategy/push+paint-100/viroz", 100, Timing::PushAndPaint, true },
        { "strategy/apply/viroz", 3000, Timing::TablesOnly, true },
        { "strategy/apply/reference", 3000, Timing::TablesOnly, false },
        { "strategy/apply-100/viroz", 100, Timing::TablesOnly, true } };
    for (const auto &c : strategyPushes) {
        auto *pushes = benchmark::RegisterBenchmark(c.name, [c](benchmark::State &state) {
            strategybench::push(state, c.stocks, c.timing, c.maps);
        });
        if (c.timing != Timing::PushAndPaint)
            pushes->Iterations(strategybench::kUntimedPaintPushes);
    }
    benchmark::RegisterBenchmark("strategy/find/viroz",
        [](benchmark::State &state) { strategybench::findRows(state, true); });
    benchmark::RegisterBenchmark("strategy/find/reference",
        [](benchmark::State &state) { strategybench::findRows(state, false); });
    benchmark::Initialize(&argc, argv);
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
