// The intraday indicator panes: a pushed minute applied with updateLast() on a sequence of
// 10,000 points ("<model>/viroz") against the full calculate() that would otherwise rebuild the
// pane ("<model>/reference"), in the same run; items are pushes and calculations. The
// "<model>/day" cases time one full calculation over four history days plus today with its
// call-auction ticks, as a pane does on every layout.

#include "model/index/bollfsmodel.h"
#include "model/index/indexbsmodel.h"
#include "model/index/kdjfsmodel.h"
#include "model/index/macdfsmodel.h"
#include "model/index/obvfsmodel.h"
#include "model/index/quantityradiofsmodel.h"
#include "model/index/quoteadaptddzfsmodel.h"
#include "model/index/rsifsmodel.h"
#include "model/index/volumnfsmodel.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QLoggingCategory>

#include <functional>
#include <memory>

namespace {

using namespace Viroz;

constexpr int kSequence = 10000;
// Points per day. points() restarts its time after this many, and the minute models receive it as
// the last argument of calculate(), even when the list is longer.
constexpr int kDay = 241;
constexpr int kHistoryDays = 4;
constexpr int kTicks = 41;

// The volume pane's debug lines would flood the output; the cache manager behind the skin
// colours keeps its database away from the user's own folder.
const bool quiet = [] {
    // Runs during the initialisation of the globals, before main(), so the filter and HOME are in
    // place before any benchmark here builds a model.
    QLoggingCategory::setFilterRules(QStringLiteral("viroz.index.volume.debug=false"));
    qputenv("HOME", QDir::temp().filePath(QStringLiteral("viroz-bench-indicators")).toUtf8());
    QDir::temp().mkpath(QStringLiteral("viroz-bench-indicators"));
    return true;
}();

// Builds a repeatable series without random numbers, so both sides of a comparison see the same
// input. The price steps run from -0.05 to +0.05 and cancel out over 11 points: 10 goes to 9.95,
// 9.97, 9.95 and is back at about 10 after the eleventh, which keeps long sequences from drifting
// away.
QList<TrendDescModel> points(int count, int firstTime = 570)
{
    QList<TrendDescModel> result;
    result.reserve(count);
    float price = 10;
    for (int i = 0; i < count; ++i) {
        price += 0.01f * float((i * 7) % 11 - 5);
        TrendDescModel point;
        // The time wraps after a day: with the default start, point 240 has 810 and point 241 has
        // 570 again, so a long sequence repeats the same minutes.
        point.time = firstTime + i % kDay;
        point.price = price;
        point.volume = 100 + (i * 37) % 900;
        point.buyVolume = (i * 53) % 700;
        point.sellVolume = (i * 29) % 600;
        result.append(point);
    }
    return result;
}

// Takes prices and volumes from points() and replaces the times, which count in another format
// than the minutes, and the running total volume.
QList<TrendDescModel> ticks()
{
    QList<TrendDescModel> result = points(kTicks);
    for (int k = 0; k < kTicks; ++k) {
        const int seconds = 15 * k;
        // Packs the time as HHMMSS with a tick every 15 seconds: k = 5 is 75 seconds, giving 91500
        // + 100 + 15 = 91615, and the last, k = 40, gives 92500. Adding the seconds directly would
        // produce 91575, which is no clock time.
        result[k].time = 91500 + seconds / 60 * 100 + seconds % 60;
        result[k].totalVolume = 100 + k * 10;
    }
    return result;
}

using Factory = std::function<TrendIndexModel *()>;

// The name is more than a label: sequenceFor() and layoutCalculation() compare it to pick out the
// volume-ratio model, so renaming that case means changing them too.
struct Case
{
    const char *name;
    // Returns a new model on each call, owned by the caller; the benchmarks hold it in a
    // unique_ptr.
    Factory make;
};

// The volume-ratio pane takes its history from the five-day ratios rather than from points.
TrendIndexModel *volumeRatioModel(int historyDays)
{
    auto model = new quantityradioFSModel;
    model->stockCode = QStringLiteral("0101600000");
    model->volumeRatio = 1.3f;
    // Must match the number of days appended to hisFVolume below.
    model->hisDataDays = historyDays;
    for (int d = 0; d < historyDays; ++d) {
        QRR5DaysModel day;
        for (int i = 0; i < kDay; ++i)
            day.points.append({ 570 + i, 0.5f + float(i % 17) / 10 });
        model->hisFVolume.append(day);
    }
    return model;
}

// A static inside a function is built on first use, so the list is ready when the registration at
// the end runs before main(). It stores factories only; no model is created until a benchmark
// runs.
const QList<Case> &cases()
{
    static const QList<Case> all {
        { "VolumnFSModel", [] { return new VolumnFSModel; } },
        { "MACDFSModel", [] { return new MACDFSModel; } },
        { "KDJFSModel", [] { return new KDJFSModel; } },
        { "RSIFSModel", [] { return new RSIFSModel; } },
        { "BOLLFSModel", [] { return new BOLLFSModel; } },
        { "OBVFSModel", [] { return new OBVFSModel; } },
        { "quantityradioFSModel", [] { return volumeRatioModel(kSequence / kDay - 1); } },
        { "IndexBSModel", [] { return new IndexBSModel; } },
    };
    return all;
}

// Today's part of the 10,000 points; the volume-ratio pane has its history days as ratios.
QList<TrendDescModel> sequenceFor(const Case &c)
{
    // For the volume-ratio case the factory supplies 10000 / 241 - 1 = 40 days of ratios, so with
    // today's 241 points it handles 9,881, close to the other models' 10,000. QByteArray makes
    // this a comparison of text rather than of pointers.
    return points(QByteArray(c.name) == "quantityradioFSModel" ? kDay : kSequence);
}

// The one full calculation stays outside the timed loop and gives updateLast() a last point to
// replace. The changes to that point add up, so successive pushes carry different values.
void pushedMinute(benchmark::State &state, const Case &c)
{
    std::unique_ptr<TrendIndexModel> model(c.make());
    QList<TrendDescModel> sequence = sequenceFor(c);
    model->calculate(sequence, 0, kDay);
    TrendDescModel last = sequence.last();
    for (auto _ : state) {
        last.price += 0.01f;
        last.volume += 1;
        model->updateLast(last);
        benchmark::DoNotOptimize(model->maxValue);
    }
    state.SetItemsProcessed(state.iterations());
}

// Makes the same change to the last point as pushedMinute(), inside the timed loop as there, so
// the two differ in how the model takes it in.
void fullCalculation(benchmark::State &state, const Case &c)
{
    std::unique_ptr<TrendIndexModel> model(c.make());
    QList<TrendDescModel> sequence = sequenceFor(c);
    for (auto _ : state) {
        sequence.last().price += 0.01f;
        sequence.last().volume += 1;
        model->calculate(sequence, 0, kDay);
        benchmark::DoNotOptimize(model->maxValue);
    }
    state.SetItemsProcessed(state.iterations());
}

// Four delivered history days, all shown, then today's ticks and 241 minutes.
void layoutCalculation(benchmark::State &state, const Case &c)
{
    std::unique_ptr<TrendIndexModel> model(c.make());
    const bool ratio = QByteArray(c.name) == "quantityradioFSModel";
    // The factory's model carries 40 history days; this one, with four, replaces it before the
    // settings below are applied, as they would otherwise go to the discarded model.
    if (ratio)
        model.reset(volumeRatioModel(kHistoryDays));
    model->hisDataDays = kHistoryDays;
    model->trendTickCount = kTicks;
    model->openAutionTick = true;
    const QList<TrendDescModel> history = points(kHistoryDays * kDay);
    // Ticks come first: 41 + 241 = 282 entries, of which trendTickCount announces the first 41,
    // while calculate() is still given 241.
    const QList<TrendDescModel> today = ticks() + points(kDay);
    for (auto _ : state) {
        // The ratio model already holds its history in hisFVolume. The others get theirs again in
        // each iteration, before today's data, so the history is part of the measured time.
        if (!ratio)
            model->calculateHis(history, 0, history.size());
        model->calculate(today, 0, kDay);
        benchmark::DoNotOptimize(model->maxValue);
    }
    state.SetItemsProcessed(state.iterations());
}

// The hot-money pane is fed records rather than minutes.
QuoteAdaptDDZFSModel *hotMoneyModel()
{
    auto model = new QuoteAdaptDDZFSModel;
    model->baseQuoteInfo.lotSize = 100;
    model->baseQuoteInfo.circShares = 12000;
    model->baseQuoteInfo.preClose = 10.5f;
    return model;
}

QList<CapitalAllDDZDesc> hotMoneyRecords(int count)
{
    QList<CapitalAllDDZDesc> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        CapitalAllDDZDesc record;
        record.lBuy1 = (i * 37) % 1000;
        record.lSell1 = (i * 53) % 900;
        record.lBuy2 = i % 7;
        record.lSell2 = i % 5;
        records.append(record);
    }
    return records;
}

