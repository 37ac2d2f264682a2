// SPDX-License-Identifier: MIT
// An idle door must cost no CPU: a process blocked in delay_ms(20000) sleeps
// in poll() the whole time. The benchmark reports the CPU time the wait used
// (user + system, from getrusage) beside the wall time; expect "cpu_ms" near
// 0 against "wall_ms" of 20000.
//
//   build-*/bench/micro_bench --benchmark_filter=idle_delay
//
// From outside, the same shows with a blocked process and ps or /usr/bin/time:
//   /usr/bin/time -f '%U user %S sys' build-*/bench/micro_bench --benchmark_filter=idle_delay
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "core/waits.h"
#include "platform/clock.h"

namespace {

double cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto to_ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return to_ms(usage.ru_utime) + to_ms(usage.ru_stime);
}

void idle_delay(benchmark::State& state) {
    auto milliseconds = static_cast<std::uint32_t>(state.range(0));
    double cpu = 0;
    std::uint32_t wall = 0;
    for (auto _ : state) {
        double cpu_before = cpu_ms();
        std::uint32_t wall_before = clock_ms();
        delay_ms(milliseconds);
        wall += clock_ms() - wall_before;
        cpu += cpu_ms() - cpu_before;
    }
    state.counters["cpu_ms"] = cpu;
    state.counters["wall_ms"] = wall;
}

}   // namespace

BENCHMARK(idle_delay)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
