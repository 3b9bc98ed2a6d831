#pragma once

// A console reporter that also prints, after all runs, each benchmark's time per item next to
// its reference's: benchmarks named "<case>/viroz" and "<case>/reference" are paired by <case>.
// An item is one iteration, or one of the counter "items_per_iteration" that a case doing several
// items an iteration sets. Times, not throughputs: the two formats' messages differ in size, and
// what matters is how long one takes. With repetitions, each side's figure is the median of all
// of them, and the range of the per-repetition figures follows it (repetitions are paired in the
// order they ran: with random interleaving, the n-th of each case ran in the same round).
//
// Then, apart from the ratios, the scaling checks: a case "<case>-<size>/viroz" is the same work
// as "<case>/viroz" at another size (a shorter list, say), and the time per item of the case over
// that of its smaller form is printed. A smaller form is no reference: the two are never paired.
//
// Then the shares: a run with a counter "cpu<unit>" (say "cpu_us_per_quote", its CPU time on all
// threads) and counters "<part><unit>" (say "conn_us_per_quote") has each part printed as a share
// of the whole; and each counter "<what>_per_round" (say "paints_per_round"). The load average at
// the end closes the report: the figures hold for that load.

#include "checkedreporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

class ComparisonReporter : public CheckedReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        CheckedReporter::ReportRuns(runs);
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
            const double seconds = timedSeconds(run) / double(run.iterations) / perIteration;
            if (run.run_type == Run::RT_Iteration) {
                side.repetitions.push_back(seconds);
                for (const auto &[counter, value] : run.counters)
                    side.counters[counter].push_back(double(value));
            } else if (run.aggregate_name == "median") {
                side.median = adjustedTime(run) / benchmark::GetTimeUnitMultiplier(run.time_unit)
                    / perIteration;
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
            const Side *ours = side(name, "viroz");
            const Side *ref = side(name, "reference");
            if (!ours || !ref)
                continue;
            // Above 1: an item takes us less time than the reference.
            std::printf("%-28s %14.3f %14.3f %8.3g %5zu\n", name.c_str(), ours->figure() * 1e6,
                ref->figure() * 1e6, ref->figure() / ours->figure(),
                std::max(ours->repetitions.size(), ours->reported));
        }
        // The ratios alone: unlike the times, they carry from one machine to another.
        bool first = true;
        for (const auto &[name, sides] : m_cases) {
            const Side *ours = side(name, "viroz");
            const Side *ref = side(name, "reference");
            if (!ours || !ref)
                continue;
            if (first)
                std::printf(
                    "\nratio, reference time over viroz time (above 1: viroz takes less):\n");
            first = false;
            printQuotient(name, *ref, *ours);
        }
        first = true;
        for (const auto &[name, sides] : m_cases) {
            const auto dash = name.rfind('-');
            if (dash == std::string::npos || dash == 0)
                continue;
            const std::string larger = name.substr(0, dash);
            const Side *small = side(name, "viroz");
            const Side *large = side(larger, "viroz");
            if (!small || !large)
                continue;
            if (first)
                std::printf("\nscaling, viroz time per item over that of the smaller case "
                            "(about 1: the cost does not grow with the size):\n");
            first = false;
            printQuotient(larger + " over " + name, *large, *small);
        }
        first = true;
        for (const auto &[name, sides] : m_cases) {
            for (const auto &[sideName, s] : sides)
                first = printShares(name + "/" + sideName, s, first);
        }
        // Counts per round (say "paints_per_round"): the median of the repetitions and their
        // range.
        first = true;
        for (const auto &[name, sides] : m_cases) {
            for (const auto &[sideName, s] : sides) {
                for (const auto &[counter, values] : s.counters) {
                    const std::string unit = "_per_round";
                    if (counter.size() <= unit.size()
                        || counter.compare(counter.size() - unit.size(), unit.size(), unit) != 0)
                        continue;
                    if (first)
                        std::printf("\ncounts per round (median of the repetitions):\n");
                    first = false;
                    std::printf("  %s/%s %s %.3f", name.c_str(), sideName.c_str(),
                        counter.substr(0, counter.size() - unit.size()).c_str(), medianOf(values));
                    printRange(values);
                    std::printf("\n");
                }
            }
        }
        double load[3] = {};
        if (getloadavg(load, 3) == 3)
            std::printf("\nload average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    }

    // Seconds per item of one side of a case (the median of the repetitions); 0 when it did
    // not run.
    double seconds(const std::string &caseName, const std::string &sideName) const
    {
        const Side *found = side(caseName, sideName);
        return found ? found->figure() : 0;
    }

private:
    struct Side
    {
        std::vector<double> repetitions;
        std::map<std::string, std::vector<double>> counters;
        double median = 0;
        size_t reported = 1;

        double figure() const { return median > 0 ? median : medianOf(repetitions); }
    };

    static double medianOf(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

    // The quotient of two equally long series, repetition by repetition; empty when they differ
    // in length or one has a zero.
    static std::vector<double> quotients(
        const std::vector<double> &numerator, const std::vector<double> &denominator)
    {
        std::vector<double> out;
        if (numerator.size() != denominator.size())
            return out;
        for (size_t i = 0; i < numerator.size(); ++i) {
            if (numerator[i] <= 0 || denominator[i] <= 0)
                return {};
            out.push_back(numerator[i] / denominator[i]);
        }
        return out;
    }

    static void printRange(const std::vector<double> &values)
    {
        if (values.size() < 2)
            return;
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        std::printf(" (%.3g to %.3g in %zu repetitions)", *low, *high, values.size());
    }

    // "  label q", q the quotient of the two sides' figures, then the range of the quotients of
    // their repetitions.
    static void printQuotient(
        const std::string &label, const Side &numerator, const Side &denominator)
    {
        std::printf("  %s %.3g", label.c_str(), numerator.figure() / denominator.figure());
        printRange(quotients(numerator.repetitions, denominator.repetitions));
        std::printf("\n");
    }

    static bool printShares(const std::string &label, const Side &s, bool first)
    {
        for (const auto &[counter, wholes] : s.counters) {
            if (counter.rfind("cpu", 0) != 0 || counter.size() <= 3 || counter[3] != '_')
                continue;
            const std::string unit = counter.substr(3);
            std::string line;
            for (const auto &[part, values] : s.counters) {
                if (part == counter || part.size() <= unit.size()
                    || part.compare(part.size() - unit.size(), unit.size(), unit) != 0)
                    continue;
                const std::vector<double> shares = quotients(values, wholes);
                if (shares.empty())
                    continue;
                char text[160];
                std::snprintf(text, sizeof text, "%s%s %.2f", line.empty() ? "" : ", ",
                    part.substr(0, part.size() - unit.size()).c_str(), medianOf(shares));
                line += text;
                if (shares.size() > 1) {
                    const auto [low, high] = std::minmax_element(shares.begin(), shares.end());
                    std::snprintf(text, sizeof text, " (%.2f to %.2f)", *low, *high);
                    line += text;
                }
            }
            if (line.empty())
                continue;
            if (first)
                std::printf("\nshares of the CPU time per item on all threads (median of the "
                            "repetitions, their range in brackets):\n");
            first = false;
            std::printf("  %s: %s\n", label.c_str(), line.c_str());
        }
        return first;
    }

    const Side *side(const std::string &caseName, const std::string &sideName) const
    {
        const auto found = m_cases.find(caseName);
        if (found == m_cases.end())
            return nullptr;
        const auto it = found->second.find(sideName);
        return it == found->second.end() || it->second.figure() <= 0 ? nullptr : &it->second;
    }

    std::map<std::string, std::map<std::string, Side>> m_cases;
};
