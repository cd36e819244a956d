#!/usr/bin/python3
"""What a screen reader gets from the running program over AT-SPI.

    atspi_probe.py enable
        switches accessibility on as a screen reader does: the IsEnabled
        property of org.a11y.Status on the session bus
    atspi_probe.py check PID TITLE ALL_PAGE_LINES_PROGRAM
        finds the program's frame, prints its accessible tree (trimmed),
        checks names, roles, actions and the items of the shown list, presses
        "Update", moves the focus to a line with the keyboard (xdotool) and
        listens for its changes, then presses "Close"; exits non-zero on the
        first failure
    atspi_probe.py tabs PID TITLE LINK...
        reads the page tab list, then deletes each veth LINK (taking its peer
        with it) in turn and reads it again once it settles: every child it
        counts must be there, with a role and a name, each tab that went
        announced as removed and none announced as selected; then presses
        "Close"
    atspi_probe.py graph PID TITLE CLIPBOARD_PROGRAM
        takes a line of the Vantrel 1 list, then one of the All list: only
        that line reports the focused state, here and at each step below;
        opens the All list's menu with the Menu key, a right-click and
        Shift+F10 (xdotool), one menu each time; copies the page with "Copy
        All" and reads the clipboard back with CLIPBOARD_PROGRAM; opens
        "Traffic Graph..." with the keys, each entry heard as it takes the
        focus; reads the graph window's controls, figures and plot; closes
        it with Escape, and gives the main window the focus back; then
        presses "Close"
    atspi_probe.py toggle PID TITLE
        in a network namespace of the test's own, with the loopback alone:
        works each check box with its AT-SPI "Toggle" action, as a switch
        access or voice control tool does, and checks that its handler ran:
        "Sort By Index" clears the peaks that loopback traffic raised, both
        ticked and unticked; "bits" of the graph window (opened from the
        All list's menu) turns the figures into bits at once, not only at
        the next refresh; then presses "Close"
"""
import re
import socket
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# PyGObject marks the Action methods that Accessible carries as deprecated;
# they are the ones libatspi 2.46 has.
warnings.simplefilter("ignore", DeprecationWarning)

ITEMS_SHOWN = 3  # items of a list printed in the tree


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def enable():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 5000, None)
    reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", ("org.a11y.Status", "IsEnabled")),
                          GLib.VariantType("(v)"), Gio.DBusCallFlags.NONE, 5000, None)
    if not reply.unpack()[0]:
        fail("org.a11y.Status IsEnabled stayed false")


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def walk(node):
    yield node
    for child in children(node):
        yield from walk(child)


def actions(node):
    try:
        return [node.get_action_name(i) for i in range(node.get_n_actions())]
    except GLib.Error:
        return []


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def describe(node, depth, out):
    role = node.get_role_name()
    line = "  " * depth + f"[{role}] {node.get_name()!r}"
    if not showing(node):
        line += " (not showing)"
    acts = actions(node)
    if acts and node.get_role() != Atspi.Role.LIST_ITEM:
        line += " actions=" + ",".join(acts)
    out.append(line)
    kids = children(node)
    if node.get_role() == Atspi.Role.LIST:
        for kid in kids[:ITEMS_SHOWN]:
            describe(kid, depth + 1, out)
        if len(kids) > ITEMS_SHOWN:
            out.append("  " * (depth + 1) + f"... {len(kids) - ITEMS_SHOWN} more items")
        return
    for kid in kids:
        describe(kid, depth + 1, out)


