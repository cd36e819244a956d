// The one private namespace the benchmarks of a process share: made on first
// use, with eight veth interfaces besides its loopback.
#pragma once

#include <benchmark/benchmark.h>

#include "tests/support/linux/PrivateNetns.h"

constexpr int kBenchVethCount = 8;

// Null (and the benchmark marked skipped with the reason) without root.
inline PrivateNetns* BenchNetns(benchmark::State& state)
{
    static std::string error;
    static std::unique_ptr<PrivateNetns> netns = PrivateNetns::Create(kBenchVethCount, &error);
    if (!netns) {
        state.SkipWithError(error.c_str());
    }
    return netns.get();
}
