// One read of the kernel's interface table, as each refresh does it: on the
// host as it is, and in a private namespace with eight veth interfaces.
#include <benchmark/benchmark.h>

#include "BenchNetns.h"
#include "core/counters/CounterTable.h"
#include "core/report/ReportText.h"
#include "core/table/IfTableSnapshot.h"

#include <memory>
#include <string>

namespace {

// The interface's name, from the wide name or failing that the description.
std::string RowName(const MIB_IFROW& row)
{
    std::string name;
    for (size_t i = 0; i < kMaxInterfaceNameLen && row.wszName[i] != 0; ++i) {
        name += static_cast<char>(row.wszName[i]);
    }
    return name.empty() ? DescrText(row) : name;
}

void BM_FetchIfTable_Host(benchmark::State& state)
{
    uint32_t rows = 0;
    for (auto _ : state) {
        IfTableSnapshot snapshot = FetchIfTable(false);
        if (snapshot.status != kNoError) {
            state.SkipWithError("the host's table could not be read");
            break;
        }
        rows = snapshot.count();
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_FetchIfTable_Host);

// Eight veth interfaces and the loopback: nine links, of which the table
// shows the first eight.
void BM_FetchIfTable_Netns8Veth(benchmark::State& state)
{
    PrivateNetns* netns = BenchNetns(state);
    if (!netns) {
        return;
    }
    const bool sortByIndex = state.range(0) != 0;
    PrivateNetns::Inside inside(*netns);
    {
        // A read that did not see this namespace would measure the wrong table.
        const IfTableSnapshot check = FetchIfTable(sortByIndex);
        uint32_t veths = 0;
        for (uint32_t r = 0; r < check.count(); ++r) {
            veths += RowName(check.row(r)).find("vb") != std::string::npos ? 1 : 0;
        }
        if (check.status != kNoError || check.count() != kIfTableCapacity || veths < 7) {
            state.SkipWithError("the read did not return the namespace's eight rows");
            return;
        }
    }
    for (auto _ : state) {
        IfTableSnapshot snapshot = FetchIfTable(sortByIndex);
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["rows"] = kIfTableCapacity;
}
BENCHMARK(BM_FetchIfTable_Netns8Veth)->ArgName("sortByIndex")->Arg(0)->Arg(1);

// The refresh while the traffic graph is open: the same read, and every
// interface's 64-bit counters, which that read's dump gathers; against the
// read above it costs the parsing of each link's counters and their copy.
void BM_FetchIfTableAndCounters_Netns8Veth(benchmark::State& state)
{
    PrivateNetns* netns = BenchNetns(state);
    if (!netns) {
        return;
    }
    PrivateNetns::Inside inside(*netns);
    auto counters = std::make_unique<CounterTable>();
    for (auto _ : state) {
        IfTableSnapshot snapshot = FetchIfTable(false);
        benchmark::DoNotOptimize(snapshot);
        benchmark::DoNotOptimize(ReadInterfaceCounters(*counters));
    }
    if (counters->status != 0 || counters->count != kIfTableCapacity + 1) {
        state.SkipWithError("the counters did not list the namespace's nine links");
        return;
    }
    state.counters["links"] = counters->count;
}
BENCHMARK(BM_FetchIfTableAndCounters_Netns8Veth);

}  // namespace

BENCHMARK_MAIN();
