#!/usr/bin/env bash
# make bench: installs what the benchmarks need, builds them in their own
# directory, runs the Google benchmarks (medians of repetitions), profiles one
# refresh with callgrind, then runs the side-by-side process measurement and
# leaves the real Windows program running under Wine for ten minutes
# (bench/wine/long-run.sh, its handle and memory counts); on both platforms a
# second instance runs beside the first with its traffic graph open.
# Knobs: BUILD_DIR WIN_BUILD_DIR JOBS BENCH_REPETITIONS BENCH_PROFILE_REFRESHES
# and those of bench/process/side-by-side.sh (BENCH_SECONDS, BENCH_RUNS, ...)
# and bench/wine/long-run.sh (BENCH_WINE_SECONDS; 0 skips it).
set -euo pipefail

cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-bench}
JOBS=${JOBS:-$(nproc)}
BENCH_REPETITIONS=${BENCH_REPETITIONS:-5}
BENCH_PROFILE_REFRESHES=${BENCH_PROFILE_REFRESHES:-200}
export BENCH_RESULTS=${BENCH_RESULTS:-$BUILD_DIR/bench-results/$(date +%Y%m%d-%H%M%S)}

WIN_BUILD_DIR=${WIN_BUILD_DIR:-build-win}
BENCH_WINE_SECONDS=${BENCH_WINE_SECONDS:-600}

bash scripts/install-deps.sh build bench
[ "$BENCH_WINE_SECONDS" -gt 0 ] && bash scripts/install-deps.sh windows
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
    bash bench/profile.sh "$BUILD_DIR" "$BENCH_PROFILE_REFRESHES" | tee "$BENCH_RESULTS/profile.txt"
fi

bash bench/process/side-by-side.sh

if [ "$BENCH_WINE_SECONDS" -gt 0 ]; then
    # The Windows program, the meter loaded into it and the probe that reads
    # its window; the cross build of `make windows`.
    cmake -S . -B "$WIN_BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release
    cmake --build "$WIN_BUILD_DIR" -j "$JOBS" --target vantrel process_meter_probe window_probe
    BUILD_DIR=$BUILD_DIR WIN_BUILD_DIR=$WIN_BUILD_DIR BENCH_WINE_SECONDS=$BENCH_WINE_SECONDS \
        bash bench/wine/long-run.sh
fi
