// One whole refresh (Button1Click) of the real main window, offscreen, with
// eight interfaces: from a scripted table whose counters move like real
// traffic, from the same table standing still, and from the kernel (a
// private namespace with eight veth interfaces, and the host as it is).
// "...AndPaint" adds the paint the refresh causes, as the event loop runs it.
#include <benchmark/benchmark.h>

#include "BenchNetns.h"
#include "FormHarness.h"
#include "tests/support/BusyTable.h"

namespace {

// Paints of the shown "All" list per refresh, and of a list on a page that is
// not shown (which must be none).
void ReportPaints(benchmark::State& state, const FormHarness& harness, long allBefore, long hiddenBefore)
{
    const double refreshes = static_cast<double>(state.iterations());
    state.counters["all_paints/refresh"] = (harness.AllPaints() - allBefore) / refreshes;
    state.counters["hidden_paints/refresh"] = (harness.HiddenPagePaints() - hiddenBefore) / refreshes;
}

// Lets the paint the refresh left to the event loop happen, timed only when
// the benchmark is about the refresh with its paint.
void FlushPaint(benchmark::State& state, bool timed)
{
    if (timed) {
        FormHarness::Flush();
        return;
    }
    state.PauseTiming();
    FormHarness::Flush();
    state.ResumeTiming();
}

void RunScripted(benchmark::State& state, bool moving, bool paint)
{
    BusyTable table;
    FormHarness harness([&table](bool) { return table.Snapshot(); });
    // Two refreshes first: the first sample of a position differs from all
    // later ones (its figure is the whole counter).
    for (int i = 0; i < 2; ++i) {
        table.Advance();
        harness.Refresh();
        FormHarness::Flush();
    }
    if (!moving) {
        // Standing counters still change the lines while the figures fall to
        // 0 and the peaks halve every eleventh refresh; with the peaks reset
        // ("Reset MAX") every later line is the same as the one before.
        harness.Refresh();
        harness.form().Button3Click();
        harness.Refresh();
        FormHarness::Flush();
    }
    const long allBefore = harness.AllPaints();
    const long hiddenBefore = harness.HiddenPagePaints();
    for (auto _ : state) {
        if (moving) {
            table.Advance();
        }
        harness.Refresh();
        FlushPaint(state, paint);
    }
    ReportPaints(state, harness, allBefore, hiddenBefore);
}

void BM_Refresh_Scripted8(benchmark::State& state)
{
    RunScripted(state, true, false);
}
BENCHMARK(BM_Refresh_Scripted8);

void BM_Refresh_Scripted8_AndPaint(benchmark::State& state)
{
    RunScripted(state, true, true);
}
BENCHMARK(BM_Refresh_Scripted8_AndPaint);

// Counters standing still: every line stays the same, so nothing should be
// repainted.
void BM_Refresh_Unchanged8_AndPaint(benchmark::State& state)
{
    RunScripted(state, false, true);
}
BENCHMARK(BM_Refresh_Unchanged8_AndPaint);

// The real table source in the namespace of eight veth interfaces (nine
// links with the loopback; the window shows eight), traffic sent between
// refreshes so the counters move.
void RunNetns(benchmark::State& state, bool paint)
{
    PrivateNetns* netns = BenchNetns(state);
    if (!netns) {
        return;
    }
    PrivateNetns::Inside inside(*netns);
    FormHarness harness([](bool sortByIndex) { return FetchIfTable(sortByIndex); });
    for (int i = 0; i < 2; ++i) {
        netns->SendTraffic();
        harness.Refresh();
        FormHarness::Flush();
    }
    const long allBefore = harness.AllPaints();
    const long hiddenBefore = harness.HiddenPagePaints();
    for (auto _ : state) {
        state.PauseTiming();
        netns->SendTraffic();
        state.ResumeTiming();
        harness.Refresh();
        FlushPaint(state, paint);
    }
    ReportPaints(state, harness, allBefore, hiddenBefore);
}

void BM_Refresh_RealNetns8(benchmark::State& state)
{
    RunNetns(state, false);
}
BENCHMARK(BM_Refresh_RealNetns8);

void BM_Refresh_RealNetns8_AndPaint(benchmark::State& state)
{
    RunNetns(state, true);
}
BENCHMARK(BM_Refresh_RealNetns8_AndPaint);

// The host's own table, whatever it holds.
void BM_Refresh_RealHost_AndPaint(benchmark::State& state)
{
    FormHarness harness([](bool sortByIndex) { return FetchIfTable(sortByIndex); });
    const long allBefore = harness.AllPaints();
    const long hiddenBefore = harness.HiddenPagePaints();
    for (auto _ : state) {
        harness.Refresh();
        FormHarness::Flush();
    }
    ReportPaints(state, harness, allBefore, hiddenBefore);
}
BENCHMARK(BM_Refresh_RealHost_AndPaint);

}  // namespace

int main(int argc, char** argv)
{
    // The window is real but drawn off screen; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The application object of the program itself, as the window expects.
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
