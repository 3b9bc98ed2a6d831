// Pushed quotes into the watch list (offscreen, shown at the size a maximised full-HD window
// gives it: about 30 rows of 28 pixels, every column in view), at 5,000 and at 100 rows (items:
// pushes). The watch list itself holds at most 200 stocks; the same model and view take the
// longer lists of the detail page, and a push should cost the same whatever the length.
//
// - "watchPush<rows>/viroz": one quote as the pages hand it on, MyStocksView::quotePushed: the
//   row found by its code, updated in place with its display strings, announced as one changed
//   row, its price cell flashed; then the event processing that repaints the row's cells.
// - "watchPush<rows>/reference": the same update of the row, announced as a new table
//   (RDQuoteData::replaceRows, as a page that refills its table on every push would do): the code
//   map is rebuilt, the view drops what it knew and repaints every cell in view. Its cost is a
//   repaint of the whole visible table plus a walk over the rows, so it grows only a little from
//   100 to 5,000 rows: it is the price of not telling the view which cells changed.
//
// Either way the paint is most of a push: the delegate draws each cell's text anew.
//
// Each side is timed by the GUI thread's CPU time: the push and its paint run there (the offscreen
// platform paints on it) and wait for nothing, so that the wall time's share of the machine's
// other work, which took the core, is left out. Even so each side's time per push follows what
// else the machine runs: the reference walks the pixels of the whole visible table (some 6.6 MB)
// on every push, the program a row's cells, and how much a core's caches shared with other work
// slow either down differs from one repetition to the next, so that the ratio moves with the
// load. Under valgrind --tool=callgrind --instr-atstart=no, each case runs a fixed number of
// pushes and only they are counted, each case dumped apart under its name: instruction counts
// that compare from run to run whatever the load (see holdFlashTicks).

#include "callgrindcount.h"
#include "cellchanges.h"
#include "comparisonreporter.h"
#include "cpuclock.h"
#include "quoterows.h"

#include "cache/cachemanager.h"
#include "domain/quotesort.h"
#include "domain/secquote.h"
#include "model/rdquotedata.h"
#include "model/rdquotesortdescadapter.h"
#include "ui/home/mystocksview.h"

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace Viroz;

constexpr int kVisibleRows = 30;

using BenchRows::codeOf;
using BenchRows::wireRow;

// The n-th push of a visible row: its price moves a cent up or down every time.
// High and low stay put, so that a push changes the same cells every time.
SecQuote pushOf(int row, int n)
{
    SecQuote quote = BenchRows::pushedQuote(
        row, BenchRows::preCloseOf(row) + 0.01f * float(n % 7 - 3), 0, 200000 + n);
    quote.fHigh = quote.fPreClose + 0.05f;
    quote.fLow = quote.fPreClose - 0.05f;
    return quote;
}

struct Screen
{
    explicit Screen(int rows)
    {
        QVector<RDQuoteSortDesc> wires;
        wires.reserve(rows);
        for (int i = 0; i < rows; ++i)
            wires.append(wireRow(i));
        view.quoteModel()->replaceRows(RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(wires));
        view.resize(1872, MyStocksView::kRowHeight * kVisibleRows + 40);
        view.show();
        QApplication::processEvents();
    }
    MyStocksView view;
};

// Counts the paint events of a widget's tables: a round that paints nothing would time no more
// than the model's bookkeeping. A filter on the viewports alone leaves the other events untouched.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *root)
    {
        for (QAbstractScrollArea *area : root->findChildren<QAbstractScrollArea *>())
            area->viewport()->installEventFilter(this);
    }
    qint64 paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    qint64 m_paints = 0;
};

// Under valgrind a push takes some hundred times as long, so that the flash's ticks (every 100 ms,
// each repainting every flashing cell) would land among the counted pushes as often as valgrind
// is slow, which follows the machine's load; at the pushes' own pace they are one in some thousand
// pushes. While counting, the model's flash timer is held after each push: a push still starts
// its cell's flash and paints it, and the count is the push's alone.
void holdFlashTicks(const RDQuoteData *model)
{
    for (QTimer *timer : model->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
        timer->stop();
}

void pushes(benchmark::State &state, int rows, bool refill)
{
    Screen screen(rows);
    const PaintCounter painted(&screen.view);
    RDQuoteData *model = screen.view.quoteModel();
    // Read as the push returns: the flash's ticks, which the event processing after it may run,
    // announce cells that no push changed.
    const CellChanges cells({ model });
    const RDQuoteSortDescAdapter adapter;
    int n = 0;
    if (underCallgrind())
        startCounting();
    CpuClock clock({ CLOCK_THREAD_CPUTIME_ID });
    for (auto _ : state) {
        clock.lap();
        const SecQuote quote = pushOf(n % kVisibleRows, n);
        const qint64 cellsBefore = cells.count();
        if (refill) {
            const int row = model->getRowByCode(quote.sDtSecCode);
            adapter.getRDQuoteSortDescModel(model->rows[row], quote);
            model->replaceRows(model->rows);
        } else {
            screen.view.quotePushed(quote);
        }
        if (!cells.changedSince(cellsBefore, state))
            break;
        if (underCallgrind())
            holdFlashTicks(model);
        QApplication::processEvents();
        state.SetIterationTime(clock.lap());
        ++n;
    }
    if (underCallgrind())
        stopCounting("watchPush" + std::to_string(rows) + (refill ? "/reference " : "/viroz ")
            + std::to_string(state.iterations()) + " pushes");
    state.SetItemsProcessed(state.iterations());
    state.counters["paints_per_push"] = double(painted.paints())
        / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (painted.paints() == 0)
        state.SkipWithError("the pushes painted nothing");
}

// Also prints how a push scales from 100 to 5,000 rows.
class WidgetReporter : public ComparisonReporter
{
public:
    void Finalize() override
    {
        ComparisonReporter::Finalize();
        const double at5000 = seconds("watchPush5000", "viroz");
        const double at100 = seconds("watchPush100", "viroz");
        if (at5000 > 0 && at100 > 0)
            std::printf("time per push, 5,000 rows over 100 rows: %.2f\n", at5000 / at100);
    }
};

// Registers a case at a number of rows, the program's side and the reference's.
void registerPushes(int rows)
{
    // Seven pushes to each visible row, one at each of the prices its pushes take in turn.
    constexpr int kCountedPushes = 7 * kVisibleRows;
    const std::string name = "watchPush" + std::to_string(rows);
    for (auto *pushCase :
        { benchmark::RegisterBenchmark((name + "/viroz").c_str(), pushes, rows, false),
            benchmark::RegisterBenchmark((name + "/reference").c_str(), pushes, rows, true) }) {
        pushCase->UseManualTime()->Unit(benchmark::kMicrosecond);
        if (underCallgrind())
            pushCase->Iterations(kCountedPushes);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CacheManager::instance()->setDeepStyle();
    registerPushes(5000);
    registerPushes(100);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    WidgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
