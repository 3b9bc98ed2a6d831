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

    // The time a run took in all its iterations, and its aggregate's per iteration (adjusted to
    // the run's unit): the CPU time of the one thread that runs a case, whatever the machine's
    // other load, unless the case says how it is timed: by hand (UseManualTime, the CPU time of
    // the threads doing the work) or by the wall clock (UseRealTime, a client's wait on a server).
    static double timedSeconds(const Run &run)
    {
        return timedByItself(run) ? run.real_accumulated_time : run.cpu_accumulated_time;
    }
    static double adjustedTime(const Run &run)
    {
        return timedByItself(run) ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
    }

private:
    static bool timedByItself(const Run &run) { return !run.run_name.time_type.empty(); }

    bool m_failed = false;
};
