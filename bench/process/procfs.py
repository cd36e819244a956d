"""Readings of one process from /proc: its CPU over all threads, its wake-ups
and its memory. Each takes the /proc root as an argument, so the tests read
saved samples instead of live processes."""

import glob
import os
import re

from figures import read_text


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
