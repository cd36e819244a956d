# Sourced by bench/process/side-by-side.sh: what is measured of a window with
# few or no other measured programs beside it, after the side-by-side runs.
#
#   measure_pairs          memory of each window beside the label window
#                          alone, to pairs.tsv
#   measure_waits          the idle window's waits under strace
#   measure_graph_turns    one Vantrel, its graph closed and open in turns,
#                          to turns.tsv
#
# They use the caller's work, RESULTS, measure and knobs, the functions of
# windows.sh and open_graph and close_graph (bench/lib/graph-window.sh).

# Each window with only the label window beside it, so that its private
# pages are those no other program maps (beside the whole set, a window with
# the same widgets would share Vantrel's pages of Qt's item views). Also
# Vantrel with its traffic graph open, and the main window's widgets in
# plain Qt: what those classes need by themselves.
# One line per pair: run name rss uss pss label_rss label_uss label_pss
measure_pairs() {
    local run name label_pid label_probe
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
