// The quote side panel and the tick window, each against a fair reference in the same run:
//  - pane: a whole paint of a 250 × 900 stock pane against plain QPainter calls drawing the same
//    texts, lines and boxes (as a recording of the pane counts them) with the same fonts and
//    pens;
//  - hover: the paint a hover move causes (its two rows) against a whole paint of the pane;
//  - tickpush: 1,000 pushed trades into a tick window holding 5,000 trades; tickpush-100 is the
//    same into one holding 100, a scaling check (the cost should not grow with the trades held)
//    that the reporter prints apart from the ratios.
// The panel and the window take their data from the local server, in-process.

#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "comparisonreporter.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/quotesortfixtures.h"
#include "localserver/wire/localserver.h"
#include "model/rdquotesortdescadapter.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "ui/sidepanel/stockbaseview.h"
#include "ui/sidepanel/tickview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace Viroz;

namespace {

StockBaseView *panel = nullptr;
TickView *ticks = nullptr;
QVector<RecordedOp> paneOps;

bool runUntil(const std::function<bool()> &done, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

Fixtures::MarketClock closedDay()
{
    Fixtures::MarketClock clock;
    clock.minutesElapsed = 241;
    return clock;
}

bool startPanels(LocalServer &server)
{
    if (!server.start())
        return false;
    server.setFixedClock(closedDay());
    const auto loopback = [](quint16 port) {
        return [port] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), port); };
    };
    QuoteManager::instance()->setEndpointProvider(
        loopback(server.port(LocalServer::Connection::Quote)));
    QuoteManager::instance()->start();
    SourceManager::instance()->setEndpointProvider(
        loopback(server.port(LocalServer::Connection::Source)));
    SourceManager::instance()->start();
    CacheManager::instance()->setDeepStyle();
    if (!runUntil([] {
            return QuoteManager::instance()->isConnected()
                && SourceManager::instance()->isConnected();
        }))
        return false;

    const Fixtures::Security &stock = *Fixtures::market().stocks().first();
    panel = new StockBaseView;
    panel->resize(250, 900);
    panel->show();
    panel->setStockBaseData(RDQuoteSortDescAdapter().getRDQuoteSortDescModel(
        Fixtures::quoteSortRow(stock, closedDay())));
    panel->setQuote(Fixtures::secQuote(stock, closedDay()));

    ticks = new TickView;
    ticks->resize(1200, 55 + 25 * 30);
    ticks->show();
    ticks->setQuote(Fixtures::secQuote(stock, closedDay()));
    ticks->requestTick();
    if (!runUntil([] { return panel->tickList().size() == 50 && ticks->shownPage() == 0; }))
        return false;
    RecordingPaintDevice device(panel->size());
    {
        QPainter painter(&device);
        panel->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    paneOps = device.ops();
    return true;
}

void paneViroz(benchmark::State &state)
{
    QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        panel->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["texts"] = double(std::count_if(paneOps.cbegin(), paneOps.cend(),
        [](const RecordedOp &op) { return op.kind == RecordedOp::Text; }));
}

// What the pane draws, as plain painter calls.
void paneReference(benchmark::State &state)
{
    QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const RecordedOp &op : paneOps) {
            painter.setPen(op.pen);
            switch (op.kind) {
            case RecordedOp::Text:
                painter.setFont(op.font);
                painter.drawText(op.point, op.text);
                break;
            case RecordedOp::Line:
                painter.drawLine(op.line);
                break;
            case RecordedOp::Rect:
                painter.setBrush(op.brush);
                painter.drawRect(op.rect);
                painter.setBrush(Qt::NoBrush);
                break;
            default:
                break;
            }
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The two order-book rows a hover move from row 1 to row 5 invalidates.
void hoverViroz(benchmark::State &state)
{
    QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
    const QRegion rows = QRegion(0, 125, panel->width(), 26) + QRegion(0, 225, panel->width(), 26);
    for (auto _ : state) {
        panel->render(&image, rows.boundingRect().topLeft(), rows, QWidget::RenderFlags());
        benchmark::DoNotOptimize(image.constBits());
    }
}

void hoverReference(benchmark::State &state)
{
    paneViroz(state);
}

// A tick window holding `held` trades takes 1,000 pushed ones; the list is cut back to `held`
// between runs, outside the timing.
void tickPushes(benchmark::State &state, int held)
{
    SecQuote quote = ticks->lastQuote();
    const auto refill = [&] {
        SecQuote tomorrow = quote;
        tomorrow.iTime += 86400;
        ticks->quotePushed(tomorrow); // a new day empties the list
        quote = tomorrow;
        for (int i = 0; i < held; ++i) {
            quote.lVolumn += 3;
            quote.lCurVolumn = 3;
            ticks->quotePushed(quote);
        }
        QCoreApplication::processEvents();
    };
    refill();
    for (auto _ : state) {
        const int before = ticks->trades().size();
        for (int i = 0; i < 1000; ++i) {
            quote.lVolumn += 2;
            quote.lCurVolumn = 2;
            quote.fNow += i % 2 ? 0.01f : -0.01f;
            ticks->quotePushed(quote);
        }
        // Each push is a trade of its own: one that added none would time nothing of the window.
        if (ticks->trades().size() != before + 1000) {
            state.SkipWithError("a round's pushes did not each add a trade");
            break;
        }
        QCoreApplication::processEvents(); // the repaint they asked for
        state.PauseTiming();
        refill();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

} // namespace

BENCHMARK(paneViroz)->Name("pane/viroz")->Unit(benchmark::kMicrosecond);
BENCHMARK(paneReference)->Name("pane/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(hoverViroz)->Name("hover/viroz")->Unit(benchmark::kMicrosecond);
BENCHMARK(hoverReference)->Name("hover/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(tickPushes, into5000, 5000)
    ->Name("tickpush/viroz")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tickPushes, into100, 100)
    ->Name("tickpush-100/viroz")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    int result = 1;
    {
        LocalServer server;
        if (startPanels(server)) {
            ComparisonReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            result = reporter.failed() ? 1 : 0;
        }
        delete ticks;
        delete panel;
        QuoteManager::instance()->release();
        SourceManager::instance()->release();
    }
    benchmark::Shutdown();
    return result;
}
