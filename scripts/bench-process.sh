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

# --- readings from /proc ----------------------------------------------------
# CPU in ns, user + system, summed over the threads (schedstat is exact where
# utime/stime in /proc/PID/stat count 10 ms ticks).
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'
}
# utime + stime of /proc/PID/stat in ms (whole life, dead threads included).
cpu_stat_ms() {
    local tck
    tck=$(getconf CLK_TCK)
    sed 's/^.*) //' /proc/"$1"/stat | awk -v t="$tck" '{printf "%.0f", ($12 + $13) * 1000 / t}'
}
# Times a thread was put on a CPU, over all threads: each wake-up is one.
runs_of() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $3} END {printf "%.0f", s}'
}
voluntary_of() {
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {s += $2} END {printf "%.0f", s}'
}
rss_kb() {
    awk '/^VmRSS/ {print $2}' /proc/"$1"/status
}
# "uss pss" in KiB: the pages only this process maps, and its share of all.
uss_pss_kb() {
    awk '/^Private_(Clean|Dirty):/ {u += $2} /^Pss:/ {p = $2} END {printf "%d %d", u, p}' \
        /proc/"$1"/smaps_rollup 2>/dev/null || echo "- -"
}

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
# Per thread: "tid:name runs cpu_ns" for the breakdown of wake-ups.
thread_runs() {
    local task
    for task in /proc/"$1"/task/*; do
        printf '%s:%s %s\n' "${task##*/}" "$(tr ' ' '_' <"$task/comm")" "$(awk '{print $3, $1}' "$task/schedstat")"
    done
}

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

