# Sourced by bench/wine/long-run.sh: the readings of its two programs, the
# window alone ("closed") and the same program with its traffic graph open
# ("open").
#
#   wine_pids                  the Linux processes running vantrel.exe
#   start_graph_program        starts the second vantrel.exe, opens its graph
#                              from the list's menu, sets graph_pid
#   print_header               the table's heading
#   read_programs              reads both programs (or the one) at
#                              $next_reading s
#   read_program LABEL WHICH LINUX_PID METER_ARG...
#                              reads one program (process_meter.exe with
#                              METER_ARG... naming its window) at
#                              $next_reading s: a row of the table under
#                              LABEL, the meter's line to readings.txt
#                              (closed) or readings-graph.txt (open), and a
#                              line of side-by-side.tsv
#
# They use the caller's ns, in_ns, WINE, PROGRAM, METER, LINES_PROBE, work,
# RESULTS, summary, next_reading, linux_pid, started_pids and
# BENCH_WINE_GRAPH, and open_graph (bench/lib/graph-window.sh).

wine_pids() {
    local pid
    for pid in $(pgrep -f 'vantrel\.exe'); do
        [ "$(awk '{print $1}' /proc/"$pid"/comm 2>/dev/null)" = vantrel.exe ] && echo "$pid"
    done
    return 0
}

start_graph_program() {
    local before pid
    before=$(wine_pids)
    ip netns exec "$ns" "$WINE" "$PROGRAM" >"$work/vantrel-graph.log" 2>&1 &
    started_pids+=($!)
    graph_pid=
    for _ in $(seq 300); do
        for pid in $(wine_pids); do
            grep -qx "$pid" <<<"$before" || graph_pid=$pid
        done
        [ -n "$graph_pid" ] && break
        sleep 0.1
    done
    if [ -z "$graph_pid" ] || ! open_graph "$graph_pid"; then
        cat "$work/vantrel-graph.log" >&2
        echo "long-run: no traffic graph from the second vantrel.exe" >&2
        exit 1
    fi
    # Clear of both main windows: a hidden part of a window is not painted.
    in_ns "$WINE" "$LINES_PROBE" move "$graph_title" 640 520 || exit 1
}

rss_kb() { awk '/^VmRSS/ {print $2}' /proc/"$1"/status 2>/dev/null || echo -; }
cpu_ms() {
    local tck
    tck=$(getconf CLK_TCK)
    sed 's/^.*) //' /proc/"$1"/stat 2>/dev/null | awk -v t="$tck" '{printf "%.0f", ($12 + $13) * 1000 / t}' || echo -
}
field() { tr '\t' '\n' <<<"$1" | sed -n "s/^$2=//p"; }

row_format='%-8s %12s %12s %12s %8s %8s %8s %8s %8s %10s %10s\n'
print_header() {
    # shellcheck disable=SC2059
    printf "$row_format" time private_kB wset_kB linux_rss_kB GDI fonts regions USER windows cpu_ms gui_res
}

read_program() {
    local label=$1 which=$2 linux_pid=$3 reading cpu rss
    shift 3
    if ! reading=$(in_ns "$WINE" "$METER" "$@" 2>"$work/meter.err" | tr -d '\r' | head -n 1); then
        cat "$work/meter.err" >&2
        echo "long-run: no reading of the program, graph $which, at $next_reading s" >&2
        exit 1
    fi
    [ -n "$reading" ] || { cat "$work/meter.err" >&2; echo "long-run: empty reading" >&2; exit 1; }
    cpu=$(cpu_ms "$linux_pid")
    rss=$(rss_kb "$linux_pid")
    if [ "$which" = closed ]; then
        echo "$next_reading $reading" >>"$RESULTS/readings.txt"
    else
        echo "$next_reading $reading" >>"$RESULTS/readings-graph.txt"
    fi
    echo "$next_reading $which $cpu $rss $(field "$reading" private_kb) $(field "$reading" working_set_kb)" \
        >>"$RESULTS/side-by-side.tsv"
    # shellcheck disable=SC2059
    printf "$row_format" "$label" \
        "$(field "$reading" private_kb)" "$(field "$reading" working_set_kb)" "$rss" \
        "$(field "$reading" gdi)" "$(field "$reading" fonts)" "$(field "$reading" regions)" \
        "$(field "$reading" user)" "$(field "$reading" windows)" "$cpu" \
        "$(field "$reading" gui_resources_gdi)/$(field "$reading" gui_resources_user)" | tee -a "$summary"
}

read_programs() {
    local label="$((next_reading / 60))m$((next_reading % 60))s"
    if [ "$BENCH_WINE_GRAPH" != 1 ]; then
        read_program "$label" closed "$linux_pid" "$vantrel_title"
        return
    fi
    kill -0 "$graph_pid" 2>/dev/null || { echo "long-run: the second vantrel.exe ended on its own" >&2; exit 1; }
    read_program "$label" closed "$linux_pid" "$vantrel_title" "$graph_title"
    read_program "+graph" open "$graph_pid" "$graph_title"
}
