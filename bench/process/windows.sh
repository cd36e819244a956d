# Sourced by bench/process/side-by-side.sh: its windows launched under the
# map probe, which times their start and counts their drawings from outside,
# so no measured program needs code of its own for it.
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
#   end_run                             ends the run's programs
#
# They use the caller's in_ns, started_pids, work, RESULTS, run, pid_of and
# probe_of, and its knobs.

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
        echo "side-by-side: no window from $*" >&2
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

# One window at a time, so that none competes with another for the CPU, and
# in turns, so that a slow spell of the shared machine falls on every
# window alike.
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

end_run() {
    "${in_ns[@]}" tmux -L "$tmux_socket" kill-server 2>/dev/null || true
    for name in vantrel vantrel-graph bare bare-label bare-timer bare-fetch bare-text gkrellm conky xosview; do
        [ -n "${pid_of[$name]:-}" ] && kill "${pid_of[$name]}" 2>/dev/null || true
    done
    sleep 0.5
}
