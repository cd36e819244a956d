"""The user's guide (docs/GUIDE.md) read and rendered for the places that
show it: the manual page, the zip's plain-text README and the AppStream
description, and the copy the README holds.

The guide is written in a small part of Markdown, so that each form can be
made from it: "## " and "### " headings, paragraphs, "- " lists, tables of
two columns and `code`. Anything else is refused, naming its line, rather
than shown wrongly. A passage that holds for one system only is marked
{Linux:...} or {Windows:...}: everything between the colon and the closing
brace, spaces and punctuation too, is the passage. The form for one system
leaves out the other's passages, and a block or table row left empty goes
with them. The README holds the guide for both systems, between two marker
lines.
"""
from .appstream import render_appstream
from .markup import SYSTEMS, GuideError, parse
from .readme import README_BEGIN, README_END, readme_with_guide
from .roff import render_roff
from .systems import select
from .text import TEXT_WIDTH, render_text

RENDERERS = {"roff": render_roff, "text": render_text, "appstream": render_appstream}

__all__ = ["GuideError", "README_BEGIN", "README_END", "RENDERERS", "SYSTEMS", "TEXT_WIDTH", "parse",
           "readme_with_guide", "render_appstream", "render_roff", "render_text", "select"]
