"""The verbs that read the programs while they run: /proc around one
measured window, a run's lines for runs.tsv, one process's memory and the
waits of an strace log."""

import os
import re
import signal
import time

from figures import read_rows, read_text, to_number
from procfs import reading, raw_line, rss_kb, thread_lines, thread_runs, uss_pss_kb

# A wait that lasted longer than this really slept (strace adds some 0.05 ms
# to every call).
SLEPT_SECONDS = 0.0002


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