# Median of the numbers on stdin; "-" when there are none.
median() {
    { grep -E '^-?[0-9.]+$' || true; } | sort -g | awk '{v[NR] = $1} END {if (NR == 0) {print "-"} else if (NR % 2) {print v[(NR + 1) / 2]} else {print (v[NR / 2] + v[NR / 2 + 1]) / 2}}'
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
    declare -A cpu0=() stat0=() runs0=() vol0=()
    for name in "${!pid_of[@]}"; do
        pid=${pid_of[$name]}
        cpu0[$name]=$(cpu_ns "$pid")
        stat0[$name]=$(cpu_stat_ms "$pid")
        runs0[$name]=$(runs_of "$pid")
        vol0[$name]=$(voluntary_of "$pid")
    done
    [ "$have_vantrel" = 1 ] && thread_runs "${pid_of[vantrel]}" >"$work/threads0"
    for name in "${!probe_of[@]}"; do kill -USR1 "${probe_of[$name]}"; done
    sleep "$BENCH_SECONDS"
    for name in "${!probe_of[@]}"; do kill -USR2 "${probe_of[$name]}"; done
    for name in "${!pid_of[@]}"; do
        pid=${pid_of[$name]}
        cpu=$(( $(cpu_ns "$pid") - ${cpu0[$name]} ))
        stat=$(( $(cpu_stat_ms "$pid") - ${stat0[$name]} ))
        runs=$(( $(runs_of "$pid") - ${runs0[$name]} ))
        vol=$(( $(voluntary_of "$pid") - ${vol0[$name]} ))
        echo "$run $name $cpu $stat $(cpu_stat_ms "$pid") $(rss_kb "$pid") $runs $vol $(uss_pss_kb "$pid")" >>"$work/raw.$run"
    done
    if [ "$have_vantrel" = 1 ]; then
        thread_runs "${pid_of[vantrel]}" >"$work/threads1"
        echo "run $run: vantrel wake-ups by thread over $BENCH_SECONDS s:" >>"$RESULTS/threads.txt"
        join <(sort "$work/threads0") <(sort "$work/threads1") |
            awk -v t="$BENCH_SECONDS" '{printf "  %-28s %6.2f runs/s  %8.2f ms cpu\n", $1, ($4 - $2) / t, ($5 - $3) / 1e6}' \
            >>"$RESULTS/threads.txt"
    fi
    for name in "${!probe_of[@]}"; do
        wait "${probe_of[$name]}" 2>/dev/null || true
        cp "$work/$name.$run" "$RESULTS/probe-$name.$run.txt"
    done
    # cpu in ms, rates per second; updates from the probe's count.
    while read -r r name cpu stat life rss runs vol uss pss; do
        updates=-
        [ -n "${probe_of[$name]:-}" ] &&
            updates=$(sed -n 's/^updates=\([0-9]*\) seconds=\(.*\)$/\1 \2/p' "$work/$name.$run" |
                awk '{printf "%.2f", $1 / $2}')
        awk -v r="$r" -v n="$name" -v c="$cpu" -v s="$stat" -v l="$life" -v m="$rss" \
            -v w="$runs" -v v="$vol" -v u="$updates" -v t="$BENCH_SECONDS" -v us="$uss" -v ps="$pss" \
            'BEGIN {printf "%s %s %.1f %d %d %d %.2f %.2f %s %s %s\n", r, n, c / 1e6, s, l, m, w / t, v / t, u, us, ps}' \
            >>"$RESULTS/runs.tsv"
    done <"$work/raw.$run"

    "${in_ns[@]}" tmux -L "$tmux_socket" kill-server 2>/dev/null || true
    for name in vantrel bare bare-label bare-timer bare-fetch bare-text gkrellm conky xosview; do
        [ -n "${pid_of[$name]:-}" ] && kill "${pid_of[$name]}" 2>/dev/null || true
    done
    sleep 0.5
    echo "bench-process: run $run done, load $(cut -d' ' -f1-3 /proc/loadavg)"
    unset pid_of probe_of cpu0 stat0 runs0 vol0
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
        echo "$run $name $(rss_kb "$app_pid") $(uss_pss_kb "$app_pid") $(rss_kb "$label_pid") $(uss_pss_kb "$label_pid")" \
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
    # A wake-up is a wait that really slept: a call of these that lasted
    # longer than 0.2 ms (strace itself adds some 0.05 ms to every call). An
    # interrupted call is counted once, by its resumed half, which has the time.
    awk -v t="$BENCH_STRACE_SECONDS" '
        / unfinished \.\.\.>$/ {next}
        {
            tid = $1
            if ($2 == "<...") { call = $3 } else { call = $2; sub(/\(.*/, "", call) }
            if (!match($0, /<[0-9.]+>$/)) next
            took = substr($0, RSTART + 1, RLENGTH - 2) + 0
            calls[tid " " call]++
            if (took > 0.0002) waits[tid " " call]++
        }
        END {
            for (k in calls) printf "  thread %-8s %-8s calls %5d (%5.2f/s)  slept %5d (%5.2f/s)\n", \
                substr(k, 1, index(k, " ") - 1), substr(k, index(k, " ") + 1), calls[k], calls[k] / t, waits[k], waits[k] / t
        }' "$work/strace.log" | sort >"$RESULTS/strace.txt"
    # Thread names, to read the above.
    cp "$work/strace.threads" "$RESULTS/strace-threads.txt" 2>/dev/null || true
fi

# --- report -----------------------------------------------------------------
{
    echo
    echo "== Side by side, $BENCH_RUNS runs of $BENCH_SECONDS s (per-run figures in $RESULTS/runs.tsv)"
    printf '%-12s %10s %10s %10s %10s %9s %9s %9s %9s %9s\n' program "cpu ms" "stat ms" "life ms" "rss KiB" \
        "uss KiB" "pss KiB" "runs/s" "vol/s" "updates/s"
    for name in vantrel bare bare-label bare-timer bare-fetch bare-text gkrellm conky xosview nload bmon ifstat \
        tmux-server Xvfb; do
        grep -q " $name " "$RESULTS/runs.tsv" || continue
        col() { awk -v n="$name" -v c="$1" '$2 == n {print $c}' "$RESULTS/runs.tsv" | median; }
        printf '%-12s %10s %10s %10s %10s %9s %9s %9s %9s %9s\n' "$name" "$(col 3)" "$(col 4)" "$(col 5)" "$(col 6)" \
            "$(col 10)" "$(col 11)" "$(col 7)" "$(col 8)" "$(col 9)"
    done
    echo "(medians; cpu = user+system over the window from /proc/PID/task/*/schedstat; stat = the same from"
    echo " /proc/PID/stat utime+stime in 10 ms ticks; life = utime+stime since start; rss = VmRSS at the end;"
    echo " uss = its private pages (Private_Clean + Private_Dirty of /proc/PID/smaps_rollup), pss = its share"
    echo " of all its pages, both at the end, while the other Qt windows (bare, bare-label, ...) run beside it;"
    echo " runs = times a thread of it was put on a CPU; vol = voluntary context switches; updates = drawings"
    echo " reaching the X server; tmux-server and Xvfb draw for the others and are shown for context)"
    if [ "$have_vantrel" = 1 ]; then
        echo
        echo "== Vantrel's ratios, median over runs of the ratio within each run"
        ratio() {
            awk -v n="$1" -v c="$2" '$2 == "vantrel" {v[$1] = $c} $2 == n {o[$1] = $c}
                END {for (r in v) if (o[r] > 0) printf "%.2f\n", v[r] / o[r]}' "$RESULTS/runs.tsv" | median
        }
        # USS beside another Qt window: Vantrel's private pages less the
        # label window's, in MiB (the issue's limit is 2 MiB).
        uss_over=$(awk '$2 == "vantrel" {v[$1] = $10} $2 == "bare-label" {o[$1] = $10}
            END {for (r in v) if (r in o) printf "%.2f\n", (v[r] - o[r]) / 1024}' "$RESULTS/runs.tsv" | median)
        for name in bare-label bare bare-text gkrellm conky xosview nload bmon ifstat; do
            grep -q " $name " "$RESULTS/runs.tsv" || continue
            printf '  vantrel / %-10s cpu %6s   rss %6s   uss %6s   pss %6s\n' "$name" \
                "$(ratio "$name" 3)" "$(ratio "$name" 6)" "$(ratio "$name" 10)" "$(ratio "$name" 11)"
        done
        echo "  vantrel's uss less the label window's: $uss_over MiB"
    fi
    if [ -s "$RESULTS/pairs.tsv" ]; then
        echo
        echo "== Memory beside the label window alone, KiB (medians of $BENCH_RUNS; $RESULTS/pairs.tsv)"
        pair() { awk -v n="$1" -v c="$2" '$2 == n {print $c}' "$RESULTS/pairs.tsv" | median; }
        for name in vantrel bare-widgets bare-text; do
            grep -q " $name " "$RESULTS/pairs.tsv" || continue
            printf '  %-12s rss %7s  uss %6s  pss %6s   beside it the label window: rss %7s  uss %6s\n' "$name" \
                "$(pair "$name" 3)" "$(pair "$name" 4)" "$(pair "$name" 5)" "$(pair "$name" 6)" "$(pair "$name" 7)"
        done
        # Ratios within each pair, then the median; the text window stands
        # for "a bare Qt window that shows one line of text".
        awk '{rss[$1 " " $2] = $3; uss[$1 " " $2] = $4 - $7; if ($2 == "bare-text") text[$1] = $3}
            END {for (k in rss) {split(k, f, " "); if (f[1] in text) printf "%s rss %.3f uss+ %.2f\n", f[2], rss[k] / text[f[1]], uss[k] / 1024}}' \
            "$RESULTS/pairs.tsv" >"$work/pair-ratios"
        for name in vantrel bare-widgets; do
            grep -q "^$name " "$work/pair-ratios" || continue
            printf '  %-12s rss / the text window %6s   uss less the label window'"'"'s %5s MiB\n' "$name" \
                "$(awk -v n="$name" '$1 == n {print $3}' "$work/pair-ratios" | median)" \
                "$(awk -v n="$name" '$1 == n {print $5}' "$work/pair-ratios" | median)"
        done
    fi
    echo
    echo "== Start to first map and first drawing of the window, ms (medians of $(awk '$1 == "vantrel"' "$RESULTS/startup.tsv" | wc -l) launches each)"
    startup() { awk -v n="$1" -v c="$2" '$1 == n {print $c}' "$RESULTS/startup.tsv" | median; }
    for name in vantrel bare bare-text bare-label bare-widgets; do
        grep -q "^$name " "$RESULTS/startup.tsv" || continue
        printf '  %-12s map %7s   first drawing %7s\n' "$name" "$(startup "$name" 2)" "$(startup "$name" 3)"
    done
    if grep -q "^vantrel " "$RESULTS/startup.tsv" && grep -q "^bare-label " "$RESULTS/startup.tsv"; then
        awk -v vm="$(startup vantrel 2)" -v vp="$(startup vantrel 3)" -v lm="$(startup bare-label 2)" \
            -v lp="$(startup bare-label 3)" 'BEGIN {printf "  vantrel less the label window: map %+.1f ms, first drawing %+.1f ms\n", vm - lm, vp - lp}'
    fi
    if [ -s "$RESULTS/threads.txt" ]; then
        echo
        echo "== Vantrel's threads: times put on a CPU per second, CPU over the window"
        cat "$RESULTS/threads.txt"
    fi
    if [ -s "$RESULTS/strace.txt" ]; then
        echo
        echo "== Vantrel under strace for $BENCH_STRACE_SECONDS s, nobody touching it: waiting calls by thread"
        cat "$RESULTS/strace-threads.txt" 2>/dev/null || true
        cat "$RESULTS/strace.txt"
    fi
    echo
    echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
} | tee "$RESULTS/summary.txt"
