// A door blocked in delay_ms(20000) (the game's longest pause is 2 s; a
// prompt waits far longer) must cost no CPU: the wait sleeps in the kernel,
// it does not poll the clock. The CPU column is the process's own time; the
// counters give the context switches, i.e. the wake-ups, during the wait.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "dosio/waits.h"

namespace {

struct usage_sample {
    double cpu_ms;
    long switches;
};

usage_sample sample_usage() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_nvcsw + usage.ru_nivcsw};
}

void delay_20s_idle(benchmark::State& state) {
    for (auto _ : state) {
        usage_sample before = sample_usage();
        delay_ms(20000);
        usage_sample after = sample_usage();
        state.counters["cpu_ms"] = after.cpu_ms - before.cpu_ms;
        state.counters["wakeups"] = static_cast<double>(after.switches - before.switches);
    }
}
BENCHMARK(delay_20s_idle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
