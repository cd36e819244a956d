#!/usr/bin/env python3
"""Renders the user's guide (docs/GUIDE.md) for the places that show it.

    render-guide.py roff|text|appstream GUIDE.md [linux|windows]
                  prints the guide as manual page, plain text or AppStream
                  description markup, for one system or for both
    render-guide.py check-readme GUIDE.md README.md
    render-guide.py update-readme GUIDE.md README.md

The guide is written in a small part of Markdown, so that each form can be
made from it: "## " and "### " headings, paragraphs, "- " lists, tables of
two columns and `code`. Anything else is refused, naming its line, rather
than shown wrongly. A passage that holds for one system only is marked
{Linux:...} or {Windows:...}: everything between the colon and the closing
brace, spaces and punctuation too, is the passage. The form for one system
leaves out the other's passages, and a block or table row left empty goes
with them. The README holds the guide for both systems, between two marker
lines; check-readme fails when it differs from the guide.
"""
import re
import sys
import textwrap
from xml.sax.saxutils import escape

README_BEGIN = "<!-- The guide: made from docs/GUIDE.md by `scripts/render-guide.py update-readme`. -->"
README_END = "<!-- End of the guide. -->"
TEXT_WIDTH = 72
ROFF_WIDTH = 78
# Markdown that would need rendering this script does not do.
UNSUPPORTED = re.compile(r"[*_\[\]<>\\]")
SYSTEMS = ("Linux", "Windows")
# {System:passage}, the passage neither holding braces nor crossing a block.
PASSAGE = re.compile(r"\{(" + "|".join(SYSTEMS) + r"):([^{}]*)\}")


class GuideError(Exception):
    pass


class Block:
    def __init__(self, kind, line, **fields):
        self.kind = kind  # heading, paragraph, list or table
        self.line = line
        self.__dict__.update(fields)


def check_inline(text, line):
    """Refuses markup the renderers would pass through as it is."""
    if text.count("`") % 2:
        raise GuideError(f"line {line}: a ` without its closing `")
    if re.search(r"[{}]", PASSAGE.sub(r"\2", text)):
        raise GuideError(f"line {line}: a brace other than those of a passage "
                         f"{{{':...} or {'.join(SYSTEMS)}:...}} (not nested)")
    plain = re.sub(r"`[^`]*`", "", text)
    found = UNSUPPORTED.search(plain)
    if found:
        raise GuideError(f"line {line}: '{found.group()}' is Markdown this guide does not use")
    return text


def parse(source):
    """The guide's blocks, in order."""
    blocks = []
    chunks = []
    chunk = []
    for number, raw in enumerate(source.splitlines(), 1):
        if raw.strip():
            chunk.append((number, raw.rstrip()))
        elif chunk:
            chunks.append(chunk)
            chunk = []
    if chunk:
        chunks.append(chunk)

    for chunk in chunks:
        first_line, first = chunk[0]
        if first.startswith("#"):
            level = len(first) - len(first.lstrip("#"))
            if level not in (2, 3) or not first[level:].startswith(" ") or len(chunk) > 1:
                raise GuideError(f"line {first_line}: a heading is '## Title' or '### Title' on a line of its own")
            blocks.append(Block("heading", first_line, level=level,
                                text=check_inline(first[level + 1:].strip(), first_line)))
        elif first.startswith("- "):
            items = []
            for number, raw in chunk:
                if raw.startswith("- "):
                    items.append([number, raw[2:].strip()])
                elif raw.startswith("  ") and items:
                    items[-1][1] += " " + raw.strip()
                else:
                    raise GuideError(f"line {number}: a list item starts with '- ' and goes on indented")
            blocks.append(Block("list", first_line, items=[check_inline(text, n) for n, text in items]))
        elif first.startswith("|"):
            rows = []
            for number, raw in chunk:
                cells = [cell.strip() for cell in raw.strip().strip("|").split("|")]
                if not raw.startswith("|") or not raw.endswith("|") or len(cells) != 2:
                    raise GuideError(f"line {number}: a table row is '| first | second |'")
                if all(re.fullmatch(r":?-+:?", cell) for cell in cells):
                    if len(rows) != 1:
                        raise GuideError(f"line {number}: the line of dashes goes under the header only")
                    continue
                rows.append([check_inline(cell, number) for cell in cells])
            if len(rows) < 2:
                raise GuideError(f"line {first_line}: a table needs a header, its line of dashes and a row")
            blocks.append(Block("table", first_line, header=rows[0], rows=rows[1:]))
        else:
            if re.match(r"\d+[.)] ", first):
                raise GuideError(f"line {first_line}: numbered lists are Markdown this guide does not use")
            # What Markdown would take as the start of another block.
            for number, raw in chunk[1:]:
                if raw.lstrip().startswith(("#", "- ", "|")) or re.match(r"\s*1[.)] ", raw):
                    raise GuideError(f"line {number}: leave a blank line before a heading, list or table")
            text = " ".join(raw.strip() for _, raw in chunk)
            blocks.append(Block("paragraph", first_line, text=check_inline(text, first_line)))
    return blocks


def for_system(text, system):
    """The text with the passages of `system` kept and the other's left out;
    with no system, every passage is kept."""
    kept = PASSAGE.sub(lambda m: m.group(2) if system in (None, m.group(1).lower()) else "", text)
    return re.sub(r" {2,}", " ", kept).strip()


