"""The keyboard focus as a screen reader learns of it, and the objects that
report the focused state."""
from gi.repository import Atspi, GLib

from .bus import pump_events
from .tree import children, fail


class FocusWatch:
    """The object a screen reader takes to have the keyboard focus: the
    last one heard to take it."""

    def __init__(self):
        self.path = None
        self.listener = Atspi.EventListener.new(self.heard)
        self.listener.register("object:state-changed:focused")

    def heard(self, event):
        if event.detail1 == 1:
            self.path = event.source.path

    def pump(self, seconds):
        pump_events(seconds)


def focused_objects(pid):
    """Every object of the program's windows, shown or hidden, that reports
    the focused state, each as (path, role, name, whether its window is
    the active one)."""
    found = []

    def visit(node, active):
        try:
            if node.get_state_set().contains(Atspi.StateType.FOCUSED):
                found.append((node.path, node.get_role_name(), node.get_name(), active))
            kids = children(node)
        except GLib.Error:
            return  # gone while the tree was read: it reports nothing
        for kid in kids:
            if kid is not None:
                visit(kid, active)

    for app in children(Atspi.get_desktop(0)):
        if app is not None and app.get_process_id() == pid:
            for window in children(app):
                visit(window, window.get_state_set().contains(Atspi.StateType.ACTIVE))
    return found


def check_one_focused(pid, focus, when, window_focused=True):
    """Only the object with the keyboard focus reports the focused state:
    not an item of a list on a page not shown, not the line a drop-down list
    shows while the list is closed, nothing in a window without the focus.
    While no window of the program has the focus, nothing reports it."""
    focus.pump(0.3)  # the last focus change, heard
    found = focused_objects(pid)
    others = [(role, name) for path, role, name, _ in found if path != focus.path]
    if others or len(found) != int(window_focused):
        fail(f"{when}: {len(found)} objects report the focused state, {others} besides the one with the "
             f"focus ({[(role, name) for path, role, name, _ in found if path == focus.path] or 'none of them'})")
    inactive = [(role, name) for _, role, name, active in found if not active]
    if inactive:
        fail(f"{when}: {inactive} report the focused state in a window that is not the active one")
    print(f"{when}: " + (f"one object reports the focused state, the {found[0][1]} {found[0][2]!r}" if found
                         else "no object reports the focused state"))
