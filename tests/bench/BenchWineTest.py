"""bench/wine/graph_readings.py: the Windows program's traffic graph open
against closed, from the readings the long run under Wine takes of its two
programs."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench", "wine"))

import graph_readings  # noqa: E402


def output_of(argv):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        graph_readings.main(argv)
    return out.getvalue()


class WineGraphOpenAndClosed(unittest.TestCase):
    """bench/wine/long-run.sh's readings of vantrel.exe with its traffic graph
    open and closed, taken at the same times: seconds which cpu_ms rss_kb
    private_kb working_set_kb."""

    def test_cpu_per_minute_and_memory_at_the_last_reading(self):
        readings = ["60 closed 850 28296 10400 28548", "60 open 1000 29900 10700 30200",
                    "120 closed 1480 28320 11408 29868", "120 open 1900 30000 11700 31500",
                    "600 closed 6850 28440 11528 29988", "600 open 8200 30100 11800 31600"]
        cases = [
            ("ten minutes", readings, [
                "traffic graph open (+graph) and closed, side by side, readings at 1m0s to 10m0s:",
                "  cpu per minute: open 800.0 ms, closed 666.7 ms; open / closed 1.20",
                "  cpu per minute from 2m0s to 10m0s: open 787.5 ms, closed 671.2 ms; open / closed 1.17",
                "  open less closed at 10m0s: private 272 kB, working set 1612 kB, Linux RSS 1660 kB"]),
            # Read in any order; a reading of one program alone is not
            # compared; with two readings the last interval is the whole.
            ("unordered, one alone", list(reversed(readings[:4])) + ["180 open 2500 30000 11700 31500"], [
                "traffic graph open (+graph) and closed, side by side, readings at 1m0s to 2m0s:",
                "  cpu per minute: open 900.0 ms, closed 630.0 ms; open / closed 1.43",
                "  open less closed at 2m0s: private 292 kB, working set 1632 kB, Linux RSS 1680 kB"]),
            ("one reading", readings[:2], [
                "traffic graph open (+graph) and closed, side by side, readings at 1m0s to 1m0s:",
                "  cpu per minute: needs two readings of each with its CPU time",
                "  open less closed at 1m0s: private 300 kB, working set 1652 kB, Linux RSS 1604 kB"]),
            # The process was gone when Linux's side was read.
            ("no Linux figures", ["60 closed - - 10400 28548", "60 open 1000 - 10700 30200",
                                  "120 closed 1480 - 11408 29868", "120 open 1900 - 11700 31500"], [
                "traffic graph open (+graph) and closed, side by side, readings at 1m0s to 2m0s:",
                "  cpu per minute: needs two readings of each with its CPU time",
                "  open less closed at 2m0s: private 292 kB, working set 1632 kB, Linux RSS - kB"]),
            ("closed program used no CPU", ["60 closed 500 1 1 1", "60 open 500 1 1 1",
                                            "120 closed 500 1 1 1", "120 open 530 1 1 1"], [
                "traffic graph open (+graph) and closed, side by side, readings at 1m0s to 2m0s:",
                "  cpu per minute: open 30.0 ms, closed 0.0 ms; open / closed -",
                "  open less closed at 2m0s: private 0 kB, working set 0 kB, Linux RSS 0 kB"]),
            ("the window alone", ["60 closed 850 28296 10400 28548"],
             ["traffic graph open and closed: no reading of both programs"]),
        ]
        for name, rows, want in cases:
            with self.subTest(name):
                with tempfile.TemporaryDirectory() as folder:
                    readings_file = os.path.join(folder, "side-by-side.tsv")
                    with open(readings_file, "w") as out:
                        out.writelines(row + "\n" for row in rows)
                    got = output_of([readings_file])
                self.assertEqual(got, "\n".join(want) + "\n")


if __name__ == "__main__":
    unittest.main()
