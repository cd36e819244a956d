"""The README's copy of the guide, for both systems, between two marker
lines."""
from .markup import PASSAGE, GuideError

README_BEGIN = "<!-- The guide: made from docs/GUIDE.md by `scripts/render-guide.py update-readme`. -->"
README_END = "<!-- End of the guide. -->"


def readme_with_guide(readme, guide):
    """The README with the guide for both systems put between its markers:
    the Markdown as it is, each passage without its mark."""
    begin = readme.find(README_BEGIN + "\n")
    end = readme.find(README_END)
    if begin < 0 or end < begin:
        raise GuideError(f"the README has no lines '{README_BEGIN}' ... '{README_END}'")
    start = begin + len(README_BEGIN) + 1
    return readme[:start] + PASSAGE.sub(r"\2", guide) + readme[end:]
