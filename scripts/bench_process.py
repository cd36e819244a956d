#!/usr/bin/env python3
"""Sampling, statistics and the report of the side-by-side measurement.

scripts/bench-process.sh launches the programs and calls this for the rest:

  window    reads /proc for each program before and after the measured
            window (signalling the map probes at its start and end) and
            writes one raw line per program, and the main window's wake-ups
            by thread
  runs      turns a run's raw lines and the probes' counts into runs.tsv lines
  memory    "rss uss pss" of one process, in KiB
  waits     the waiting calls of an strace log, by thread
  report    the summary of a results folder
  wine-graph
            the Windows program with its traffic graph open against it
            closed, from scripts/bench-wine.sh's side-by-side readings

Every reading takes the /proc root as an argument, so the tests run it on
saved samples.
"""

import argparse
import glob
import math
import os
import re
import signal
import sys
import time

# Programs in the order the report lists them.
SIDE_BY_SIDE = ["vantrel", "vantrel-graph", "bare", "bare-label", "bare-timer", "bare-fetch", "bare-text",
                "gkrellm", "conky", "xosview", "nload", "bmon", "ifstat", "tmux-server", "Xvfb"]
RATIO_PEERS = ["bare-label", "bare", "bare-text", "gkrellm", "conky", "xosview", "nload", "bmon",
               "ifstat"]
PAIRED = ["vantrel", "vantrel-graph", "bare-widgets", "bare-text"]
# Vantrel with its traffic graph open, beside itself with the graph closed.
GRAPH_OPEN = "vantrel-graph"
STARTED = ["vantrel", "bare", "bare-text", "bare-label", "bare-widgets"]
# A wait that lasted longer than this really slept (strace adds some 0.05 ms
# to every call).
SLEPT_SECONDS = 0.0002


# --- numbers as the report writes them ----------------------------------------

def is_number(token):
    return re.fullmatch(r"-?[0-9.]+", token) is not None


def to_number(token):
    """A token as a number; 0 for one that is none, as in a sum."""
    try:
        return float(token)
    except ValueError:
        return 0.0


def plain(value):
    """A computed number as the report prints one: whole numbers without a
    point, others to six significant digits."""
    if value == math.floor(value) and abs(value) < 1e16:
        return str(int(value))
    return "%.6g" % value


def median(tokens):
    """The median of the numeric tokens, "-" when there are none. The middle
    one of an odd count is given as it was written."""
    numbers = sorted((t for t in tokens if is_number(t)), key=float)
    if not numbers:
        return "-"
    middle = len(numbers) // 2
    if len(numbers) % 2:
        return numbers[middle]
    return plain((float(numbers[middle - 1]) + float(numbers[middle])) / 2)


def read_rows(path):
    try:
        with open(path) as lines:
            return [line.split() for line in lines if line.strip()]
    except FileNotFoundError:
        return []


def column(rows, key_column, key, wanted):
    """Field `wanted` (1-based) of the rows whose field `key_column` is key."""
    return [row[wanted - 1] for row in rows
            if len(row) >= max(key_column, wanted) and row[key_column - 1] == key]


# --- readings from /proc -------------------------------------------------------

