// The quote table of the list pages: a pushed quote into a 5,000-row board list with the view
// attached, written into its cells and repainted (the list's next frame, done at once), against
// the same change made by writing the whole list again (clear, 5,000 rows, draw) in the same run;
// and the cost of the 50th page of 100 rows next to the first. The view is the board list as a
// maximised full-HD window shows it.

#include "cellchanges.h"
#include "comparisonreporter.h"
#include "listframe.h"

#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "domain/secquote.h"
#include "ui/market/itemdata.h"
#include "ui/market/stockheaderview.h"
#include "ui/market/stocklistview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

using Viroz::RDQuoteSortDescModel;
using Viroz::StockListView;

const std::vector<int> kFields = { -1, 0, 1, 5, 14, 56, 57, 7, 1001, 9, 39, 36, 48, 12, 13, 44, 45,
    46, 16, 17, 18, 21, 22, 6, 47, 20, 23 };
constexpr int kScreenRows = 32;

RDQuoteSortDescModel row(int n)
{
    RDQuoteSortDescModel r;
    r.dtSecCode = QStringLiteral("0101%1").arg(600000 + n, 6, 10, QLatin1Char('0'));
    r.name = QStringLiteral("股票%1").arg(n);
    r.preClose = 10.0f + float(n % 50);
    r.open = r.preClose;
    r.high = r.preClose * 1.05f;
    r.low = r.preClose * 0.97f;
    r.now = r.preClose * 1.01f;
    r.volume = 100000 + n;
    r.amount = 1.2e8f;
    r.circValue = 5e9f;
    r.totalValue = 8e9f;
    r.turnoverRate = 0.012f;
    r.volumeRatio = 1.1f;
    r.limitUp = r.preClose * 1.1f;
    r.limitDown = r.preClose * 0.9f;
    return r;
}

struct Screen
{
    Screen()
        : view(nullptr, false)
    {
        QStringList titles;
        for (std::size_t i = 0; i < kFields.size(); ++i)
            titles << QStringLiteral("列%1").arg(i);
        view.fieldIds = kFields;
        auto *header = new Viroz::StockHeaderView(Qt::Horizontal, &view);
        header->fieldIds = kFields;
        view.setHorizontalHeader(header);
        view.initHeader();
        view.setHeaders(titles);
        view.resize(1860, 26 * kScreenRows + 40);
        view.setShowCount(26 * kScreenRows);
        view.show();
        QApplication::processEvents();
    }

    void fill(int rows, int first = 0)
    {
        for (int i = first; i < first + rows; ++i)
            view.addItem(row(i));
        view.draw();
    }

    StockListView view;
};

Viroz::SecQuote quoteOf(const RDQuoteSortDescModel &r, int n)
{
    Viroz::SecQuote quote;
    quote.sDtSecCode = r.dtSecCode;
    quote.fNow = r.preClose * (1.0f + 0.001f * float(n % 40));
    quote.fOpen = r.open;
    quote.fHigh = r.high;
    quote.fLow = r.low;
    quote.lVolumn = r.volume + n;
    quote.fAmount = r.amount + float(n);
    quote.fHSL = r.turnoverRate;
    quote.fVolumnRatio = r.volumeRatio;
    quote.fLTSZ = r.circValue;
    quote.fZSZ = r.totalValue;
    quote.iTime = int(Viroz::ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 13), QTime(10, 30)));
    return quote;
}

void pushes(benchmark::State &state, bool rewrite)
{
    Screen screen;
    screen.fill(5000);
    const CellChanges cells({ screen.view.model() }, { Viroz::ItemDataRole });
    int n = 0;
    for (auto _ : state) {
        const int i = n % kScreenRows;
        const Viroz::SecQuote quote = quoteOf(row(i), n);
        const qint64 cellsBefore = cells.count();
        if (rewrite) {
            // The naive way: the whole list written again for one changed row.
            screen.view.clear();
            screen.view.clearData();
            for (int r = 0; r < 5000; ++r) {
                RDQuoteSortDescModel next = row(r);
                if (r == i)
                    next.now = quote.fNow;
                screen.view.addItem(next);
            }
            screen.view.draw();
        } else {
            screen.view.quotePushed(quote);
            finishListFrame(&screen.view);
        }
        if (!cells.changedSince(cellsBefore, state))
            break;
        QApplication::processEvents();
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}

// Writes page `page` (0-based) of 100 rows below the rows before it and draws.
void pages(benchmark::State &state, int page)
{
    Screen screen;
    for (auto _ : state) {
        state.PauseTiming();
        screen.view.clear();
        screen.view.clearData();
        if (page > 0)
            screen.fill(100 * page);
        QApplication::processEvents();
        state.ResumeTiming();
        screen.fill(100, 100 * page);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK_CAPTURE(pushes, push, false)->Name("push/viroz")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pushes, rewrite, true)->Name("push/reference")->Unit(benchmark::kMicrosecond);
// The first page is the yardstick of the 50th, a scaling check printed apart from the ratios: 2
// or less keeps a late page within twice the cost of the first. Each timed page needs the pages
// before it written again outside the timing, many times the page's own cost: a fixed few pages
// a repetition keep that untimed work bounded.
constexpr int kPagesTimed = 5;
BENCHMARK_CAPTURE(pages, fiftieth, 49)
    ->Name("page50/viroz")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPagesTimed);
BENCHMARK_CAPTURE(pages, first, 0)
    ->Name("page50-first/viroz")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPagesTimed);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    Viroz::CacheManager::instance()->setDeepStyle();
    benchmark::Initialize(&argc, argv);
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
