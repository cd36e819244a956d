#!/usr/bin/env bash
# The real vantrel.exe left running under Wine for BENCH_WINE_SECONDS (600)
# in a network namespace of its own: the loopback and eight veth interfaces
# whose counters traffic_gen keeps moving, so the window shows eight busy
# interfaces and refreshes every second as it would on a desktop. Beside it
# runs a second vantrel.exe whose traffic graph a user opened from the list's
# menu. Each minute (and at the end) each program's counts are read from
# inside it by process_meter.exe (private bytes, working set, GDI objects,
# USER objects, windows; see tests/support/windows/ProcessMeter.h for how
# under Wine), and its resident memory and CPU time from Linux's side. Prints
# a table and the graph's cost (CPU per minute and memory, open against
# closed) and writes them to $BENCH_RESULTS/wine/summary.txt.
#
# Usage: bench/wine/long-run.sh   (as root, for the namespace; make bench
#        builds first and calls it)
# Knobs: BUILD_DIR (for traffic_gen) WIN_BUILD_DIR BENCH_WINE_SECONDS
#        BENCH_WINE_READ_SECONDS (60: a reading every minute)
#        BENCH_WINE_GRAPH (1; 0: the window alone) BENCH_TRAFFIC_MS BENCH_RESULTS
set -euo pipefail

cd "$(dirname "$0")/../.."
here=$PWD
BUILD_DIR=${BUILD_DIR:-build-bench}
WIN_BUILD_DIR=${WIN_BUILD_DIR:-build-win}
BENCH_WINE_SECONDS=${BENCH_WINE_SECONDS:-600}
BENCH_WINE_READ_SECONDS=${BENCH_WINE_READ_SECONDS:-60}
BENCH_WINE_GRAPH=${BENCH_WINE_GRAPH:-1}
BENCH_TRAFFIC_MS=${BENCH_TRAFFIC_MS:-250}
RESULTS=${BENCH_RESULTS:-$BUILD_DIR/bench-results/$(date +%Y%m%d-%H%M%S)}/wine
. tests/support/windows/wine-prefix.sh
. tests/support/xvfb.sh
. bench/lib/graph-window.sh
. bench/wine/readings.sh
TITLE=$vantrel_title

PROGRAM=$WIN_BUILD_DIR/app/vantrel.exe
METER=$WIN_BUILD_DIR/tests/support/windows/process_meter.exe
LINES_PROBE=$WIN_BUILD_DIR/tests/support/windows/window_probe.exe
TRAFFIC=$BUILD_DIR/bench/traffic_gen

if [ "$(id -u)" -ne 0 ]; then
    echo "long-run: needs root for the network namespace; skipped" >&2
    exit 0
fi
for tool in Xvfb xdotool ip "$WINE" "$WINESERVER" "$PROGRAM" "$METER" "$LINES_PROBE" "$TRAFFIC"; do
    if ! command -v "$tool" >/dev/null && [ ! -e "$tool" ]; then
        echo "long-run: $tool is missing (run: make bench)" >&2
        exit 1
    fi
done
mkdir -p "$RESULTS"
RESULTS=$(cd "$RESULTS" && pwd)
work=$(mktemp -d)
ns="vantrel-wine-bench-$$"
prefix=$work/prefix
xvfb_pid=""
traffic_pid=""
app_pid=""
started_pids=()

