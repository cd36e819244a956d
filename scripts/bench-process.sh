#!/usr/bin/env bash
# Whole-process measurement: the real window in an X server (Xvfb), once
# more with its traffic graph open, bare Qt windows of the same size, the
# desktop monitors gkrellm, conky and xosview and the terminal monitors
# nload, bmon and ifstat, side by side for the same BENCH_SECONDS; then each
# window beside the label window alone, and the idle window's waits.
# docs/PERFORMANCE.md says what the report shows.
#
# Usage: scripts/bench-process.sh   (make bench builds first and calls it)
# This script, scripts/bench-windows.sh and scripts/bench-graph.sh launch
# the windows; scripts/bench_peers.py starts the monitors beside them;
# scripts/bench_process.py reads /proc, takes the medians and writes the
# report. By default every program runs in a network namespace of its own
# holding the loopback and eight veth interfaces whose counters a traffic
# generator keeps moving (BENCH_NETNS=0: the host's interfaces as they are).
#
# Knobs: BUILD_DIR BENCH_SECONDS BENCH_RUNS BENCH_WARMUP BENCH_STARTS
#        BENCH_STRACE_SECONDS BENCH_NETNS BENCH_TRAFFIC_MS BENCH_RESULTS
#        BENCH_GRAPH (0: no second Vantrel, whose pages the first shares)
set -euo pipefail

cd "$(dirname "$0")/.."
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

PEERS=bench/peers
. tests/support/xvfb.sh
. scripts/bench-graph.sh
require_tools bench Xvfb xdotool tmux nload bmon ifstat gkrellm conky xosview "$BARE" "$PROBE"
have_vantrel=1
if [ ! -x "$VANTREL" ]; then
    echo "bench-process: $VANTREL is not built; measuring the others only" >&2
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
        echo "bench-process: the namespace of eight veth interfaces needs root and traffic_gen;" \
            "run with BENCH_NETNS=0 to measure on the host's interfaces" >&2
        exit 1
    fi
    netns="vantrel-bench-$$"
    ip netns add "$netns"
    in_ns=(ip netns exec "$netns")
    . scripts/bench-netns.sh
    add_bench_veths "$netns"
    "${in_ns[@]}" "$TRAFFIC" "$BENCH_TRAFFIC_MS" "${veths[@]}" &
    started_pids+=($!)
fi

# --- the X server ----------------------------------------------------------
start_xvfb "$work" 1920x1024x24
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work/runtime}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

measure=(python3 scripts/bench_process.py)
. scripts/bench-windows.sh

echo "bench-process: display $DISPLAY, $BENCH_RUNS runs of $BENCH_SECONDS s, results in $RESULTS"
if [ -n "$netns" ]; then
    echo "bench-process: interfaces: namespace $netns, lo and ${veths[*]}, a burst of frames on each every $BENCH_TRAFFIC_MS ms"
else
    echo "bench-process: interfaces: the host's, as they are"
fi
echo "bench-process: load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# --- start-up alone, alternating the windows --------------------------------
measure_starts

# --- the side-by-side runs -------------------------------------------------
# One line per program and run: run name cpu_ms stat_ms life_stat_ms rss_kb
# runs_per_s voluntary_per_s updates_per_s uss_kb pss_kb
: >"$RESULTS/runs.tsv"
for run in $(seq "$BENCH_RUNS"); do
    declare -A pid_of=()
    declare -A probe_of=()
    [ "$have_vantrel" = 1 ] && side_window vantrel 1 1 "$VANTREL"
    if [ "$have_vantrel" = 1 ] && [ "$BENCH_GRAPH" = 1 ]; then
        # The same program with its traffic graph open, as a user opens it,
        # right of the others, the graph under it.
        side_window vantrel-graph 1 0 "$VANTREL"
        open_graph "${pid_of[vantrel-graph]}" 1300 20 1288 590 || exit 1
    fi
    side_window bare 1 1 "$BARE"
    # The toolkit's floor for a window repainted once a second.
    side_window bare-label 1 1 "$BARE" --label
    # The parts of a refresh's cost: a Qt program woken once a second, and
    # one that also reads the table then.
    side_window bare-timer 0 0 "$BARE" --timer
    side_window bare-fetch 0 0 "$BARE" --fetch
    # And the memory that drawing one line of text brings.
    side_window bare-text 0 1 "$BARE" --text

    # The monitors a user might pick instead, each updating once a second.
    python3 scripts/bench_peers.py --work "$work" --peers "$PEERS" \
        --tmux-socket "$tmux_socket" --netns "$netns" >"$work/peers.$run"
    while read -r name pid; do
        pid_of[$name]=$pid
        started_pids+=("$pid")
    done <"$work/peers.$run"
    pid_of[Xvfb]=$xvfb_pid

    sleep "$BENCH_WARMUP"
    measure_run
    end_run
    echo "bench-process: run $run done, load $(cut -d' ' -f1-3 /proc/loadavg)"
    unset pid_of probe_of
done

# --- each window alone -------------------------------------------------------
measure_pairs
measure_waits
measure_graph_turns

# --- report -----------------------------------------------------------------
"${measure[@]}" report "$RESULTS" --runs "$BENCH_RUNS" --seconds "$BENCH_SECONDS" \
    --strace-seconds "$BENCH_STRACE_SECONDS" | tee "$RESULTS/summary.txt"
