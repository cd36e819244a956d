"""The table as the test reads it itself, and loopback traffic that moves
the figures the program shows."""
import re
import socket
import subprocess
import time

from .tree import fail, item_names


def expected_lines(program):
    """The All page's lines as the report functions write them, read by
    the test's own program."""
    result = subprocess.run([program], capture_output=True, text=True, check=False)
    if result.returncode != 0:
        fail("the test could not read the table itself: " + result.stderr.strip())
    return result.stdout.split("\n")[:-1]


def figures_free(line):
    return re.sub(r"= \d+$", "= #", line)


def lo_figure(listing):
    """Index of the item with the loopback's received octets per refresh."""
    items = item_names(listing)
    for i, line in enumerate(items):
        if line == "Descr = lo" and i + 1 < len(items) and items[i + 1].startswith("InOctetsPerSec = "):
            return i + 1
    fail("no loopback interface on the All page to make traffic on: " + repr(items[:12]))


def send_to_loopback(size):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sender:
        sender.sendto(b"x" * size, ("127.0.0.1", 9))  # the discard port: nobody answers


def wait_for_change(listing, index, old, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        now = listing.get_child_at_index(index).get_name()
        if now != old:
            return now, time.monotonic()
        time.sleep(0.02)
    return None, None