def read_text(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return None


def task_files(proc, pid, name):
    return [text for text in (read_text(path) for path in
                              sorted(glob.glob(os.path.join(proc, str(pid), "task", "*", name))))
            if text is not None]


def cpu_ns(proc, pid):
    """User + system over all threads, from schedstat (exact, where stat
    counts 10 ms ticks)."""
    return sum(int(text.split()[0]) for text in task_files(proc, pid, "schedstat"))


def runs_of(proc, pid):
    """Times a thread was put on a CPU, over all threads: each wake-up is one."""
    return sum(int(text.split()[2]) for text in task_files(proc, pid, "schedstat"))


def voluntary_of(proc, pid):
    total = 0
    for text in task_files(proc, pid, "status"):
        for line in text.splitlines():
            if line.startswith("voluntary_ctxt_switches"):
                total += int(line.split()[1])
    return total


def cpu_stat_ms(proc, pid, ticks):
    """utime + stime of /proc/PID/stat in ms (whole life, dead threads too)."""
    text = read_text(os.path.join(proc, str(pid), "stat")) or ""
    fields = text[text.rfind(") ") + 2:].split()
    if len(fields) < 13:
        return 0  # the process is gone
    return round((int(fields[11]) + int(fields[12])) * 1000 / ticks)


def rss_kb(proc, pid):
    text = read_text(os.path.join(proc, str(pid), "status")) or ""
    for line in text.splitlines():
        if line.startswith("VmRSS"):
            return line.split()[1]
    return ""


def uss_pss_kb(proc, pid):
    """The pages only this process maps, and its share of all, in KiB."""
    text = read_text(os.path.join(proc, str(pid), "smaps_rollup"))
    if text is None:
        return "-", "-"
    uss = pss = 0
    for line in text.splitlines():
        fields = line.split()
        if re.match(r"Private_(Clean|Dirty):", line):
            uss += int(fields[1])
        elif line.startswith("Pss:"):
            pss = int(fields[1])
    return str(uss), str(pss)


def thread_runs(proc, pid):
    """Per thread "tid:name" -> (runs, cpu ns)."""
    threads = {}
    for task in sorted(glob.glob(os.path.join(proc, str(pid), "task", "*"))):
        comm = (read_text(os.path.join(task, "comm")) or "").rstrip("\n").replace(" ", "_")
        stat = (read_text(os.path.join(task, "schedstat")) or "0 0 0").split()
        threads["%s:%s" % (os.path.basename(task), comm)] = (int(stat[2]), int(stat[0]))
    return threads


def reading(proc, pid, ticks):
    return {"cpu": cpu_ns(proc, pid), "stat": cpu_stat_ms(proc, pid, ticks),
            "runs": runs_of(proc, pid), "vol": voluntary_of(proc, pid)}


def raw_line(run, name, before, after, proc, pid, ticks):
    """run name cpu_ns stat_ms life_ms rss_kb runs voluntary uss_kb pss_kb"""
    uss, pss = uss_pss_kb(proc, pid)
    return " ".join(str(v) for v in (
        run, name, after["cpu"] - before["cpu"], after["stat"] - before["stat"],
        cpu_stat_ms(proc, pid, ticks), rss_kb(proc, pid), after["runs"] - before["runs"],
        after["vol"] - before["vol"], uss, pss))


def thread_lines(before, after, seconds):
    lines = []
    for key in sorted(set(before) & set(after)):
        runs0, cpu0 = before[key]
        runs1, cpu1 = after[key]
        lines.append("  %-28s %6.2f runs/s  %8.2f ms cpu" %
                     (key, (runs1 - runs0) / seconds, (cpu1 - cpu0) / 1e6))
    return lines


# --- the verbs -------------------------------------------------------------------

def read_names(path):
    """"name pid" lines, in their order."""
    return [(row[0], int(row[1])) for row in read_rows(path)]


def command_window(args):
    ticks = os.sysconf("SC_CLK_TCK")
    programs = read_names(args.pids)
    probes = read_names(args.probes) if args.probes else []
    pid_of = dict(programs)
    before = {name: reading(args.proc, pid, ticks) for name, pid in programs}
    threads0 = thread_runs(args.proc, pid_of[args.threads]) if args.threads in pid_of else None
    for _, pid in probes:
        os.kill(pid, signal.SIGUSR1)
    time.sleep(args.seconds)
    for _, pid in probes:
        os.kill(pid, signal.SIGUSR2)
    with open(args.raw, "a") as raw:
        for name, pid in programs:
            after = reading(args.proc, pid, ticks)
            raw.write(raw_line(args.run, name, before[name], after, args.proc, pid, ticks) + "\n")
    if threads0 is not None:
        threads1 = thread_runs(args.proc, pid_of[args.threads])
        with open(args.threads_out, "a") as out:
            out.write("run %s: %s wake-ups by thread over %s s:\n" % (args.run, args.threads, args.seconds))
            for line in thread_lines(threads0, threads1, args.seconds):
                out.write(line + "\n")


def probe_updates(path):
    """Drawings per second from a probe's "updates=N seconds=S" line; empty
    without one."""
    text = read_text(path) or ""
    found = re.search(r"^updates=([0-9]*) seconds=(.*)$", text, re.MULTILINE)
    if not found:
        return ""
    return "%.2f" % (to_number(found.group(1)) / to_number(found.group(2)))


def runs_lines(raw_rows, seconds, updates_of):
    """runs.tsv lines: cpu in ms, rates per second."""
    lines = []
    for row in raw_rows:
        # As the shell's read: missing fields empty, extra ones in the last.
        row = row[:9] + [" ".join(row[9:])] if len(row) > 10 else row + [""] * (10 - len(row))
        r, name, cpu, stat, life, rss, runs, vol, uss, pss = row
        updates = updates_of(name)
        lines.append("%s %s %.1f %d %d %d %.2f %.2f %s %s %s" % (
            r, name, to_number(cpu) / 1e6, int(to_number(stat)), int(to_number(life)),
            int(to_number(rss)), to_number(runs) / seconds, to_number(vol) / seconds, updates, uss, pss))
    return lines


def command_runs(args):
    probed = {name for name, _ in read_names(args.probes)} if args.probes else set()

    def updates_of(name):
        if name not in probed:
            return "-"
        return probe_updates(os.path.join(args.probe_dir, "%s.%s" % (name, args.run)))

    for line in runs_lines(read_rows(args.raw), args.seconds, updates_of):
        print(line)


def command_memory(args):
    print(rss_kb(args.proc, args.pid), *uss_pss_kb(args.proc, args.pid))


def strace_waits(lines, seconds):
    """Calls and real sleeps of each waiting call, by thread. An interrupted
    call is counted once, by its resumed half, which has the time."""
    calls, waits = {}, {}
    for line in lines:
        line = line.rstrip("\n")
        if line.endswith(" unfinished ...>"):
            continue
        fields = line.split()
        if len(fields) < 2:
            continue
        call = fields[2] if fields[1] == "<..." and len(fields) > 2 else re.sub(r"\(.*", "", fields[1])
        took = re.search(r"<([0-9.]+)>$", line)
        if not took:
            continue
        key = (fields[0], call)
        calls[key] = calls.get(key, 0) + 1
        if float(took.group(1)) > SLEPT_SECONDS:
            waits[key] = waits.get(key, 0) + 1
    return sorted("  thread %-8s %-8s calls %5d (%5.2f/s)  slept %5d (%5.2f/s)" % (
        tid, call, count, count / seconds, waits.get((tid, call), 0),
        waits.get((tid, call), 0) / seconds) for (tid, call), count in calls.items())


def command_waits(args):
    with open(args.log, errors="replace") as log:
        for line in strace_waits(log, args.seconds):
            print(line)


# --- the report ------------------------------------------------------------------

def by_run(rows, name, col):
    """Field `col` (1-based) of a program's rows, by run."""
    return {row[0]: row[col - 1] for row in rows if row[1] == name and len(row) >= col}


def ratio_median(rows, name, col, mine="vantrel"):
    """The median over runs of Vantrel's figure over another program's."""
    mine = by_run(rows, mine, col)
    other = by_run(rows, name, col)
    return median(["%.2f" % (to_number(mine[r]) / to_number(other[r]))
                   for r in mine if to_number(other.get(r, "0")) > 0])


def difference_median(rows, name, other, col):
    """The median over runs of one program's figure less another's, both
    numbers, in the same run."""
    mine = by_run(rows, name, col)
    theirs = by_run(rows, other, col)
    return median([plain(float(mine[r]) - float(theirs[r])) for r in mine
                   if is_number(mine[r]) and is_number(theirs.get(r, "-"))])


def name_width(rows, names):
    """Room for the longest of the names shown, at least 12 characters."""
    return max([12] + [len(name) for name in names if any(row[1] == name for row in rows)])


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


def command_wine_graph(args):
    for line in wine_graph_lines(read_rows(args.readings)):
        print(line)


def command_report(args):
    sys.stdout.write(report(args.results, args.runs, args.seconds, args.strace_seconds, args.loadavg))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    verbs = parser.add_subparsers(dest="verb", required=True)

    window = verbs.add_parser("window", help="read /proc around one measured window")
    window.add_argument("--run", required=True)
    window.add_argument("--seconds", type=int, required=True)
    window.add_argument("--pids", required=True, help='file of "name pid" lines')
    window.add_argument("--probes", help='file of "name pid" lines of the map probes')
    window.add_argument("--threads", default="vantrel", help="the program whose threads are shown")
    window.add_argument("--raw", required=True, help="raw lines are appended here")
    window.add_argument("--threads-out", required=True, help="wake-ups by thread are appended here")
    window.add_argument("--proc", default="/proc")
    window.set_defaults(run_verb=command_window)

    runs = verbs.add_parser("runs", help="runs.tsv lines from a run's raw lines")
    runs.add_argument("--run", required=True)
    runs.add_argument("--seconds", type=int, required=True)
    runs.add_argument("--raw", required=True)
    runs.add_argument("--probes", help='file of "name pid" lines of the map probes')
    runs.add_argument("--probe-dir", default=".", help="where NAME.RUN holds each probe's output")
    runs.set_defaults(run_verb=command_runs)

    cpu = verbs.add_parser("cpu", help="CPU of a process so far over all its threads, ns")
    cpu.add_argument("pid", type=int)
    cpu.add_argument("--proc", default="/proc")
    cpu.set_defaults(run_verb=lambda args: print(cpu_ns(args.proc, args.pid)))

    memory = verbs.add_parser("memory", help='"rss uss pss" of a process, KiB')
    memory.add_argument("pid", type=int)
    memory.add_argument("--proc", default="/proc")
    memory.set_defaults(run_verb=command_memory)

    waits = verbs.add_parser("waits", help="waiting calls of an strace log by thread")
    waits.add_argument("log")
    waits.add_argument("--seconds", type=int, required=True)
    waits.set_defaults(run_verb=command_waits)

    summary = verbs.add_parser("report", help="the summary of a results folder")
    summary.add_argument("results")
    summary.add_argument("--runs", required=True)
    summary.add_argument("--seconds", required=True)
    summary.add_argument("--strace-seconds", required=True)
    summary.add_argument("--loadavg", default="/proc/loadavg")
    summary.set_defaults(run_verb=command_report)

    wine = verbs.add_parser("wine-graph", help="the Windows program's graph open against closed")
    wine.add_argument("readings", help="scripts/bench-wine.sh's side-by-side.tsv")
    wine.set_defaults(run_verb=command_wine_graph)

    args = parser.parse_args(argv)
    args.run_verb(args)


if __name__ == "__main__":
    main()
