"""The guide as one system's reader gets it: the other system's passages
left out, and the blocks and table rows they leave empty with them."""
import re

from .markup import PASSAGE, Block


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
