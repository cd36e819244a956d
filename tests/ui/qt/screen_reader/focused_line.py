"""The line with the keyboard focus is announced when a refresh changes
it, and no other line is."""
import time

from gi.repository import Atspi, GLib

from atspi.desktop import focus_line
from atspi.traffic import lo_figure, send_to_loopback
from atspi.tree import fail


def check_focused_line_announced(title, listing):
    """Traffic changes the focused line at the next refresh: a screen reader
    hears its new name with that refresh, however long the refresh takes to
    come. The other lines that change with it are not announced."""
    index = lo_figure(listing)
    item = focus_line(title, listing, index)
    others = {i: listing.get_child_at_index(i).get_name() for i in range(listing.get_child_count()) if i != index}
    heard = []

    def on_name_changed(event):
        source = event.source
        try:
            where = (source.get_parent().get_name(), source.get_index_in_parent(), source.get_name())
        except GLib.Error:
            where = (None, None, None)
        heard.append((time.monotonic(), where))

    listener = Atspi.EventListener.new(on_name_changed)
    listener.register("object:property-change:accessible-name")
    context = GLib.MainContext.default()
    size = 3000
    latencies = []
    try:
        for _ in range(3):
            old = item.get_name()
            send_to_loopback(size)
            size += 700
            sent = time.monotonic()
            count = len(heard)
            # The next refresh shows the traffic: within a second, later on
            # a busy machine.
            while item.get_name() == old:
                if time.monotonic() - sent > 5:
                    fail("traffic on the loopback never reached the focused line (no refresh in 5 s)")
                context.iteration(False)
                time.sleep(0.01)
            # The announcement goes out with that refresh, before the new
            # name could be read: it is heard by now, or hardly later.
            shown = time.monotonic()
            while time.monotonic() - shown < 0.5:
                while context.iteration(False):
                    pass
                if any(where[:2] == ("All", index) for _, where in heard[count:]):
                    break
                time.sleep(0.01)
            announced = [at for at, where in heard[count:] if where[:2] == ("All", index)]
            if not announced:
                fail(f"the focused line went from {old!r} to {item.get_name()!r}, "
                     "and no name change was heard with that refresh")
            latencies.append(1000 * (announced[0] - sent))
        # Events still on their way.
        settle = time.monotonic()
        while time.monotonic() - settle < 0.3:
            context.iteration(False)
            time.sleep(0.01)
    finally:
        listener.deregister("object:property-change:accessible-name")
    changed = [i for i, name in others.items() if listing.get_child_at_index(i).get_name() != name]
    if not changed:
        fail("no other line changed: the check that they are not announced proves nothing")
    stray = sorted({where for _, where in heard if where[:2] != ("All", index)})
    if stray:
        fail(f"name changes heard for lines without the focus: {stray}")
    print(f"focused line {item.get_name()!r}: its change heard "
          f"{', '.join(f'{ms:.0f}' for ms in latencies)} ms after the traffic; "
          f"{len(changed)} other lines changed unannounced")
