"""The guide as plain text: the zip's README.txt."""
import textwrap

from .markup import spans

TEXT_WIDTH = 72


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
