# Sourced by bench/process/side-by-side.sh: the side-by-side runs, every
# measured program running at once for the same BENCH_SECONDS, so that all
# of them see the same machine and the same busy interfaces.
#
#   side_by_side_runs   BENCH_RUNS runs; each program's readings to runs.tsv,
#                       Vantrel's wake-ups by thread to threads.txt, the
#                       probes' output to probe-NAME.RUN.txt
#   measure_run         the readings of one run
#
# They use the caller's in_ns, started_pids, work, RESULTS, measure, netns,
# tmux_socket, xvfb_pid and its knobs, and the functions of windows.sh and
# open_graph (bench/lib/graph-window.sh).

side_by_side_runs() {
    local run name pid
    # One line per program and run: run name cpu_ms stat_ms life_stat_ms
    # rss_kb runs_per_s voluntary_per_s updates_per_s uss_kb pss_kb
    : >"$RESULTS/runs.tsv"
    for run in $(seq "$BENCH_RUNS"); do
        declare -A pid_of=()
        declare -A probe_of=()
        [ "$have_vantrel" = 1 ] && side_window vantrel 1 1 "$VANTREL"
        if [ "$have_vantrel" = 1 ] && [ "$BENCH_GRAPH" = 1 ]; then
            # The same program with its traffic graph open, as a user opens
            # it, right of the others, the graph under it: there it hides no
            # measured window, and a hidden part of a window is not drawn.
            side_window vantrel-graph 1 0 "$VANTREL"
            open_graph "${pid_of[vantrel-graph]}" 1300 20 1288 590 || exit 1
        fi
        side_window bare 1 1 "$BARE"
        # The toolkit's floor for a window repainted once a second.
        side_window bare-label 1 1 "$BARE" --label
        # The parts of a refresh's cost: a Qt program woken once a second,
        # and one that also reads the table then.
        side_window bare-timer 0 0 "$BARE" --timer
        side_window bare-fetch 0 0 "$BARE" --fetch
        # And the memory that drawing one line of text brings.
        side_window bare-text 0 1 "$BARE" --text

        # The monitors a user might pick instead, each updating once a second.
        python3 bench/process/start_peers.py --work "$work" --peers "$PEERS" \
            --tmux-socket "$tmux_socket" --netns "$netns" >"$work/peers.$run"
        while read -r name pid; do
            pid_of[$name]=$pid
            started_pids+=("$pid")
        done <"$work/peers.$run"
        pid_of[Xvfb]=$xvfb_pid

        sleep "$BENCH_WARMUP"
        measure_run
        end_run
        echo "side-by-side: run $run done, load $(cut -d' ' -f1-3 /proc/loadavg)"
        unset pid_of probe_of
    done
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
