// The discover pages' hot paths, each against a reference doing the same work the plain way.
//
// newstock/append: the IPO calendar shows the 50th page of 100 rows under the 4,900 it holds.
// viroz appends the page's rows and leaves the held ones alone; the reference rebuilds the list
// from all 5,000 rows, as a page would that re-fills its table on every reply. newstock/first
// shows the first page into an empty list, the cost a later page is held to.

#include "comparisonreporter.h"
#include "network/infobriefrequest.h"
#include "ui/discover/newstockview.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using Viroz::InfoBriefModel;
using Viroz::InfoBriefRsp;
using Viroz::NewStockView;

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

BENCHMARK(appendLastPage)->Name("newstock/append/viroz")->Unit(benchmark::kMicrosecond);
BENCHMARK(rebuildAllRows)->Name("newstock/append/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(showFirstPage)->Name("newstock/first")->Unit(benchmark::kMicrosecond);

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
