#!/usr/bin/env bash
# make bench: installs what the benchmarks need, builds them in their own
# directory, runs the Google benchmarks (medians of repetitions), profiles one
# refresh with callgrind, then runs the side-by-side process measurement.
# Knobs: BUILD_DIR JOBS BENCH_REPETITIONS BENCH_PROFILE_REFRESHES and those of
# scripts/bench-process.sh (BENCH_SECONDS, BENCH_RUNS, ...).
set -euo pipefail

cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-bench}
JOBS=${JOBS:-$(nproc)}
BENCH_REPETITIONS=${BENCH_REPETITIONS:-5}
BENCH_PROFILE_REFRESHES=${BENCH_PROFILE_REFRESHES:-200}
export BENCH_RESULTS=${BENCH_RESULTS:-$BUILD_DIR/bench-results/$(date +%Y%m%d-%H%M%S)}

bash scripts/install-deps.sh build bench
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTREL_BUILD_BENCH=ON -DVANTREL_BUILD_TESTS=OFF
cmake --build "$BUILD_DIR" -j "$JOBS"
mkdir -p "$BENCH_RESULTS"

echo "bench: load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; results in $BENCH_RESULTS"
# Medians of repetitions; the machine is shared and noisy.
gbench=(--benchmark_repetitions="$BENCH_REPETITIONS" --benchmark_report_aggregates_only=true
        --benchmark_display_aggregates_only=true)
for program in bench_core bench_fetch bench_refresh; do
    [ -x "$BUILD_DIR/bench/$program" ] || { echo "bench: $program not built, skipped"; continue; }
    QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/$program" "${gbench[@]}" \
        --benchmark_out="$BENCH_RESULTS/$program.json" --benchmark_out_format=json |
        tee "$BENCH_RESULTS/$program.txt"
done

if [ -x "$BUILD_DIR/bench/refresh_profile" ]; then
    bash scripts/bench-profile.sh "$BUILD_DIR" "$BENCH_PROFILE_REFRESHES" | tee "$BENCH_RESULTS/profile.txt"
fi

bash scripts/bench-process.sh
