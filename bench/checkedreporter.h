#pragma once

// A console reporter that notes whether any run ended in an error: a case that gave up with one (a
// round that changed nothing, a reply that did not decode back, a session that did not start).
// Each benchmark's main returns failure then, so that the test tree, which runs every benchmark
// briefly, fails on a case in error as on one that no longer runs.

#include <benchmark/benchmark.h>

#include <vector>

class CheckedReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            m_failed = m_failed || run.error_occurred;
    }

    bool failed() const { return m_failed; }

private:
    bool m_failed = false;
};
