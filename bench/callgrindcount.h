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

#include <string>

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
