"""The guide as the manual page's sections, in roff."""
import re
import textwrap

from .markup import spans

ROFF_WIDTH = 78


def roff_inline(text):
    out = []
    for is_code, piece in spans(text):
        if is_code:
            out.append(r"\fB" + piece.replace("-", r"\-") + r"\fR")
        else:
            # A hyphen inside a word is a hyphen; any other is the ASCII minus
            # a user types or sees, such as the "--" of an empty page.
            piece = re.sub(r"(?<![A-Za-z0-9])-|-(?![A-Za-z0-9])", r"\\-", piece)
            # The window's labels (InOctetsPerSec) are not hyphenated.
            out.append(re.sub(r"\b(?=[A-Za-z]*[a-z][A-Z])", r"\\%", piece))
    text = "".join(out)
    # Paired double quotes become typographic ones, as elsewhere in the page.
    return re.sub(r'"([^"]*)"', r"\\(lq\1\\(rq", text)


def roff_lines(text):
    lines = textwrap.wrap(roff_inline(text), ROFF_WIDTH, break_long_words=False, break_on_hyphens=False)
    # A line that starts with a dot or an apostrophe would be read as a request.
    return [r"\&" + line if line.startswith((".", "'")) else line for line in lines]


def render_roff(blocks):
    out = []
    for block in blocks:
        if block.kind == "heading":
            title = block.text.upper() if block.level == 2 else block.text
            out.append((".SH " if block.level == 2 else ".SS ") + roff_inline(title))
        elif block.kind == "paragraph":
            out.append(".PP")
            out += roff_lines(block.text)
        elif block.kind == "list":
            for item in block.items:
                out.append(r".IP \(bu 2")
                out += roff_lines(item)
            out.append(".PP")
        elif block.kind == "table":
            for label, text in block.rows:
                out.append(".TP")
                out.append(r"\fB" + roff_inline(label) + r"\fR")
                out += roff_lines(text)
            out.append(".PP")
    # A paragraph break before a heading or another break is redundant.
    tidy = []
    for line in out:
        if tidy and tidy[-1] == ".PP" and (line.startswith((".SH", ".SS")) or line == ".PP"):
            tidy.pop()
        tidy.append(line)
    if tidy and tidy[-1] == ".PP":
        tidy.pop()
    return "\n".join(tidy) + "\n"
