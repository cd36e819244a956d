"""The accessible tree as a screen reader reads it, the actions it offers,
and the probe's verdict: a failure ends the probe with its message."""
import sys
import time

from gi.repository import Atspi, GLib

ITEMS_SHOWN = 3  # items of a list printed in the tree


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, test, timeout=5):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = test()
        if found:
            return found
        time.sleep(0.1)
    fail(f"{what} within {timeout} s")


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


def has_state(node, state):
    return node.get_state_set().contains(state)


def showing(node):
    return has_state(node, Atspi.StateType.SHOWING)


def focused(node):
    return has_state(node, Atspi.StateType.FOCUSED)


def checked(node):
    return has_state(node, Atspi.StateType.CHECKED)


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


def main_frame(pid, title):
    """The program's main window, once it is on the bus."""
    frame = find_frame(pid, title, 20)
    if frame is None:
        fail(f"no frame named {title!r} of process {pid} on the accessibility bus")
    return frame


def one(nodes, what):
    if len(nodes) != 1:
        fail(f"expected one {what}, found {len(nodes)}: {[n.get_name() for n in nodes]}")
    return nodes[0]


def item_names(listing):
    return [item.get_name() for item in children(listing)]


def shown_list(frame):
    """The list of the page shown."""
    return one([n for n in walk(frame) if n.get_role() == Atspi.Role.LIST and showing(n)], "list showing")


def press(node, action="Press"):
    names = actions(node)
    if action not in names:
        fail(f"{node.get_name()!r} offers no {action} action ({names})")
    node.do_action(names.index(action))


def toggle(box, want):
    """The box's "Toggle" action, as an assistive tool works a check box;
    its state must follow at once."""
    press(box, "Toggle")
    wait_for(f"{box.get_name()!r} did not become {'ticked' if want else 'unticked'} after Toggle",
             lambda: checked(box) == want, 2)


def press_close(frame):
    """"Close" pressed, which ends the program."""
    buttons = {b.get_name(): b for b in walk(frame) if b.get_role() == Atspi.Role.PUSH_BUTTON}
    press(buttons["Close"])
    print("Close pressed")
