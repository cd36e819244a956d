#!/usr/bin/env bash
# Whole-process measurement: the real window in an X server (Xvfb), once
# more with its traffic graph open, bare Qt windows of the same size, the
# desktop monitors gkrellm, conky and xosview and the terminal monitors
# nload, bmon and ifstat, side by side for the same BENCH_SECONDS; then each
# window beside the label window alone, and the idle window's waits.
# docs/PERFORMANCE.md says what the report shows.
#
# Usage: bench/process/side-by-side.sh   (make bench builds first and calls it)
# windows.sh launches the windows, runs.sh and alone.sh measure them,
# start_peers.py starts the monitors beside them and measure.py reads /proc,
# takes the medians and writes the report. By default every program runs in
# a network namespace of its own holding the loopback and eight veth
# interfaces whose counters a traffic generator keeps moving, so that every
# program shows the same busy interfaces (BENCH_NETNS=0: the host's
# interfaces as they are).
#
# Knobs: BUILD_DIR BENCH_SECONDS BENCH_RUNS BENCH_WARMUP BENCH_STARTS
#        BENCH_STRACE_SECONDS BENCH_NETNS BENCH_TRAFFIC_MS BENCH_RESULTS
#        BENCH_GRAPH (0: no second Vantrel, whose pages the first shares)
set -euo pipefail

cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build-bench}
BENCH_SECONDS=${BENCH_SECONDS:-60}
BENCH_RUNS=${BENCH_RUNS:-3}
BENCH_WARMUP=${BENCH_WARMUP:-3}
# Extra launches of each window for the start-up figure alone.
BENCH_STARTS=${BENCH_STARTS:-5}
# Seconds of strace on the idle window to count its waits by thread (0: skip).
BENCH_STRACE_SECONDS=${BENCH_STRACE_SECONDS:-20}
BENCH_NETNS=${BENCH_NETNS:-1}
BENCH_TRAFFIC_MS=${BENCH_TRAFFIC_MS:-250}
BENCH_GRAPH=${BENCH_GRAPH:-1}
VANTREL=${VANTREL:-$BUILD_DIR/app/vantrel}
BARE=$BUILD_DIR/bench/bare_window
PROBE=$BUILD_DIR/bench/map_probe
TRAFFIC=$BUILD_DIR/bench/traffic_gen
RESULTS=${BENCH_RESULTS:-$BUILD_DIR/bench-results/$(date +%Y%m%d-%H%M%S)}/process

PEERS=bench/process/peers
. tests/support/xvfb.sh
. bench/lib/graph-window.sh
require_tools bench Xvfb xdotool tmux nload bmon ifstat gkrellm conky xosview "$BARE" "$PROBE"
have_vantrel=1
if [ ! -x "$VANTREL" ]; then
    echo "side-by-side: $VANTREL is not built; measuring the others only" >&2
    have_vantrel=0
fi
mkdir -p "$RESULTS"
work=$(mktemp -d)
tmux_socket="vantrel-bench-$$"
started_pids=()
xvfb_pid=""
netns=""
# Prefix that runs a command among the measured programs' interfaces.
in_ns=()

cleanup() {
    "${in_ns[@]}" tmux -L "$tmux_socket" kill-server 2>/dev/null || true
    for pid in "${started_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$netns" ] && ip netns delete "$netns" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# --- the interfaces ---------------------------------------------------------
if [ "$BENCH_NETNS" = 1 ]; then
    if [ "$(id -u)" -ne 0 ] || [ ! -x "$TRAFFIC" ]; then
        echo "side-by-side: the namespace of eight veth interfaces needs root and traffic_gen;" \
            "run with BENCH_NETNS=0 to measure on the host's interfaces" >&2
        exit 1
    fi
    netns="vantrel-bench-$$"
    ip netns add "$netns"
    in_ns=(ip netns exec "$netns")
    . bench/lib/netns.sh
    add_bench_veths "$netns"
    "${in_ns[@]}" "$TRAFFIC" "$BENCH_TRAFFIC_MS" "${veths[@]}" &
    started_pids+=($!)
fi

# --- the X server ----------------------------------------------------------
start_xvfb "$work" 1920x1024x24
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work/runtime}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

measure=(python3 bench/process/measure.py)
. bench/process/windows.sh
. bench/process/runs.sh
. bench/process/alone.sh

echo "side-by-side: display $DISPLAY, $BENCH_RUNS runs of $BENCH_SECONDS s, results in $RESULTS"
if [ -n "$netns" ]; then
    echo "side-by-side: interfaces: namespace $netns, lo and ${veths[*]}, a burst of frames on each every $BENCH_TRAFFIC_MS ms"
else
    echo "side-by-side: interfaces: the host's, as they are"
fi
echo "side-by-side: load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# --- start-up alone, alternating the windows --------------------------------
measure_starts

# --- the side-by-side runs -------------------------------------------------
side_by_side_runs

# --- each window alone -------------------------------------------------------
measure_pairs
measure_waits
measure_graph_turns

# --- report -----------------------------------------------------------------
"${measure[@]}" report "$RESULTS" --runs "$BENCH_RUNS" --seconds "$BENCH_SECONDS" \
    --strace-seconds "$BENCH_STRACE_SECONDS" | tee "$RESULTS/summary.txt"
