#!/usr/bin/env bash
# Whole-process measurement: the real window in an X server (Xvfb), a bare Qt
# window of the same size (empty, and with a label changing every second),
# the desktop monitors gkrellm, conky and xosview, and the terminal monitors
# nload, bmon and ifstat in tmux, all running side by side for the same
# BENCH_SECONDS. Prints, per run and as medians over the runs: CPU used over
# the window, resident, unique and proportional memory at its end, wake-ups,
# window updates, Vantrel's ratios to each, the memory of Vantrel and of a
# plain Qt window with its widgets beside the label window alone, and the
# time from start to the first map and drawing of each window. The desktop monitors
# run with configurations from bench/peers/ and a HOME of their own, so
# nothing of the user's is read or written.
#
# Usage: scripts/bench-process.sh   (make bench builds first and calls it)
# This script launches the programs; scripts/bench_process.py reads /proc,
# takes the medians and writes the report.
# By default every program runs in a network namespace of its own holding the
# loopback and eight veth interfaces whose counters a traffic generator keeps
# moving, so each shows eight busy interfaces and the same ones
# (BENCH_NETNS=0: the host's interfaces as they are).
#
# Knobs: BUILD_DIR BENCH_SECONDS BENCH_RUNS BENCH_WARMUP BENCH_STARTS
#        BENCH_STRACE_SECONDS BENCH_NETNS BENCH_TRAFFIC_MS BENCH_RESULTS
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
VANTREL=${VANTREL:-$BUILD_DIR/app/vantrel}
BARE=$BUILD_DIR/bench/bare_window
PROBE=$BUILD_DIR/bench/map_probe
TRAFFIC=$BUILD_DIR/bench/traffic_gen
RESULTS=${BENCH_RESULTS:-$BUILD_DIR/bench-results/$(date +%Y%m%d-%H%M%S)}/process

PEERS=bench/peers

for tool in Xvfb tmux nload bmon ifstat gkrellm conky xosview "$BARE" "$PROBE"; do
    if ! command -v "$tool" >/dev/null; then
        echo "bench-process: $tool is missing (run: make bench)" >&2
        exit 1
    fi
done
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
Xvfb -displayfd 3 -screen 0 1920x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "bench-process: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work/runtime}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

measure=(python3 scripts/bench_process.py)

# Starts a desktop monitor among the measured programs with a HOME of its own
# holding a copy of its configuration; sets peer_pid.
start_peer() {
    local name=$1
    shift
    local home=$work/home-$name
    mkdir -p "$home"
    [ -d "$PEERS/$name" ] && cp -r "$PEERS/$name/." "$home/"
    "${in_ns[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
        XENVIRONMENT=/dev/null "$@" >"$work/$name.log" 2>&1 &
    peer_pid=$!
    started_pids+=("$peer_pid")
}
# xosview's resources, one -xrm per line of the file.
xosview_args=()
while IFS= read -r line; do
    case "$line" in '!'* | '') continue ;; esac
    xosview_args+=(-xrm "$line")
done <"$PEERS/xosview/Xdefaults"
# Starts an X program under the probe; sets probe_pid, app_pid, map_ms, paint_ms.
start_window() {
    local out=$1
    shift
    "${in_ns[@]}" "$PROBE" --watch 100000 -- "$@" >"$out" 2>"$out.err" &
    probe_pid=$!
    started_pids+=("$probe_pid")
    for _ in $(seq 600); do
        grep -q '^map_ms=' "$out" && break
        sleep 0.05
    done
    app_pid=$(sed -n 's/^pid=//p' "$out")
    [ -n "$app_pid" ] && started_pids+=("$app_pid")
    if ! grep -q '^map_ms=' "$out"; then
        echo "bench-process: no window from $*" >&2
        cat "$out.err" >&2
        exit 1
    fi
    map_ms=$(sed -n 's/^map_ms=\([^ ]*\) .*/\1/p' "$out")
    paint_ms=$(sed -n 's/.*paint_ms=//p' "$out")
}

# Times start to first map and first drawing, then closes the program.
time_start() {
    local out=$1
    shift
    "${in_ns[@]}" "$PROBE" -- "$@" >"$out" 2>"$out.err"
    local pid
    pid=$(sed -n 's/^pid=//p' "$out")
    kill "$pid" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null; do sleep 0.02; done
    sed -n 's/^map_ms=\([^ ]*\) paint_ms=\(.*\)$/\1 \2/p' "$out"
}

