#!/usr/bin/env python3
"""The guide's renderer: each form carries the whole guide and is valid in
its place, what it cannot show is refused by line, and the README check
notices a stale copy.

    guide_render_test.py scripts/render-guide.py docs/GUIDE.md
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

RENDERER, GUIDE = sys.argv[1], sys.argv[2]
# The renderer's library, the folder guide/ beside it, read from the source
# tree without leaving a __pycache__ there.
sys.path.insert(0, os.path.dirname(os.path.abspath(RENDERER)))
sys.dont_write_bytecode = True
import guide  # noqa: E402

with open(GUIDE, encoding="utf-8") as f:
    SOURCE = f.read()


def words(text):
    return re.findall(r"[A-Za-z0-9]+", text)


def source_words(source, system=None):
    """The guide's words as a reader of `system` gets them: no table header,
    no markup, no passage of the other system."""
    kept = []
    for block in guide.select(guide.parse(source), system):
        if block.kind in ("heading", "paragraph"):
            kept.append(block.text)
        elif block.kind == "list":
            kept += block.items
        else:
            kept += [cell for row in block.rows for cell in row]
    return words(" ".join(kept))


def roff_words(roff):
    text = re.sub(r"^\.(SH|SS|PP|TP|IP \\\(bu 2)\s?", "", roff, flags=re.M)
    text = re.sub(r"\\f[BRI]|\\\(lq|\\\(rq|\\&|\\", "", text)
    return words(text.lower())


def appstream_words(markup):
    root = ET.fromstring("<description>" + markup + "</description>")
    return words("".join(root.itertext()))


class WholeGuide(unittest.TestCase):
    """Every form holds every word of the guide, in order, once."""

    def test_each_form_carries_every_word(self):
        for system in (None, "linux", "windows"):
            blocks = guide.select(guide.parse(SOURCE), system)
            expected = source_words(SOURCE, system)
            self.assertGreater(len(expected), 300)
            cases = [
                ("text", words(guide.render_text(blocks))),
                ("appstream", appstream_words(guide.render_appstream(blocks))),
                # The page's section titles are upper case.
                ("roff", roff_words(guide.render_roff(blocks))),
            ]
            for form, got in cases:
                with self.subTest(form=form, system=system):
                    wanted = [w.lower() for w in expected] if form == "roff" else expected
                    self.assertEqual(got, wanted)

    def test_appstream_uses_only_what_a_description_allows(self):
        markup = guide.render_appstream(guide.parse(SOURCE))
        root = ET.fromstring("<description>" + markup + "</description>")
        allowed = {"description": None, "p": {"description"}, "ul": {"description"},
                   "li": {"ul"}, "em": {"p", "li"}, "code": {"p", "li"}}
        parents = {child: parent for parent in root.iter() for child in parent}
        for element in root.iter():
            with self.subTest(element=element.tag):
                self.assertIn(element.tag, allowed)
                if element is not root:
                    self.assertIn(parents[element].tag, allowed[element.tag])

    def test_text_fits_its_width(self):
        for line in guide.render_text(guide.parse(SOURCE)).splitlines():
            with self.subTest(line=line):
                self.assertLessEqual(len(line), guide.TEXT_WIDTH)

    @unittest.skipUnless(shutil.which("groff"), "no groff (scripts/install-deps.sh test)")
    def test_manual_page_has_no_groff_warnings(self):
        page = '.TH VANTREL 1 "2026-01-01" "Vantrel" "User Commands"\n.SH NAME\nvantrel \\- test\n'
        page += guide.render_roff(guide.parse(SOURCE))
        run = subprocess.run(["groff", "-man", "-ww", "-z", "-Tutf8"], input=page, text=True,
                             capture_output=True, env={**os.environ, "LC_ALL": "C.UTF-8"})
        self.assertEqual((run.returncode, run.stderr), (0, ""))


class Systems(unittest.TestCase):
    """Each system's form leaves out the other's passages, and only those."""

    def render(self, source, system):
        return guide.render_text(guide.select(guide.parse(source), system))

    def test_passages_kept_or_left_out(self):
        source = "Same{Linux:, Linux only} and{Windows: Windows only}.\n"
        cases = [
            (None, "Same, Linux only and Windows only.\n"),
            ("linux", "Same, Linux only and.\n"),
            ("windows", "Same and Windows only.\n"),
        ]
        for system, wanted in cases:
            with self.subTest(system=system):
                self.assertEqual(self.render(source, system), wanted)

    def test_what_is_left_empty_goes(self):
        source = ("### Head{Linux: on Linux}\n\n{Linux:A paragraph.}\n\nKept.\n\n"
                  "- {Linux:item}\n- other item\n\n"
                  "| a | b |\n|---|---|\n| {Linux:Row} | gone |\n| Kept | {Linux:too} all |\n")
        self.assertEqual(self.render(source, "windows"), "Head\n~~~~\n\nKept.\n\n- other item\n\nKept\n    all\n")

    def test_a_passage_crosses_lines_of_its_block(self):
        source = "One{Linux: two\nthree} four.\n"
        self.assertEqual(self.render(source, "windows"), "One four.\n")
        self.assertEqual(self.render(source, "linux"), "One two three four.\n")

    def test_windows_readme_names_no_linux_detail(self):
        text = guide.render_text(guide.select(guide.parse(SOURCE), "windows"))
        self.assertNotIn("Linux", text)
        self.assertIn("the adapter's description on Windows", text)

    def test_command_line_chooses_the_system(self):
        run = subprocess.run([sys.executable, RENDERER, "text", GUIDE, "windows"], capture_output=True, text=True)
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        self.assertEqual(run.stdout, guide.render_text(guide.select(guide.parse(SOURCE), "windows")))
        run = subprocess.run([sys.executable, RENDERER, "text", GUIDE, "macos"], capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertIn("no system 'macos'", run.stderr)


class Escaping(unittest.TestCase):
    """What each form would show wrongly if passed on as it is."""

    def test_roff(self):
        cases = [
            ('the line "--".', r"the line \(lq\-\-\(rq."),
            ("32-bit and Wi-Fi stay words", "32-bit and Wi-Fi stay words"),
            ("a - between words", r"a \- between words"),
            ("run `make -j2` now", r"run \fBmake \-j2\fR now"),
            # The window's labels are kept whole, never hyphenated.
            ("see InOctetsPerSec and Descr", r"see \%InOctetsPerSec and Descr"),
            # Wrapped so that a line would begin with a dot or an apostrophe.
            ("x " * 38 + ".dot and 'quote", "\\&.dot"),
            ("x " * 38 + "'quote", "\\&'quote"),
        ]
        for text, wanted in cases:
            with self.subTest(text=text):
                self.assertIn(wanted, guide.render_roff(guide.parse(text + "\n")))

    def test_roff_headings(self):
        roff = guide.render_roff(guide.parse('## Read "this"\n\n### Then "that"\n\nText.\n'))
        self.assertEqual(roff.splitlines()[:3],
                         [r".SH READ \(lqTHIS\(rq", r".SS Then \(lqthat\(rq", ".PP"])

    def test_appstream(self):
        cases = [
            ("Tom & Jerry", "Tom &amp; Jerry"),
            ("run `a&b` now", "run <code>a&amp;b</code> now"),
        ]
        for text, wanted in cases:
            with self.subTest(text=text):
                markup = guide.render_appstream(guide.parse(text + "\n"))
                self.assertIn(wanted, markup)
                ET.fromstring("<description>" + markup + "</description>")

    def test_text_drops_code_marks(self):
        self.assertEqual(guide.render_text(guide.parse("run `vantrel.exe` now\n")), "run vantrel.exe now\n")


class Refused(unittest.TestCase):
    """Markdown the renderers do not turn into each form is an error naming its line."""

    def test_refused_with_its_line(self):
        cases = [
            ("Fine.\n\nSome *bold* here.\n", "line 3"),
            ("A [link](http://x) here.\n", "line 1"),
            ("Fine.\n\n1. first\n", "line 3"),
            ("#### Too deep\n", "line 1"),
            ("##No space\n", "line 1"),
            ("| a | b | c |\n|---|---|---|\n| 1 | 2 | 3 |\n", "line 1"),
            ("| a | b |\n|---|---|\n", "line 1"),
            ("| a | b |\n| 1 | 2 |\n|---|---|\n", "line 3"),
            ("an `open code span\n", "line 1"),
            ("A paragraph\n- and a list right under it\n", "line 2"),
            ("- an item\nnot indented\n", "line 2"),
            ("a back\\slash\n", "line 1"),
            ("Fine.\n\nA {Mac:passage}.\n", "line 3"),
            ("An {Linux:open passage\n", "line 1"),
            ("A {Linux:nested {Windows:one}}.\n", "line 1"),
            ("A stray } here.\n", "line 1"),
        ]
        for source, line in cases:
            with self.subTest(source=source):
                with self.assertRaisesRegex(guide.GuideError, "^" + line + ":"):
                    guide.parse(source)


class Readme(unittest.TestCase):
    """check-readme fails on a stale copy and update-readme mends it."""

    def run_renderer(self, *args):
        return subprocess.run([sys.executable, RENDERER, *args], capture_output=True, text=True)

    @staticmethod
    def write_pair(work, guide_text, readme_text):
        """A guide and a README in `work`, with these texts; their paths."""
        paths = os.path.join(work, "GUIDE.md"), os.path.join(work, "README.md")
        for path, text in zip(paths, (guide_text, readme_text)):
            with open(path, "w") as f:
                f.write(text)
        return paths

    def test_stale_copy_is_found_and_mended(self):
        with tempfile.TemporaryDirectory() as work:
            before = f"# Title\n\n{guide.README_BEGIN}\n## Guide\n\nOld text.\n{guide.README_END}\n\n## After\n"
            source, readme = self.write_pair(work, "## Guide\n\nNew text.\n", before)
            stale = self.run_renderer("check-readme", source, readme)
            self.assertEqual(stale.returncode, 1)
            self.assertIn("update-readme", stale.stderr)

            self.assertEqual(self.run_renderer("update-readme", source, readme).returncode, 0)
            with open(readme) as f:
                self.assertEqual(f.read(), before.replace("Old text.", "New text."))
            self.assertEqual(self.run_renderer("check-readme", source, readme).returncode, 0)

    def test_readme_shows_every_passage_without_its_mark(self):
        with tempfile.TemporaryDirectory() as work:
            source, readme = self.write_pair(
                work, "Both{Linux:, Linux}{Windows:, Windows}.\n", f"{guide.README_BEGIN}\n{guide.README_END}\n"
            )
            self.assertEqual(self.run_renderer("update-readme", source, readme).returncode, 0)
            with open(readme) as f:
                self.assertEqual(f.read(), f"{guide.README_BEGIN}\nBoth, Linux, Windows.\n{guide.README_END}\n")

    def test_readme_without_markers_is_an_error(self):
        with tempfile.TemporaryDirectory() as work:
            readme = os.path.join(work, "README.md")
            with open(readme, "w") as f:
                f.write("# Title\n")
            run = self.run_renderer("check-readme", GUIDE, readme)
            self.assertEqual(run.returncode, 1)
            self.assertIn("has no lines", run.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
