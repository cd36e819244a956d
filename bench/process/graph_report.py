"""The report's figures of the traffic graph: Vantrel with its graph open
beside itself with it closed, in the same runs, and one process with its
graph closed and open in turns."""

import glob
import os
import re

from figures import column, difference_median, median, ratio_median, read_rows, read_text, to_number

# Vantrel with its traffic graph open, beside itself with the graph closed.
GRAPH_OPEN = "vantrel-graph"


def second_windows(results):
    """The graph windows' probe lines by run: updates per second and the part
    redrawn, from probe-vantrel-graph.RUN.txt."""
    found = {}
    for path in sorted(glob.glob(os.path.join(results, "probe-%s.*.txt" % GRAPH_OPEN))):
        line = re.search(r"^second_window updates=([0-9]+) seconds=(\S+) redrawn=(\S+) size=(\S+)$",
                         read_text(path) or "", re.MULTILINE)
        if line and to_number(line.group(2)) > 0:
            run = os.path.basename(path)[len("probe-%s." % GRAPH_OPEN):-len(".txt")]
            found[run] = ("%.2f" % (to_number(line.group(1)) / to_number(line.group(2))),
                          line.group(3), line.group(4))
    return found


def graph_open_and_closed(results, rows, seconds):
    """Vantrel with its traffic graph open against it closed, side by side
    in the same runs: CPU per minute, their ratio, the memory it adds, and
    how often and how much of the graph window was redrawn."""
    if not any(row[1] == GRAPH_OPEN for row in rows) or not any(row[1] == "vantrel" for row in rows):
        return []
    per_minute = 60 / to_number(seconds)

    def cpu_per_minute(name):
        return median(["%.1f" % (to_number(cpu) * per_minute) for cpu in column(rows, 2, name, 3)])

    out = ["", "== The traffic graph open (%s) and closed (vantrel), side by side in the same runs" % GRAPH_OPEN,
           "  cpu per minute: open %s ms, closed %s ms; open / closed %s (median of each run's ratio)" % (
               cpu_per_minute(GRAPH_OPEN), cpu_per_minute("vantrel"), ratio_median(rows, "vantrel", 3, GRAPH_OPEN)),
           "  open less closed: rss %s KiB, uss %s KiB, pss %s KiB (median of each run's difference)" % tuple(
               difference_median(rows, GRAPH_OPEN, "vantrel", col) for col in (6, 10, 11))]
    windows = second_windows(results)
    if windows:
        out.append("  the graph window: %s updates/s; redrawn, by run: %s" % (
            median([updates for updates, _, _ in windows.values()]),
            ", ".join("%s of %s" % (redrawn, size) for _, redrawn, size in
                      (windows[run] for run in sorted(windows, key=to_number)))))
    return out


def graph_turns(results):
    """One Vantrel, its graph closed and open in turns (turns.tsv)."""
    rows = read_rows(os.path.join(results, "turns.tsv"))
    if not rows:
        return []
    ratios = ["%.2f" % (to_number(row[2]) / to_number(row[1])) for row in rows if to_number(row[1])]
    return ["", "== The traffic graph closed and open in turns, one process, %d turns (turns.tsv)" % len(rows),
            "  cpu per minute: open %s ms, closed %s ms; open / closed %s (median of the turns' ratios: %s)" % (
                median([row[2] for row in rows]), median([row[1] for row in rows]), median(ratios),
                " ".join(ratios))]