echo "bench-process: display $DISPLAY, $BENCH_RUNS runs of $BENCH_SECONDS s, results in $RESULTS"
if [ -n "$netns" ]; then
    echo "bench-process: interfaces: namespace $netns, lo and ${veths[*]}, a burst of frames on each every $BENCH_TRAFFIC_MS ms"
else
    echo "bench-process: interfaces: the host's, as they are"
fi
echo "bench-process: load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# --- start-up alone, alternating the two windows ---------------------------
: >"$RESULTS/startup.tsv"
for i in $(seq "$BENCH_STARTS"); do
    if [ "$have_vantrel" = 1 ]; then
        echo "vantrel $(time_start "$work/start.out" "$VANTREL")" >>"$RESULTS/startup.tsv"
    fi
    echo "bare $(time_start "$work/start.out" "$BARE")" >>"$RESULTS/startup.tsv"
    # What showing any text adds to a start (fonts found and loaded).
    echo "bare-text $(time_start "$work/start.out" "$BARE" --text)" >>"$RESULTS/startup.tsv"
    echo "bare-label $(time_start "$work/start.out" "$BARE" --label)" >>"$RESULTS/startup.tsv"
    echo "bare-widgets $(time_start "$work/start.out" "$BARE" --widgets)" >>"$RESULTS/startup.tsv"
done

# --- the side-by-side runs -------------------------------------------------
# One line per program and run: run name cpu_ms stat_ms life_stat_ms rss_kb
# runs_per_s voluntary_per_s updates_per_s
: >"$RESULTS/runs.tsv"
for run in $(seq "$BENCH_RUNS"); do
    declare -A pid_of=()
    declare -A probe_of=()
    if [ "$have_vantrel" = 1 ]; then
        start_window "$work/vantrel.$run" "$VANTREL"
        pid_of[vantrel]=$app_pid
        probe_of[vantrel]=$probe_pid
        echo "vantrel $map_ms $paint_ms" >>"$RESULTS/startup.tsv"
    fi
    start_window "$work/bare.$run" "$BARE"
    pid_of[bare]=$app_pid
    probe_of[bare]=$probe_pid
    echo "bare $map_ms $paint_ms" >>"$RESULTS/startup.tsv"
    # The toolkit's floor for a window repainted once a second.
    start_window "$work/bare-label.$run" "$BARE" --label
    pid_of[bare-label]=$app_pid
    probe_of[bare-label]=$probe_pid
    echo "bare-label $map_ms $paint_ms" >>"$RESULTS/startup.tsv"
    # The parts of a refresh's cost: a Qt program woken once a second, and
    # one that also reads the table then.
    start_window "$work/bare-timer.$run" "$BARE" --timer
    pid_of[bare-timer]=$app_pid
    start_window "$work/bare-fetch.$run" "$BARE" --fetch
    pid_of[bare-fetch]=$app_pid
    # And the memory that drawing one line of text brings.
    start_window "$work/bare-text.$run" "$BARE" --text
    pid_of[bare-text]=$app_pid
    echo "bare-text $map_ms $paint_ms" >>"$RESULTS/startup.tsv"

    # The desktop monitors a user might pick instead, each updating once a second.
    start_peer gkrellm gkrellm -g +20+20
    pid_of[gkrellm]=$peer_pid
    start_peer conky conky -c "$PWD/$PEERS/conky.conf"
    pid_of[conky]=$peer_pid
    start_peer xosview xosview "${xosview_args[@]}"
    pid_of[xosview]=$peer_pid

    "${in_ns[@]}" tmux -L "$tmux_socket" -f /dev/null new-session -d -s bench -x 160 -y 48 "exec nload -t 1000"
    tmux -L "$tmux_socket" new-window -d -t bench "exec bmon -r 1"
    tmux -L "$tmux_socket" new-window -d -t bench "exec ifstat 1"
    sleep 0.5
    while read -r pid command; do
        pid_of[$command]=$pid
    done < <(tmux -L "$tmux_socket" list-panes -s -t bench -F '#{pane_pid} #{pane_current_command}')
    pid_of[tmux-server]=$(tmux -L "$tmux_socket" display-message -p '#{pid}')
    pid_of[Xvfb]=$xvfb_pid
    for name in nload bmon ifstat; do
        [ -n "${pid_of[$name]:-}" ] || { echo "bench-process: $name did not start in tmux" >&2; exit 1; }
    done
    for name in gkrellm conky xosview; do
        kill -0 "${pid_of[$name]}" 2>/dev/null ||
            { echo "bench-process: $name did not start:" >&2; cat "$work/$name.log" >&2; exit 1; }
    done

    sleep "$BENCH_WARMUP"
    for name in "${!pid_of[@]}"; do echo "$name ${pid_of[$name]}"; done >"$work/pids.$run"
    for name in "${!probe_of[@]}"; do echo "$name ${probe_of[$name]}"; done >"$work/probes.$run"
    "${measure[@]}" window --run "$run" --seconds "$BENCH_SECONDS" --pids "$work/pids.$run" \
        --probes "$work/probes.$run" --raw "$work/raw.$run" --threads-out "$RESULTS/threads.txt"
    for name in "${!probe_of[@]}"; do
        wait "${probe_of[$name]}" 2>/dev/null || true
        cp "$work/$name.$run" "$RESULTS/probe-$name.$run.txt"
    done
    "${measure[@]}" runs --run "$run" --seconds "$BENCH_SECONDS" --raw "$work/raw.$run" \
        --probes "$work/probes.$run" --probe-dir "$work" >>"$RESULTS/runs.tsv"

    "${in_ns[@]}" tmux -L "$tmux_socket" kill-server 2>/dev/null || true
    for name in vantrel bare bare-label bare-timer bare-fetch bare-text gkrellm conky xosview; do
        [ -n "${pid_of[$name]:-}" ] && kill "${pid_of[$name]}" 2>/dev/null || true
    done
    sleep 0.5
    echo "bench-process: run $run done, load $(cut -d' ' -f1-3 /proc/loadavg)"
    unset pid_of probe_of
