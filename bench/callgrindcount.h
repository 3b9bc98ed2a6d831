#pragma once

// Instruction counts under valgrind --tool=callgrind --instr-atstart=no: only what runs between
// startCounting() and stopCounting() is counted, each stretch dumped apart under its label, so
// that the counts of one build compare with another's whatever the machine's load. Outside
// valgrind both do nothing.

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(label) (void)(label)
#define RUNNING_ON_VALGRIND 0
#endif

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

inline bool underCallgrind()
{
    return RUNNING_ON_VALGRIND != 0;
}

inline void startCounting()
{
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
}

inline void stopCounting(const std::string &label)
{
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(label.c_str());
}

// One run's rounds counted under callgrind, from the making of a CountedRounds to its end, dumped
// apart under the label and the number of rounds the run made ("<label> 20 rounds").
class CountedRounds
{
public:
    CountedRounds(const benchmark::State &state, std::string label)
        : m_state(state)
        , m_label(std::move(label))
    {
        if (underCallgrind())
            startCounting();
    }
    ~CountedRounds()
    {
        if (underCallgrind())
            stopCounting(m_label + " " + std::to_string(m_state.iterations()) + " rounds");
    }
    CountedRounds(const CountedRounds &) = delete;
    CountedRounds &operator=(const CountedRounds &) = delete;

private:
    const benchmark::State &m_state;
    std::string m_label;
};

// A case that counts its rounds under its own name.
using CountedCase = void (*)(benchmark::State &, const char *name);

// Registers a case; under callgrind it runs a fixed number of rounds, so that its counts compare
// with another build's.
inline benchmark::internal::Benchmark *registerCounted(
    const char *name, CountedCase run, benchmark::IterationCount countedRounds)
{
    benchmark::internal::Benchmark *counted = benchmark::RegisterBenchmark(name, run, name);
    if (underCallgrind())
        counted->Iterations(countedRounds);
    return counted;
}
