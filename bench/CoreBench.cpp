// The core alone: rate tracking and the text of every line for eight
// interfaces, as one refresh asks for them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <type_traits>

#include "tests/support/BusyTable.h"
#include "core/rates/IfRateRecord.h"
#include "core/report/ReportText.h"

namespace {

// Takes one sample of every row per iteration, then asks `linesOf` for the
// row's lines (nothing when it is null).
template <class LinesOf>
void SampleEachRow(benchmark::State& state, LinesOf linesOf)
{
    BusyTable table;
    // Zeroed once, outside the timed loop, because each update builds on the record left by the
    // previous iteration.
    TIfRateRecords records{};
    for (auto _ : state) {
        table.Advance();
        for (uint32_t r = 0; r < table.count(); ++r) {
            UpdateRate(records[r], table.row(r).dwInOctets, table.row(r).dwOutOctets);
            // Must be resolved at compile time: nullptr cannot be called, so an ordinary if would
            // not compile for BM_UpdateRate8.
            if constexpr (!std::is_same_v<LinesOf, std::nullptr_t>) {
                ReportLines lines = linesOf(table.row(r), records[r]);
                benchmark::DoNotOptimize(lines.data());
            }
        }
        // Makes the records count as used, so the updates are not optimised away when no lines are
        // built from them.
        benchmark::DoNotOptimize(records);
    }
}

void BM_UpdateRate8(benchmark::State& state)
{
    SampleEachRow(state, nullptr);
}
BENCHMARK(BM_UpdateRate8);

// Has its own loop because these lines need only the row; SampleEachRow would add the cost of the
// rate updates.
void BM_InterfaceFieldLines8(benchmark::State& state)
{
    BusyTable table;
    for (auto _ : state) {
        table.Advance();
        for (uint32_t r = 0; r < table.count(); ++r) {
            ReportLines lines = InterfaceFieldLines(table.row(r));
            benchmark::DoNotOptimize(lines.data());
        }
    }
}
BENCHMARK(BM_InterfaceFieldLines8);

// The time includes advancing the table and updating the rates, so compare it with BM_UpdateRate8
// to see what the text alone costs.
void BM_InterfaceFigureLines8(benchmark::State& state)
{
    SampleEachRow(state,
                  [](const MIB_IFROW&, const TIfRateRecord& record) { return InterfaceFigureLines(record); });
}
BENCHMARK(BM_InterfaceFigureLines8);

void BM_AllPageLines8(benchmark::State& state)
{
    SampleEachRow(state, AllPageLines);
}
BENCHMARK(BM_AllPageLines8);

void BM_SummaryLines(benchmark::State& state)
{
    BusyTable table;
    TIfRateRecords records{};
    TIfRateRecord total{};
    for (auto _ : state) {
        table.Advance();
        // Runs once per iteration, before the first fold, because total outlives the iteration and
        // takes in every row again.
        ClearTotals(total);
        for (uint32_t r = 0; r < table.count(); ++r) {
            // The update comes before the fold, so the total takes in this iteration's sample and
            // not the last one.
            UpdateRate(records[r], table.row(r).dwInOctets, table.row(r).dwOutOctets);
            FoldTotals(total, records[r]);
        }
        ReportLines lines = SummaryLines(total);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_SummaryLines);

// Everything one refresh asks of the core for eight interfaces: 8 x 28 page
// lines, 8 x 6 "All" lines and the 5 summary lines, with the rate updates.
void BM_CoreRefresh8(benchmark::State& state)
{
    BusyTable table;
    TIfRateRecords records{};
    TIfRateRecord total{};
    size_t lineCount = 0;
    for (auto _ : state) {
        table.Advance();
        // Restarted each iteration so the reported count is that of one refresh, not a sum that
        // grows with the number of iterations.
        lineCount = 0;
        ClearTotals(total);
        for (uint32_t r = 0; r < table.count(); ++r) {
            ReportLines fields = InterfaceFieldLines(table.row(r));
            // Has to precede the figure lines, the "All" lines and the fold, which all read this
            // record; the field lines above do not.
            UpdateRate(records[r], table.row(r).dwInOctets, table.row(r).dwOutOctets);
            ReportLines figures = InterfaceFigureLines(records[r]);
            ReportLines all = AllPageLines(table.row(r), records[r]);
            FoldTotals(total, records[r]);
            lineCount += fields.size() + figures.size() + all.size();
            benchmark::DoNotOptimize(fields.data());
            benchmark::DoNotOptimize(figures.data());
            benchmark::DoNotOptimize(all.data());
        }
        ReportLines summary = SummaryLines(total);
        lineCount += summary.size();
        benchmark::DoNotOptimize(summary.data());
    }
    // Holds the last iteration's count: with eight rows, 224 page lines + 48 "All" lines + 5
    // summary lines = 277.
    state.counters["lines"] = static_cast<double>(lineCount);
}
BENCHMARK(BM_CoreRefresh8);

}  // namespace

BENCHMARK_MAIN();
