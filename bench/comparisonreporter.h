#pragma once

// A console reporter that also prints, after all runs, each benchmark's time per item next to
// its reference's: benchmarks named "<case>/viroz" and "<case>/reference" are paired by <case>.
// An item is one iteration, or one of the counter "items_per_iteration" that a case doing several
// items an iteration sets. Times, not throughputs: the two formats' messages differ in size, and
// what matters is how long one takes. With repetitions, each side's figure is the median of all
// of them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class ComparisonReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            const auto slash = name.rfind('/');
            if (slash == std::string::npos)
                continue;
            Side &side = m_cases[name.substr(0, slash)][name.substr(slash + 1)];
            const auto items = run.counters.find("items_per_iteration");
            const double perIteration = items != run.counters.end() && double(items->second) > 0
                ? double(items->second)
                : 1.0;
            // Seconds per item, whatever unit the benchmark prints in.
            const double seconds
                = run.real_accumulated_time / double(run.iterations) / perIteration;
            if (run.run_type == Run::RT_Iteration)
                side.repetitions.push_back(seconds);
            else if (run.aggregate_name == "median") {
                side.median = run.GetAdjustedRealTime()
                    / benchmark::GetTimeUnitMultiplier(run.time_unit) / perIteration;
                side.reported = size_t(run.repetitions);
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf(
            "\n%-28s %14s %14s %8s %5s\n", "case", "viroz us/item", "ref us/item", "ratio", "reps");
        for (const auto &[name, sides] : m_cases) {
            const auto ours = sides.find("viroz");
            const auto ref = sides.find("reference");
            if (ours == sides.end() || ref == sides.end())
                continue;
            const double a = ours->second.figure();
            const double b = ref->second.figure();
            if (a <= 0 || b <= 0)
                continue;
            // Above 1: an item takes us less time than the reference.
            std::printf("%-28s %14.3f %14.3f %8.2f %5zu\n", name.c_str(), a * 1e6, b * 1e6, b / a,
                std::max(ours->second.repetitions.size(), ours->second.reported));
        }
        // The ratios alone: unlike the times, they carry from one machine to another.
        bool first = true;
        for (const auto &[name, sides] : m_cases) {
            const auto ours = sides.find("viroz");
            const auto ref = sides.find("reference");
            if (ours == sides.end() || ref == sides.end() || ours->second.figure() <= 0
                || ref->second.figure() <= 0)
                continue;
            if (first)
                std::printf(
                    "\nratio, reference time over viroz time (above 1: viroz takes less):\n");
            first = false;
            std::printf("  %s %.2f\n", name.c_str(), ref->second.figure() / ours->second.figure());
        }
    }

    // Seconds per item of one side of a case (the median of the repetitions); 0 when it did
    // not run.
    double seconds(const std::string &caseName, const std::string &side) const
    {
        const auto found = m_cases.find(caseName);
        if (found == m_cases.end())
            return 0;
        const auto it = found->second.find(side);
        return it == found->second.end() ? 0 : it->second.figure();
    }

private:
    struct Side
    {
        std::vector<double> repetitions;
        double median = 0;
        size_t reported = 1;

        double figure() const
        {
            if (median > 0 || repetitions.empty())
                return median;
            std::vector<double> sorted = repetitions;
            std::sort(sorted.begin(), sorted.end());
            const size_t n = sorted.size();
            return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        }
    };

    std::map<std::string, std::map<std::string, Side>> m_cases;
};