def find_frame(pid, title, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if app is None or app.get_process_id() != pid:
                continue
            for node in children(app):
                if node.get_role() == Atspi.Role.FRAME and node.get_name() == title:
                    return node
        time.sleep(0.1)
    return None


def one(nodes, what):
    if len(nodes) != 1:
        fail(f"expected one {what}, found {len(nodes)}: {[n.get_name() for n in nodes]}")
    return nodes[0]


def item_names(listing):
    return [item.get_name() for item in children(listing)]


def figures_free(line):
    return re.sub(r"= \d+$", "= #", line)


def expected_lines(program):
    result = subprocess.run([program], capture_output=True, text=True, check=False)
    if result.returncode != 0:
        fail("the test could not read the table itself: " + result.stderr.strip())
    return result.stdout.split("\n")[:-1]


def check_items(listing, program):
    # The table may change between the two reads (an interface comes or
    # goes); a few tries.
    for _ in range(5):
        before = expected_lines(program)
        items = item_names(listing)
        after = expected_lines(program)
        if before != after:
            continue
        if [figures_free(x) for x in items] == [figures_free(x) for x in before]:
            return items
        time.sleep(0.3)
    roles = {item.get_role_name() for item in children(listing)}
    fail("the list's items are not the All page's lines of the table read now\n"
         f"items ({roles}):\n  " + "\n  ".join(items) + "\nexpected (figures free):\n  " + "\n  ".join(before))


def press(node, action="Press"):
    names = actions(node)
    if action not in names:
        fail(f"{node.get_name()!r} offers no {action} action ({names})")
    node.do_action(names.index(action))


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


def focused(node):
    return node.get_state_set().contains(Atspi.StateType.FOCUSED)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "30", *names], check=True)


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


def read_tab_list(tab_list):
    """The page tabs showing, each as (name, path), and what is wrong with
    the others: a child counted but not there, without a role or name, or
    gone while it was read (the program answers for such a child no more)."""
    tabs, wrong = [], []
    for i in range(tab_list.get_child_count()):
        child = tab_list.get_child_at_index(i)
        if child is None:
            wrong.append(f"child {i}: nothing")
            continue
        try:
            name, role, shown = child.get_name(), child.get_role(), showing(child)
        except GLib.Error as error:
            wrong.append(f"child {i}: {error.message}")
            continue
        if role in (Atspi.Role.INVALID, Atspi.Role.UNKNOWN) or not name:
            wrong.append(f"child {i}: {child.get_role_name()} {name!r}")
        elif role == Atspi.Role.PAGE_TAB and shown:
            tabs.append((name, child.path))
    return tabs, wrong


class TabListWatch:
    """What the page tab list announces: the children it says are removed
    and the tabs it says are selected, each by its object path, as a screen
    reader that keeps the list's children hears of them."""

    def __init__(self):
        self.removed, self.selected = [], []
        self.listener = Atspi.EventListener.new(self.heard)
        for kind in ("object:children-changed", "object:state-changed:selected"):
            self.listener.register(kind)

    def heard(self, event):
        if event.type.startswith("object:children-changed:remove") and isinstance(event.any_data, Atspi.Accessible):
            self.removed.append(event.any_data.path)
        elif event.type.startswith("object:state-changed:selected") and event.detail1 == 1:
            self.selected.append(event.source.path)

    def pump(self, seconds):
        pump_events(seconds)


