""""Update" refreshes at once, not at the timer's next tick."""
import time

from atspi.traffic import lo_figure, send_to_loopback, wait_for_change
from atspi.tree import fail, press


def check_update_refreshes(listing, update):
    """The timer refreshes once a second. Traffic on the loopback changes
    its figure at the next refresh: right after a tick, a press on "Update"
    must show new traffic well before the timer's next tick could."""
    index = lo_figure(listing)
    size = 1000
    for attempt in range(3):
        old = listing.get_child_at_index(index).get_name()
        send_to_loopback(size)
        size += 700
        shown, tick = wait_for_change(listing, index, old, 5)
        if shown is None:
            fail("traffic on the loopback never reached the list (no refresh in 5 s)")
        time.sleep(0.15)
        send_to_loopback(size)
        size += 700
        pressed = time.monotonic()
        press(update)
        after, seen = wait_for_change(listing, index, shown, 5)
        if after is None:
            fail("no refresh after Update was pressed")
        print(f"Update: tick seen, pressed {1000 * (pressed - tick):.0f} ms later, "
              f"refreshed {1000 * (seen - tick):.0f} ms after the tick ({shown!r} -> {after!r})")
        if seen - tick < 0.7:
            return
    fail("after Update the list changed only as late as the timer's tick, three times")
