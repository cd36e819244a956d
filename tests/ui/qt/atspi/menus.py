"""The lists' popup menu as a screen reader hears of it, its entries chosen
by the mouse or by the keys."""
import time

from gi.repository import Atspi, GLib

from .bus import pump_events
from .desktop import click, keys
from .tree import children, fail, item_names, showing, wait_for

MENU_ENTRIES = ["Copy", "Copy All", "", "Traffic Graph..."]


class MenuWatch:
    """The program's popup menus as a screen reader hears of them: a menu is
    no child of the application, it says it is showing when it opens."""

    def __init__(self):
        self.opened = []
        self.listener = Atspi.EventListener.new(self.heard)
        self.listener.register("object:state-changed:showing")

    def heard(self, event):
        try:
            if event.detail1 == 1 and event.source.get_role() == Atspi.Role.POPUP_MENU:
                self.opened.append(event.source)
        except GLib.Error:
            pass

    def pump(self, seconds):
        pump_events(seconds)

    def showing(self):
        shown = []
        for menu in self.opened:
            try:
                if showing(menu):
                    shown.append(menu)
            except GLib.Error:
                pass
        return shown

    def wait_for_menu(self, how):
        before = len(self.opened)
        deadline = time.monotonic() + 5
        while len(self.opened) == before and time.monotonic() < deadline:
            self.pump(0.05)
        if len(self.opened) == before:
            fail(f"{how} opened no menu")
        self.pump(0.3)  # a second menu would open by now
        if len(self.opened) != before + 1 or len(self.showing()) != 1:
            fail(f"{how} opened {len(self.opened) - before} menus, {len(self.showing())} showing")
        entries = item_names(self.opened[-1])
        if entries != MENU_ENTRIES:
            fail(f"{how} opened a menu of {entries}, expected {MENU_ENTRIES}")
        print(f"{how}: one menu, {entries}")

    def choose(self, entry):
        """A click on the entry of the menu last opened."""
        item = [x for x in children(self.opened[-1]) if x.get_name() == entry][0]
        click(item, 1)
        self.wait_until_closed(entry)

    def wait_until_closed(self, how):
        deadline = time.monotonic() + 5
        while self.showing():
            if time.monotonic() > deadline:
                fail(f"the menu stayed open after {how}")
            self.pump(0.05)


def choose_by_keys(entry):
    """Down through the open menu to the entry, each step heard as a screen
    reader hears it (the entry taking the focus), then Return."""
    focused_items = []

    def on_focus(event):
        if event.detail1 == 1 and event.source.get_role() == Atspi.Role.MENU_ITEM:
            focused_items.append(event.source)

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    context = GLib.MainContext.default()

    def entry_focused(count):
        context.iteration(False)
        return focused_items[-1] if len(focused_items) > count else None

    try:
        keys("Down")
        item = wait_for("no menu entry took the focus after Down", lambda: entry_focused(0))
        for _ in range(len(MENU_ENTRIES)):
            if item.get_name() == entry:
                break
            count = len(focused_items)
            keys("Down")
            item = wait_for("Down moved the focus to no entry", lambda: entry_focused(count))
        if item.get_name() != entry:
            fail(f"Down never reached {entry!r} (last heard {item.get_name()!r})")
    finally:
        listener.deregister("object:state-changed:focused")
    keys("Return")
