""""Sort By Index" worked by its AT-SPI "Toggle" action, as switch access
or voice control works it, runs its handler as a click does."""
import re
import time

from gi.repository import Atspi

from atspi.traffic import lo_figure, send_to_loopback, wait_for_change
from atspi.tree import actions, fail, item_names, one, shown_list, toggle, walk


def peaks(listing):
    """The All page's peak lines: each interface's MaxIn/MaxOutOctetsPerSec
    and the highest of them."""
    return {line for line in item_names(listing) if re.match(r"(Max )?Max(In|Out)OctetsPerSec = ", line)}


def raise_peaks(listing):
    """Loopback traffic over two refreshes (a counter that was 0 raises no
    peak) until the All page shows a peak."""
    index = lo_figure(listing)
    for size in (1500, 2500, 3500, 4500):
        old = listing.get_child_at_index(index).get_name()
        send_to_loopback(size)
        if wait_for_change(listing, index, old, 5)[0] is None:
            fail("traffic on the loopback never reached the list (no refresh in 5 s)")
        if "Max MaxInOctetsPerSec = 0" not in item_names(listing):
            return
    fail(f"the loopback's traffic raised no peak: {sorted(peaks(listing))}")


def check_sort_toggle(frame):
    """Ticked or unticked, "Sort By Index" runs its handler: a read in the
    new order and the peaks cleared. Nothing else clears them; without
    traffic no refresh raises them again."""
    box = one([c for c in walk(frame) if c.get_role() == Atspi.Role.CHECK_BOX and c.get_name() == "Sort By Index"],
              "check box 'Sort By Index'")
    print(f"'Sort By Index' offers {actions(box)}")
    listing = shown_list(frame)
    cleared = {re.sub(r"\d+$", "0", line) for line in peaks(listing)}
    for want in (True, False):
        raise_peaks(listing)
        before = sorted(peaks(listing) - cleared)
        toggle(box, want)
        deadline = time.monotonic() + 3
        while peaks(listing) != cleared:
            if time.monotonic() > deadline:
                fail(f"'Sort By Index' {'ticked' if want else 'unticked'} by Toggle, and the peaks stayed: "
                     f"{sorted(peaks(listing) - cleared)}; its handler did not run")
            time.sleep(0.05)
        print(f"'Sort By Index' {'ticked' if want else 'unticked'} by Toggle: the peaks {before} cleared")
