"""The traffic graph window opened from the list's menu with the keys: its
title, controls, figures and plot as a screen reader reads them; asked for
again, the one window comes to the front; Escape closes it, and the focus
goes back to the main window."""
import re

from gi.repository import Atspi

from atspi.desktop import click, focus_window, focused_window, in_front, window_of, xdotool
from atspi.focus import check_one_focused, focused_objects
from atspi.graph import GRAPH_TITLE, close_graph_by_escape, figure_labels, open_graph_by_keys
from atspi.tree import children, describe, fail, focused, one, showing, wait_for, walk

FIGURES = r"now [0-9.]+ \S+, average [0-9.]+ \S+, peak [0-9.]+ \S+"


def read_graph(graph):
    """The two figure lines, the plot's name and description, the drop-down
    list's name, read within one refresh: the figures change at each."""
    for _ in range(10):
        before = figure_labels(graph)
        nodes = list(walk(graph))
        plot = one([n for n in nodes if n.get_role() == Atspi.Role.IMAGE], "plot")
        combo = one([n for n in nodes if n.get_role() == Atspi.Role.COMBO_BOX], "drop-down list")
        read = (before, plot.get_name(), plot.get_description(), combo.get_name())
        if figure_labels(graph) == before:
            return read
    fail("the graph window's figures changed at every read")


def check_graph_window(pid, title, frame, focus, menus, item):
    """`item` is the All list's line with the focus, `menus` the watch over
    the menus; the graph window ends closed."""
    graph = open_graph_by_keys(pid, menus)
    # The title a person sees on the window, exactly; the application is
    # still named by its own title.
    shown_title = xdotool("getwindowname", str(window_of(GRAPH_TITLE))).rstrip("\n")
    if shown_title != GRAPH_TITLE:
        fail(f"the graph window is titled {shown_title!r}, not {GRAPH_TITLE!r}")
    if graph.get_parent().get_name() != title:
        fail(f"the application is named {graph.get_parent().get_name()!r}, not {title!r}")
    wait_for("the graph window did not take the keyboard focus", lambda: focused_window() == window_of(GRAPH_TITLE))
    tree = []
    describe(graph, 0, tree)
    print("\n".join(tree))
    nodes = list(walk(graph))
    by_role = lambda role: [n for n in nodes if n.get_role() == role and showing(n)]  # noqa: E731
    one([n for n in by_role(Atspi.Role.CHECK_BOX) if n.get_name() == "bits"], "check box 'bits'")
    one([n for n in by_role(Atspi.Role.PUSH_BUTTON) if n.get_name() == "Close"], "push button 'Close'")
    combo = one(by_role(Atspi.Role.COMBO_BOX), "drop-down list")
    # Named by the line it shows, as Qt names drop-down lists on Linux, and
    # labelled by the label beside it; the line is also its list's selected
    # item. From All: the first interface.
    lines = [n for n in walk(combo) if n.get_role() == Atspi.Role.LIST_ITEM]
    interfaces = [n.get_name() for n in lines]
    shown = [n.get_name() for n in lines if n.get_state_set().contains(Atspi.StateType.SELECTED)]
    labelled_by = [target.get_name() for relation in combo.get_relation_set()
                   if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY
                   for target in (relation.get_target(i) for i in range(relation.get_n_targets()))]
    if (combo.get_name(), shown, labelled_by) != ("lo", ["lo"], ["Interface:"]):
        fail(f"the drop-down list of {interfaces} reads {combo.get_name()!r}, selected {shown}, labelled by "
             f"{labelled_by}: not the All page's first interface 'lo' labelled by 'Interface:'")
    figures = re.compile(f"(Received|Sent): {FIGURES}")
    wait_for(f"the graph's figures read as now, average and peak (they read {read_graph(graph)[0]})",
             lambda: all(figures.fullmatch(x) for x in read_graph(graph)[0]), 10)
    labels, plot_name, description, combo_name = read_graph(graph)
    if [x.split(":")[0] for x in labels] != ["Received", "Sent"]:
        fail(f"the graph window's labels read {labels}")
    if plot_name != "Traffic graph" or description != "\n".join(labels):
        fail(f"the plot reads {plot_name!r}, described as {description!r}; the figures read {labels}")
    print(f"graph: {labels[0]!r}, {labels[1]!r}; the plot {plot_name!r} described alike; "
          f"the drop-down list {combo_name!r} labelled by {labelled_by[0]!r}, of {interfaces}")
    check_one_focused(pid, focus, "the graph window open")

    # Asked for again from behind the main window, the one graph window
    # comes to the front with the keyboard focus, which Escape then closes.
    focus_window(title)
    main_window, graph_window = window_of(title), window_of(GRAPH_TITLE)
    if in_front(graph_window, main_window):
        fail("the graph window stayed in front of the main window raised over it")
    click(item, 3)
    menus.wait_for_menu("a right-click")
    menus.choose("Traffic Graph...")
    wait_for("the graph window did not come to the front with the focus",
             lambda: in_front(graph_window, main_window) and focused_window() == graph_window)
    graphs = [n for app in children(Atspi.get_desktop(0)) if app is not None and app.get_process_id() == pid
              for n in children(app) if n.get_name() == GRAPH_TITLE]
    if len(graphs) != 1:
        fail(f"{len(graphs)} graph windows after the second Traffic Graph...")
    print("Traffic Graph... again: the one graph window came to the front with the keyboard focus")
    menus.listener.deregister("object:state-changed:showing")
    close_graph_by_escape(pid, graph)
    if not showing(frame):
        fail("the main window went with the graph")
    print("Escape closed the graph window; the main window stays")
    # No window manager gives the main window the focus back: at most the
    # main window's line may report it, nothing of the hidden graph window.
    check_one_focused(pid, focus, "the graph window closed", window_focused=bool(focused_objects(pid)))
    focus_window(title)
    wait_for("the All list's line did not take the focus back", lambda: focused(item))
    check_one_focused(pid, focus, "the graph window closed, the main window focused")
