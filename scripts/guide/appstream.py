"""The guide as an AppStream description: only p, ul, li, em and code are
allowed there."""
import textwrap
from xml.sax.saxutils import escape

from .markup import spans
from .text import TEXT_WIDTH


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
