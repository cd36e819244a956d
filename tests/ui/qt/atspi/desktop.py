"""The X desktop worked as a person works it, by xdotool: keys, clicks,
and the windows' focus and stacking."""
import re
import subprocess
import time

from gi.repository import Atspi

from .tree import children, fail, focused

# xdotool's own waits (--sync) have no end: a window that never maps, or a
# focus request lost on a loaded machine, would hang the check until ctest
# kills it, with nothing said. Every call here is bounded and says what it
# waited for instead.
XDOTOOL_SECONDS = 10


def xdotool(*args):
    """xdotool's output; a call that hangs or fails ends the check with its
    command line."""
    try:
        return subprocess.run(["xdotool", *args], capture_output=True, text=True, check=True,
                              timeout=XDOTOOL_SECONDS).stdout
    except subprocess.TimeoutExpired:
        fail(f"xdotool {' '.join(args)} did not return in {XDOTOOL_SECONDS} s")
    except subprocess.CalledProcessError as error:
        fail(f"xdotool {' '.join(args)} failed ({error.returncode}): {error.stderr.strip()}")


def keys(*names):
    xdotool("key", "--delay", "30", *names)


def click(node, button):
    extents = node.get_extents(Atspi.CoordType.SCREEN)
    xdotool("mousemove", str(extents.x + extents.width // 2), str(extents.y + extents.height // 2),
            "click", str(button))


def window_of(title, timeout=10):
    """The shown window titled `title`, waited for as it maps."""
    deadline = time.monotonic() + timeout
    while True:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                               capture_output=True, text=True, timeout=XDOTOOL_SECONDS).stdout.split()
        if found:
            return int(found[0])
        if time.monotonic() > deadline:
            fail(f"no window titled {title!r} was shown within {timeout} s")
        time.sleep(0.1)


def give_focus(window, timeout=10):
    """Asks X for the focus again until the window has it: a request made
    while the window is still mapping is refused."""
    deadline = time.monotonic() + timeout
    while True:
        subprocess.run(["xdotool", "windowfocus", str(window)], capture_output=True, timeout=XDOTOOL_SECONDS)
        for _ in range(5):
            if focused_window() == window:
                return
            time.sleep(0.1)
        if time.monotonic() > deadline:
            fail(f"the window {window} did not take the keyboard focus within {timeout} s")


def focus_window(title):
    """As a window manager gives a window the keyboard focus and raises it."""
    window = window_of(title)
    xdotool("windowraise", str(window))
    give_focus(window)


def in_front(window, other):
    """Whether X stacks `window` above `other` (xwininfo lists the top one first)."""
    listing = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True,
                             check=True).stdout
    order = [int(w, 16) for w in re.findall(r"^\s+(0x[0-9a-f]+)", listing, re.MULTILINE)]
    return window in order and other in order and order.index(window) < order.index(other)


def focused_window():
    return int(xdotool("getwindowfocus").split()[0])


def focus_line(title, listing, index):
    """With the keyboard, as a person: Tab to the list, Home, then Down to
    the line."""
    give_focus(window_of(title))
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