done

# --- memory beside the label window alone -----------------------------------
# Each window with only the label window beside it, so that its private
# pages are those no other program maps (beside the whole set, a window with
# the same widgets would share Vantrel's pages of Qt's item views). Also the
# main window's widgets in plain Qt: what those classes need by themselves.
# One line per pair: run name rss uss pss label_rss label_uss label_pss
: >"$RESULTS/pairs.tsv"
for run in $(seq "$BENCH_RUNS"); do
    for name in vantrel bare-widgets bare-text; do
        [ "$name" = vantrel ] && [ "$have_vantrel" != 1 ] && continue
        start_window "$work/pair-label.$run" "$BARE" --label
        label_pid=$app_pid
        label_probe=$probe_pid
        case $name in
            vantrel) start_window "$work/pair-$name.$run" "$VANTREL" ;;
            *) start_window "$work/pair-$name.$run" "$BARE" "--${name#bare-}" ;;
        esac
        [ "$name" = bare-widgets ] && echo "bare-widgets $map_ms $paint_ms" >>"$RESULTS/startup.tsv"
        sleep "$BENCH_WARMUP"
        echo "$run $name $("${measure[@]}" memory "$app_pid") $("${measure[@]}" memory "$label_pid")" \
            >>"$RESULTS/pairs.tsv"
        kill "$app_pid" "$probe_pid" "$label_pid" "$label_probe" 2>/dev/null || true
        sleep 0.5
    done
done

# --- waits of the idle window, by system call and thread --------------------
if [ "$have_vantrel" = 1 ] && [ "$BENCH_STRACE_SECONDS" -gt 0 ] && command -v strace >/dev/null; then
    start_window "$work/vantrel.strace" "$VANTREL"
    sleep 2
    for task in /proc/"$app_pid"/task/*; do
        echo "  thread ${task##*/} $(cat "$task/comm")"
    done >"$work/strace.threads"
    timeout -s INT "$BENCH_STRACE_SECONDS" strace -f -qq -T -p "$app_pid" -o "$work/strace.log" \
        -e trace=poll,ppoll,select,pselect6,epoll_wait,epoll_pwait,nanosleep,clock_nanosleep,futex \
        2>/dev/null || true
    kill "$app_pid" 2>/dev/null || true
    kill "$probe_pid" 2>/dev/null || true
    # A wake-up is a wait that really slept.
    "${measure[@]}" waits --seconds "$BENCH_STRACE_SECONDS" "$work/strace.log" >"$RESULTS/strace.txt"
    # Thread names, to read the above.
    cp "$work/strace.threads" "$RESULTS/strace-threads.txt" 2>/dev/null || true
fi

# --- report -----------------------------------------------------------------
"${measure[@]}" report "$RESULTS" --runs "$BENCH_RUNS" --seconds "$BENCH_SECONDS" \
    --strace-seconds "$BENCH_STRACE_SECONDS" | tee "$RESULTS/summary.txt"