def check_tab_list(pid, title, links):
    """As interfaces go, the list settles on a tab for each interface left
    and "All", every child there; each tab that went was announced as
    removed, and no tab announced as selected is one that went. A child
    that goes between the count and its read (the refresh came in between)
    is read again; one that stays gone fails."""
    frame = find_frame(pid, title, 20)
    if frame is None:
        fail(f"no frame named {title!r} of process {pid} on the accessibility bus")
    # Once the program is on the bus: it learns of listeners registered
    # since, while one registered as it starts may pass it by.
    watch = TabListWatch()
    tab_list = one([n for n in walk(frame) if n.get_role() == Atspi.Role.PAGE_TAB_LIST], "page tab list")
    interfaces = 1 + 2 * len(links)  # the loopback and each veth pair
    before = []
    for link in [None] + links:
        if link:
            watch.pump(0.3)  # what was on its way before the pair went
            watch.removed.clear()
            watch.selected.clear()
            subprocess.run(["ip", "link", "del", link], check=True)
            interfaces -= 2
        wanted = [f"Vantrel {n}" for n in range(1, min(8, interfaces) + 1)] + ["All"]
        deadline = time.monotonic() + 5
        while True:
            watch.pump(0)
            tabs, wrong = read_tab_list(tab_list)
            if [name for name, _ in tabs] == wanted and not wrong:
                break
            if time.monotonic() > deadline:
                fail(f"{interfaces} interfaces: the page tab list counts {tab_list.get_child_count()} children, "
                     f"tabs showing {[name for name, _ in tabs]}, expected {wanted}; {wrong}")
            time.sleep(0.1)
        watch.pump(0.3)  # the announcements sent before the list settled
        paths = {path for _, path in tabs}
        gone = {path: name for name, path in before if path not in paths}
        unheard = sorted(name for path, name in gone.items() if path not in watch.removed)
        if unheard:
            fail(f"{interfaces} interfaces: the tabs {unheard} went unannounced: a screen reader keeps them")
        stale = [gone.get(path, path) for path in watch.selected if path not in paths]
        if stale:
            fail(f"{interfaces} interfaces: selected announced for {stale}, no tab of the list now")
        print(f"{interfaces} interfaces: the page tab list holds {tab_list.get_child_count()} children, "
              f"each there; tabs showing: {', '.join(name for name, _ in tabs)}"
              + (f"; {len(gone)} tabs gone, each announced as removed" if link else ""))
        before = tabs
    buttons = {b.get_name(): b for b in walk(frame) if b.get_role() == Atspi.Role.PUSH_BUTTON}
    press(buttons["Close"])
    print("Close pressed")


def check(pid, title, program):
    frame = find_frame(pid, title, 20)
    if frame is None:
        fail(f"no frame named {title!r} of process {pid} on the accessibility bus")
    tree = []
    describe(frame.get_parent(), 0, tree)
    print("\n".join(tree))

    nodes = list(walk(frame))
    by_role = lambda role: [n for n in nodes if n.get_role() == role]  # noqa: E731

    # A tab for each interface shown (at most eight) and "All": the pages
    # without a tab are not announced.
    shown_interfaces = min(8, sum(line.startswith("Descr = ") for line in expected_lines(program)) - 1)
    tabs = [t.get_name() for t in by_role(Atspi.Role.PAGE_TAB) if showing(t)]
    wanted_tabs = [f"Vantrel {n}" for n in range(1, shown_interfaces + 1)] + ["All"]
    if tabs != wanted_tabs:
        fail(f"tabs showing {tabs}, expected {wanted_tabs}")
    print(f"tabs showing: {', '.join(tabs)}")

    buttons = {b.get_name(): b for b in by_role(Atspi.Role.PUSH_BUTTON)}
    for caption in ("Update", "Close", "Reset MAX"):
        if caption not in buttons:
            fail(f"no push button {caption!r} among {sorted(buttons)}")
        if "Press" not in actions(buttons[caption]):
            fail(f"{caption!r} offers no Press action: {actions(buttons[caption])}")
    one([c for c in by_role(Atspi.Role.CHECK_BOX) if c.get_name() == "Sort By Index"], "check box 'Sort By Index'")

    lists = by_role(Atspi.Role.LIST)
    names = [n.get_name() for n in lists]
    if sorted(names) != sorted(wanted_tabs):
        fail(f"the lists are named {names}, expected one for each tab {wanted_tabs}")
    listing = one([n for n in lists if showing(n)], "list showing")
    if listing.get_name() != "All":
        fail(f"the list shown is named {listing.get_name()!r}, not 'All'")
    items = check_items(listing, program)
    roles = {item.get_role() for item in children(listing)}
    if roles != {Atspi.Role.LIST_ITEM}:
        fail(f"the list's children are {roles}, not list items")
    print(f"All: {len(items)} items, the All page's lines of the table read now")

    check_update_refreshes(listing, buttons["Update"])
    check_focused_line_announced(title, listing)
    press(buttons["Close"])
    print("Close pressed")


GRAPH_TITLE = "Vantrel Traffic Graph"
MENU_ENTRIES = ["Copy", "Copy All", "", "Traffic Graph..."]
FIGURES = r"now [0-9.]+ \S+, average [0-9.]+ \S+, peak [0-9.]+ \S+"


