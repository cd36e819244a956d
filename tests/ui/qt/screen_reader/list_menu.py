"""The All list's menu opened with the Menu key, a right-click and
Shift+F10, one menu each time, and "Copy All" read back from the clipboard
by another program; only the line with the keyboard focus reports the
focused state."""
import subprocess

from gi.repository import Atspi

from atspi.desktop import click, focus_line, keys
from atspi.focus import check_one_focused
from atspi.menus import MenuWatch
from atspi.traffic import figures_free
from atspi.tree import fail, item_names, press, showing, wait_for, walk


def check_list_menu(pid, title, frame, focus, clipboard_program):
    """Returns the All list's line that has the focus and the watch over the
    menus, for the graph window's check that follows."""
    # A line of another page's list taken first: that list, hidden, keeps
    # its current line.
    tabs = {t.get_name(): t for t in walk(frame) if t.get_role() == Atspi.Role.PAGE_TAB and showing(t)}
    press(tabs["Vantrel 1"])
    first = wait_for("Vantrel 1's list was not shown", lambda: [
        n for n in walk(frame) if n.get_role() == Atspi.Role.LIST and showing(n) and n.get_name() == "Vantrel 1"])
    focus_line(title, first[0], 1)
    press(tabs["All"])
    listing = wait_for("All's list was not shown", lambda: [
        n for n in walk(frame) if n.get_role() == Atspi.Role.LIST and showing(n) and n.get_name() == "All"])[0]
    item = focus_line(title, listing, 0)
    check_one_focused(pid, focus, "a line of All focused, one of Vantrel 1 before")
    menus = MenuWatch()

    keys("Menu")
    menus.wait_for_menu("the Menu key")
    keys("Escape")
    menus.wait_until_closed("Escape")

    click(item, 3)
    menus.wait_for_menu("a right-click")
    keys("Escape")
    menus.wait_until_closed("Escape")

    keys("shift+F10")
    menus.wait_for_menu("Shift+F10")
    menus.choose("Copy All")
    copied = subprocess.run([clipboard_program], capture_output=True, text=True, check=True, timeout=10).stdout
    lines = item_names(listing)
    if "\r" in copied or [figures_free(x) for x in copied.split("\n")] != [figures_free(x) for x in lines]:
        fail(f"the clipboard holds {copied!r}, not the All page's {len(lines)} lines apart by LF")
    print(f"Copy All: the clipboard holds the All page's {len(lines)} lines, LF apart, as another program reads it")
    return item, menus