// The counterpart of pushedMinute() for records: one calculation up front, then a last record
// whose lBuy1 grows by one per push.
void hotMoneyPushed(benchmark::State &state)
{
    std::unique_ptr<QuoteAdaptDDZFSModel> model(hotMoneyModel());
    const QList<CapitalAllDDZDesc> records = hotMoneyRecords(kSequence);
    model->calculate(records, 0, 0);
    CapitalAllDDZDesc last = records.last();
    for (auto _ : state) {
        last.lBuy1 += 1;
        model->updateLast(last);
        benchmark::DoNotOptimize(model->maxValue);
    }
    state.SetItemsProcessed(state.iterations());
}

void hotMoneyFull(benchmark::State &state)
{
    std::unique_ptr<QuoteAdaptDDZFSModel> model(hotMoneyModel());
    QList<CapitalAllDDZDesc> records = hotMoneyRecords(kSequence);
    for (auto _ : state) {
        records.last().lBuy1 += 1;
        model->calculate(records, 0, 0);
        benchmark::DoNotOptimize(model->maxValue);
    }
    state.SetItemsProcessed(state.iterations());
}

void hotMoneyDay(benchmark::State &state)
{
    std::unique_ptr<QuoteAdaptDDZFSModel> model(hotMoneyModel());
    model->hisDataDays = kHistoryDays;
    const QList<CapitalAllDDZDesc> history = hotMoneyRecords(kHistoryDays * kDay);
    const QList<CapitalAllDDZDesc> today = hotMoneyRecords(kDay);
    for (auto _ : state) {
        model->calculateHis(history, 0, 0);
        model->calculate(today, 0, 0);
        benchmark::DoNotOptimize(model->maxValue);
    }
    state.SetItemsProcessed(state.iterations());
}

// Initialising this constant registers the cases before main(), which lives in another source of
// the executable, so they are known when it runs the benchmarks. RatioReporter there splits names
// at the last slash and pairs "viroz" with "reference"; a "day" time gets no ratio.
const bool registered = [] {
    for (const Case &c : cases()) {
        const std::string name = c.name;
        benchmark::RegisterBenchmark((name + "/viroz").c_str(), pushedMinute, c)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/reference").c_str(), fullCalculation, c)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/day").c_str(), layoutCalculation, c)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("QuoteAdaptDDZFSModel/viroz", hotMoneyPushed)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("QuoteAdaptDDZFSModel/reference", hotMoneyFull)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("QuoteAdaptDDZFSModel/day", hotMoneyDay)
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
