# Sourced by scripts/bench-process.sh: its windows launched under the map
# probe, and the measurements made with them.
#
#   start_window OUT PROGRAM [ARG...]   starts an X program under the probe
#                                       (output in OUT); sets probe_pid,
#                                       app_pid, map_ms, paint_ms
#   time_start OUT PROGRAM [ARG...]     prints "map_ms paint_ms" of one start
#   measure_starts                      BENCH_STARTS starts of each window
#                                       alone, alternating, to startup.tsv
#   side_window NAME COUNTED NOTED PROGRAM [ARG...]
#                                       starts one window of a side-by-side
#                                       run; COUNTED=1: its drawings are
#                                       counted, NOTED=1: its start is noted
#   measure_run                         the side-by-side run's readings, to
#                                       runs.tsv and threads.txt
#   end_run                             ends the run's programs
#   measure_pairs                       memory of each window beside the
#                                       label window alone, to pairs.tsv
#   measure_waits                       the idle window's waits under strace
#   measure_graph_turns                 one Vantrel, its graph closed and
#                                       open in turns, to turns.tsv
#
# They use the caller's in_ns, started_pids, work, RESULTS, measure, run,
# pid_of and probe_of, and its knobs, and open_graph (scripts/bench-graph.sh).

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

measure_starts() {
    : >"$RESULTS/startup.tsv"
    for _ in $(seq "$BENCH_STARTS"); do
        [ "$have_vantrel" = 1 ] && echo "vantrel $(time_start "$work/start.out" "$VANTREL")" >>"$RESULTS/startup.tsv"
        # --text: what showing any text adds to a start (fonts found and loaded).
        for kind in "" --text --label --widgets; do
            echo "bare${kind:+-${kind#--}} $(time_start "$work/start.out" "$BARE" ${kind:+"$kind"})" \
                >>"$RESULTS/startup.tsv"
        done
    done
}

side_window() {
    local name=$1 counted=$2 noted=$3
    shift 3
    start_window "$work/$name.$run" "$@"
    pid_of[$name]=$app_pid
    if [ "$counted" = 1 ]; then
        probe_of[$name]=$probe_pid
    fi
    if [ "$noted" = 1 ]; then
        echo "$name $map_ms $paint_ms" >>"$RESULTS/startup.tsv"
    fi
}

measure_run() {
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
}

end_run() {
    "${in_ns[@]}" tmux -L "$tmux_socket" kill-server 2>/dev/null || true
    for name in vantrel vantrel-graph bare bare-label bare-timer bare-fetch bare-text gkrellm conky xosview; do
        [ -n "${pid_of[$name]:-}" ] && kill "${pid_of[$name]}" 2>/dev/null || true
    done
    sleep 0.5
}

# Each window with only the label window beside it, so that its private
# pages are those no other program maps (beside the whole set, a window with
# the same widgets would share Vantrel's pages of Qt's item views). Also
# Vantrel with its traffic graph open, and the main window's widgets in
# plain Qt: what those classes need by themselves.
# One line per pair: run name rss uss pss label_rss label_uss label_pss
measure_pairs() {
    : >"$RESULTS/pairs.tsv"
    for run in $(seq "$BENCH_RUNS"); do
        for name in vantrel vantrel-graph bare-widgets bare-text; do
            [ "${name%-graph}" = vantrel ] && [ "$have_vantrel" != 1 ] && continue
            [ "$name" = vantrel-graph ] && [ "$BENCH_GRAPH" != 1 ] && continue
            start_window "$work/pair-label.$run" "$BARE" --label
            label_pid=$app_pid
            label_probe=$probe_pid
            case $name in
                vantrel) start_window "$work/pair-$name.$run" "$VANTREL" ;;
                vantrel-graph)
                    start_window "$work/pair-$name.$run" "$VANTREL"
                    open_graph "$app_pid" || exit 1
                    ;;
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
}

# The waits of the idle window, by system call and thread.
measure_waits() {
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
}

# CPU per minute of process $1 over the next BENCH_SECONDS.
cpu_per_minute() {
    local before after
    before=$("${measure[@]}" cpu "$1")
    sleep "$BENCH_SECONDS"
    after=$("${measure[@]}" cpu "$1")
    awk -v before="$before" -v after="$after" -v seconds="$BENCH_SECONDS" \
        'BEGIN { printf "%.1f", (after - before) / 1e6 * 60 / seconds }'
}

# One Vantrel with its graph closed, then open, BENCH_RUNS times: the same
# process both ways, so that only the graph differs; two processes side by
# side differ in their windows' places and histories as well, which costs
# CPU of its own. The graph is opened and closed once first, so that both
# turns hold its window. Lines "turn closed_ms open_ms", CPU per minute.
measure_graph_turns() {
    [ "$have_vantrel" = 1 ] && [ "$BENCH_GRAPH" = 1 ] || return 0
    : >"$RESULTS/turns.tsv"
    start_window "$work/turns.out" "$VANTREL"
    local pid=$app_pid probe=$probe_pid turn closed open
    sleep "$BENCH_WARMUP"
    open_graph "$pid" 1300 20 1288 590 || exit 1
    close_graph "$pid" || exit 1
    for turn in $(seq "$BENCH_RUNS"); do
        sleep 2
        closed=$(cpu_per_minute "$pid")
        open_graph "$pid" || exit 1
        sleep 2
        open=$(cpu_per_minute "$pid")
        close_graph "$pid" || exit 1
        echo "$turn $closed $open" >>"$RESULTS/turns.tsv"
    done
    kill "$pid" "$probe" 2>/dev/null || true
}