in_ns() { ip netns exec "$ns" "$@"; }
cleanup() {
    for pid in "$app_pid" "${started_pids[@]}"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    # The prefix's wineserver runs inside the namespace; end it first.
    [ -d "$prefix" ] && WINEPREFIX=$prefix in_ns "$WINESERVER" -k 2>/dev/null || true
    [ -n "$traffic_pid" ] && kill "$traffic_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    ip netns delete "$ns" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# --- the interfaces: lo and four veth pairs, traffic on each ---------------
ip netns add "$ns"
. bench/lib/netns.sh
add_bench_veths "$ns"
ip netns exec "$ns" "$TRAFFIC" "$BENCH_TRAFFIC_MS" "${veths[@]}" >/dev/null 2>&1 &
traffic_pid=$!

# --- the X server and the prefix ------------------------------------------
start_xvfb "$work" 1280x1024x24
export WINEPREFIX=$prefix WINEDEBUG=-all
# Made inside the namespace, so that its wineserver starts there: one
# started outside would answer with the outside's interfaces.
WINE_IN_NS=$work/wine-in-ns
printf '#!/bin/sh\nexec ip netns exec %s %s "$@"\n' "$ns" "$WINE" >"$WINE_IN_NS"
chmod +x "$WINE_IN_NS"
(
    WINE=$WINE_IN_NS
    make_wine_prefix .vantrel-bench
)
WINEPREFIX=$prefix in_ns "$WINESERVER" -w

# --- the program ------------------------------------------------------------
ip netns exec "$ns" "$WINE" "$PROGRAM" >"$work/vantrel.log" 2>&1 &
launcher_pid=$!
app_pid=$launcher_pid
started=$(date +%s.%N)
# Waits for the window and reads its "All" page: 6 lines for each of eight
# of the namespace's nine links and 5 of maxima, 53; the summary gives the
# count at the start and the end, so an interface lost on the way shows.
if ! in_ns "$WINE" "$LINES_PROBE" lines "$TITLE" 2>"$work/probe.err" | tr -d '\r' >"$work/lines"; then
    cat "$work/probe.err" "$work/vantrel.log" >&2
    echo "long-run: the window did not appear" >&2
    exit 1
fi
shown=$(wc -l <"$work/lines")
# Linux's view of the program: the process running vantrel.exe.
linux_pid=$(wine_pids | head -n 1)
if [ "$BENCH_WINE_GRAPH" = 1 ]; then
    # Below the second program's main window, which opens where this one did.
    in_ns "$WINE" "$LINES_PROBE" move "$TITLE" 0 520 || exit 1
    start_graph_program
    echo "long-run: a second vantrel.exe beside it shows its traffic graph"
fi
echo "long-run: the window is up with $shown lines on \"All\"; readings every $BENCH_WINE_READ_SECONDS s for $BENCH_WINE_SECONDS s"

summary=$RESULTS/summary.txt
{
    echo "vantrel.exe under Wine ($("$WINE" --version)), $(date -u '+%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "namespace: lo and ${veths[*]}, a burst of frames on each every $BENCH_TRAFFIC_MS ms; \"All\" shows $shown lines"
    [ "$BENCH_WINE_GRAPH" = 1 ] && echo "each reading's second row (+graph): the second vantrel.exe, its traffic graph open"
    print_header
} | tee "$summary"

elapsed() { awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.0f", b - a }'; }
next_reading=$BENCH_WINE_READ_SECONDS
while :; do
    now=$(elapsed)
    if [ "$now" -lt "$next_reading" ]; then
        sleep $((next_reading - now))
    fi
    kill -0 "$launcher_pid" 2>/dev/null || { cat "$work/vantrel.log" >&2; echo "long-run: vantrel.exe ended on its own" >&2; exit 1; }
    read_programs
    [ "$next_reading" -ge "$BENCH_WINE_SECONDS" ] && break
    next_reading=$((next_reading + BENCH_WINE_READ_SECONDS))
    [ "$next_reading" -gt "$BENCH_WINE_SECONDS" ] && next_reading=$BENCH_WINE_SECONDS
done

# Still showing the namespace's interfaces at the end.
in_ns "$WINE" "$LINES_PROBE" lines "$TITLE" 2>/dev/null | tr -d '\r' >"$work/lines-end" || true
{
    echo "at the end \"All\" shows $(wc -l <"$work/lines-end") lines"
    echo "gui_res: what GetGuiResources itself answered (GDI/USER); 0 where it is a stub, as under Wine 8"
    if [ "$BENCH_WINE_GRAPH" = 1 ]; then
        python3 bench/wine/graph_readings.py "$RESULTS/side-by-side.tsv"
    fi
} | tee -a "$summary"
