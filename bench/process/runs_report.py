"""The report's first part: every program's medians side by side, and
Vantrel's ratios to the others within each run."""

import os

from figures import column, median, name_width, ratio_median, read_rows, to_number
from graph_report import graph_open_and_closed

# Programs in the order the report lists them.
SIDE_BY_SIDE = ["vantrel", "vantrel-graph", "bare", "bare-label", "bare-timer", "bare-fetch", "bare-text",
                "gkrellm", "conky", "xosview", "nload", "bmon", "ifstat", "tmux-server", "Xvfb"]
RATIO_PEERS = ["bare-label", "bare", "bare-text", "gkrellm", "conky", "xosview", "nload", "bmon",
               "ifstat"]


def side_by_side(results, runs, seconds):
    rows = read_rows(os.path.join(results, "runs.tsv"))
    line = "%-{0}s %10s %10s %10s %10s %9s %9s %9s %9s %9s".format(name_width(rows, SIDE_BY_SIDE))
    out = ["", "== Side by side, %s runs of %s s (per-run figures in %s/runs.tsv)" % (runs, seconds, results),
           line % ("program", "cpu ms", "stat ms", "life ms", "rss KiB", "uss KiB", "pss KiB", "runs/s",
                   "vol/s", "updates/s")]
    for name in SIDE_BY_SIDE:
        if not any(row[1] == name for row in rows):
            continue
        col = [median(column(rows, 2, name, c)) for c in (3, 4, 5, 6, 10, 11, 7, 8, 9)]
        out.append(line % (name, *col))
    out += [
        "(medians; cpu = user+system over the window from /proc/PID/task/*/schedstat; stat = the same from",
        " /proc/PID/stat utime+stime in 10 ms ticks; life = utime+stime since start; rss = VmRSS at the end;",
        " uss = its private pages (Private_Clean + Private_Dirty of /proc/PID/smaps_rollup), pss = its share",
        " of all its pages, both at the end, while the other Qt windows (bare, bare-label, ...) run beside it;",
        " runs = times a thread of it was put on a CPU; vol = voluntary context switches; updates = drawings",
        " reaching the X server; tmux-server and Xvfb draw for the others and are shown for context)"]
    if any(row[1] == "vantrel" for row in rows):
        out += ["", "== Vantrel's ratios, median over runs of the ratio within each run"]
        # USS beside another Qt window: Vantrel's private pages less the
        # label window's, in MiB.
        mine = {row[0]: row[9] for row in rows if row[1] == "vantrel"}
        label = {row[0]: row[9] for row in rows if row[1] == "bare-label"}
        uss_over = median(["%.2f" % ((to_number(mine[r]) - to_number(label[r])) / 1024)
                           for r in mine if r in label])
        for name in RATIO_PEERS:
            if not any(row[1] == name for row in rows):
                continue
            out.append("  vantrel / %-10s cpu %6s   rss %6s   uss %6s   pss %6s" % (
                name, ratio_median(rows, name, 3), ratio_median(rows, name, 6),
                ratio_median(rows, name, 10), ratio_median(rows, name, 11)))
        out.append("  vantrel's uss less the label window's: %s MiB" % uss_over)
    out += graph_open_and_closed(results, rows, seconds)
    return out
