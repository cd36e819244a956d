"""The traffic graph window, opened from the lists' menu: found by its
title, its lines of figures read, closed by Escape."""
import re

from gi.repository import Atspi

from .desktop import keys
from .menus import choose_by_keys
from .tree import find_frame, showing, wait_for, walk

GRAPH_TITLE = "Vantrel Traffic Graph"


def open_graph_by_keys(pid, menus):
    """The graph window opened from the menu of the list with the focus, by
    the keys: a click at the entry's extents lands beside it with some Qt
    versions' menus."""
    keys("Menu")
    menus.wait_for_menu("the Menu key")
    choose_by_keys("Traffic Graph...")
    menus.wait_until_closed("Traffic Graph...")
    return wait_for(f"no frame {GRAPH_TITLE!r}", lambda: find_frame(pid, GRAPH_TITLE, 0.2))


def figure_labels(graph):
    """The graph window's two lines of figures, received and sent."""
    return [n.get_name() for n in walk(graph)
            if n.get_role() == Atspi.Role.LABEL and re.match(r"(Received|Sent):", n.get_name() or "")]


def close_graph_by_escape(pid, graph):
    keys("Escape")
    wait_for("Escape did not close the graph",
             lambda: not showing(graph) or find_frame(pid, GRAPH_TITLE, 0.1) is None)
