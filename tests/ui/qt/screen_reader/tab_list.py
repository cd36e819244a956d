"""The page tab list as interfaces go: every child it counts is there, each
tab that went is announced as removed, none announced as selected."""
import subprocess
import time

from gi.repository import Atspi, GLib

from atspi.bus import pump_events
from atspi.tree import fail, one, showing, walk


def read_tab_list(tab_list):
    """The page tabs showing, each as (name, path), and what is wrong with
    the others: a child counted but not there, without a role or name, or
    gone while it was read (the program answers for such a child no more)."""
    tabs, wrong = [], []
    for i in range(tab_list.get_child_count()):
        child = tab_list.get_child_at_index(i)
        if child is None:
            wrong.append(f"child {i}: nothing")
            continue
        try:
            name, role, shown = child.get_name(), child.get_role(), showing(child)
        except GLib.Error as error:
            wrong.append(f"child {i}: {error.message}")
            continue
        if role in (Atspi.Role.INVALID, Atspi.Role.UNKNOWN) or not name:
            wrong.append(f"child {i}: {child.get_role_name()} {name!r}")
        elif role == Atspi.Role.PAGE_TAB and shown:
            tabs.append((name, child.path))
    return tabs, wrong


class TabListWatch:
    """What the page tab list announces: the children it says are removed
    and the tabs it says are selected, each by its object path, as a screen
    reader that keeps the list's children hears of them."""

    def __init__(self):
        self.removed, self.selected = [], []
        self.listener = Atspi.EventListener.new(self.heard)
        for kind in ("object:children-changed", "object:state-changed:selected"):
            self.listener.register(kind)

    def heard(self, event):
        if event.type.startswith("object:children-changed:remove") and isinstance(event.any_data, Atspi.Accessible):
            self.removed.append(event.any_data.path)
        elif event.type.startswith("object:state-changed:selected") and event.detail1 == 1:
            self.selected.append(event.source.path)

    def pump(self, seconds):
        pump_events(seconds)


def check_tab_list(frame, links):
    """As interfaces go, the list settles on a tab for each interface left
    and "All", every child there; each tab that went was announced as
    removed, and no tab announced as selected is one that went. A child
    that goes between the count and its read (the refresh came in between)
    is read again; one that stays gone fails."""
    # Once the program is on the bus: it learns of listeners registered
    # since, while one registered as it starts may pass it by.
    watch = TabListWatch()
    tab_list = one([n for n in walk(frame) if n.get_role() == Atspi.Role.PAGE_TAB_LIST], "page tab list")
    interfaces = 1 + 2 * len(links)  # the loopback and each veth pair
    before = []
    for link in [None] + links:
        if link:
            watch.pump(0.3)  # what was on its way before the pair went
            watch.removed.clear()
            watch.selected.clear()
            subprocess.run(["ip", "link", "del", link], check=True)
            interfaces -= 2
        wanted = [f"Vantrel {n}" for n in range(1, min(8, interfaces) + 1)] + ["All"]
        deadline = time.monotonic() + 5
        while True:
            watch.pump(0)
            tabs, wrong = read_tab_list(tab_list)
            if [name for name, _ in tabs] == wanted and not wrong:
                break
            if time.monotonic() > deadline:
                fail(f"{interfaces} interfaces: the page tab list counts {tab_list.get_child_count()} children, "
                     f"tabs showing {[name for name, _ in tabs]}, expected {wanted}; {wrong}")
            time.sleep(0.1)
        watch.pump(0.3)  # the announcements sent before the list settled
        paths = {path for _, path in tabs}
        gone = {path: name for name, path in before if path not in paths}
        unheard = sorted(name for path, name in gone.items() if path not in watch.removed)
        if unheard:
            fail(f"{interfaces} interfaces: the tabs {unheard} went unannounced: a screen reader keeps them")
        stale = [gone.get(path, path) for path in watch.selected if path not in paths]
        if stale:
            fail(f"{interfaces} interfaces: selected announced for {stale}, no tab of the list now")
        print(f"{interfaces} interfaces: the page tab list holds {tab_list.get_child_count()} children, "
              f"each there; tabs showing: {', '.join(name for name, _ in tabs)}"
              + (f"; {len(gone)} tabs gone, each announced as removed" if link else ""))
        before = tabs