def wait_for(what, test, timeout=5):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = test()
        if found:
            return found
        time.sleep(0.1)
    fail(f"{what} within {timeout} s")


def pump_events(seconds):
    """Delivers the events heard for `seconds` to their listeners."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def click(node, button):
    extents = node.get_extents(Atspi.CoordType.SCREEN)
    subprocess.run(["xdotool", "mousemove", str(extents.x + extents.width // 2),
                    str(extents.y + extents.height // 2), "click", str(button)], check=True)


class MenuWatch:
    """The program's popup menus as a screen reader hears of them: a menu is
    no child of the application, it says it is showing when it opens."""

    def __init__(self):
        self.opened = []
        self.listener = Atspi.EventListener.new(self.heard)
        self.listener.register("object:state-changed:showing")

    def heard(self, event):
        try:
            if event.detail1 == 1 and event.source.get_role() == Atspi.Role.POPUP_MENU:
                self.opened.append(event.source)
        except GLib.Error:
            pass

    def pump(self, seconds):
        pump_events(seconds)

    def showing(self):
        shown = []
        for menu in self.opened:
            try:
                if showing(menu):
                    shown.append(menu)
            except GLib.Error:
                pass
        return shown

    def wait_for_menu(self, how):
        before = len(self.opened)
        deadline = time.monotonic() + 5
        while len(self.opened) == before and time.monotonic() < deadline:
            self.pump(0.05)
        if len(self.opened) == before:
            fail(f"{how} opened no menu")
        self.pump(0.3)  # a second menu would open by now
        if len(self.opened) != before + 1 or len(self.showing()) != 1:
            fail(f"{how} opened {len(self.opened) - before} menus, {len(self.showing())} showing")
        entries = item_names(self.opened[-1])
        if entries != MENU_ENTRIES:
            fail(f"{how} opened a menu of {entries}, expected {MENU_ENTRIES}")
        print(f"{how}: one menu, {entries}")

    def choose(self, entry):
        """A click on the entry of the menu last opened."""
        item = [x for x in children(self.opened[-1]) if x.get_name() == entry][0]
        click(item, 1)
        self.wait_until_closed(entry)

    def wait_until_closed(self, how):
        deadline = time.monotonic() + 5
        while self.showing():
            if time.monotonic() > deadline:
                fail(f"the menu stayed open after {how}")
            self.pump(0.05)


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


def read_graph(graph):
    """The two figure lines, the plot's name and description, the drop-down
    list's name, read within one refresh: the figures change at each."""
    def labels():
        return [n.get_name() for n in walk(graph)
                if n.get_role() == Atspi.Role.LABEL and re.match(r"(Received|Sent):", n.get_name() or "")]

    for _ in range(10):
        before = labels()
        nodes = list(walk(graph))
        plot = one([n for n in nodes if n.get_role() == Atspi.Role.IMAGE], "plot")
        combo = one([n for n in nodes if n.get_role() == Atspi.Role.COMBO_BOX], "drop-down list")
        read = (before, plot.get_name(), plot.get_description(), combo.get_name())
        if labels() == before:
            return read
    fail("the graph window's figures changed at every read")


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


def choose_by_keys(entry):
    """Down through the open menu to the entry, each step heard as a screen
    reader hears it (the entry taking the focus), then Return."""
    focused_items = []

    def on_focus(event):
        if event.detail1 == 1 and event.source.get_role() == Atspi.Role.MENU_ITEM:
            focused_items.append(event.source)

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    context = GLib.MainContext.default()

    def entry_focused(count):
        context.iteration(False)
        return focused_items[-1] if len(focused_items) > count else None

    try:
        keys("Down")
        item = wait_for("no menu entry took the focus after Down", lambda: entry_focused(0))
        for _ in range(len(MENU_ENTRIES)):
            if item.get_name() == entry:
                break
            count = len(focused_items)
            keys("Down")
            item = wait_for("Down moved the focus to no entry", lambda: entry_focused(count))
        if item.get_name() != entry:
            fail(f"Down never reached {entry!r} (last heard {item.get_name()!r})")
    finally:
        listener.deregister("object:state-changed:focused")
    keys("Return")


