#pragma once

// A console reporter that also prints, after all runs, each benchmark's throughput next to its
// reference: benchmarks named "<case>/viroz" and "<case>/reference" are paired by <case>.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

class ComparisonReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.benchmark_name();
            const auto slash = name.rfind('/');
            if (slash == std::string::npos)
                continue;
            const auto it = run.counters.find("bytes_per_second");
            if (it == run.counters.end())
                continue;
            const double mbps = double(it->second) / 1e6;
            m_cases[name.substr(0, slash)][name.substr(slash + 1)] = mbps;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-28s %12s %12s %8s\n", "case", "viroz MB/s", "ref MB/s", "ratio");
        for (const auto &[name, sides] : m_cases) {
            const auto ours = sides.find("viroz");
            const auto ref = sides.find("reference");
            if (ours == sides.end() || ref == sides.end() || ref->second <= 0)
                continue;
            std::printf("%-28s %12.1f %12.1f %8.2f\n", name.c_str(), ours->second, ref->second,
                ours->second / ref->second);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> m_cases;
};
