#!/usr/bin/env python3
"""Renders the user's guide (docs/GUIDE.md) for the places that show it.

    render-guide.py roff|text|appstream GUIDE.md [linux|windows]
                  prints the guide as manual page, plain text or AppStream
                  description markup, for one system or for both
    render-guide.py check-readme GUIDE.md README.md
    render-guide.py update-readme GUIDE.md README.md

The markup the guide may use, and how a passage for one system is marked,
are told in guide/__init__.py beside this script, the library that reads
and renders it. check-readme fails when the README's copy of the guide
differs from the guide.
"""
import sys

# The library beside this script is imported from the source tree, which a
# build must leave as it found it: no __pycache__ in it.
sys.dont_write_bytecode = True
import guide  # noqa: E402


def render(action, blocks, argv):
    system = argv[3] if len(argv) == 4 else None
    if system not in (None,) + tuple(name.lower() for name in guide.SYSTEMS):
        raise guide.GuideError(f"no system '{system}' (linux or windows)")
    sys.stdout.write(guide.RENDERERS[action](guide.select(blocks, system)))
    return 0


def readme(action, guide_path, text, readme_path):
    with open(readme_path, encoding="utf-8") as f:
        current = f.read()
    wanted = guide.readme_with_guide(current, text)
    if action == "update-readme":
        if wanted != current:
            with open(readme_path, "w", encoding="utf-8") as f:
                f.write(wanted)
        return 0
    if wanted != current:
        sys.stderr.write(f"{readme_path} does not hold {guide_path} as it is now: "
                         f"run scripts/render-guide.py update-readme {guide_path} {readme_path}\n")
        return 1
    print(f"{readme_path} holds {guide_path} as it is")
    return 0


def main(argv):
    usage = __doc__.split("\n\n")[1]
    if len(argv) < 3:
        sys.stderr.write("usage:\n" + usage + "\n")
        return 2
    action, guide_path = argv[1], argv[2]
    where = guide_path  # the file an error is about
    try:
        with open(guide_path, encoding="utf-8") as f:
            text = f.read()
        blocks = guide.parse(text)
        if action in guide.RENDERERS and len(argv) in (3, 4):
            return render(action, blocks, argv)
        if action in ("check-readme", "update-readme") and len(argv) == 4:
            where = argv[3]
            return readme(action, guide_path, text, argv[3])
    except (OSError, guide.GuideError) as error:
        sys.stderr.write(f"render-guide: {where}: {error}\n")
        return 1
    sys.stderr.write("usage:\n" + usage + "\n")
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
