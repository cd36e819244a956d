"""The side-by-side measurement's scripts (bench/process/) on saved samples:
/proc readings of one process taken before and after a window, a run's raw
lines with the probes' output, an strace log and a whole results folder. The
expected outputs hold, for the same samples, the report as make bench prints
it, so that a change to its figures or its format shows here."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = os.path.join(HERE, "samples")
for folder in ("process", "lib"):
    sys.path.insert(0, os.path.join(HERE, "..", "..", "bench", folder))

import figures  # noqa: E402
import measure  # noqa: E402
import procfs  # noqa: E402
from report import report  # noqa: E402


def expected(name):
    with open(os.path.join(SAMPLES, "expected", name)) as f:
        return f.read()


def sample(*parts):
    return os.path.join(SAMPLES, *parts)


def output_of(argv):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        measure.main(argv)
    return out.getvalue()


class Readings(unittest.TestCase):
    def test_one_process_before_and_after(self):
        for which in ("before", "after"):
            with self.subTest(which):
                proc = sample("proc-" + which)
                got = procfs.reading(proc, 4242, 100)
                uss, pss = procfs.uss_pss_kb(proc, 4242)
                line = "%d %d %d %d %s %s %s\n" % (got["cpu"], got["stat"], got["runs"], got["vol"],
                                                   procfs.rss_kb(proc, 4242), uss, pss)
                self.assertEqual(line, expected("reading-" + which))

    def test_a_process_without_smaps_rollup_has_no_uss(self):
        with tempfile.TemporaryDirectory() as proc:
            self.assertEqual(procfs.uss_pss_kb(proc, 4242), ("-", "-"))

    def test_wake_ups_by_thread(self):
        before = procfs.thread_runs(sample("proc-before"), 4242)
        after = procfs.thread_runs(sample("proc-after"), 4242)
        lines = ["run 1: vantrel wake-ups by thread over 60 s:"]
        lines += procfs.thread_lines(before, after, 60)
        self.assertEqual("\n".join(lines) + "\n", expected("threads.txt"))


class Statistics(unittest.TestCase):
    def test_median(self):
        cases = [
            ([], "-"),
            (["-", "x"], "-"),
            (["3.10"], "3.10"),  # the middle one as it was written
            (["5", "1", "3"], "3"),
            (["1", "4"], "2.5"),
            (["10", "20", "-"], "15"),
            (["1000000", "1000001"], "1e+06"),
            (["-2", "-4"], "-3"),
        ]
        for numbers, want in cases:
            with self.subTest(numbers=numbers):
                self.assertEqual(figures.median(numbers), want)

    def test_runs_lines_from_raw_and_probes(self):
        self.assertEqual(
            output_of(["runs", "--run", "1", "--seconds", "60", "--raw", sample("raw.1"),
                       "--probes", sample("probes"), "--probe-dir", SAMPLES]),
            expected("runs.tsv"))

    def test_waits_of_an_strace_log(self):
        self.assertEqual(output_of(["waits", "--seconds", "20", sample("strace.log")]),
                         expected("strace.txt"))


class Report(unittest.TestCase):
    def test_summary_of_a_results_folder(self):
        results = sample("results")
        got = output_of(["report", results, "--runs", "3", "--seconds", "60", "--strace-seconds", "20",
                         "--loadavg", sample("loadavg")])
        self.assertEqual(got, expected("summary.txt").replace("{results}", results))

    def test_without_vantrel_only_the_others_are_shown(self):
        with tempfile.TemporaryDirectory() as results:
            with open(sample("results", "runs.tsv")) as rows, \
                    open(os.path.join(results, "runs.tsv"), "w") as out:
                out.writelines(row for row in rows if row.split()[1] != "vantrel")
            got = report(results, "3", "60", "20", sample("loadavg"))
        self.assertIn("bare-label ", got)
        self.assertNotIn("vantrel ", got.replace("Vantrel", ""))
        self.assertNotIn("ratios", got)


def results_folder(folder, files):
    """Writes each {name: [lines]} into folder."""
    for name, lines in files.items():
        with open(os.path.join(folder, name), "w") as out:
            out.writelines(line + "\n" for line in lines)


# runs.tsv lines: run name cpu_ms stat life rss runs/s vol/s updates/s uss pss
GRAPH_RUNS = [
    "1 vantrel 20.0 20 90 30000 3.00 3.00 1.00 3000 6000",
    "1 vantrel-graph 30.0 30 120 30900 4.00 4.00 1.00 3800 6800",
    "2 vantrel 24.0 20 90 30100 3.00 3.00 1.00 3100 6100",
    "2 vantrel-graph 28.0 20 110 30600 4.00 4.00 1.00 - -",
    "10 vantrel 10.0 10 90 30000 3.00 3.00 1.00 3000 6000",
    "10 vantrel-graph 20.0 20 120 31000 4.00 4.00 1.00 3500 6700",
    "1 bare-label 15.0 10 80 28000 4.00 4.00 1.00 2000 5000",
]


class GraphOpenAndClosed(unittest.TestCase):
    """Vantrel with its traffic graph open beside it closed, in the same runs."""

    def report_of(self, files, seconds="20"):
        with tempfile.TemporaryDirectory() as results:
            results_folder(results, files)
            return report(results, "3", seconds, "0", sample("loadavg")).replace(results, "{results}")

    def test_cpu_per_minute_ratio_and_memory_of_each_run(self):
        # Per minute at 20 s runs: open 90, 84, 60 ms, closed 60, 72, 30 ms;
        # ratios 1.50, 1.17, 2.00; rss +900, +500, +1000; uss +800, none, +500;
        # pss +800, none, +700.
        cases = [
            ("20", "  cpu per minute: open 84.0 ms, closed 60.0 ms; open / closed 1.50 "
                   "(median of each run's ratio)"),
            ("60", "  cpu per minute: open 28.0 ms, closed 20.0 ms; open / closed 1.50 "
                   "(median of each run's ratio)"),
        ]
        for seconds, cpu_line in cases:
            with self.subTest(seconds=seconds):
                got = self.report_of({"runs.tsv": GRAPH_RUNS}, seconds).split("\n")
                start = got.index("== The traffic graph open (vantrel-graph) and closed (vantrel), "
                                  "side by side in the same runs")
                self.assertEqual(got[start + 1:start + 3], [
                    cpu_line,
                    "  open less closed: rss 900 KiB, uss 650 KiB, pss 750 KiB (median of each run's difference)"])

    def test_the_side_by_side_table_keeps_its_columns_with_the_longer_name(self):
        got = self.report_of({"runs.tsv": GRAPH_RUNS}).split("\n")
        header = next(line for line in got if line.startswith("program"))
        row = next(line for line in got if line.startswith("vantrel-graph "))
        closed = next(line for line in got if line.startswith("vantrel "))
        self.assertEqual(header.index("cpu ms") + len("cpu ms"), row.index("28.0") + len("28.0"))
        self.assertEqual(len(row.split()), 10)
        self.assertEqual(closed.split()[1], "20.0")

    def test_the_graph_windows_updates_and_redrawn_part_by_run(self):
        probes = {
            "probe-vantrel-graph.1.txt": ["pid=1", "map_ms=80.0 paint_ms=99.0", "updates=20 seconds=20.0",
                                          "second_window updates=20 seconds=20.0 redrawn=616x362+8+38 size=632x406"],
            "probe-vantrel-graph.10.txt": ["updates=19 seconds=20.0",
                                           "second_window updates=22 seconds=20.0 redrawn=632x406+0+0 size=632x406"],
            "probe-vantrel-graph.2.txt": ["updates=20 seconds=20.0",
                                          "second_window updates=18 seconds=20.0 redrawn=0x0+0+0 size=632x406"],
            # The probe was stopped before its watch began: no rate.
            "probe-vantrel-graph.3.txt": ["second_window updates=0 seconds=0.0 redrawn=0x0+0+0 size=632x406"],
            "probe-vantrel.1.txt": ["second_window updates=99 seconds=1.0 redrawn=1x1+0+0 size=1x1"],
        }
        got = self.report_of(dict(probes, **{"runs.tsv": GRAPH_RUNS}))
        self.assertIn("  the graph window: 1.00 updates/s; redrawn, by run: 616x362+8+38 of 632x406, "
                      "0x0+0+0 of 632x406, 632x406+0+0 of 632x406\n", got)

    def test_without_either_window_there_is_no_graph_section(self):
        cases = {
            "no graph": [row for row in GRAPH_RUNS if "vantrel-graph" not in row],
            "no closed window": [row for row in GRAPH_RUNS if " vantrel " not in row],
        }
        for name, rows in cases.items():
            with self.subTest(name):
                got = self.report_of({"runs.tsv": rows})
                self.assertNotIn("traffic graph", got)
                self.assertNotIn("the graph window", got)

    def test_memory_beside_the_label_window_open_less_closed(self):
        pairs = ["1 vantrel 31000 5000 9000 29000 3000 7000",
                 "1 vantrel-graph 31600 5700 9500 29000 3000 7000",
                 "2 vantrel 31200 5200 9100 29000 3000 7000",
                 "2 vantrel-graph 32400 6000 9900 29000 3000 7000",
                 "3 vantrel-graph 40000 9000 9000 29000 3000 7000"]  # no closed window to compare
        got = self.report_of({"runs.tsv": GRAPH_RUNS, "pairs.tsv": pairs})
        self.assertIn("  vantrel-graph rss   32400  uss   6000  pss   9500   beside it the label window", got)
        self.assertIn("  vantrel-graph less vantrel: rss 900 KiB  uss 750 KiB  pss 650 KiB "
                      "(median of each run's difference)\n", got)

    def test_the_main_windows_updates_are_not_the_graph_windows(self):
        with tempfile.TemporaryDirectory() as folder:
            results_folder(folder, {
                "raw.1": ["1 vantrel-graph 30000000 30 120 30900 80 80 3800 6800"],
                "probes": ["vantrel-graph 4243"],
                "vantrel-graph.1": ["second_window updates=40 seconds=20.0 redrawn=1x1+0+0 size=9x9",
                                    "updates=20 seconds=20.0"]})
            got = output_of(["runs", "--run", "1", "--seconds", "20", "--raw", os.path.join(folder, "raw.1"),
                             "--probes", os.path.join(folder, "probes"), "--probe-dir", folder])
        self.assertEqual(got, "1 vantrel-graph 30.0 30 120 30900 4.00 4.00 1.00 3800 6800\n")


if __name__ == "__main__":
    unittest.main()
