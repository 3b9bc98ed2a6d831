// K-line indicator models at 10,000 bars with 120 visible: "<model>/viroz" pushes a changed
// last bar (updateLast), "<model>/reference" recalculates the whole list, in the same run.
// "all/viroz" calculates every K-line model once, to be read against the sum of the references.
//
// Further sources of this executable (the intraday models) register their own benchmarks with
// BENCHMARK and define no main().

#include "checkedreporter.h"
#include "model/index/amountmodel.h"
#include "model/index/biasmodel.h"
#include "model/index/boolmodel.h"
#include "model/index/bullbearbsmodel.h"
#include "model/index/buybottommodel.h"
#include "model/index/dmimodel.h"
#include "model/index/kdjmodel.h"
#include "model/index/macdmodel.h"
#include "model/index/mamodel.h"
#include "model/index/rsimodel.h"
#include "model/index/volumnmodel.h"
#include "model/index/wrmodel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Viroz;

namespace {

constexpr int BARS = 10000;
constexpr int VISIBLE = 120;

const QVector<KlineDescModel> &bars()
{
    static const QVector<KlineDescModel> list = [] {
        QVector<KlineDescModel> out;
        uint64_t state = 20200813;
        float close = 10;
        for (int i = 0; i < BARS; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const double r = double(state >> 11) / double(1ULL << 53);
            KlineDescModel bar;
            bar.open = close;
            bar.close = float(close * (1 + (r - 0.5) * 0.08));
            bar.high = std::max(bar.open, bar.close) * 1.01f;
            bar.low = std::min(bar.open, bar.close) * 0.99f;
            bar.volume = qint64(1e5 + r * 5e7);
            bar.amount = qint64(double(bar.volume) * bar.close);
            bar.date = i;
            out.append(bar);
            close = bar.close;
        }
        return out;
    }();
    return list;
}

// The last bar with a close that moves by a cent each push.
KlineDescModel pushedBar(int64_t iteration)
{
    KlineDescModel bar = bars().last();
    bar.close += float(iteration & 1) * 0.01f;
    bar.high = std::max(bar.high, bar.close);
    return bar;
}

template<typename Model>
void pushLast(benchmark::State &state)
{
    Model model;
    model.calculate(bars(), BARS - VISIBLE, VISIBLE);
    int64_t i = 0;
    for (auto _ : state) {
        model.updateLast(pushedBar(i++));
        benchmark::DoNotOptimize(model.maxValue);
    }
    state.SetItemsProcessed(state.iterations());
}

template<typename Model>
void recalculate(benchmark::State &state)
{
    Model model;
    for (auto _ : state) {
        model.calculate(bars(), BARS - VISIBLE, VISIBLE);
        benchmark::DoNotOptimize(model.maxValue);
    }
    state.SetItemsProcessed(state.iterations());
}

// The K-line models whose references "all" is read against.
std::vector<std::string> &klineModels()
{
    static std::vector<std::string> names;
    return names;
}

// A recursive model: a push against a full recalculation.
template<typename Model>
void registerModel(const char *name)
{
    klineModels().push_back(name);
    benchmark::RegisterBenchmark((std::string(name) + "/viroz").c_str(), pushLast<Model>);
    benchmark::RegisterBenchmark((std::string(name) + "/reference").c_str(), recalculate<Model>);
}

// A model that calculates over the visible bars only: a push costs what a calculation does, so
// only its calculation is measured, for "all".
template<typename Model>
void registerVisibleOnlyModel(const char *name)
{
    klineModels().push_back(name);
    benchmark::RegisterBenchmark((std::string(name) + "/reference").c_str(), recalculate<Model>);
}

void calculateAll(benchmark::State &state)
{
    MACDModel macd;
    KDJModel kdj;
    RSIModel rsi;
    WRModel wr;
    DMIModel dmi;
    BIASModel bias;
    BuybottomModel bottom;
    VolumnModel volume;
    AmountModel amount;
    BullBearBSModel trend;
    MAModel ma;
    BoolModel boll;
    KLineIndexModel *const panes[]
        = { &macd, &kdj, &rsi, &wr, &dmi, &bias, &bottom, &volume, &amount, &trend };
    for (auto _ : state) {
        for (KLineIndexModel *pane : panes)
            pane->calculate(bars(), BARS - VISIBLE, VISIBLE);
        ma.calculate(bars(), BARS - VISIBLE, VISIBLE);
        boll.calculate(bars(), BARS - VISIBLE, VISIBLE);
        benchmark::DoNotOptimize(macd.maxValue);
    }
    state.SetItemsProcessed(state.iterations());
}

// Prints, after the runs, each model's time per push against its full recalculation, and the
// "all" case against the sum of the references.
class RatioReporter : public CheckedReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        CheckedReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            // With repetitions only the median counts; a single run stands for itself.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            std::string name = run.run_name.function_name;
            const auto slash = name.rfind('/');
            if (slash == std::string::npos)
                continue;
            const double nanoseconds = adjustedTime(run)
                * (run.time_unit == benchmark::kMicrosecond        ? 1e3
                        : run.time_unit == benchmark::kMillisecond ? 1e6
                                                                   : 1.0);
            m_times[name.substr(0, slash)][name.substr(slash + 1)] = nanoseconds;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Reference over viroz, as every benchmark's reporter prints it: above 1, viroz takes less.
        std::printf("\n%-16s %14s %14s %10s\n", "model", "viroz ns", "reference ns", "ratio");
        double references = 0;
        for (const std::string &name : klineModels()) {
            const auto it = m_times.find(name);
            if (it != m_times.end() && it->second.count("reference"))
                references += it->second.at("reference");
        }
        for (const auto &[name, sides] : m_times) {
            const auto ours = sides.find("viroz");
            const auto ref = sides.find("reference");
            if (ours == sides.end() || ref == sides.end() || ours->second <= 0)
                continue;
            std::printf("%-16s %14.1f %14.1f %10.5f\n", name.c_str(), ours->second, ref->second,
                ref->second / ours->second);
        }
        const auto all = m_times.find("all");
        if (all != m_times.end() && all->second.count("viroz") && all->second.at("viroz") > 0)
            std::printf("%-16s %14.1f %14.1f %10.5f\n", "all (K-line)", all->second.at("viroz"),
                references, references / all->second.at("viroz"));
    }

private:
    std::map<std::string, std::map<std::string, double>> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    registerModel<MACDModel>("MACD");
    registerModel<KDJModel>("KDJ");
    registerModel<RSIModel>("RSI");
    registerModel<WRModel>("WR");
    registerModel<DMIModel>("DMI");
    registerModel<BIASModel>("BIAS");
    registerModel<BuybottomModel>("Buybottom");
    registerModel<BoolModel>("BOLL");
    registerVisibleOnlyModel<VolumnModel>("Volumn");
    registerVisibleOnlyModel<AmountModel>("Amount");
    registerVisibleOnlyModel<BullBearBSModel>("BullBearBS");
    registerVisibleOnlyModel<MAModel>("MA");
    benchmark::RegisterBenchmark("all/viroz", calculateAll);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
