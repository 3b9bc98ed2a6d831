// K-line chart painting: the whole panel (10,000 day bars held, MA, VOL and MACD, 1920 × 1080,
// candle width 1) against a replay of the primitives that paint issues (recorded on the recording
// paint device), and a pushed quote that repaints only what it changed against the full repaint,
// with 1,000 and with 15,000 bars held.

#include "cache/cachemanager.h"
#include "chartpaint.h"
#include "checkedreporter.h"
#include "common/recordingpaintdevice.h"
#include "core/chinatime.h"
#include "ui/charts/klinebottomview.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineview.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace {

using namespace Viroz;

const QString kKlineCode = QStringLiteral("0105000001");

QVector<KlineDescModel> dayBars(int count)
{
    QVector<KlineDescModel> bars;
    QDate day(1985, 1, 1);
    for (int i = 0; i < count; ++i) {
        KlineDescModel b;
        const float mid = 30.0f + 8.0f * std::sin(i / 37.0f) + 3.0f * std::sin(i / 5.0f);
        b.open = mid - 0.4f * float((i % 5) - 2);
        b.close = mid + 0.4f * float((i % 7) - 3);
        b.high = std::max(b.open, b.close) + 0.3f;
        b.low = std::min(b.open, b.close) - 0.3f;
        b.date = b.lMinute = day.year() * 10000 + day.month() * 100 + day.day();
        b.volume = 100000 + (i * 7919) % 50000;
        b.amount = b.volume * 30;
        bars << b;
        day = day.addDays(1);
    }
    // Room in the volume scale for the pushes.
    bars.last().volume = 1000;
    return bars;
}

struct Chart
{
    std::unique_ptr<KlineView> view;
    std::unique_ptr<RecordingPaintDevice> recording; // one full paint
    int pushes = 0;

    ~Chart()
    {
        // Widgets cannot outlive the application object; at exit the process takes them.
        if (!QApplication::instance())
            (void)view.release();
    }

    explicit Chart(int barCount)
    {
        CacheManager::instance()->setDeepStyle();
        view = std::make_unique<KlineView>();
        view->setObjectName(QStringLiteral("1234567890"));
        view->resize(1920, 1080);
        view->show();
        QApplication::processEvents();
        view->setStockNameAndCode(QStringLiteral("Bench"), kKlineCode);
        view->secCodeModel.type = 5;
        view->setInducatorType(0x1);
        view->setInducatorType(0x2);
        view->setInducatorType(0x8);
        view->setKLineDesc(dayBars(barCount));
        for (int i = 0; i < 3; ++i)
            view->_zoomOut(); // candle width 8 → 1
        view->setNeedsLayout(false);
        view->candleView->selectedIndex = -1;
        view->cursorIndex = -1;
        view->bottomView->setSelectedCandleIndex(-1);
        QApplication::processEvents();
        recording = ChartPaint::recordWhole(*view);
    }

    // A push that changes only the newest bar, inside the range.
    void push()
    {
        const KlineDescModel &last = view->bars.constLast();
        SecQuote quote;
        quote.sDtSecCode = kKlineCode;
        quote.fNow = (last.high + last.low) / 2 + ((pushes % 2) ? 0.01f : -0.01f);
        quote.lCurVolumn = 1;
        quote.lVolumn = 1000000 + ++pushes;
        const int date = int(last.date);
        quote.iTime = int(ChinaTime::toSecsSinceEpoch(
            QDate(date / 10000, date / 100 % 100, date % 100), QTime(10, 0)));
        view->quotePushed(quote);
    }
};

// One chart per number of bars held, built on first use.
Chart &chart(int bars)
{
    static std::map<int, std::unique_ptr<Chart>> charts;
    std::unique_ptr<Chart> &c = charts[bars];
    if (!c)
        c = std::make_unique<Chart>(bars);
    return *c;
}

constexpr int kFullBars = 10000;

void fullViroz(benchmark::State &state)
{
    Chart &c = chart(kFullBars);
    ChartPaint::renderWhole(state, *c.view, c.recording->ops().size());
}

void fullReference(benchmark::State &state)
{
    ChartPaint::replayWhole(state, *chart(kFullBars).recording);
}

// The push, then the panel painted where the push invalidated it.
void pushViroz(benchmark::State &state)
{
    Chart &c = chart(int(state.range(0)));
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    int full = 0;
    CpuClock clock = ChartPaint::roundClock();
    for (auto _ : state) {
        c.push();
        if (!ChartPaint::pushChanged(state, c.view->lastPushRegion))
            break;
        if (c.view->lastPushRegion == QRegion(c.view->rect()))
            ++full;
        c.view->render(&image, QPoint(), c.view->lastPushRegion);
        state.SetIterationTime(clock.lap());
    }
    state.counters["full_repaints"] = full;
    state.counters["region_px"] = double(c.view->lastPushRegion.boundingRect().width());
}

// The push, then the whole panel painted.
void pushFullRepaint(benchmark::State &state)
{
    Chart &c = chart(int(state.range(0)));
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    CpuClock clock = ChartPaint::roundClock();
    for (auto _ : state) {
        c.push();
        if (!ChartPaint::pushChanged(state, c.view->lastPushRegion))
            break;
        c.view->render(&image);
        state.SetIterationTime(clock.lap());
    }
}

// Prints each case's median CPU time next to its reference's, and the ratio reference over viroz
// (above 1: viroz takes less), as every benchmark's reporter does.
class RatioReporter : public CheckedReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        CheckedReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            // In the benchmark's unit, ms, of CPU time; "klinepush/viroz" with argument 1000 is
            // kept as "klinepush1000/viroz".
            const std::string &function = run.run_name.function_name;
            const auto slash = function.find('/');
            if (slash == std::string::npos)
                continue;
            const std::string key
                = function.substr(0, slash) + run.run_name.args + function.substr(slash);
            m_times[key] = adjustedTime(run);
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Times of a and b, and b's over a's.
        const auto ratio = [this](const char *a, const char *b) {
            const auto x = m_times.find(a), y = m_times.find(b);
            if (x != m_times.end() && y != m_times.end() && x->second > 0)
                std::printf("%-26s %9.3f ms  %-26s %9.3f ms  ratio %6.3f\n", a, x->second, b,
                    y->second, y->second / x->second);
        };
        std::printf(
            "\nratio, reference CPU time over viroz CPU time (above 1: viroz takes less):\n");
        ratio("klinefull/viroz", "klinefull/reference");
        ratio("klinepush1000/viroz", "klinepush1000/fullrepaint");
        ratio("klinepush15000/viroz", "klinepush15000/fullrepaint");
        std::printf("\nscaling, viroz time at 15,000 bars over that at 1,000 (about 1: the cost "
                    "does not grow with the bars):\n");
        ratio("klinepush1000/viroz", "klinepush15000/viroz");
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

BENCHMARK(fullViroz)->Name("klinefull/viroz")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(fullReference)
    ->Name("klinefull/reference")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(pushViroz)
    ->Name("klinepush/viroz")
    ->Arg(1000)
    ->Arg(15000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(pushFullRepaint)
    ->Name("klinepush/fullrepaint")
    ->Arg(1000)
    ->Arg(15000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

#ifdef VIROZ_KLINE_BENCH_MAIN
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
#endif