def check_graph(pid, title, clipboard_program):
    """The All list's menu opened with the Menu key, Shift+F10 and a
    right-click, "Copy All" read back from the clipboard, the graph opened
    from the menu with the keys, its controls and figures read as a screen
    reader reads them; Escape closes it."""
    frame = find_frame(pid, title, 20)
    if frame is None:
        fail(f"no frame named {title!r} of process {pid} on the accessibility bus")
    focus = FocusWatch()
    # A line of another page's list taken first: that list, hidden, keeps
    # its current line.
    tabs = {t.get_name(): t for t in walk(frame) if t.get_role() == Atspi.Role.PAGE_TAB and showing(t)}
    press(tabs["Vantrel 1"])
    first = wait_for("Vantrel 1's list was not shown", lambda: [
        n for n in walk(frame) if n.get_role() == Atspi.Role.LIST and showing(n) and n.get_name() == "Vantrel 1"])
    focus_line(title, first[0], 1)
    press(tabs["All"])
    listing = wait_for("All's list was not shown", lambda: [
        n for n in walk(frame) if n.get_role() == Atspi.Role.LIST and showing(n) and n.get_name() == "All"])[0]
    item = focus_line(title, listing, 0)
    check_one_focused(pid, focus, "a line of All focused, one of Vantrel 1 before")
    menus = MenuWatch()

    keys("Menu")
    menus.wait_for_menu("the Menu key")
    keys("Escape")
    menus.wait_until_closed("Escape")

    click(item, 3)
    menus.wait_for_menu("a right-click")
    keys("Escape")
    menus.wait_until_closed("Escape")

    keys("shift+F10")
    menus.wait_for_menu("Shift+F10")
    menus.choose("Copy All")
    copied = subprocess.run([clipboard_program], capture_output=True, text=True, check=True).stdout
    lines = item_names(listing)
    if "\r" in copied or [figures_free(x) for x in copied.split("\n")] != [figures_free(x) for x in lines]:
        fail(f"the clipboard holds {copied!r}, not the All page's {len(lines)} lines apart by LF")
    print(f"Copy All: the clipboard holds the All page's {len(lines)} lines, LF apart, as another program reads it")

    keys("Menu")
    menus.wait_for_menu("the Menu key")
    choose_by_keys("Traffic Graph...")
    menus.wait_until_closed("Traffic Graph...")
    graph = wait_for(f"no frame {GRAPH_TITLE!r}", lambda: find_frame(pid, GRAPH_TITLE, 0.2))
    # The title a person sees on the window, exactly; the application is
    # still named by its own title.
    shown_title = subprocess.run(["xdotool", "getwindowname", str(window_of(GRAPH_TITLE))], capture_output=True,
                                 text=True, check=True).stdout.rstrip("\n")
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
    keys("Escape")
    wait_for("Escape did not close the graph",
             lambda: not showing(graph) or find_frame(pid, GRAPH_TITLE, 0.1) is None)
    if not showing(frame):
        fail("the main window went with the graph")
    print("Escape closed the graph window; the main window stays")
    # No window manager gives the main window the focus back: at most the
    # main window's line may report it, nothing of the hidden graph window.
    check_one_focused(pid, focus, "the graph window closed", window_focused=bool(focused_objects(pid)))
    focus_window(title)
    wait_for("the All list's line did not take the focus back", lambda: focused(item))
    check_one_focused(pid, focus, "the graph window closed, the main window focused")
    buttons = {b.get_name(): b for b in walk(frame) if b.get_role() == Atspi.Role.PUSH_BUTTON}
    press(buttons["Close"])
    print("Close pressed")


def checked(node):
    return node.get_state_set().contains(Atspi.StateType.CHECKED)


