"""scripts/bench_process.py on saved samples: /proc readings of one process
taken before and after a window, a run's raw lines with the probes' output,
an strace log and a whole results folder. The expected outputs hold, for the
same samples, the report in the format docs/PERFORMANCE.md quotes, so the
report keeps that format."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = os.path.join(HERE, "samples")
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

import bench_process  # noqa: E402


def expected(name):
    with open(os.path.join(SAMPLES, "expected", name)) as f:
        return f.read()


def sample(*parts):
    return os.path.join(SAMPLES, *parts)


def output_of(argv):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        bench_process.main(argv)
    return out.getvalue()


class Readings(unittest.TestCase):
    def test_one_process_before_and_after(self):
        for which in ("before", "after"):
            with self.subTest(which):
                proc = sample("proc-" + which)
                got = bench_process.reading(proc, 4242, 100)
                uss, pss = bench_process.uss_pss_kb(proc, 4242)
                line = "%d %d %d %d %s %s %s\n" % (got["cpu"], got["stat"], got["runs"], got["vol"],
                                                   bench_process.rss_kb(proc, 4242), uss, pss)
                self.assertEqual(line, expected("reading-" + which))

    def test_a_process_without_smaps_rollup_has_no_uss(self):
        with tempfile.TemporaryDirectory() as proc:
            self.assertEqual(bench_process.uss_pss_kb(proc, 4242), ("-", "-"))

    def test_wake_ups_by_thread(self):
        before = bench_process.thread_runs(sample("proc-before"), 4242)
        after = bench_process.thread_runs(sample("proc-after"), 4242)
        lines = ["run 1: vantrel wake-ups by thread over 60 s:"]
        lines += bench_process.thread_lines(before, after, 60)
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
                self.assertEqual(bench_process.median(numbers), want)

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
            got = bench_process.report(results, "3", "60", "20", sample("loadavg"))
        self.assertIn("bare-label ", got)
        self.assertNotIn("vantrel ", got.replace("Vantrel", ""))
        self.assertNotIn("ratios", got)


if __name__ == "__main__":
    unittest.main()
