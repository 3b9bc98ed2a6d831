// Chart painting, one executable for every chart (more cases join from bench_charts_*.cpp).
// This file holds main, the reporter and the intraday chart's cases:
//   - trendfull: the whole chart (four history days and today, 1,205 points, the call-auction
//     area with 41 ticks, VOL and MACD panes) painted into a 1920 × 1080 image, against a replay
//     of the primitives one such paint issues, recorded on the recording paint device (the
//     background layers the chart keeps are among them, as the images it draws);
//   - trendpush: one pushed quote of the newest minute, inside every scale, applied through the
//     panes' incremental updates and the chart painted where the push invalidated it, against
//     the same push followed by a full repaint.
// Each round is timed by the thread's CPU time (ChartPaint::roundClock). Each pair prints its
// median ratio at the end: its sibling over "<case>/viroz" (above 1, viroz takes less).

#include "cache/cachemanager.h"
#include "chartpaint.h"
#include "checkedreporter.h"
#include "core/chinatime.h"
#include "ui/charts/trendbottomview.h"
#include "ui/charts/trendview.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace Viroz;

const QString kIntradayCode = QStringLiteral("0101600000");

float priceAt(int day, int i)
{
    return float(10.0 + 0.3 * day + 0.25 * std::sin((day * 241 + i) / 23.0)
        + 0.08 * std::sin((day * 241 + i) / 3.7));
}

TrendDescModel point(int day, int i, float preClose)
{
    TrendDescModel p;
    p.time = i <= 120 ? 570 + i : 660 + i;
    p.price = priceAt(day, i);
    p.avgPrice = (p.price + float(10.0 + 0.3 * day)) / 2;
    p.volume = 100000 + (i * 37 + day * 11) % 90000;
    p.totalVolume = p.volume * (i + 1);
    p.amount = float(p.volume) * p.price * 100;
    p.preClose = preClose;
    return p;
}

struct TrendChart
{
    std::unique_ptr<TrendView> view;
    float lastPrice = 0;
    qint64 volume = 0;
    int second = 0;
    bool primed = false;

    TrendChart()
    {
        view = std::make_unique<TrendView>();
        view->setObjectName(QStringLiteral("4000000099"));
        view->resize(1920, 1080);
        view->canZoom = true;
        view->showBottomBar();
        view->addDefaultInducatorView(TrendVolume);
        view->setInducatorType(TrendMacd);
        SecCodeModel code;
        code.dtSecCode = kIntradayCode;
        code.market = 1;
        code.type = 1;
        view->setSecCode(code);
        RDQuoteSortDescModel row;
        row.dtSecCode = kIntradayCode;
        row.name = QStringLiteral("基准股份");
        row.preClose = 11.2f;
        view->setTrendBaseData(row);
        view->clearTrendData();
        view->setPreClose(11.2f);
        QList<TrendDescModel> today;
        for (int i = 0; i < 241; ++i)
            today << point(4, i, 11.2f);
        // A quiet newest minute: every push adds one lot to it, and it stays far below the other
        // minutes through all repetitions of both push cases (some ten thousand pushes), so
        // that no push moves the volume scale and repaints the whole pane.
        today.last().volume = 100;
        view->setTrendDesc(today);
        QList<TrendDescModel> history;
        for (int d = 0; d < 4; ++d)
            for (int i = 0; i < 241; ++i)
                history << point(d, i, float(10.0 + 0.3 * d));
        view->setTrendHisDesc(history);
        view->hisDates = { "20200807", "20200810", "20200811", "20200812", "20200813" };
        for (int d = 0; d < 4; ++d) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(view.get(), &down);
        }
        // The call-auction area on top of the history days, as an owner may switch it.
        view->setAutionTickStatus(true);
        QList<TrendDescModel> ticks;
        for (int k = 0; k < 41; ++k) {
            TrendDescModel tick;
            const int s = 15 * k;
            tick.time = 91500 + s / 60 * 100 + s % 60;
            tick.price = float(11.2 + 0.05 * std::sin(k / 4.0));
            tick.totalVolume = 100 * k;
            tick.buyVolume = 20 * k;
            ticks << tick;
        }
        view->setTrendTickDesc(ticks);
        view->setMaxVolumn(200000);
        view->setNeedsLayout();
        lastPrice = today.last().price;
        volume = 1000000;
    }

    // The chart takes its first push as the quote to compare the next ones with: it changes
    // no point and invalidates nothing.
    void primePushes()
    {
        if (!primed)
            push();
        primed = true;
    }

    // A push of the newest minute (14:59), inside the price scale.
    void push()
    {
        SecQuote quote;
        quote.sDtSecCode = kIntradayCode;
        second = (second + 1) % 60;
        quote.fNow = lastPrice + (second % 2 ? 0.01f : -0.01f);
        quote.fOpen = quote.fHigh = quote.fLow = quote.fNow;
        quote.fAvgPrice = quote.fNow;
        volume += 1;
        quote.lVolumn = volume;
        quote.lCurVolumn = 1;
        quote.fAmount = float(volume) * quote.fNow * 100;
        quote.iLotSize = 100;
        quote.iTime = int(ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 13), QTime(14, 59, second)));
        view->quotePushed(quote);
    }
};