def toggle(box, want):
    """The box's "Toggle" action, as an assistive tool works a check box;
    its state must follow at once."""
    press(box, "Toggle")
    wait_for(f"{box.get_name()!r} did not become {'ticked' if want else 'unticked'} after Toggle",
             lambda: checked(box) == want, 2)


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
    listing = one([n for n in walk(frame) if n.get_role() == Atspi.Role.LIST and showing(n)], "list showing")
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


def check_bits_toggle(pid, title, frame):
    """"bits" redraws the figures in bits, or back in bytes, as it is
    toggled, not at the next refresh: toggled right after a refresh, the
    figures must change well before the next one could (one a second)."""
    listing = one([n for n in walk(frame) if n.get_role() == Atspi.Role.LIST and showing(n)], "list showing")
    focus_line(title, listing, 0)
    menus = MenuWatch()
    keys("Menu")
    menus.wait_for_menu("the Menu key")
    # By the keys, as the graph check chooses it: a click at the entry's
    # extents lands beside it with some Qt versions' menus.
    choose_by_keys("Traffic Graph...")
    menus.wait_until_closed("Traffic Graph...")
    menus.listener.deregister("object:state-changed:showing")
    graph = wait_for(f"no frame {GRAPH_TITLE!r}", lambda: find_frame(pid, GRAPH_TITLE, 0.2))
    box = one([n for n in walk(graph) if n.get_role() == Atspi.Role.CHECK_BOX and n.get_name() == "bits"],
              "check box 'bits'")
    print(f"'bits' offers {actions(box)}")

    def figures_in(unit):
        figure = r"[0-9.]+ [kMG]?" + re.escape(unit)
        return re.compile(rf"(Received|Sent): now {figure}, average {figure}, peak {figure}")

    units = {True: figures_in("bit/s"), False: figures_in("B/s")}

    def figure_labels():
        return [n.get_name() for n in walk(graph)
                if n.get_role() == Atspi.Role.LABEL and re.match(r"(Received|Sent):", n.get_name() or "")]

    def in_unit(bits):
        labels = figure_labels()
        return len(labels) == 2 and all(units[bits].fullmatch(x) for x in labels)

    wait_for(f"the graph's figures read in bytes (they read {figure_labels()})", lambda: in_unit(False), 10)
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
                     f"{figure_labels()}")
            time.sleep(0.02)
        seen = time.monotonic() - tick
        print(f"'bits' {'ticked' if want else 'unticked'} by Toggle right after a refresh: the figures read "
              f"{figure_labels()[0]!r} {1000 * seen:.0f} ms after it")
        if seen < 0.7:
            in_time.add(want)
        if in_time == {True, False} and not want:
            break
    else:
        fail("after Toggle the figures changed only as late as the next refresh (one a second) for 'bits' "
             f"{' and '.join(('unticked', 'ticked')[w] for w in ({True, False} - in_time))}: its handler did not run")
    keys("Escape")
    wait_for("Escape did not close the graph",
             lambda: not showing(graph) or find_frame(pid, GRAPH_TITLE, 0.1) is None)


def check_toggles(pid, title):
    frame = find_frame(pid, title, 20)
    if frame is None:
        fail(f"no frame named {title!r} of process {pid} on the accessibility bus")
    check_sort_toggle(frame)
    check_bits_toggle(pid, title, frame)
    buttons = {b.get_name(): b for b in walk(frame) if b.get_role() == Atspi.Role.PUSH_BUTTON}
    press(buttons["Close"])
    print("Close pressed")


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "enable":
        enable()
    elif len(sys.argv) == 5 and sys.argv[1] == "check":
        check(int(sys.argv[2]), sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 5 and sys.argv[1] == "graph":
        check_graph(int(sys.argv[2]), sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 4 and sys.argv[1] == "toggle":
        check_toggles(int(sys.argv[2]), sys.argv[3])
    elif len(sys.argv) >= 4 and sys.argv[1] == "tabs":
        check_tab_list(int(sys.argv[2]), sys.argv[3], sys.argv[4:])
    else:
        fail(__doc__)


if __name__ == "__main__":
    main()
