#!/usr/bin/env python3
"""The Windows program's traffic graph, open against closed.

Reads the side-by-side readings bench/wine/long-run.sh takes of its two
vantrel.exe, one with its graph open, and prints what the graph costs:

  graph_readings.py SIDE_BY_SIDE_TSV
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))

from figures import is_number, plain, read_rows  # noqa: E402


def minutes_label(seconds):
    return "%dm%ds" % (seconds // 60, seconds % 60)


def wine_graph_lines(rows):
    """From "seconds open|closed cpu_ms linux_rss_kb private_kb
    working_set_kb" readings of the two programs taken at the same times:
    CPU per minute between the first and the last reading of both, and over
    the last interval alone (the graph draws more points as its history of
    five minutes fills), and the memory the graph adds at the last."""
    readings = {"open": {}, "closed": {}}
    for row in rows:
        if len(row) >= 6 and row[1] in readings and row[0].isdigit():
            readings[row[1]][int(row[0])] = row
    times = sorted(set(readings["open"]) & set(readings["closed"]))
    if not times:
        return ["traffic graph open and closed: no reading of both programs"]
    first, last = times[0], times[-1]
    out = ["traffic graph open (+graph) and closed, side by side, readings at %s to %s:" % (
        minutes_label(first), minutes_label(last))]

    def per_minute(which, start, end):
        before, after = readings[which][start][2], readings[which][end][2]
        if not (is_number(before) and is_number(after)):
            return None
        return (float(after) - float(before)) * 60 / (end - start)

    def cpu_line(head, start, end):
        opened, closed = per_minute("open", start, end), per_minute("closed", start, end)
        if opened is None or closed is None:
            return "  %s: needs two readings of each with its CPU time" % head
        return "  %s: open %.1f ms, closed %.1f ms; open / closed %s" % (
            head, opened, closed, "%.2f" % (opened / closed) if closed > 0 else "-")

    if last > first:
        out.append(cpu_line("cpu per minute", first, last))
    else:
        out.append("  cpu per minute: needs two readings of each with its CPU time")
    if len(times) > 2:
        out.append(cpu_line("cpu per minute from %s to %s" % (minutes_label(times[-2]), minutes_label(last)),
                            times[-2], last))

    def more(col):
        opened, closed = readings["open"][last][col - 1], readings["closed"][last][col - 1]
        return plain(float(opened) - float(closed)) if is_number(opened) and is_number(closed) else "-"

    out.append("  open less closed at %s: private %s kB, working set %s kB, Linux RSS %s kB" % (
        minutes_label(last), more(5), more(6), more(4)))
    return out


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("readings", help="bench/wine/long-run.sh's side-by-side.tsv")
    args = parser.parse_args(argv)
    for line in wine_graph_lines(read_rows(args.readings)):
        print(line)


if __name__ == "__main__":
    main()
