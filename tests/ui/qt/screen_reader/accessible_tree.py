"""The main window's accessible tree: the page tabs, the buttons, the check
box, one list for each tab and the shown list's items, the All page's lines
of the table."""
import time

from gi.repository import Atspi

from atspi.traffic import expected_lines, figures_free
from atspi.tree import actions, children, describe, fail, item_names, one, showing, walk


def check_items(listing, program):
    # The table may change between the two reads (an interface comes or
    # goes); a few tries.
    for _ in range(5):
        before = expected_lines(program)
        items = item_names(listing)
        after = expected_lines(program)
        if before != after:
            continue
        if [figures_free(x) for x in items] == [figures_free(x) for x in before]:
            return items
        time.sleep(0.3)
    roles = {item.get_role_name() for item in children(listing)}
    fail("the list's items are not the All page's lines of the table read now\n"
         f"items ({roles}):\n  " + "\n  ".join(items) + "\nexpected (figures free):\n  " + "\n  ".join(before))


def check_tree(frame, program):
    """Prints the application's tree (trimmed) and checks it; returns the
    list shown and the push buttons by caption."""
    tree = []
    describe(frame.get_parent(), 0, tree)
    print("\n".join(tree))

    nodes = list(walk(frame))
    by_role = lambda role: [n for n in nodes if n.get_role() == role]  # noqa: E731

    # A tab for each interface shown (at most eight) and "All": the pages
    # without a tab are not announced.
    shown_interfaces = min(8, sum(line.startswith("Descr = ") for line in expected_lines(program)) - 1)
    tabs = [t.get_name() for t in by_role(Atspi.Role.PAGE_TAB) if showing(t)]
    wanted_tabs = [f"Vantrel {n}" for n in range(1, shown_interfaces + 1)] + ["All"]
    if tabs != wanted_tabs:
        fail(f"tabs showing {tabs}, expected {wanted_tabs}")
    print(f"tabs showing: {', '.join(tabs)}")

    buttons = {b.get_name(): b for b in by_role(Atspi.Role.PUSH_BUTTON)}
    for caption in ("Update", "Close", "Reset MAX"):
        if caption not in buttons:
            fail(f"no push button {caption!r} among {sorted(buttons)}")
        if "Press" not in actions(buttons[caption]):
            fail(f"{caption!r} offers no Press action: {actions(buttons[caption])}")
    one([c for c in by_role(Atspi.Role.CHECK_BOX) if c.get_name() == "Sort By Index"], "check box 'Sort By Index'")

    lists = by_role(Atspi.Role.LIST)
    names = [n.get_name() for n in lists]
    if sorted(names) != sorted(wanted_tabs):
        fail(f"the lists are named {names}, expected one for each tab {wanted_tabs}")
    listing = one([n for n in lists if showing(n)], "list showing")
    if listing.get_name() != "All":
        fail(f"the list shown is named {listing.get_name()!r}, not 'All'")
    items = check_items(listing, program)
    roles = {item.get_role() for item in children(listing)}
    if roles != {Atspi.Role.LIST_ITEM}:
        fail(f"the list's children are {roles}, not list items")
    print(f"All: {len(items)} items, the All page's lines of the table read now")
    return listing, buttons