TrendChart &trendChart()
{
    static TrendChart chart;
    return chart;
}

// One whole paint of the chart and its children, recorded.
const RecordingPaintDevice &trendRecording()
{
    static const std::unique_ptr<RecordingPaintDevice> recording
        = ChartPaint::recordWhole(*trendChart().view);
    return *recording;
}

void trendFullViroz(benchmark::State &state)
{
    ChartPaint::renderWhole(state, *trendChart().view, trendRecording().ops().size());
}

void trendFullReference(benchmark::State &state)
{
    ChartPaint::replayWhole(state, trendRecording());
}

void trendPushViroz(benchmark::State &state)
{
    TrendChart &c = trendChart();
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    c.primePushes();
    c.view->render(&image);
    int full = 0;
    double area = 0;
    CpuClock clock = ChartPaint::roundClock();
    for (auto _ : state) {
        c.push();
        const QRegion region = c.view->lastPushRegion();
        if (!ChartPaint::pushChanged(state, region))
            break;
        if (region == QRegion(c.view->rect()))
            ++full;
        for (const QRect &r : region)
            area += double(r.width()) * r.height();
        c.view->render(&image, QPoint(), region);
        state.SetIterationTime(clock.lap());
    }
    state.counters["full_repaints"] = full;
    state.counters["region_share"]
        = area / std::max<double>(1, double(state.iterations())) / (1920.0 * 1080.0);
}

void trendPushFullRepaint(benchmark::State &state)
{
    TrendChart &c = trendChart();
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    c.primePushes();
    CpuClock clock = ChartPaint::roundClock();
    for (auto _ : state) {
        c.push();
        if (!ChartPaint::pushChanged(state, c.view->lastPushRegion()))
            break;
        c.view->render(&image);
        state.SetIterationTime(clock.lap());
    }
}

} // namespace

// Prints each case's median CPU time next to its sibling's, and the ratio "<case>/<other>" over
// "<case>/viroz" (above 1: viroz takes less), as every benchmark's reporter does.
class ChartRatioReporter : public CheckedReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        CheckedReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            // "<case>/<side>" with its argument, if any, pairs as "<case><argument>" with
            // "<side>"; its time is the CPU time the case gave each round.
            const std::string &function = run.run_name.function_name;
            const auto slash = function.find('/');
            if (slash == std::string::npos)
                continue;
            m_cases[function.substr(0, slash) + run.run_name.args][function.substr(slash + 1)]
                = adjustedTime(run);
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf(
            "\nratio, reference CPU time over viroz CPU time (above 1: viroz takes less):\n");
        for (const auto &[name, sides] : m_cases) {
            const auto ours = sides.find("viroz");
            if (ours == sides.end() || ours->second <= 0)
                continue;
            for (const auto &[other, time] : sides) {
                if (other == "viroz" || time <= 0)
                    continue;
                std::printf("%-16s viroz %9.3f ms  %-12s %9.3f ms  ratio %6.3f\n", name.c_str(),
                    ours->second, other.c_str(), time, time / ours->second);
            }
        }
        // A push should cost the same however many bars the chart holds: a scaling, not a
        // comparison with a reference, viroz's time at 15,000 bars over its time at 1,000.
        const auto many = m_cases.find("klinepush15000");
        const auto few = m_cases.find("klinepush1000");
        if (many != m_cases.end() && few != m_cases.end() && many->second.count("viroz")
            && few->second.count("viroz") && few->second.at("viroz") > 0) {
            std::printf("klinepush at 15,000 bars over 1,000 bars: ratio %6.3f\n",
                many->second.at("viroz") / few->second.at("viroz"));
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> m_cases;
};

BENCHMARK(trendFullViroz)->Name("trendfull/viroz")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(trendFullReference)
    ->Name("trendfull/reference")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(trendPushViroz)->Name("trendpush/viroz")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(trendPushFullRepaint)
    ->Name("trendpush/fullrepaint")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Tracing of the models' drawing would be measured with the drawing.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    CacheManager::instance()->setDeepStyle();
    benchmark::Initialize(&argc, argv);
    ChartRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