def select(blocks, system):
    """The blocks as `system` reads them, without what is left empty."""
    selected = []
    for block in blocks:
        if block.kind in ("heading", "paragraph"):
            text = for_system(block.text, system)
            if text:
                selected.append(Block(block.kind, block.line, level=getattr(block, "level", None), text=text))
        elif block.kind == "list":
            items = [item for item in (for_system(item, system) for item in block.items) if item]
            if items:
                selected.append(Block("list", block.line, items=items))
        else:
            rows = [[for_system(cell, system) for cell in row] for row in block.rows]
            rows = [row for row in rows if all(row)]
            if rows:
                selected.append(Block("table", block.line, header=block.header, rows=rows))
    return selected


def spans(text):
    """(is_code, text) pieces of one text."""
    for index, piece in enumerate(text.split("`")):
        if piece:
            yield index % 2 == 1, piece


# Manual page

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


# Plain text (the zip's README.txt)

def plain(text):
    return "".join(piece for _, piece in spans(text))


def wrap_text(text, first, rest):
    return textwrap.wrap(plain(text), TEXT_WIDTH, initial_indent=first, subsequent_indent=rest,
                         break_long_words=False, break_on_hyphens=False)


def render_text(blocks):
    out = []
    for block in blocks:
        if out:
            out.append("")
        if block.kind == "heading":
            title = plain(block.text)
            out += [title, ("-" if block.level == 2 else "~") * len(title)]
        elif block.kind == "paragraph":
            out += wrap_text(block.text, "", "")
        elif block.kind == "list":
            for index, item in enumerate(block.items):
                if index:
                    out.append("")
                out += wrap_text(item, "- ", "  ")
        elif block.kind == "table":
            for label, text in block.rows:
                out.append(plain(label))
                out += wrap_text(text, "    ", "    ")
    return "\n".join(out) + "\n"


# AppStream description: only p, ul, li, em and code are allowed.

def xml_inline(text):
    return "".join("<code>" + escape(piece) + "</code>" if is_code else escape(piece)
                   for is_code, piece in spans(text))


def xml_element(tag, inner, indent):
    lines = textwrap.wrap(inner, TEXT_WIDTH, break_long_words=False, break_on_hyphens=False)
    pad = " " * indent
    if len(lines) == 1 and len(lines[0]) + 2 * len(tag) + 5 + indent <= TEXT_WIDTH + 8:
        return [f"{pad}<{tag}>{lines[0]}</{tag}>"]
    return [f"{pad}<{tag}>"] + [pad + "  " + line for line in lines] + [f"{pad}</{tag}>"]


def render_appstream(blocks, indent=4):
    out = []
    for block in blocks:
        if block.kind == "heading":
            out += xml_element("p", "<em>" + xml_inline(block.text) + "</em>", indent)
        elif block.kind == "paragraph":
            out += xml_element("p", xml_inline(block.text), indent)
        elif block.kind == "list":
            out.append(" " * indent + "<ul>")
            for item in block.items:
                out += xml_element("li", xml_inline(item), indent + 2)
            out.append(" " * indent + "</ul>")
        elif block.kind == "table":
            out.append(" " * indent + "<ul>")
            for label, text in block.rows:
                out += xml_element("li", "<em>" + xml_inline(label) + "</em>: " + xml_inline(text), indent + 2)
            out.append(" " * indent + "</ul>")
    return "\n".join(out) + "\n"


# The README

def readme_with_guide(readme, guide):
    """The README with the guide for both systems put between its markers:
    the Markdown as it is, each passage without its mark."""
    begin = readme.find(README_BEGIN + "\n")
    end = readme.find(README_END)
    if begin < 0 or end < begin:
        raise GuideError(f"the README has no lines '{README_BEGIN}' ... '{README_END}'")
    start = begin + len(README_BEGIN) + 1
    return readme[:start] + PASSAGE.sub(r"\2", guide) + readme[end:]


RENDERERS = {"roff": render_roff, "text": render_text, "appstream": render_appstream}


def main(argv):
    usage = __doc__.split("\n\n")[1]
    if len(argv) < 3:
        sys.stderr.write("usage:\n" + usage + "\n")
        return 2
    action, guide_path = argv[1], argv[2]
    where = guide_path  # the file an error is about
    try:
        with open(guide_path, encoding="utf-8") as f:
            guide = f.read()
        blocks = parse(guide)
        if action in RENDERERS and len(argv) in (3, 4):
            system = argv[3] if len(argv) == 4 else None
            if system not in (None,) + tuple(name.lower() for name in SYSTEMS):
                raise GuideError(f"no system '{system}' (linux or windows)")
            sys.stdout.write(RENDERERS[action](select(blocks, system)))
            return 0
        if action in ("check-readme", "update-readme") and len(argv) == 4:
            where = argv[3]
            with open(argv[3], encoding="utf-8") as f:
                readme = f.read()
            wanted = readme_with_guide(readme, guide)
            if action == "update-readme":
                if wanted != readme:
                    with open(argv[3], "w", encoding="utf-8") as f:
                        f.write(wanted)
                return 0
            if wanted != readme:
                sys.stderr.write(f"{argv[3]} does not hold {guide_path} as it is now: "
                                 f"run scripts/render-guide.py update-readme {guide_path} {argv[3]}\n")
                return 1
            print(f"{argv[3]} holds {guide_path} as it is")
            return 0
    except (OSError, GuideError) as error:
        sys.stderr.write(f"render-guide: {where}: {error}\n")
        return 1
    sys.stderr.write("usage:\n" + usage + "\n")
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
