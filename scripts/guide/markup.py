"""The guide's Markdown read into blocks, and what it refuses."""
import re

# Markdown that would need rendering the renderers do not do.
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


def spans(text):
    """(is_code, text) pieces of one text."""
    for index, piece in enumerate(text.split("`")):
        if piece:
            yield index % 2 == 1, piece
