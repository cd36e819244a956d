#!/usr/bin/python3
"""What a screen reader gets from the running program over AT-SPI.

    atspi_probe.py enable
        switches accessibility on as a screen reader does: the IsEnabled
        property of org.a11y.Status on the session bus
    atspi_probe.py check PID TITLE ALL_PAGE_LINES_PROGRAM
        finds the program's frame, prints its accessible tree (trimmed),
        checks names, roles, actions and the items of the shown list, presses
        "Update", moves the focus to a line with the keyboard (xdotool) and
        listens for its changes, then presses "Close"; exits non-zero on the
        first failure
    atspi_probe.py tabs PID TITLE LINK...
        reads the page tab list, then deletes each veth LINK (taking its peer
        with it) in turn and reads it again once it settles: every child it
        counts must be there, with a role and a name, each tab that went
        announced as removed and none announced as selected; then presses
        "Close"
    atspi_probe.py graph PID TITLE CLIPBOARD_PROGRAM
        takes a line of the Vantrel 1 list, then one of the All list: only
        that line reports the focused state, here and at each step below;
        opens the All list's menu with the Menu key, a right-click and
        Shift+F10 (xdotool), one menu each time; copies the page with "Copy
        All" and reads the clipboard back with CLIPBOARD_PROGRAM; opens
        "Traffic Graph..." with the keys, each entry heard as it takes the
        focus; reads the graph window's controls, figures and plot; closes
        it with Escape, and gives the main window the focus back; then
        presses "Close"
    atspi_probe.py toggle PID TITLE
        in a network namespace of the test's own, with the loopback alone:
        works each check box with its AT-SPI "Toggle" action, as a switch
        access or voice control tool does, and checks that its handler ran:
        "Sort By Index" clears the peaks that loopback traffic raised, both
        ticked and unticked; "bits" of the graph window (opened from the
        All list's menu) turns the figures into bits at once, not only at
        the next refresh; then presses "Close"
"""
import sys

# The helpers (atspi/) and the checks (screen_reader/) beside this script
# are imported from the source tree, which a test leaves as it found it:
# no __pycache__ in it.
sys.dont_write_bytecode = True
from atspi.bus import enable  # noqa: E402
from atspi.focus import FocusWatch  # noqa: E402
from atspi.tree import fail, main_frame, press_close  # noqa: E402
from screen_reader.accessible_tree import check_tree  # noqa: E402
from screen_reader.bits_toggle import check_bits_toggle  # noqa: E402
from screen_reader.focused_line import check_focused_line_announced  # noqa: E402
from screen_reader.graph_window import check_graph_window  # noqa: E402
from screen_reader.list_menu import check_list_menu  # noqa: E402
from screen_reader.sort_toggle import check_sort_toggle  # noqa: E402
from screen_reader.tab_list import check_tab_list  # noqa: E402
from screen_reader.update_button import check_update_refreshes  # noqa: E402


def check(pid, title, program):
    frame = main_frame(pid, title)
    listing, buttons = check_tree(frame, program)
    check_update_refreshes(listing, buttons["Update"])
    check_focused_line_announced(title, listing)
    press_close(frame)


def check_graph(pid, title, clipboard_program):
    """The All list's menu opened with the Menu key, Shift+F10 and a
    right-click, "Copy All" read back from the clipboard, the graph opened
    from the menu with the keys, its controls and figures read as a screen
    reader reads them; Escape closes it."""
    frame = main_frame(pid, title)
    focus = FocusWatch()
    item, menus = check_list_menu(pid, title, frame, focus, clipboard_program)
    check_graph_window(pid, title, frame, focus, menus, item)
    press_close(frame)


def check_toggles(pid, title):
    frame = main_frame(pid, title)
    check_sort_toggle(frame)
    check_bits_toggle(pid, title, frame)
    press_close(frame)


def check_tabs(pid, title, links):
    frame = main_frame(pid, title)
    check_tab_list(frame, links)
    press_close(frame)


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "enable":
        enable()
    elif len(sys.argv) == 5 and sys.argv[1] == "check":
        check(int(sys.argv[2]), sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 5 and sys.argv[1] == "graph":
        check_graph(int(sys.argv[2]), sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 4 and sys.argv[1] == "toggle":
        check_toggles(int(sys.argv[2]), sys.argv[3])
    elif len(sys.argv) >= 4 and sys.argv[1] == "tabs":
        check_tabs(int(sys.argv[2]), sys.argv[3], sys.argv[4:])
    else:
        fail(__doc__)


if __name__ == "__main__":
    main()
