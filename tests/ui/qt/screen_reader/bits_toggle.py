"""The graph window's "bits" worked by its AT-SPI "Toggle" action turns
the figures into bits, or back into bytes, at once."""
import re
import time

from gi.repository import Atspi

from atspi.desktop import focus_line
from atspi.graph import close_graph_by_escape, figure_labels, open_graph_by_keys
from atspi.menus import MenuWatch
from atspi.traffic import lo_figure, send_to_loopback, wait_for_change
from atspi.tree import actions, fail, one, shown_list, toggle, wait_for, walk


def figures_in(unit):
    figure = r"[0-9.]+ [kMG]?" + re.escape(unit)
    return re.compile(rf"(Received|Sent): now {figure}, average {figure}, peak {figure}")


UNITS = {True: figures_in("bit/s"), False: figures_in("B/s")}


def check_bits_toggle(pid, title, frame):
    """"bits" redraws the figures in bits, or back in bytes, as it is
    toggled, not at the next refresh: toggled right after a refresh, the
    figures must change well before the next one could (one a second)."""
    listing = shown_list(frame)
    focus_line(title, listing, 0)
    menus = MenuWatch()
    graph = open_graph_by_keys(pid, menus)
    menus.listener.deregister("object:state-changed:showing")
    box = one([n for n in walk(graph) if n.get_role() == Atspi.Role.CHECK_BOX and n.get_name() == "bits"],
              "check box 'bits'")
    print(f"'bits' offers {actions(box)}")

    def in_unit(bits):
        labels = figure_labels(graph)
        return len(labels) == 2 and all(UNITS[bits].fullmatch(x) for x in labels)

    wait_for(f"the graph's figures read in bytes (they read {figure_labels(graph)})", lambda: in_unit(False), 10)
    index = lo_figure(listing)
    in_time = set()  # the states that showed in time
    for attempt in range(6):
        want = attempt % 2 == 0
        old = listing.get_child_at_index(index).get_name()
        send_to_loopback(1200 + 1000 * attempt)
        if wait_for_change(listing, index, old, 5)[0] is None:
            fail("traffic on the loopback never reached the list (no refresh in 5 s)")
        tick = time.monotonic()
        toggle(box, want)
        deadline = tick + 3
        while not in_unit(want):
            if time.monotonic() > deadline:
                fail(f"'bits' {'ticked' if want else 'unticked'} by Toggle, and 3 s later the figures read "
                     f"{figure_labels(graph)}")
            time.sleep(0.02)
        seen = time.monotonic() - tick
        print(f"'bits' {'ticked' if want else 'unticked'} by Toggle right after a refresh: the figures read "
              f"{figure_labels(graph)[0]!r} {1000 * seen:.0f} ms after it")
        if seen < 0.7:
            in_time.add(want)
        if in_time == {True, False} and not want:
            break
    else:
        fail("after Toggle the figures changed only as late as the next refresh (one a second) for 'bits' "
             f"{' and '.join(('unticked', 'ticked')[w] for w in ({True, False} - in_time))}: its handler did not run")
    close_graph_by_escape(pid, graph)
