"""The X desktop worked as a person works it, by xdotool: keys, clicks,
and the windows' focus and stacking."""
import re
import subprocess
import time

from gi.repository import Atspi

from .tree import children, fail, focused


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "30", *names], check=True)


def click(node, button):
    extents = node.get_extents(Atspi.CoordType.SCREEN)
    subprocess.run(["xdotool", "mousemove", str(extents.x + extents.width // 2),
                    str(extents.y + extents.height // 2), "click", str(button)], check=True)


def window_of(title):
    return int(subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                              capture_output=True, text=True, check=True).stdout.split()[0])


def focus_window(title):
    """As a window manager gives a window the keyboard focus and raises it."""
    window = str(window_of(title))
    subprocess.run(["xdotool", "windowraise", window], check=True)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)


def in_front(window, other):
    """Whether X stacks `window` above `other` (xwininfo lists the top one first)."""
    listing = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True,
                             check=True).stdout
    order = [int(w, 16) for w in re.findall(r"^\s+(0x[0-9a-f]+)", listing, re.MULTILINE)]
    return window in order and other in order and order.index(window) < order.index(other)


def focused_window():
    return int(subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True,
                              check=True).stdout.split()[0])


def focus_line(title, listing, index):
    """With the keyboard, as a person: Tab to the list, Home, then Down to
    the line."""
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                            capture_output=True, text=True, check=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    for _ in range(8):
        if focused(listing) or any(focused(item) for item in children(listing)):
            break
        keys("Tab")
        time.sleep(0.1)
    else:
        fail("Tab never reached the All list")
    keys("Home", *["Down"] * index)
    item = listing.get_child_at_index(index)
    deadline = time.monotonic() + 3
    while not focused(item):
        if time.monotonic() > deadline:
            fail(f"the line {item.get_name()!r} did not take the focus")
        time.sleep(0.05)
    return item
