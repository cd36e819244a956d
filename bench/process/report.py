"""The summary of a results folder: the side-by-side figures, the traffic
graph's, memory beside the label window alone, start-up, and Vantrel's
wake-ups by thread."""

import os

from figures import column, difference_median, median, name_width, read_rows, read_text, to_number
from graph_report import GRAPH_OPEN, graph_turns
from runs_report import side_by_side

PAIRED = ["vantrel", "vantrel-graph", "bare-widgets", "bare-text"]
STARTED = ["vantrel", "bare", "bare-text", "bare-label", "bare-widgets"]


def beside_the_label(results, runs):
    """Each window with only the label window beside it: run name rss uss pss
    label_rss label_uss label_pss."""
    path = os.path.join(results, "pairs.tsv")
    rows = read_rows(path)
    if not rows:
        return []
    out = ["", "== Memory beside the label window alone, KiB (medians of %s; %s)" % (runs, path)]
    width = name_width(rows, PAIRED)
    for name in PAIRED:
        if not any(row[1] == name for row in rows):
            continue
        out.append("  %-*s rss %7s  uss %6s  pss %6s   beside it the label window: rss %7s  uss %6s" % (
            width, name, *(median(column(rows, 2, name, c)) for c in (3, 4, 5, 6, 7))))
    # Ratios within each pair, then the median; the text window stands for
    # "a bare Qt window that shows one line of text".
    text_rss = {row[0]: to_number(row[2]) for row in rows if row[1] == "bare-text"}
    for name in ("vantrel", "bare-widgets"):
        pairs = [row for row in rows if row[1] == name and row[0] in text_rss]
        if not pairs:
            continue
        rss = ["%.3f" % (to_number(row[2]) / text_rss[row[0]]) for row in pairs]
        uss = ["%.2f" % ((to_number(row[3]) - to_number(row[6])) / 1024) for row in pairs]
        out.append("  %-12s rss / the text window %6s   uss less the label window's %5s MiB" % (
            name, median(rss), median(uss)))
    if any(row[1] == GRAPH_OPEN for row in rows) and any(row[1] == "vantrel" for row in rows):
        out.append("  %s less vantrel: rss %s KiB  uss %s KiB  pss %s KiB (median of each run's difference)" % (
            GRAPH_OPEN, *(difference_median(rows, GRAPH_OPEN, "vantrel", col) for col in (3, 4, 5))))
    return out


def start_up(results):
    rows = read_rows(os.path.join(results, "startup.tsv"))
    launches = sum(1 for row in rows if row[0] == "vantrel")
    out = ["", "== Start to first map and first drawing of the window, ms (medians of %d launches each)"
           % launches]

    def startup(name, col):
        return median(column(rows, 1, name, col))

    for name in STARTED:
        if not any(row[0] == name for row in rows):
            continue
        out.append("  %-12s map %7s   first drawing %7s" % (name, startup(name, 2), startup(name, 3)))
    names = {row[0] for row in rows}
    if "vantrel" in names and "bare-label" in names:
        out.append("  vantrel less the label window: map %+.1f ms, first drawing %+.1f ms" % (
            to_number(startup("vantrel", 2)) - to_number(startup("bare-label", 2)),
            to_number(startup("vantrel", 3)) - to_number(startup("bare-label", 3))))
    return out


def appended(results, heading, *names):
    texts = [read_text(os.path.join(results, name)) for name in names]
    if not texts[-1]:
        return []
    return ["", heading] + [line for text in texts if text for line in text.rstrip("\n").split("\n")]


def report(results, runs, seconds, strace_seconds, loadavg):
    out = side_by_side(results, runs, seconds)
    out += graph_turns(results)
    out += beside_the_label(results, runs)
    out += start_up(results)
    out += appended(results, "== Vantrel's threads: times put on a CPU per second, CPU over the window",
                    "threads.txt")
    out += appended(results, "== Vantrel under strace for %s s, nobody touching it: waiting calls by thread"
                    % strace_seconds, "strace-threads.txt", "strace.txt")
    load = " ".join((read_text(loadavg) or "").split()[:3])
    out += ["", "load after: %s" % load]
    return "\n".join(out) + "\n"
