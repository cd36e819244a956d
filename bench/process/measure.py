#!/usr/bin/env python3
"""Sampling, statistics and the report of the side-by-side measurement.

bench/process/side-by-side.sh launches the programs and calls this for the
rest:

  window    reads /proc for each program before and after the measured
            window (signalling the map probes at its start and end) and
            writes one raw line per program, and the main window's wake-ups
            by thread
  runs      turns a run's raw lines and the probes' counts into runs.tsv lines
  cpu       the CPU of one process so far over all its threads, in ns
  memory    "rss uss pss" of one process, in KiB
  waits     the waiting calls of an strace log, by thread
  report    the summary of a results folder

Every reading takes the /proc root as an argument, so the tests run it on
saved samples. The readings are in procfs.py, the verbs that sample the
running programs in sampling.py and the report in report.py; the numbers
they share in bench/lib/figures.py.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))

from procfs import cpu_ns  # noqa: E402
from report import report  # noqa: E402
from sampling import command_memory, command_runs, command_waits, command_window  # noqa: E402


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
    summary.set_defaults(run_verb=lambda args: sys.stdout.write(
        report(args.results, args.runs, args.seconds, args.strace_seconds, args.loadavg)))

    args = parser.parse_args(argv)
    args.run_verb(args)


if __name__ == "__main__":
    main()
