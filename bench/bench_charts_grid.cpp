// The multi-stock grid in K-line mode: 16 cells of 500 day bars with the MA overlay, 1920 × 1080,
// repainted whole, against a replay of the primitives that paint issues (recorded on the
// recording paint device); and a pushed quote applied to one cell and painted where that cell
// invalidated, against the same push followed by a repaint of the grid.

#include "cache/cachemanager.h"
#include "chartpaint.h"
#include "core/chinatime.h"
#include "ui/charts/klineview.h"
#include "ui/charts/multistocksview.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace Viroz;

QVector<KlineDescModel> gridBars(int cell)
{
    QVector<KlineDescModel> bars;
    QDate day(2018, 7, 2);
    for (int i = 0; i < 500; ++i) {
        KlineDescModel b;
        const float mid
            = 20.0f + cell + 5.0f * std::sin((i + 13 * cell) / 29.0f) + 1.5f * std::sin(i / 4.0f);
        b.open = mid - 0.3f * float((i % 5) - 2);
        b.close = mid + 0.3f * float((i % 7) - 3);
        b.high = std::max(b.open, b.close) + 0.2f;
        b.low = std::min(b.open, b.close) - 0.2f;
        b.date = b.lMinute = day.year() * 10000 + day.month() * 100 + day.day();
        b.volume = 100000 + (i * 7919) % 50000;
        b.amount = b.volume * mid;
        bars << b;
        day = day.addDays(day.dayOfWeek() == 5 ? 3 : 1);
    }
    return bars;
}

QString cellCode(int cell)
{
    return QStringLiteral("01016%1").arg(cell, 5, 10, QLatin1Char('0'));
}

struct Grid
{
    std::unique_ptr<MultiStocksView> view;
    int second = 0;

    Grid()
    {
        view = std::make_unique<MultiStocksView>(0);
        view->resize(1920, 1080);
        view->setMultiStockViewType(MultiStocks16);
        view->periodCombo()->setCurrentIndex(1); // day bars
        const QList<KlineView *> cells = view->klineCells();
        for (int k = 0; k < cells.size(); ++k) {
            RDQuoteSortDescModel row;
            row.dtSecCode = cellCode(k);
            row.name = QStringLiteral("网格%1").arg(k);
            KlineView *cell = cells.at(k);
            cell->setKlineBaseData(row);
            cell->show();
            cell->compactMode = true;
            cell->setKlineType(4);
            cell->setKLineDesc(gridBars(k));
        }
        view->show();
        // The day-bar cells replaced the minute cells, which go at the event loop's next turn;
        // the paint is measured once they have gone, as a running program paints the grid.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A push of the newest bar of cell 5.
    void push()
    {
        KlineView *cell = view->klineCells().at(5);
        SecQuote quote;
        quote.sDtSecCode = cellCode(5);
        second = (second + 1) % 60;
        const float last = cell->bars.last().close;
        quote.fNow = last + (second % 2 ? 0.01f : -0.01f);
        quote.fOpen = cell->bars.last().open;
        quote.fHigh = cell->bars.last().high;
        quote.fLow = cell->bars.last().low;
        quote.lVolumn = cell->bars.last().volume + 10;
        quote.iTime = int(ChinaTime::toSecsSinceEpoch(
            QDate::fromString(QString::number(cell->bars.last().date), QStringLiteral("yyyyMMdd")),
            QTime(14, 59, second)));
        view->quotePushed(quote);
    }
};

Grid &grid()
{
    static Grid *g = new Grid; // outlives no application: the process takes it at exit
    return *g;
}

const RecordingPaintDevice &gridRecording()
{
    static const std::unique_ptr<RecordingPaintDevice> recording
        = ChartPaint::recordWhole(*grid().view);
    return *recording;
}

void gridFullViroz(benchmark::State &state)
{
    ChartPaint::renderWhole(state, *grid().view, gridRecording().ops().size());
}

void gridFullReference(benchmark::State &state)
{
    ChartPaint::replayWhole(state, gridRecording());
}

// The push is routed to its one cell; only that cell's rectangle is painted again.
void gridPushViroz(benchmark::State &state)
{
    Grid &g = grid();
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    g.view->render(&image);
    KlineView *cell = g.view->klineCells().at(5);
    const QRect cellRect(cell->mapTo(g.view.get(), QPoint()), cell->size());
    CpuClock clock = ChartPaint::roundClock();
    for (auto _ : state) {
        g.push();
        if (!ChartPaint::pushChanged(state, cell->lastPushRegion))
            break;
        g.view->render(&image, cellRect.topLeft(), QRegion(cellRect));
        state.SetIterationTime(clock.lap());
    }
}

void gridPushFullRepaint(benchmark::State &state)
{
    Grid &g = grid();
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    KlineView *cell = g.view->klineCells().at(5);
    CpuClock clock = ChartPaint::roundClock();
    for (auto _ : state) {
        g.push();
        if (!ChartPaint::pushChanged(state, cell->lastPushRegion))
            break;
        g.view->render(&image);
        state.SetIterationTime(clock.lap());
    }
}

} // namespace

BENCHMARK(gridFullViroz)->Name("gridfull/viroz")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(gridFullReference)
    ->Name("gridfull/reference")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(gridPushViroz)->Name("gridpush/viroz")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(gridPushFullRepaint)
    ->Name("gridpush/fullrepaint")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
